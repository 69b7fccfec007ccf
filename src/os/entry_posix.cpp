// The program's entry on POSIX systems: the arguments are bytes, taken as they are.
#include <string>
#include <vector>

#include "entry.h"
#include "os.h"

int main(int argc, char** argv)
{
    std::vector<std::string> args;
    os::Failure failure;
    (void)os::arguments(argc, argv, args, failure);
    return runProgram(args, failure.reason);
}

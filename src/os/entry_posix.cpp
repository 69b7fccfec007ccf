// The program's entry on POSIX systems: the arguments are bytes, taken as they are.
#include <string>
#include <vector>

#include "entry.h"
#include "os.h"

int main(int argc, char** argv)
{
    std::vector<std::string> args;
    std::string problem;
    (void)os::arguments(argc, argv, args, &problem);
    return runProgram(args, problem);
}

// The program's entry on Windows: wmain (linked with -municode); the arguments are the command line in UTF-16, so
// that no name passes through a code page that lacks its letters, split as a name typed at cmd's prompt needs.
#include <string>
#include <vector>

#include "entry.h"
#include "os.h"

int wmain(int argc, wchar_t** argv)
{
    std::vector<std::string> args;
    os::Failure failure;
    (void)os::typedArguments(argc, argv, args, failure);
    return runProgram(args, failure.reason);
}

// The program's entry on Windows: wmain (linked with -municode) gets the command line in UTF-16, split as the
// C library splits it for main, so that no name passes through a code page that lacks its letters.
#include <string>
#include <vector>

#include "os/entry.h"
#include "os/os.h"

int wmain(int argc, wchar_t** argv)
{
    std::vector<std::string> args;
    std::string problem;
    (void)os::arguments(argc, argv, args, &problem);
    return runProgram(args, problem);
}

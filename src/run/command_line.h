// The command line of ide-kvoren: which mode the arguments ask for (dialogue, batch, help, version or a usage
// error) and the texts the tool prints for --help, --version and usage errors.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct CommandLine {
    enum class Mode {
        Dialogue,
        Batch,
        Help,
        Version,
        UsageError
    };
    Mode mode = Mode::Dialogue;
    std::vector<std::string> files;      // Dialogue: first answers in order; Batch: the inputs in order
    std::int32_t startId = 0;            // Batch
    std::optional<std::string> output;   // Batch, with exactly one file
    std::optional<std::string> map;      // Batch
    std::vector<std::string> placements; // Batch: the placement files to update, in order
    bool keepSections = false;           // both modes
    std::string problem;                 // UsageError: what is wrong, one line without line end
};

// Reads the arguments (without the program name) from left to right. The options are "--start N",
// "--output OUT" and "--map MAP.csv" (the value as the next argument or after "="), "--help" or "-h", and
// "--version", "--keep-sections", and "--placement FILE" (many times); "--" ends the options; a lone "-" and every
// other argument are files. --help and --version take effect where they stand unless a usage error comes before them.
// File names (FILE, OUT, MAP.csv) pass through os::withoutWindowsQuotes. Usage errors: an unknown option, a missing
// value, an empty OUT or MAP.csv, an N that is not a whole 32-bit number, an option given twice, --start without FILE,
// --output with several files, --output or --map or --placement without --start, an empty FILE of --placement. In
// `problem` the control characters of an argument show as \xNN.
CommandLine parseCommandLine(const std::vector<std::string>& args);

// An argument as a one-line problem shows it: in single quotes, its control characters as \xNN.
std::string quotedArgument(std::string_view arg);

std::string helpText();    // the whole --help text, ending with a line end
std::string usageHint();   // the short hint a usage error prints after its problem line, ends with a line end
std::string versionText(); // "ide-kvoren <version>\n", the version being the CMake project version

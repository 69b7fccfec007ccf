// The options of ide-kvoren as one table: each row an option's names, how its value is read into the command line,
// the modes it goes with, what it needs outside them, and its lines in --help. The parser and the help read it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "run/command_line.h"

enum class OptionId {
    Start,
    Avoid,
    Ids,
    Check,
    Against,
    Csv,
    Html,
    Min,
    Max,
    Reserve,
    Output,
    Map,
    KeepSections,
    Placement,
    DryRun,
    InPlace,
    Undo,
    Force,
    NoPlacements,
    Verbose,
    Help,
    Version,
    EndOfOptions,
};
inline constexpr std::size_t kOptionCount = static_cast<std::size_t>(OptionId::EndOfOptions) + 1;

// The modes an option may go with, as bits; the first five are the columns of the reference's option table.
namespace modes {
inline constexpr unsigned kDialogue = 1U << 0U;
inline constexpr unsigned kStartN = 1U << 1U;    // a batch with a start ID of the user's
inline constexpr unsigned kStartFree = 1U << 2U; // a batch that starts at the lowest free block
inline constexpr unsigned kIds = 1U << 3U;
inline constexpr unsigned kCheck = 1U << 4U;
inline constexpr unsigned kUndo = 1U << 5U;
inline constexpr unsigned kBatch = kStartN | kStartFree;
inline constexpr unsigned kEvery = kDialogue | kBatch | kIds | kCheck | kUndo;
} // namespace modes

// How an option is read: what follows its name, and where it lands in the CommandLine.
enum class OptionValue {
    None,         // a flag: `flag` is set (when there is one)
    EndsReading,  // the mode `ends` is taken where the option stands (--help, --version)
    EndOfOptions, // every argument after it is a file
    StartId,      // a whole number into `number`, or "free", which sets `flag`
    Number,       // a whole number into `number`
    IdRange,      // "A-B", a range of reserved IDs, or "none", which drops the built-in ones
    Name,         // a name into `name`, or appended to `names`
};

struct OptionReading {
    OptionValue kind = OptionValue::None;
    std::string_view needs = {}; // what the value must be, told when the next argument is an option's name instead
    std::string_view what = {};  // Number: what the value is ("the minimum"); Name: what an empty one is not
    bool repeatable = false;
    bool CommandLine::*flag = nullptr;
    std::int32_t CommandLine::*number = nullptr;
    std::optional<std::string> CommandLine::*name = nullptr;
    std::vector<std::string> CommandLine::*names = nullptr;
    CommandLine::Mode ends = CommandLine::Mode::Dialogue;
};

// Which modes an option goes with, as the bits of `modes`.
struct OptionFit {
    unsigned modes = modes::kEvery;
    std::string_view needs = {}; // given where no mode of its own takes it: "option 'NAME' needs <needs>"
    unsigned neededIn = 0;       // the modes whose command line is wrong without it
};

// One paragraph of --help: the option as shown, and its text, its lines joined by "\n".
struct HelpEntry {
    std::string_view label;
    std::string_view text;
};

// What the parser reads of an option.
struct OptionHead {
    OptionId id;
    std::string_view name; // "--start"
    OptionReading reading;
    OptionFit fit;
    std::string_view alias = {}; // another name of the same option ("-h"), or empty
};

struct OptionRow : OptionHead {
    HelpEntry help[2]{}; // its paragraphs; an entry without a label is none
};

// Every option, in the order --help shows them.
std::span<const OptionRow> optionRows();
const OptionRow& optionRow(OptionId id);
// The row of the option named so (its name or alias), or nullptr.
const OptionRow* optionNamed(std::string_view name);

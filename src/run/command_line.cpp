// The reader of ide-kvoren's command line: walks the arguments through the option table, then checks, in one place,
// which mode they ask for and whether the options given go with it and with each other.
#include "run/command_line.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ide/control_bytes.h"
#include "ide/integer_text.h"
#include "os/os.h"
#include "run/option_table.h"

namespace {

using namespace modes;

// A mode of its own: the option that asks for it and the order in which a usage error names the first option given
// that the mode does not take (the table's order after these). Such a mode reads folders (--ids, --check) or no
// FILE at all (--undo).
struct OwnMode {
    OptionId option;
    unsigned column;
    CommandLine::Mode mode;
    std::span<const OptionId> order;
    bool readsFolders;
};

constexpr OptionId kUndoOrder[] = {
    OptionId::Ids,       OptionId::Check,   OptionId::Against,      OptionId::Start,
    OptionId::Output,    OptionId::Map,     OptionId::Avoid,        OptionId::KeepSections,
    OptionId::Placement, OptionId::InPlace, OptionId::NoPlacements, OptionId::Verbose,
    OptionId::Csv,       OptionId::Min,     OptionId::Max,          OptionId::Reserve};
constexpr OptionId kCheckOrder[] = {OptionId::Ids,     OptionId::Start,        OptionId::Output,    OptionId::Map,
                                    OptionId::Avoid,   OptionId::KeepSections, OptionId::Placement, OptionId::DryRun,
                                    OptionId::InPlace, OptionId::NoPlacements, OptionId::Verbose,   OptionId::Min,
                                    OptionId::Reserve};
constexpr OptionId kIdsOrder[] = {OptionId::Start,        OptionId::Output,    OptionId::Map,    OptionId::Avoid,
                                  OptionId::KeepSections, OptionId::Placement, OptionId::DryRun, OptionId::InPlace,
                                  OptionId::NoPlacements, OptionId::Verbose,   OptionId::Against};

// Checked in this order: --undo before all, --check before --ids.
constexpr OwnMode kUndoMode{OptionId::Undo, kUndo, CommandLine::Mode::Undo, kUndoOrder, false};
constexpr OwnMode kCheckMode{OptionId::Check, kCheck, CommandLine::Mode::Check, kCheckOrder, true};
constexpr OwnMode kIdsMode{OptionId::Ids, kIds, CommandLine::Mode::Ids, kIdsOrder, true};
constexpr const OwnMode* kOwnModes[] = {&kUndoMode, &kCheckMode, &kIdsMode};

// The dialogue and the batches: the order in which a usage error names the first option given that needs another
// mode (the table's order after these).
constexpr OptionId kBatchOrder[] = {OptionId::Against, OptionId::Csv,       OptionId::Min,     OptionId::Output,
                                    OptionId::Map,     OptionId::Placement, OptionId::Avoid,   OptionId::Max,
                                    OptionId::Reserve, OptionId::DryRun,    OptionId::InPlace, OptionId::Verbose};

// A rule between two options that each go with the mode: `option` needs `other`, or can't be given with it.
struct PairRule {
    OptionId option;
    OptionId other;
    bool needsOther;
};
// Checked in every mode but --undo, before what the mode takes.
constexpr PairRule kRulesOfEveryMode[] = {{OptionId::Force, OptionId::Start, true}};
// Checked in a batch, after what it takes.
constexpr PairRule kRulesOfABatch[] = {{OptionId::InPlace, OptionId::Output, false},
                                       {OptionId::NoPlacements, OptionId::InPlace, true}};

// The whole argument must be the number: no white space before it (the reader would skip it), nothing after it.
bool readWholeNumber(std::string_view text, std::int32_t& value)
{
    std::string_view rest;
    return !text.empty() && !isIntSpace(static_cast<unsigned char>(text.front())) &&
           readLeadingInt(text, value, rest) == IntRead::Ok && rest.empty();
}

std::string named(std::string_view name) { return "option '" + std::string(name) + "'"; }

class Reader {
public:
    explicit Reader(const std::vector<std::string>& args) : args_(args) {}

    CommandLine read()
    {
        bool optionsEnded = false;
        for (pos_ = 0; pos_ < args_.size() && !done(); ++pos_) {
            const std::string& arg = args_[pos_];
            if (optionsEnded || arg.size() < 2 || arg.front() != '-') {
                result_.files.push_back(os::withoutWindowsQuotes(arg));
            } else if (arg == "--") {
                optionsEnded = true;
            } else {
                readOption(arg);
            }
        }
        if (!done()) {
            checkCombination();
        }
        return result_;
    }

private:
    bool done() const { return result_.mode != CommandLine::Mode::Dialogue; }
    bool given(OptionId id) const { return given_[static_cast<std::size_t>(id)]; }

    void fail(const std::string& problem)
    {
        result_.mode = CommandLine::Mode::UsageError;
        result_.problem = problem;
    }

    // A long option's value may follow "="; a short one is the whole argument.
    void readOption(const std::string& arg)
    {
        const std::size_t equals = arg.find('=');
        const bool longOption = arg.compare(0, 2, "--") == 0;
        const std::string name = longOption ? arg.substr(0, equals) : arg;
        std::optional<std::string> value;
        if (longOption && equals != std::string::npos) {
            value = arg.substr(equals + 1);
        }
        const OptionRow* row = optionNamed(name);
        if (row == nullptr || row->reading.kind == OptionValue::EndOfOptions) {
            fail("unknown option " + escaped(arg, ControlBytesIn::Quote));
        } else if (row->reading.kind == OptionValue::None || row->reading.kind == OptionValue::EndsReading) {
            readFlag(*row, name, value);
        } else if ((row->reading.repeatable || firstTime(*row, name)) && takeValue(*row, name, value)) {
            readValue(*row, name, *value);
        }
    }

    void readFlag(const OptionRow& row, const std::string& name, const std::optional<std::string>& value)
    {
        if (value) {
            fail(named(name) + " takes no value");
        } else if (row.reading.kind == OptionValue::EndsReading) {
            result_.mode = row.reading.ends;
        } else if (firstTime(row, name) && row.reading.flag != nullptr) {
            result_.*row.reading.flag = true;
        }
    }

    bool firstTime(const OptionRow& row, const std::string& name)
    {
        bool& seen = given_[static_cast<std::size_t>(row.id)];
        if (seen) {
            fail(named(name) + " given twice");
            return false;
        }
        seen = true;
        return true;
    }

    // The value after "=", whatever it is, or else the next argument, whatever it looks like ("--start -5" is a
    // start ID) but an option's name: that is an option given where the value should be.
    bool takeValue(const OptionRow& row, const std::string& name, std::optional<std::string>& value)
    {
        given_[static_cast<std::size_t>(row.id)] = true;
        if (!value) {
            if (pos_ + 1 == args_.size()) {
                fail(named(name) + " needs a value");
                return false;
            }
            const std::string& next = args_[++pos_];
            if (optionNamed(next) != nullptr) {
                fail(named(name) + " needs " + std::string(row.reading.needs) + ", not the option '" + next + "'");
                return false;
            }
            value = next;
        }
        return true;
    }

    void readValue(const OptionRow& row, const std::string& name, const std::string& value)
    {
        switch (row.reading.kind) {
        case OptionValue::StartId:
            if (value == "free") {
                result_.*row.reading.flag = true;
                return;
            }
            [[fallthrough]];
        case OptionValue::Number:
            if (!readWholeNumber(value, result_.*row.reading.number)) {
                fail(std::string(row.reading.what) + " must be a whole number from -2147483648 to 2147483647, not " +
                     escaped(value, ControlBytesIn::Quote));
            }
            return;
        case OptionValue::IdRange:
            readReserve(value);
            return;
        default:
            readName(row, name, value);
        }
    }

    // "A-B", both whole numbers and A not above B, or "none", which drops the built-in reserved IDs.
    void readReserve(const std::string& value)
    {
        if (value == "none") {
            noBuiltInReserved_ = true;
            return;
        }
        IdRange range{};
        std::string_view rest;
        const bool wellFormed = !value.empty() && !isIntSpace(static_cast<unsigned char>(value.front())) &&
                                readLeadingInt(value, range.first, rest) == IntRead::Ok && rest.starts_with('-') &&
                                readWholeNumber(rest.substr(1), range.last) && range.first <= range.last;
        if (!wellFormed) {
            fail("the reserved IDs must be A-B, two whole numbers from -2147483648 to 2147483647 with A not above "
                 "B, or none, not " +
                 escaped(value, ControlBytesIn::Quote));
            return;
        }
        reserved_.push_back(range);
    }

    void readName(const OptionRow& row, const std::string& name, const std::string& value)
    {
        std::string file = os::withoutWindowsQuotes(value);
        if (file.empty()) {
            fail(named(name) + " needs " + std::string(row.reading.what));
        } else if (row.reading.names != nullptr) {
            (result_.*row.reading.names).push_back(std::move(file));
        } else {
            result_.*row.reading.name = std::move(file);
        }
    }

    // The mode the options ask for, as its column of the table.
    unsigned askedMode() const
    {
        const auto own = std::find_if(std::begin(kOwnModes), std::end(kOwnModes),
                                      [this](const OwnMode* mode) { return given(mode->option); });
        if (own != std::end(kOwnModes)) {
            return (*own)->column;
        }
        return !given(OptionId::Start) ? kDialogue : result_.startFree ? kStartFree : kStartN;
    }

    void checkCombination()
    {
        std::vector<IdRange> reserved = noBuiltInReserved_ ? std::vector<IdRange>() : builtInReservedIds();
        reserved.insert(reserved.end(), reserved_.begin(), reserved_.end());
        result_.reserved = joinedRanges(std::move(reserved));
        const unsigned mode = askedMode();
        if (mode == kUndo) {
            checkOwnMode(kUndoMode);
            return;
        }
        if (!rulesHold(kRulesOfEveryMode)) {
            return;
        }
        if (mode == kCheck || mode == kIds) {
            checkOwnMode(mode == kCheck ? kCheckMode : kIdsMode);
            return;
        }
        const OptionRow* other = firstNotTaken(mode, kBatchOrder);
        if (other != nullptr) {
            fail(named(other->name) + " needs " + std::string(other->fit.needs));
            return;
        }
        if (mode == kDialogue || !neededOptionsGiven(mode) || !rulesHold(kRulesOfABatch)) {
            return;
        }
        if (result_.files.empty()) {
            fail("option '--start' needs at least one FILE");
        } else if (result_.output && result_.files.size() > 1) {
            fail("option '--output' allows only one FILE, not " + std::to_string(result_.files.size()));
        } else if (mode == kStartN || !boundsAreWrong()) {
            result_.mode = CommandLine::Mode::Batch;
        }
    }

    // The first option given that `mode` does not take: those of `order` first, then the table's.
    const OptionRow* firstNotTaken(unsigned mode, std::span<const OptionId> order) const
    {
        const auto notTaken = [this, mode](const OptionRow& row) {
            return given(row.id) && (row.fit.modes & mode) == 0;
        };
        const auto early =
            std::find_if(order.begin(), order.end(), [&](OptionId id) { return notTaken(optionRow(id)); });
        if (early != order.end()) {
            return &optionRow(*early);
        }
        const std::span<const OptionRow> rows = optionRows();
        const auto row = std::find_if(rows.begin(), rows.end(), notTaken);
        return row == rows.end() ? nullptr : &*row;
    }

    void checkOwnMode(const OwnMode& own)
    {
        const std::string_view name = optionRow(own.option).name;
        const OptionRow* other = firstNotTaken(own.column, own.order);
        if (other != nullptr) {
            fail("options '" + std::string(name) + "' and '" + std::string(other->name) + "' can't be combined");
        } else if (!own.readsFolders && !result_.files.empty()) {
            fail(named(name) + " takes no FILE, not " + escaped(result_.files.front(), ControlBytesIn::Quote));
        } else if (own.readsFolders && result_.files.empty()) {
            fail(named(name) + " needs at least one DIR");
        } else if (own.mode != CommandLine::Mode::Ids || !boundsAreWrong()) {
            result_.mode = own.mode;
        }
    }

    // Only a batch that starts at a free block has an option it can't go without.
    bool neededOptionsGiven(unsigned mode)
    {
        const std::span<const OptionRow> rows = optionRows();
        const auto missing = std::find_if(rows.begin(), rows.end(), [this, mode](const OptionRow& row) {
            return (row.fit.neededIn & mode) != 0 && !given(row.id);
        });
        if (missing != rows.end()) {
            fail("option '--start free' needs " + std::string(missing->help[0].label));
            return false;
        }
        return true;
    }

    bool rulesHold(std::span<const PairRule> rules)
    {
        for (const PairRule& rule : rules) {
            const std::string_view name = optionRow(rule.option).name;
            if (given(rule.option) && given(rule.other) != rule.needsOther) {
                fail(rule.needsOther ? named(name) + " needs " + std::string(optionRow(rule.option).fit.needs)
                                     : "options '" + std::string(name) + "' and '" +
                                           std::string(optionRow(rule.other).name) + "' can't be combined");
                return false;
            }
        }
        return true;
    }

    // Where the minimum counts (--ids, --start free), it must not be above the maximum.
    bool boundsAreWrong()
    {
        if (result_.minimum > result_.maximum) {
            fail("the minimum " + decimalText(result_.minimum) + " is above the maximum " +
                 decimalText(result_.maximum) + " (--max)");
            return true;
        }
        return false;
    }

    const std::vector<std::string>& args_;
    std::size_t pos_ = 0;
    std::array<bool, kOptionCount> given_{};
    bool noBuiltInReserved_ = false;
    std::vector<IdRange> reserved_; // given with --reserve, in the order given
    CommandLine result_;
};

} // namespace

CommandLine parseCommandLine(const std::vector<std::string>& args) { return Reader(args).read(); }

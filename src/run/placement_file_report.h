// How the update of one placement file is told: its warnings on standard error, each counted for the file, and how
// many of its placements were updated. Every placement kind's updater says its warnings through these.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ide/binary_placements.h"
#include "ide/placements.h"
#include "ide/references.h"
#include "run/file_renumbering.h"
#include "run/run_totals.h"

// How many placements of one file were updated; for an archive, also in how many of its entries.
struct PlacementCount {
    PlacementKind kind = PlacementKind::Text;
    std::uint64_t updated = 0;
    std::optional<std::uint64_t> entries;
};

// The warnings of one placement file, on standard error as "SHOWN:LINE: why" or "SHOWN: inst record K: why" (SHOWN
// the file's name, or "ARCHIVE: ENTRY"), each counted for the file.
class FileWarnings {
public:
    FileWarnings(const Numbering& numbering, const std::string& file, const std::string& shown)
        : numbering_(numbering), file_(file), shown_(shown)
    {
    }
    // "SHOWN" + `where` + `number` + ": " + why: `where` is ":" before a line, ": inst record " before a record.
    void say(std::string_view where, std::uint64_t number, const RewriteResult& result) const;
    void sayText(std::string_view where, std::uint64_t number, const std::string& text) const;
    // The placements by ID alone that were left because the IDs outside the run are not known, said once; `what`
    // names one of them ("binary placement").
    void sayLeftWithoutAvoid(std::uint64_t count, const char* what) const;

private:
    WarningTally* tally() const { return numbering_.totals == nullptr ? nullptr : &numbering_.totals->warnings; }

    const Numbering& numbering_;
    const std::string& file_;
    std::string shown_;
};

// FileWarnings said for one of the core's reports that number what they warn about, with `where` before the number.
template <class Report> class NumberedWarnings : public Report {
public:
    NumberedWarnings(const FileWarnings& warnings, std::string_view where) : warnings_(warnings), where_(where) {}
    void warned(std::uint64_t number, const RewriteResult& result) override { warnings_.say(where_, number, result); }

private:
    const FileWarnings& warnings_;
    std::string_view where_;
};

// Warnings about inst lines left as they are or updated by their ID alone.
class PlacementWarnings final : public NumberedWarnings<PlacementReport> {
public:
    explicit PlacementWarnings(const FileWarnings& warnings) : NumberedWarnings(warnings, ":") {}
};

// Warnings about binary records left as they are.
class RecordWarnings final : public NumberedWarnings<BinaryPlacementReport> {
public:
    explicit RecordWarnings(const FileWarnings& warnings) : NumberedWarnings(warnings, ": inst record ") {}
};

// What a batch changed and warned about, counted as it goes, and the totals line that says it before its last line;
// also the count of warnings that the check and the undo add to their last lines.
#pragma once

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>

// The kinds of placement file, in the order the totals line names them.
enum class PlacementKind {
    Text,
    Binary,
    Archive,
    Map
};

// The warnings said on standard error about the files of a run (see sayWarning), and the files they name.
struct WarningTally {
    std::uint64_t count = 0;
    std::set<std::string> files;
};

struct RunTotals {
    std::uint64_t filesChanged = 0;
    std::uint64_t idsChanged = 0;
    std::array<std::uint64_t, 4> placements{}; // by PlacementKind
    WarningTally warnings;

    void placementsUpdated(PlacementKind kind, std::uint64_t count)
    {
        placements.at(static_cast<std::size_t>(kind)) += count;
        filesChanged += count != 0 ? 1 : 0;
    }
};

// "1 file", "2 files": the count with the word for one or the word for more.
std::string counted(std::uint64_t count, std::string_view one, std::string_view more);

// "Done: 2 files changed, 3 object IDs changed, 1 placement updated (1 text, 0 binary, 0 archive, 0 map), 1 file
// left with a warning; 2 warnings above." ("Would do: ..." for a dry run).
std::string totalsLine(const RunTotals& totals, bool dryRun);

// "Done: 2 files put back, 1 already back." ("Would do: ..." for a dry run): what an undo did, before its last line.
std::string undoTotalsLine(std::uint64_t putBack, std::uint64_t alreadyBack, bool dryRun);

// "; 2 warnings above" ("; 1 warning above"), or empty for none: the ending the check's summary line gets.
std::string warningsAbove(std::uint64_t count);

// A warning about `file` on standard error, its control bytes escaped, counted in `tally` (none in the dialogue,
// whose texts stay as they are).
void sayWarning(WarningTally* tally, const std::string& file, const std::string& line);

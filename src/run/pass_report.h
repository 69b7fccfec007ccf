// What the renumbering pass reports, made into the tool's records: per renumbered line a change record in the
// log and, in a batch with a map, a map row; per line without an ID a line on the console and one in the log; per
// changed 2dfx reference a line in the log.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ide/keep_sections.h"
#include "ide/renumber.h"
#include "run/line_writer.h"
#include "run/run_totals.h"
#include "run/tool_log.h"

class PassReport final : public KeepSectionsReport {
public:
    // `map` gets rows only while it is open; they name `inputName`. A 2dfx line left at its old ID, as two renumbered
    // objects had it, is a warning in the log, and on standard error too in a batch, which counts its warnings in
    // `warnings` (the dialogue gives none); `objectFiles` name the files of the objects' places.
    PassReport(LineWriter& log, LineWriter& map, std::string_view inputName,
               const std::vector<std::string>& objectFiles = {}, WarningTally* warnings = nullptr);

    // Called for every line of the pass, so kept where the pass can have it without a call of its own.
    void renumbered(const ObjectChange& change) override
    {
        log_.writeChangeRecord(change);
        if (map_.isOpen()) {
            noteElsewhere(change);
        }
    }
    void skipped(std::string_view line) override;
    // A line left as written, its ID the one it got: no record, no row, but its place among the file's lines.
    void keptItsId(const ObjectChange& change) override
    {
        (void)change;
        ++renumberedHere_;
    }
    // A changed 2dfx reference: a line in the log, nothing in the map.
    void referenceChanged(std::int32_t oldId, std::int32_t newId) override;
    // "b.ide:9: its ID 7 fits two renumbered objects (a.ide:2, b.ide:4); left as it is"
    void referenceAmbiguous(std::uint64_t lineNumber, const RewriteResult& result) override;
    // The 2dfx lines whose leading ID changed.
    std::uint64_t referencesChanged() const { return referencesChanged_; }

private:
    // The map row, for a run that has a map.
    void noteElsewhere(const ObjectChange& change);

    ToolLog log_;
    LineWriter& map_;
    std::string mapName_;
    std::string inputName_;
    const std::vector<std::string>& objectFiles_;
    WarningTally* warnings_;
    std::uint64_t renumberedHere_ = 0;
    std::uint64_t referencesChanged_ = 0;
};

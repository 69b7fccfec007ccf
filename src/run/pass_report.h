// What the renumbering pass reports, made into the tool's records: per renumbered line a change record in the
// log and, in a batch with a map, a map row; per line without an ID a line on the console and one in the log.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "ide/renumber.h"
#include "run/file_stream.h"
#include "run/tool_log.h"

class PassReport final : public RenumberReport {
public:
    // `map` gets rows only while it is open; they name `inputName`.
    PassReport(FileStream& log, FileStream& map, std::string_view inputName);

    void renumbered(const ObjectChange& change) override;
    void skipped(std::string_view line) override;

private:
    ToolLog log_;
    FileStream& map_;
    std::string mapName_;
    std::uint64_t renumberedHere_ = 0;
};

// The file is taken in the reader's pieces, whatever their size: the core's pass keeps what a record split between
// two pieces needs.
#include "run/binary_placements_update.h"

#include "ide/binary_placements.h"
#include "run/placement_file_report.h"

bool updateBinaryPlacements(LineReader& reader, LineWriter& out, const Numbering& numbering, const std::string& name,
                            std::uint64_t& updated, bool& changed, os::Failure& failure)
{
    std::uint64_t size = 0;
    if (!reader.sizeOfFile(size)) {
        return true;
    }
    const FileWarnings said(numbering, name, name);
    RecordWarnings warnings(said);
    BinaryPlacementPass pass(size, numbering.objects, warnings);
    std::string_view bytes;
    while (reader.nextBytes(bytes)) {
        pass.put(bytes, out);
    }
    std::string problem = pass.finish(out);
    if (reader.failure().happened()) {
        return true; // the stream's own failure says why the bytes ended
    }
    if (!problem.empty()) {
        failure = os::Failure::because("read", name, std::move(problem));
        return false;
    }
    said.sayLeftWithoutAvoid(pass.unknownElsewhere(), "binary placement");
    updated = pass.updated();
    changed = changed || pass.changed();
    return true;
}

// The lines go from the reader to the writer without a virtual call each: both are final classes, which the core's
// line pass is written for.
#include "run/text_placements_update.h"

#include "ide/placements.h"
#include "run/placement_file_report.h"

bool updateTextPlacements(LineReader& reader, LineWriter& out, const Numbering& numbering, const std::string& name,
                          std::uint64_t& updated, bool& changed, os::Failure& /*failure*/)
{
    const FileWarnings said(numbering, name, name);
    PlacementWarnings warnings(said);
    updated = updatePlacementLines(reader, out, numbering.objects, warnings, changed);
    return true;
}

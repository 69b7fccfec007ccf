// The plan read the file for its problems before anything was written (mapFileIsWellFormed); one found here all the
// same, in a file changed since, still leaves it as it was.
#include "run/map_file_update.h"

#include "ide/map_files.h"
#include "run/placement_file_report.h"

namespace {

// Warnings about model values of a map file left as they are, and about values that are no IDs but hold a digit.
class MapWarnings final : public MapReport {
public:
    explicit MapWarnings(const FileWarnings& warnings) : warnings_(warnings) {}
    void warned(const MapValue& value, const RewriteResult& result) override { warnings_.say(":", value.line, result); }
    void notAnId(const MapValue& value) override
    {
        warnings_.sayText(":", value.line,
                          "its value '" + valueAsShown(value) + "' is not an ID the tool can update; left as it is");
    }

private:
    const FileWarnings& warnings_;
};

} // namespace

bool updateMapPlacements(LineReader& reader, LineWriter& out, const Numbering& numbering, const std::string& name,
                         std::uint64_t& updated, bool& changed, os::Failure& failure)
{
    reader.setKindOfFile("a map file");
    const FileWarnings said(numbering, name, name);
    MapWarnings warnings(said);
    const MapUpdate update = updateMapFile(reader, out, numbering.objects, warnings);
    if (reader.failure().happened()) {
        return true;
    }
    if (update.problem) {
        failure = os::Failure::because("read", name, "it is not well-formed: " + mapProblemText(*update.problem));
        return false;
    }
    said.sayLeftWithoutAvoid(update.elsewhereUnknown, "map placement");
    updated = update.updated;
    changed = changed || update.changed;
    return true;
}

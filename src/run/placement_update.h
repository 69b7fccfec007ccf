// The placement update of a batch: every placement file's inst lines that refer to a renumbered object get its new
// ID, all files replaced together once each one's new content is whole; its lines on the console and in the log.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ide/archive_directory.h"
#include "run/file_renumbering.h"
#include "run/line_reader.h"
#include "run/outcome.h"
#include "run/replacement_group.h"
#include "run/working_files.h"

// Updates the placement files of the plan once the batch's files are done, with the objects `numbering` noted; says
// "NAME: N placements updated" for each, on standard output and in the log, once all of them are in place. A dry
// run reads and counts them alike and replaces none.
Outcome updatePlacements(const RunMode& mode, WorkingFiles& files, const Numbering& numbering,
                         const std::vector<std::string>& placements);

// How many placements of one file were updated; for an archive, also in how many of its entries.
struct PlacementCount {
    PlacementKind kind = PlacementKind::Text;
    std::uint64_t updated = 0;
    std::optional<std::uint64_t> entries;
};

// Why the archive open on `reader`, at its first byte, can't be read as its directory says, or why one of its
// binary placement entries can't be read as its header says: a clause that follows the archive's name, such as "is
// not a version 2 archive"; or empty. A failure to read is left in the stream.
std::string archiveProblem(LineReader& reader);

// Why the binary placement file open on `reader`, at its first byte, can't be read as its header says (see
// readBinaryHeader), or empty; its header is read away. A failure to read is left in the stream.
std::string binaryHeaderProblem(LineReader& reader);

// Whether the placement file `name` is an archive (.img) or a map file (.map, read as markup), by its own name (see
// hasExtension): a file named ".img" alone is a placement file of lines, and so is a file of "p/.img".
bool isArchiveFileName(const std::string& name);
bool isMapFileName(const std::string& name);
// Why the map file open on `reader`, at its first byte, is not well-formed where the tool reads it ("line 7: a tag
// that does not end"), or empty; the file is read to its end. A failure to read is left in the stream.
std::string mapFileProblem(LineReader& reader);

// The scripts' calls that name an old ID the run renumbered, one line each on standard error as "FILE:LINE: the
// script names the old ID 5120 (now 7000); change it by hand", in the order of the files and their lines; an ID that
// a definition outside the run has too, or that the run renumbered for more than one object, is said as one to look
// at. A script that can't be read is said so, and
// changes nothing either.
void sayScriptCalls(const Numbering& numbering, const std::vector<std::string>& scripts);

// How many placements of the text, binary or map file `name` would follow a renumbered object, read without a word
// said and nothing written; 0 for an archive, or a file that can't be read or is not what its name says.
std::uint64_t placementsToUpdate(const Numbering& numbering, const std::string& name);

// The steps of updatePlacements, for a run in place, whose group holds every file of the run.
// Each placement file's new content added to `group` through the sink of `files` (in a dry run, none); `updated`
// gets each one's count, and `changed` is set when a byte of one would change. A failure ends the run in `phase`:
// in place, no file at all is changed.
Outcome joinPlacements(WorkingFiles& files, const Numbering& numbering, const std::vector<std::string>& placements,
                       Phase phase, ReplacementGroup& group, std::vector<PlacementCount>& updated, bool& changed);
// How the end of a group that was put in place partway names what the files hold: "NAMES hold `newContent`,
// `otherFiles` `oldContent`".
struct GroupWords {
    const char* newContent = "the new content";
    const char* otherFiles = "the other files";
    const char* oldContent = "the old";
};
// The group put in place; when it can't be, the run ends in `phase`, or, where files were not put back, saying which
// hold what (see GroupWords).
Outcome putGroupInPlace(ReplacementGroup& group, Phase phase, const GroupWords& words = {});
// "NAME: N placements updated" for each ("... in K entries" for an archive), on standard output and in the log,
// but for a file in which none changed (unless --verbose); each count added to the batch's totals.
void sayPlacementsUpdated(const RunMode& mode, WorkingFiles& files, const Numbering& numbering,
                          const std::vector<std::string>& placements, const std::vector<PlacementCount>& updated);

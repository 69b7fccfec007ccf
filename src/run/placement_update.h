// The placement update of a batch: every placement file's inst lines that refer to a renumbered object get its new
// ID, all files replaced together once each one's new content is whole; its lines on the console and in the log.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "run/file_renumbering.h"
#include "run/outcome.h"
#include "run/placement_file_report.h"
#include "run/replacement_group.h"
#include "run/working_files.h"

// Updates the placement files of the plan once the batch's files are done, with the objects `numbering` noted; says
// "NAME: N placements updated" for each, on standard output and in the log, once all of them are in place. A dry
// run reads and counts them alike and replaces none.
Outcome updatePlacements(const RunMode& mode, WorkingFiles& files, const Numbering& numbering,
                         const std::vector<std::string>& placements);

// Whether the placement file `name` is an archive (.img) or a map file (.map, read as markup), by its own name (see
// hasExtension): a file named ".img" alone is a placement file of lines, and so is a file of "p/.img".
bool isArchiveFileName(const std::string& name);
bool isMapFileName(const std::string& name);

// How many placements of the text, binary or map file `name` would follow a renumbered object, read without a word
// said and nothing written; 0 for an archive, or a file that can't be read or is not what its name says.
std::uint64_t placementsToUpdate(const Numbering& numbering, const std::string& name);

// The steps of updatePlacements, for a run in place, whose group holds every file of the run.
// Each placement file's new content added to `group` through the sink of `files` (in a dry run, none); `updated`
// gets each one's count, and `changed` is set when a byte of one would change. A failure ends the run in `phase`:
// in place, no file at all is changed.
Outcome addPlacementsToGroup(WorkingFiles& files, const Numbering& numbering,
                             const std::vector<std::string>& placements, Phase phase, ReplacementGroup& group,
                             std::vector<PlacementCount>& updated, bool& changed);
// "NAME: N placements updated" for each ("... in K entries" for an archive), on standard output and in the log,
// but for a file in which none changed (unless --verbose); each count added to the batch's totals.
void sayPlacementsUpdated(const RunMode& mode, WorkingFiles& files, const Numbering& numbering,
                          const std::vector<std::string>& placements, const std::vector<PlacementCount>& updated);

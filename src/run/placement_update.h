// The placement update of a batch: every placement file's inst lines that refer to a renumbered object get its new
// ID, all files replaced together once each one's new content is whole; its lines on the console and in the log.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "run/file_renumbering.h"
#include "run/file_replacement.h"
#include "run/line_writer.h"
#include "run/outcome.h"
#include "run/working_files.h"

// Files whose new content is made whole first, each beside its file, and then put in place all together. A file
// joins the group once its new content is whole: its stream is closed then, and the group keeps only the
// replacement, so that a large group holds neither buffers nor descriptors. A group dropped before it is put in
// place leaves every file as it was.
class ReplacementGroup {
public:
    // Closes `stream`, which replaces the file `name`, and keeps its replacement; false, with the stream's failure,
    // when the new content is not whole.
    bool add(LineWriter& stream, const std::string& name);
    // Puts every file in place, all or none: each one's old content is first kept under a second name of the run's
    // own beside it, then the files take their new content in the order they joined; when one can't, those before
    // it get their old content back. The fatal signals are held meanwhile and taken after. False when the group is
    // not in place: `failure` says what the system refused ("Could not replace NAME: REASON"), and `stillNew`
    // names the files that hold the new content all the same, as putting them back failed too (`failure` then
    // says that as well).
    bool putInPlace(std::string& failure, std::vector<std::string>& stillNew);
    // After putInPlace: the warnings of files that could not keep their group, in order.
    const std::vector<std::string>& groupWarnings() const { return groupWarnings_; }

private:
    struct Member {
        std::string name;
        std::unique_ptr<FileReplacement> replacement;
    };
    std::vector<Member> members_;
    std::vector<std::string> groupWarnings_;
};

// Updates the placement files of the plan once the batch's files are done, with the objects `numbering` noted; says
// "NAME: N placements updated" for each, on standard output and in the log, once all of them are in place. A dry
// run reads and counts them alike and replaces none.
Outcome updatePlacements(WorkingFiles& files, const Numbering& numbering, const std::vector<std::string>& placements);

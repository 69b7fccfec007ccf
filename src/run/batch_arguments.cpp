// A batch's folders expanded by the folder scan's own finder, so that a folder given to a batch and one given to
// --ids or --avoid take the same files. Each file found is looked at before anything is written: what the batch
// would refuse when it came to it ends it now, with the same message.
#include "run/batch_arguments.h"
#include "ide/control_bytes.h"

#include <algorithm>
#include <array>
#include <set>
#include <span>
#include <string_view>

#include "ide/binary_placements.h"
#include "ide/references.h"
#include "ide/sections.h"
#include "os/os.h"
#include "run/answer_checks.h"
#include "run/console.h"
#include "run/file_renumbering.h"
#include "run/folder_scan.h"
#include "run/line_reader.h"

namespace {

// What the files of one kind (the inputs, or the placement files) are, found through a folder: the extensions from
// `firstScript` on are those of scripts, which are only read.
struct FileKind {
    std::span<const std::string_view> extensions;
    std::size_t firstScript;
    std::string_view noFile; // the usage problem of a folder without such a file, after the folder's name
};

constexpr std::array<std::string_view, 1> kInputExtensions = {".ide"};
constexpr std::array<std::string_view, 6> kPlacementExtensions = {".ipl", ".map", ".img", ".pwn", ".inc", ".lua"};
constexpr FileKind kInputs = {kInputExtensions, 1, " holds no item definition file (.ide) to renumber"};
constexpr FileKind kPlacements = {
    kPlacementExtensions, 3,
    " holds no placement file (.ipl, .map, .img) to update or script (.pwn, .inc, .lua) to read"};

// What reading the input `name`, opened in `stream`, tells: true when it is no placement file; false, with
// `failure` saying why, when it is one rather than an item definition file (it begins with "bnry", or has an inst
// section and no objs, tobj or anim section). `noSections` is set for a file without any section keyword. The file
// is read up to its first section of objects.
bool isNoPlacementInput(LineReader& stream, const std::string& name, bool& noSections, os::Failure& failure)
{
    const os::Failure refusal =
        os::Failure::refusal("the input " + escaped(name, ControlBytesIn::Quote) +
                             " is a placement file, not an item definition file: give it with --placement");
    if (stream.nextBytesAre(kBinaryPlacementMagic)) {
        failure = refusal;
        return false;
    }
    SectionTracker sections;
    bool placements = false;
    bool objects = false;
    std::string_view line;
    for (bool first = true; !objects && stream.readLineView(line); first = false) {
        const LineSection section = sections.next(first ? withoutByteOrderMark(line) : line);
        placements = placements || (section.isKeywordLine() && section.section == Keyword::Inst);
        objects = section.isKeywordLine() && isRenumberedSection(section.section);
    }
    noSections = !sections.sawSectionKeyword();
    failure = placements && !objects && !stream.failure().happened() ? refusal : os::Failure();
    return !failure.happened();
}

// True when the batch would take the input `name` when it came to it; false, with `failure` saying why as it would
// say it then, without the ending, when it would refuse it. `noSections` is set for a file without any section
// keyword.
bool takesFoundInput(const std::string& name, bool& noSections, os::Failure& failure)
{
    if (!acceptsName(name, failure)) {
        return false;
    }
    FileJob job;
    job.inputName = name;
    if (!job.input.openForUpdate(name)) {
        failure = os::Failure::refusal("Could not open " + name + ": " + job.input.failure().reason);
        return false;
    }
    if (!openInputCanBeRenumbered(job, failure)) {
        return false;
    }
    (void)isNoPlacementInput(job.input, name, noSections, failure);
    job.input.close();
    if (job.input.failure().happened()) {
        failure = os::Failure::refusal("Could not " + job.input.failure().text());
    }
    return !failure.happened();
}

// The files of one kind, argument by argument, each once where a folder is involved.
class Expansion {
public:
    Expansion(const FileKind& kind, BatchArguments& arguments, std::vector<BatchFile>& files,
              std::vector<BatchFile>& scripts)
        : kind_(kind), arguments_(arguments), files_(files), scripts_(scripts), skipped_(arguments.skipped)
    {
    }

    // Adds the argument, or the files below it when it is a folder; false with the problem, which the command
    // line's own problems mark (see BatchArguments).
    bool add(const std::string& argument, os::Failure& failure)
    {
        if (isFolder(argument)) {
            folders_.push_back(argument);
            return addFolder(argument, true, failure);
        }
        if (&kind_ == &kInputs) {
            // A placement file given as an input: refused before anything is written, read as far as that takes.
            LineReader probe;
            if (os::nodeAt(argument) == os::NodeKind::File && probe.openForReading(argument)) {
                bool noSections = false; // a file without sections named by hand is the batch's to say
                if (!isNoPlacementInput(probe, argument, noSections, failure)) {
                    return false;
                }
            }
        }
        if (std::any_of(kind_.extensions.begin() + static_cast<std::ptrdiff_t>(kind_.firstScript),
                        kind_.extensions.end(),
                        [&](std::string_view extension) { return hasExtension(argument, extension); })) {
            failure = os::Failure::refusal("the placement file " + escaped(argument, ControlBytesIn::Quote) +
                                           " is a script, which the tool only reads through a folder given to "
                                           "--placement");
            arguments_.commandLineProblem = true;
            return false;
        }
        std::string identity = fileIdentity(argument);
        // Found through a folder before: it counts once. Named by hand before: it stays twice, a usage error.
        if (!throughFolders_.contains(identity)) {
            taken_.insert(identity);
            files_.push_back({argument, std::move(identity)});
        }
        return true;
    }

    // Adds the files below a folder of another kind's arguments (a run in place's placement files below its input
    // folders): a folder without any is no problem.
    bool addBelow(const std::string& folder, os::Failure& failure) { return addFolder(folder, false, failure); }

    const std::vector<std::string>& folders() const { return folders_; }

private:
    // True for a folder, also when named with a separator at its end (which Windows' own look-up does not take).
    static bool isFolder(std::string argument)
    {
        if (os::nodeAt(argument) == os::NodeKind::Folder) {
            return true;
        }
        const std::size_t end = argument.find_last_not_of("/\\");
        if (end == std::string::npos || end + 1 == argument.size()) {
            return false;
        }
        argument.erase(end + 1);
        return os::nodeAt(argument) == os::NodeKind::Folder;
    }

    bool addFolder(const std::string& folder, bool needsAFile, os::Failure& failure)
    {
        std::vector<ScanProblem> problems;
        std::vector<FoundFile> found = findFilesBelow(
            {folder}, std::vector<std::string_view>(kind_.extensions.begin(), kind_.extensions.end()), problems);
        for (const ScanProblem& passed : problems) {
            if (!passed.backupFolder) {
                failure = os::Failure::refusal(escapedForConsole("Could not " + passed.failure));
                return false;
            }
            if (std::find(skipped_.begin(), skipped_.end(), backupFolderSkipped(passed.path)) == skipped_.end()) {
                skipped_.push_back(backupFolderSkipped(passed.path));
            }
        }
        bool any = false;
        for (FoundFile& file : found) {
            if (taken_.contains(file.identity)) {
                any = true;
                continue;
            }
            bool skip = false;
            if (&kind_ == &kInputs) {
                if (os::Failure refusal; !takesFoundInput(file.path, skip, refusal)) {
                    failure = os::Failure::refusal(escapedForConsole(refusal.text()));
                    return false;
                }
                if (skip) {
                    skipped_.push_back(skippedInputText(file.path));
                }
            }
            if (!skip) {
                any = true;
                taken_.insert(file.identity);
                throughFolders_.insert(file.identity);
                (file.extension >= kind_.firstScript ? scripts_ : files_)
                    .push_back({std::move(file.path), std::move(file.identity)});
            }
        }
        if (!any && needsAFile) {
            failure = os::Failure::refusal("the folder " + escaped(folder, ControlBytesIn::Quote) +
                                           std::string(kind_.noFile));
            arguments_.commandLineProblem = true;
            return false;
        }
        return true;
    }

    const FileKind& kind_;
    BatchArguments& arguments_;
    std::vector<BatchFile>& files_;
    std::vector<BatchFile>& scripts_;
    std::vector<std::string>& skipped_;
    std::set<std::string> taken_;          // the identities of the files taken so far
    std::set<std::string> throughFolders_; // those of the files taken through a folder
    std::vector<std::string> folders_;     // the arguments that are folders, in order
};

} // namespace

std::string skippedInputText(const std::string& path)
{
    return path + " has no sections: not an item definition file, not renumbered";
}

bool expandBatchArguments(const CommandLine& commandLine, const RunMode& mode, BatchArguments& arguments,
                          os::Failure& failure)
{
    arguments = {};
    std::vector<BatchFile> noScripts;
    Expansion inputs(kInputs, arguments, arguments.inputs, noScripts);
    Expansion placements(kPlacements, arguments, arguments.placements, arguments.scripts);
    const auto addInput = [&](const std::string& argument) { return inputs.add(argument, failure); };
    const auto addPlacement = [&](const std::string& argument) { return placements.add(argument, failure); };
    // Argument by argument, in order, up to the first problem.
    const bool added = std::all_of(commandLine.files.begin(), commandLine.files.end(), addInput) &&
                       std::all_of(commandLine.placements.begin(), commandLine.placements.end(), addPlacement);
    arguments.inputFolders = inputs.folders();
    arguments.placementFolders = placements.folders();
    if (!added) {
        return false;
    }
    // A run in place takes a mod's tree whole: the placement files below its folders follow it.
    if (mode.placementsBelowInputs) {
        return std::all_of(arguments.inputFolders.begin(), arguments.inputFolders.end(),
                           [&](const std::string& folder) { return placements.addBelow(folder, failure); });
    }
    return true;
}

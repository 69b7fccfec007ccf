// A batch's folders expanded by the folder scan's own finder, so that a folder given to a batch and one given to
// --ids or --avoid take the same files. Each file found is looked at before anything is written: what the batch
// would refuse when it came to it ends it now, with the same message.
#include "run/batch_arguments.h"

#include <algorithm>
#include <array>
#include <set>
#include <span>
#include <string_view>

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

// Why the batch would refuse the input `name` when it came to it, said as it would say it then, without the
// ending; empty when it would not. `noSections` is set for a file without any section keyword, which is read to
// its first keyword only.
std::string refusalOfFoundInput(const std::string& name, bool& noSections)
{
    if (std::string refusal = refusalOf(name); !refusal.empty()) {
        return refusal;
    }
    FileJob job;
    job.inputName = name;
    if (!job.input.openForUpdate(name)) {
        return "Could not open " + name + ": " + job.input.failureReason();
    }
    if (std::string refusal = refusalOfOpenInput(job); !refusal.empty()) {
        return refusal;
    }
    SectionTracker sections;
    std::string_view line;
    for (bool first = true; !sections.sawSectionKeyword() && job.input.readLineView(line); first = false) {
        (void)sections.next(first ? withoutByteOrderMark(line) : line);
    }
    job.input.close();
    if (!job.input.failure().empty()) {
        return "Could not " + job.input.failure();
    }
    noSections = !sections.sawSectionKeyword();
    return {};
}

// The files of one kind, argument by argument, each once where a folder is involved.
class Expansion {
public:
    Expansion(const FileKind& kind, std::vector<BatchFile>& files, std::vector<BatchFile>& scripts,
              std::vector<std::string>& skipped)
        : kind_(kind), files_(files), scripts_(scripts), skipped_(skipped)
    {
    }

    // Adds the argument, or the files below it when it is a folder; false with the usage problem.
    bool add(const std::string& argument, std::string& problem)
    {
        if (isFolder(argument)) {
            return addFolder(argument, problem);
        }
        if (std::any_of(kind_.extensions.begin() + static_cast<std::ptrdiff_t>(kind_.firstScript),
                        kind_.extensions.end(),
                        [&](std::string_view extension) { return hasExtension(argument, extension); })) {
            problem = "the placement file " + quotedArgument(argument) +
                      " is a script, which the tool only reads through a folder given to --placement";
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

    bool addFolder(const std::string& folder, std::string& problem)
    {
        std::vector<ScanProblem> problems;
        std::vector<FoundFile> found = findFilesBelow(
            {folder}, std::vector<std::string_view>(kind_.extensions.begin(), kind_.extensions.end()), problems);
        for (const ScanProblem& passed : problems) {
            if (!passed.backupFolder) {
                problem = escapedForConsole("Could not " + passed.failure);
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
                if (const std::string refusal = refusalOfFoundInput(file.path, skip); !refusal.empty()) {
                    problem = escapedForConsole(refusal);
                    return false;
                }
                if (skip) {
                    skipped_.push_back(file.path + " has no sections: not an item definition file, not renumbered");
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
        if (!any) {
            problem = "the folder " + quotedArgument(folder) + std::string(kind_.noFile);
            return false;
        }
        return true;
    }

    const FileKind& kind_;
    std::vector<BatchFile>& files_;
    std::vector<BatchFile>& scripts_;
    std::vector<std::string>& skipped_;
    std::set<std::string> taken_;          // the identities of the files taken so far
    std::set<std::string> throughFolders_; // those of the files taken through a folder
};

} // namespace

bool expandBatchArguments(const CommandLine& commandLine, BatchArguments& arguments, std::string& problem)
{
    arguments = {};
    std::vector<BatchFile> noScripts;
    Expansion inputs(kInputs, arguments.inputs, noScripts, arguments.skipped);
    Expansion placements(kPlacements, arguments.placements, arguments.scripts, arguments.skipped);
    const auto addInput = [&](const std::string& argument) { return inputs.add(argument, problem); };
    const auto addPlacement = [&](const std::string& argument) { return placements.add(argument, problem); };
    // Argument by argument, in order, up to the first problem.
    return std::all_of(commandLine.files.begin(), commandLine.files.end(), addInput) &&
           std::all_of(commandLine.placements.begin(), commandLine.placements.end(), addPlacement);
}

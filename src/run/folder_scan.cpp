// Finding item definition files below folders and reading their definitions. Folder entries are taken in byte
// order of their names, so that the first path found to a file is the same on every run.
#include "run/folder_scan.h"

#include <algorithm>
#include <map>
#include <set>
#include <string_view>
#include <utility>

#include "ide/integer_text.h"
#include "ide/object_filter.h"
#include "ide/references.h"
#include "ide/sections.h"
#include "os/os.h"
#include "run/answer_checks.h"
#include "run/backup.h"
#include "run/line_reader.h"
#include "run/working_files.h"

namespace {

// hasExtension of a name in a folder, its own name alone.
bool nameHasExtension(std::string_view name, std::string_view extension)
{
    if (name.size() <= extension.size()) {
        return false;
    }
    const std::string_view tail = name.substr(name.size() - extension.size());
    return std::equal(tail.begin(), tail.end(), extension.begin(), [](char a, char b) {
        return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
    });
}

std::string pathBelow(const std::string& folder, const std::string& name)
{
    return folder.ends_with('/') ? folder + name : folder + "/" + name;
}

// Collects the files of one extension below folders, by identity: the first path found to a file is kept.
class FileFinder {
public:
    FileFinder(const std::vector<std::string_view>& extensions, std::vector<ScanProblem>& problems)
        : extensions_(extensions), problems_(problems),
          ownFiles_({fileIdentity(kLogName), fileIdentity(kIntermediateName)})
    {
    }

    // A file named where a folder may be: taken whatever its name, as of the extension it has among those looked
    // for (the first when it has none of them).
    void take(const std::string& file, os::NodeKind kind)
    {
        const auto extension = std::find_if(extensions_.begin(), extensions_.end(),
                                            [&](std::string_view e) { return hasExtension(file, e); });
        std::string identity = fileIdentity(file);
        if (!ownFiles_.contains(identity)) {
            found_.emplace(std::move(identity),
                           FoundFile{file,
                                     {},
                                     kind,
                                     extension == extensions_.end()
                                         ? 0
                                         : static_cast<std::size_t>(extension - extensions_.begin())});
        }
    }

    void walk(const std::string& folder)
    {
        if (isBackupFolder(folder)) {
            problems_.push_back({folder, {}, true});
            return;
        }
        // A folder reached again (a loop the system did not report as a link) is not entered again.
        if (const std::string identity = os::existingFileIdentity(folder);
            !identity.empty() && !visited_.insert(identity).second) {
            return;
        }
        std::vector<os::FolderEntry> entries;
        os::Failure failure;
        if (!os::listFolder(folder, entries, failure)) {
            problems_.push_back({folder, "read the folder " + folder + ": " + failure.reason});
            return;
        }
        std::sort(entries.begin(), entries.end(),
                  [](const os::FolderEntry& a, const os::FolderEntry& b) { return a.name < b.name; });
        for (const os::FolderEntry& entry : entries) {
            const std::string path = pathBelow(folder, entry.name);
            if (!entry.failure.empty()) {
                // It may be a file of the kind looked for or a folder of them: it is said, never skipped silently.
                problems_.push_back({path, "examine " + path + ": " + entry.failure});
            } else if (entry.kind == os::NodeKind::Folder) {
                if (!entry.isLink) {
                    walk(path);
                }
            } else if (entry.kind != os::NodeKind::Missing || entry.isLink) {
                const auto extension = std::find_if(extensions_.begin(), extensions_.end(), [&](std::string_view e) {
                    return nameHasExtension(entry.name, e);
                });
                if (extension == extensions_.end()) {
                    continue;
                }
                // A link that leads nowhere is a file that can't be read, and is said as such.
                std::string identity = fileIdentity(path);
                if (!ownFiles_.contains(identity)) {
                    found_.emplace(
                        std::move(identity),
                        FoundFile{path, {}, entry.kind, static_cast<std::size_t>(extension - extensions_.begin())});
                }
            }
        }
    }

    // The files found, sorted by path, each with its identity.
    std::vector<FoundFile> files() const
    {
        std::vector<FoundFile> sorted;
        sorted.reserve(found_.size());
        for (const auto& [identity, file] : found_) {
            sorted.push_back({file.path, identity, file.kind, file.extension});
        }
        std::sort(sorted.begin(), sorted.end(), [](const FoundFile& a, const FoundFile& b) { return a.path < b.path; });
        return sorted;
    }

private:
    std::vector<std::string_view> extensions_;
    std::vector<ScanProblem>& problems_;
    std::set<std::string> ownFiles_;         // the identities of the tool's log and intermediate file
    std::map<std::string, FoundFile> found_; // identity to the file under the first path found
    std::set<std::string> visited_;          // the identities of the folders entered
};

// Reads one file's definitions, all of them or, when the file can't be read to its end, none. A file that fails,
// or has no section keyword, is a problem of the scan unless `quiet`.
void readDefinitions(FolderScan& scan, std::uint32_t index, bool givenUp, bool keepSections, bool quiet,
                     PictureDefinitions* picture)
{
    const std::string& path = scan.files[index];
    LineReader stream;
    if (!stream.openForReading(path)) {
        if (!quiet) {
            scan.problems.push_back({path, stream.failure().text()});
        }
        return;
    }
    const std::size_t runsBefore = scan.definitions.runCount();
    const std::size_t picturedBefore = picture != nullptr ? picture->size() : 0;
    SectionTracker sections;
    std::uint32_t lineNumber = 0;
    stream.forEachLine([&](std::string_view line) {
        line = ++lineNumber == 1 ? withoutByteOrderMark(line) : line;
        const LineSection section = sections.next(line);
        if (!section.definesId()) {
            return;
        }
        std::int32_t id = 0;
        std::string_view rest;
        // Whether the batch renumbers the line is asked only of a file it renumbers.
        const auto renumbered = [&] {
            return keepSections ? batchRenumbersKeepingSections(line, section) : batchRenumbers(line);
        };
        if (readLeadingInt(line, id, rest) == IntRead::Ok && !(givenUp && renumbered())) {
            scan.definitions.add(index, lineNumber, id);
            if (picture != nullptr) {
                picture->add(index, lineNumber, id, modelNameOf(line));
            }
        }
    });
    stream.close();
    if (stream.failure().happened()) {
        scan.definitions.dropFrom(runsBefore);
        if (picture != nullptr) {
            picture->dropFrom(picturedBefore);
        }
    }
    if (quiet) {
        return;
    }
    if (stream.failure().happened()) {
        scan.problems.push_back({path, stream.failure().text()});
    } else if (!sections.sawSectionKeyword()) {
        scan.problems.push_back({path, {}});
    }
}

} // namespace

std::string backupFolderSkipped(const std::string& folder)
{
    return folder + " is a backup folder of the tool: skipped";
}

bool FolderScan::failed() const
{
    return std::any_of(problems.begin(), problems.end(), [](const ScanProblem& p) { return !p.failure.empty(); });
}

bool hasExtension(const std::string& path, std::string_view extension)
{
    return nameHasExtension(os::leafOf(path), extension);
}

std::vector<FoundFile> findFilesBelow(const std::vector<std::string>& folders, std::string_view extension,
                                      std::vector<ScanProblem>& problems)
{
    return findFilesBelow(folders, std::vector<std::string_view>{extension}, problems);
}

std::vector<FoundFile> findFilesBelow(const std::vector<std::string>& folders,
                                      const std::vector<std::string_view>& extensions,
                                      std::vector<ScanProblem>& problems)
{
    FileFinder finder(extensions, problems);
    for (const std::string& folder : folders) {
        const std::string path = os::withForwardSlashes(folder);
        if (const os::NodeKind kind = os::nodeAt(path); kind != os::NodeKind::Folder && kind != os::NodeKind::Missing) {
            // A pipe, socket or device named by hand is not read, but said: passed over unsaid, it would be taken
            // for a file without findings.
            if (kind != os::NodeKind::File) {
                problems.push_back({path, "read " + path + ": it is not a regular file"});
            }
            finder.take(path, kind);
        } else {
            finder.walk(path);
        }
    }
    return finder.files();
}

FolderScan scanFolders(const std::vector<std::string>& folders, const std::vector<std::string>& inputs,
                       bool keepSections, PictureDefinitions* picture)
{
    FolderScan scan;
    std::vector<FoundFile> below = findFilesBelow(folders, ".ide", scan.problems);
    std::vector<std::string> inputIdentities(inputs.size());
    std::transform(inputs.begin(), inputs.end(), inputIdentities.begin(), fileIdentity);
    const std::set<std::string> givenUp(inputIdentities.begin(), inputIdentities.end());
    std::vector<bool> renumberedHere;
    std::set<std::string> found;
    for (FoundFile& file : below) {
        if (file.kind != os::NodeKind::File && file.kind != os::NodeKind::Missing) {
            continue; // a pipe, socket or device has no definitions to read, and can't make the read wait
        }
        renumberedHere.push_back(givenUp.contains(file.identity));
        found.insert(std::move(file.identity));
        scan.files.push_back(std::move(file.path));
    }
    const std::size_t foundBelow = scan.files.size();
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        if (found.insert(inputIdentities[i]).second) {
            scan.files.push_back(inputs[i]);
            renumberedHere.push_back(true);
        }
    }
    for (std::uint32_t i = 0; i < scan.files.size(); ++i) {
        readDefinitions(scan, i, renumberedHere[i], keepSections, i >= foundBelow, picture);
    }
    return scan;
}

bool batchRenumbers(std::string_view line)
{
    std::int32_t id = 0;
    std::string_view rest;
    return !line.empty() && isObjectLine(line) && readLeadingInt(line, id, rest) == IntRead::Ok;
}

bool batchRenumbersKeepingSections(std::string_view line, const LineSection& section)
{
    std::int32_t id = 0;
    std::string_view rest;
    return section.isRenumbered() && readLeadingInt(line, id, rest) == IntRead::Ok;
}

std::optional<std::uint64_t> renumberedLineCount(const std::string& file, os::Failure& failure, bool keepSections)
{
    LineReader stream;
    if (!stream.openForReading(file)) {
        failure = stream.failure();
        return std::nullopt;
    }
    // Every batch counts its lines before it writes anything: they are looked at in place, never copied.
    std::uint64_t count = 0;
    SectionTracker sections;
    bool firstLine = true;
    stream.forEachLine([&](std::string_view line) {
        line = firstLine ? withoutByteOrderMark(line) : line;
        firstLine = false;
        const LineSection section = sections.next(line);
        count += (keepSections ? batchRenumbersKeepingSections(line, section) : batchRenumbers(line)) ? 1 : 0;
    });
    stream.close();
    if (stream.failure().happened()) {
        failure = stream.failure();
        return std::nullopt;
    }
    return count;
}

std::vector<RenumberedLine> renumberedLinesAt(const std::vector<std::string>& files,
                                              const std::vector<std::uint64_t>& indexes, bool keepSections)
{
    std::vector<RenumberedLine> found;
    std::uint64_t index = 0;
    for (const std::string& file : files) {
        if (found.size() == indexes.size()) {
            break;
        }
        LineReader stream;
        if (!stream.openForReading(file)) {
            continue;
        }
        SectionTracker sections;
        std::uint32_t lineNumber = 0;
        stream.forEachLine([&](std::string_view line) {
            line = ++lineNumber == 1 ? withoutByteOrderMark(line) : line;
            const LineSection section = sections.next(line);
            if (!(keepSections ? batchRenumbersKeepingSections(line, section) : batchRenumbers(line))) {
                return;
            }
            if (found.size() < indexes.size() && indexes[found.size()] == index) {
                found.push_back({file, lineNumber, std::string(modelNameOf(line))});
            }
            ++index;
        });
    }
    return found;
}

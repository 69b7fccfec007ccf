// The check reads the definition files first (those of the --against folders too), settles the definitions, then
// goes through the checked files in scan order, each finding said as it is found: a definition file's from what
// settled, a placement file's as it is read a second time (its inst lines counted first, for the LOD indices).
#include "run/check_report.h"

#include <algorithm>
#include <set>

#include "ide/binary_placements.h"
#include "ide/map_files.h"
#include "ide/mod_check.h"
#include "ide/references.h"
#include "os/os.h"
#include "run/archive_reader.h"
#include "run/change_map.h"
#include "run/console.h"
#include "run/finding_text.h"
#include "run/folder_scan.h"
#include "run/html_page.h"
#include "run/id_report.h"
#include "run/line_reader.h"
#include "run/outcome.h"
#include "run/run_totals.h"

namespace {

// The files of one check: the checked ones in scan order, then those of the --against folders.
struct CheckedFile {
    std::string path;
    bool definitions = false; // a .ide file, else a placement file
    bool markup = false;      // a map file (.map)
    bool archive = false;     // an archive (.img), whose binary placement entries are checked
    bool reported = false;    // below the checked folders
};

class Check {
public:
    explicit Check(const CommandLine& commandLine)
        : commandLine_(commandLine), definitions_(commandLine.maximum),
          asTheyAre_(commandLine.csv && !os::standardOutputIsConsole()), page_(commandLine)
    {
    }

    int run()
    {
        findFiles();
        if (const std::string refusal = pageRefusal(); !refusal.empty()) {
            errLine("ide-kvoren: " + escapedForConsole(refusal));
            return 2;
        }
        for (std::uint32_t i = 0; i < files_.size(); ++i) {
            if (files_[i].definitions) {
                readDefinitions(i);
            }
        }
        definitions_.settle();
        if (commandLine_.csv) {
            os::writeStandardOutputAsItIs();
            out("kind,file,line,id,name,other,hint\r\n");
        }
        for (std::uint32_t i = 0; i < files_.size() && files_[i].reported; ++i) {
            if (files_[i].definitions) {
                definitions_.findingsOf(i, [this](const Finding& finding) { say(finding); });
            } else if (files_[i].markup) {
                checkMapValues(i);
            } else if (files_[i].archive) {
                checkArchive(i);
            } else {
                checkPlacements(i);
            }
        }
        if (!commandLine_.csv) {
            outLine(findingSummary(counts_) + warningsAbove(errLinesSaid()));
        }
        if (!outputComplete()) {
            errLine("Could not write to standard output; the check is not complete.");
            return 1;
        }
        const bool found = std::any_of(counts_.begin(), counts_.end(), [](std::uint64_t n) { return n > 0; });
        const bool pageWritten = page_.write(paths());
        return !pageWritten || failed_ || found ? 1 : 0;
    }

private:
    void findFiles()
    {
        FolderScan problems;
        std::set<std::string> identities;
        for (FoundFile& file :
             findFilesBelow(commandLine_.files, std::vector<std::string_view>{".ide", ".ipl", ".map", ".img"},
                            problems.problems)) {
            identities.insert(file.identity);
            add(std::move(file), true);
        }
        for (FoundFile& file : findFilesBelow(commandLine_.against, ".ide", problems.problems)) {
            if (!identities.contains(file.identity)) {
                add(std::move(file), false);
            }
        }
        sayScanProblems(problems, "; it is not checked.");
        failed_ = problems.failed();
    }

    void add(FoundFile&& file, bool reported)
    {
        if (file.kind != os::NodeKind::File && file.kind != os::NodeKind::Missing) {
            return; // a pipe, socket or device holds nothing to check, and can't make the check wait
        }
        shown_.push_back(commandLine_.csv && !asTheyAre_ ? escapedForConsole(file.path) : file.path);
        files_.push_back(
            {std::move(file.path), file.extension == 0, file.extension == 2, file.extension == 3, reported});
    }

    void couldNotRead(const LineReader& stream)
    {
        errLine(escapedForConsole("Could not " + stream.failure().text() + "; it is not checked."));
        failed_ = true;
    }

    void readDefinitions(std::uint32_t index)
    {
        const CheckedFile& file = files_[index];
        LineReader stream;
        if (!stream.openForReading(file.path)) {
            couldNotRead(stream);
            return;
        }
        SectionTracker sections;
        std::uint32_t lineNumber = 0;
        const std::size_t pictured = page_.size();
        stream.forEachLine([&](std::string_view line) {
            line = ++lineNumber == 1 ? withoutByteOrderMark(line) : line;
            const LineSection section = sections.next(line);
            definitions_.addDefinitionLine(index, lineNumber, section, line, file.reported);
            page_.addDefinitionLine(index, lineNumber, section, line);
        });
        stream.close();
        if (stream.failure().happened()) {
            definitions_.dropFile(index);
            page_.drop(pictured);
            couldNotRead(stream);
        } else if (!sections.sawSectionKeyword() && file.reported) {
            errLine(escapedForConsole(file.path + " has no sections: not an item definition file, not counted"));
        }
    }

    // The model values of a map file, their findings said as found: a value that holds a digit but is no ID is one.
    void checkMapValues(std::uint32_t index)
    {
        LineReader stream;
        stream.setKindOfFile("a map file");
        stream.setLineEnds(LineEnds::Kept);
        if (!stream.openForReading(files_[index].path)) {
            couldNotRead(stream);
            return;
        }
        class Values final : public MapValueVisitor {
        public:
            Values(Check& check, std::uint32_t index) : check_(check), index_(index) {}
            void value(const MapValue& value) override
            {
                if (value.readable) {
                    check_.definitions_.checkPlacedId({index_, static_cast<std::uint32_t>(value.line)}, value.id, false,
                                                      found_);
                    for (const Finding& finding : found_) {
                        check_.say(finding);
                    }
                    found_.clear();
                } else if (value.digit) {
                    check_.say({.kind = FindingKind::UnreadableId,
                                .place = {index_, static_cast<std::uint32_t>(value.line)},
                                .name = valueAsShown(value),
                                .mapValue = true});
                }
            }

        private:
            Check& check_;
            std::uint32_t index_;
            std::vector<Finding> found_;
        } values(*this, index);
        const std::optional<MapProblem> problem = readMapValues(stream, values);
        stream.close();
        if (stream.failure().happened()) {
            couldNotRead(stream);
        } else if (problem) {
            errLine(escapedForConsole(files_[index].path + " is a map file that is not well-formed: " +
                                      mapProblemText(*problem) + "; it is not checked whole."));
            failed_ = true;
        }
    }

    // The records of the binary placement file open on `stream`, their findings said as found.
    void checkRecords(LineReader& stream, std::uint32_t index)
    {
        std::uint64_t size = 0;
        if (!stream.sizeOfFile(size)) {
            couldNotRead(stream);
            return;
        }
        RecordChecks records(*this, size, index, areaOf(index));
        DroppedBytes none;
        std::string_view bytes;
        while (stream.nextBytes(bytes)) {
            records.put(bytes, none);
        }
        const std::string problem = records.finish(none);
        stream.close();
        if (stream.failure().happened()) {
            couldNotRead(stream);
        } else if (!problem.empty()) {
            headerDoesNotFit(files_[index].path, problem);
        }
    }

    // The binary placement entries of an archive, each said as "ARCHIVE: ENTRY", their findings said as found.
    void checkArchive(std::uint32_t index)
    {
        LineReader stream;
        if (!stream.openForReading(files_[index].path)) {
            couldNotRead(stream);
            return;
        }
        std::vector<ArchiveEntry> entries;
        if (os::Failure problem; !readArchiveEntries(stream, entries, problem)) {
            errLine(escapedForConsole(files_[index].path + " " + problem.text() + "; it is not checked."));
            failed_ = true;
            return;
        }
        eachBinaryEntry(stream, entries, [&](const ArchiveEntry& entry, const std::string& magic) {
            const auto shown = static_cast<std::uint32_t>(shown_.size());
            shown_.push_back(shown_[index] + ": " + entry.name);
            RecordChecks records(*this, entry.size, shown, areaOf(entry.name, {}, index));
            DroppedBytes none;
            walkEntry(stream, entry, magic, records, none);
            if (const std::string problem = records.finish(none); !problem.empty() && !stream.failure().happened()) {
                headerDoesNotFit(shown_[shown], problem);
            }
            return true;
        });
        stream.close();
        if (stream.failure().happened()) {
            couldNotRead(stream);
        }
    }

    void headerDoesNotFit(const std::string& shown, const std::string& problem)
    {
        errLine(escapedForConsole(shown + " is a binary placement file whose header does not fit it: " + problem +
                                  "; it is not checked whole."));
        failed_ = true;
    }

    // The inst records of a binary placement file, each checked as it comes, its findings placed at `shown` (an
    // index of shown_).
    class RecordChecks final : public InstRecordWalk {
    public:
        RecordChecks(Check& check, std::uint64_t size, std::uint32_t shown,
                     std::optional<std::pair<std::uint32_t, std::uint32_t>> area)
            : InstRecordWalk(size), check_(check), shown_(shown), area_(area)
        {
        }

    private:
        void onRecord(std::uint64_t number, char* record) override
        {
            const std::string_view bytes(record, kInstRecordSize);
            check_.definitions_.checkRecord(shown_, static_cast<std::uint32_t>(number), int32At(bytes, kInstIdAt),
                                            int32At(bytes, kInstLodIndexAt), area_, found_);
            for (const Finding& finding : found_) {
                check_.say(finding);
            }
            found_.clear();
        }
        Check& check_;
        std::uint32_t shown_;
        std::optional<std::pair<std::uint32_t, std::uint32_t>> area_;
        std::vector<Finding> found_;
    };

    // The text placement file below the checked folders that the LOD indices of the binary placement file `index`
    // point into, with its count of inst lines: the one in the binary file's folder, else the first found in scan
    // order. None when it can't be read as a text placement file (its own turn says why).
    std::optional<std::pair<std::uint32_t, std::uint32_t>> areaOf(std::uint32_t index)
    {
        return areaOf(os::leafOf(files_[index].path), os::parentOf(files_[index].path), index);
    }
    // The same for a binary placement file named `leaf` in `folder` (none: an archive's entry); `self` is passed over.
    std::optional<std::pair<std::uint32_t, std::uint32_t>>
    areaOf(const std::string& leaf, const std::optional<std::string>& folder, std::uint32_t self)
    {
        const std::string area = areaFileName(leaf);
        std::optional<std::uint32_t> found;
        for (std::uint32_t i = 0; !area.empty() && i < files_.size() && files_[i].reported; ++i) {
            if (!files_[i].definitions && !files_[i].markup && !files_[i].archive && i != self &&
                compareFolded(os::leafOf(files_[i].path), area) == 0 &&
                (!found || (folder && os::parentOf(files_[i].path) == *folder))) {
                found = i;
            }
        }
        std::uint32_t instLines = 0;
        if (!found ||
            !readPlacements(*found, Reading::Area, [&](std::uint32_t, const LineSection& section, std::string_view) {
                instLines += isInstLine(section) ? 1 : 0;
            })) {
            return std::nullopt;
        }
        return std::pair{*found, instLines};
    }

    enum class Reading : std::uint8_t {
        First, // its turn: a binary file is checked record by record instead
        Again, // its second reading, for its findings
        Area,  // as the area of a binary file: only a text file counts, and a failure is said at its own turn
    };

    // Reads a placement file once for each `each(lineNumber, section, line)`; false when it can't be read, or
    // when it is a binary one (at its First reading: checked on its own).
    template <class Each> bool readPlacements(std::uint32_t index, Reading reading, Each each)
    {
        LineReader stream;
        stream.setKindOfFile("a placement file");
        const bool quiet = reading == Reading::Area;
        if (!stream.openForReading(files_[index].path)) {
            if (!quiet) {
                couldNotRead(stream);
            }
            return false;
        }
        if (reading != Reading::Again && stream.nextBytesAre(kBinaryPlacementMagic)) {
            if (!quiet) {
                checkRecords(stream, index);
            }
            return false;
        }
        if (quiet && (stream.nextBytesAre("\xFF\xFE") || stream.nextBytesAre("\xFE\xFF"))) {
            return false;
        }
        SectionTracker sections;
        std::uint32_t lineNumber = 0;
        stream.forEachLine([&](std::string_view line) {
            line = ++lineNumber == 1 ? withoutByteOrderMark(line) : line;
            each(lineNumber, sections.next(line), line);
        });
        stream.close();
        if (stream.failure().happened()) {
            if (!quiet) {
                couldNotRead(stream);
            }
            return false;
        }
        return true;
    }

    void checkPlacements(std::uint32_t index)
    {
        std::uint32_t instLines = 0;
        if (!readPlacements(index, Reading::First, [&](std::uint32_t, const LineSection& section, std::string_view) {
                instLines += isInstLine(section) ? 1 : 0;
            })) {
            return;
        }
        std::uint32_t instIndex = 0;
        std::vector<Finding> found;
        (void)readPlacements(
            index, Reading::Again, [&](std::uint32_t lineNumber, const LineSection& section, std::string_view line) {
                definitions_.checkPlacementLine(index, lineNumber, section, line, instIndex, instLines, found);
                instIndex += isInstLine(section) ? 1 : 0;
                for (const Finding& finding : found) {
                    say(finding);
                }
                found.clear();
            });
    }

    // The paths of the files, by index, for the page; and why the page can't be written, with every file known.
    std::vector<std::string> paths() const
    {
        std::vector<std::string> paths;
        std::transform(files_.begin(), files_.end(), std::back_inserter(paths),
                       [](const CheckedFile& file) { return file.path; });
        return paths;
    }
    std::string pageRefusal() const { return page_.refusal(paths()); }

    void say(const Finding& finding)
    {
        ++counts_[static_cast<std::size_t>(finding.kind)];
        if (page_.wanted()) {
            page_.addFinding(finding, findingPlace(finding, shown_),
                             findingText(finding, shown_, commandLine_.maximum));
        }
        if (commandLine_.csv && asTheyAre_) {
            findingRows(finding, shown_, out);
        } else if (commandLine_.csv) {
            Finding shown = finding;
            shown.name = escapedForConsole(finding.name);
            findingRows(shown, shown_, out);
        } else {
            outLine(escapedForConsole(findingPlace(finding, shown_) + ": " +
                                      findingText(finding, shown_, commandLine_.maximum)));
        }
    }

    const CommandLine& commandLine_;
    ModCheck definitions_;
    bool asTheyAre_;
    std::vector<CheckedFile> files_;
    std::vector<std::string> shown_; // the files' paths as the output shows them (a line is escaped whole)
    std::array<std::uint64_t, kFindingKinds> counts_{};
    bool failed_ = false;
    PageGathering page_;
};

} // namespace

int runCheck(const CommandLine& commandLine)
{
    os::openClosedStandardChannels();
    return statusWithExceptionsSaid("check the files", "Out of memory: the check can't go on.",
                                    [&] { return Check(commandLine).run(); });
}

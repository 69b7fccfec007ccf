// One end-to-end scenario: the files and console answers a run starts with, and everything it must leave.
// The expected console and log texts are put together from the small builders below.
#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

struct FileBytes {
    std::string name;
    std::string bytes;
};

struct Scenario {
    std::string name{};
    std::vector<FileBytes> filesBefore{}; // a name with "/" is made in its folder
    std::vector<std::string> directoriesBefore{};
    std::vector<FileBytes> linksBefore{}; // symbolic links: the link's name, then the path it points to
    // Symbolic links to folders, which wine shows the Windows build as reparse points: they run there too.
    std::vector<FileBytes> folderLinksBefore{};
    std::vector<FileBytes> hardLinksBefore{}; // a second name, then the file of filesBefore it is given to
    std::vector<std::string> pipesBefore{};
    std::vector<std::string> arguments{}; // the tool's command-line arguments; kWorkFolder stands for the folder
    std::string answers{};                // all of standard input; it ends after these bytes
    int status = 1;                       // the exit status
    std::string out{};
    std::string err{};
    std::string console{};               // standard output and standard error on one pipe
    std::vector<FileBytes> filesAfter{}; // every file of the working directory after the run
    // Files are compared byte for byte, each "\n" of filesAfter standing for the line end of the tool's platform.
    bool exactLineEnds = false;
    // Standard output whose line ends are the same on every platform (CSV), compared byte for byte.
    bool rawOut = false;
    // Files whose line ends are the same on every platform (the map's CRLF), compared byte for byte.
    std::vector<std::string> rawFiles{};
    // Files of filesBefore that nobody may read or write, and a folder in which no file may be made or removed.
    // Permissions don't bind root, so a scenario with either runs the tool as an unprivileged user.
    std::vector<std::string> unreadableFiles{};
    bool lockedFolder = false;
    // Folders whose names can be read but not searched (mode 444): what they hold can't be examined.
    std::vector<std::string> unsearchableFolders{};
    // Names that only Linux keeps as typed: Windows refuses quotes and turns bytes above 127 into its code page.
    bool linuxNamesOnly = false;
    // Names that only Windows refuses: devices (aux.ide, nul.ide), plain files elsewhere, and bytes that are no
    // UTF-8, which Linux takes as they are.
    bool windowsNamesOnly = false;
    // The Windows build runs as in a console window of its own (a double-click on the .exe, a file dropped on it):
    // the seam's test hook IDE_KVOREN_OWN_WINDOW=1 says so. Linux has no such window, so only the Windows build
    // runs the scenario.
    bool ownWindow = false;
    // The arguments as typed at the prompt of Windows' cmd: the Windows build is started by a line of a batch file that
    // cmd runs (under IDE_KVOREN_WINE), so that it gets them as a console gives them; Linux runs them as usual.
    bool typedInCmd = false;
    // Why the Windows build can't run the scenario, where its own reason is more exact than the general ones.
    std::string notOnWindows{};

    // For a scenario too large to build in every test process: builds it when it runs.
    std::function<Scenario()> build{};

    bool unprivileged() const { return lockedFolder || !unreadableFiles.empty() || !unsearchableFolders.empty(); }
};

// Every scenario: the groups below, one per feature, each in its file of tests/e2e/scenarios/.
std::vector<Scenario> allScenarios();
std::vector<Scenario> dialogueScenarios();         // dialogue.cpp
std::vector<Scenario> ownWindowScenarios();        // own_window.cpp
std::vector<Scenario> refusalScenarios();          // refusals.cpp
std::vector<Scenario> batchScenarios();            // batch.cpp
std::vector<Scenario> sectionScenarios();          // sections.cpp
std::vector<Scenario> placementScenarios();        // placements.cpp
std::vector<Scenario> commandLineScenarios();      // command_line.cpp
std::vector<Scenario> idReportScenarios();         // ids.cpp
std::vector<Scenario> startFreeScenarios();        // start_free.cpp
std::vector<Scenario> checkScenarios();            // check.cpp
std::vector<Scenario> modTreeScenarios();          // mod_tree.cpp
std::vector<Scenario> dryRunScenarios();           // dry_run.cpp
std::vector<Scenario> inPlaceScenarios();          // in_place.cpp
std::vector<Scenario> undoScenarios();             // undo.cpp
std::vector<Scenario> archiveScenarios();          // archives.cpp
std::vector<Scenario> serverScenarios();           // maps.cpp
std::vector<Scenario> idBoundsAndPlacementsById(); // id_bounds.cpp
std::vector<Scenario> dropScenarios();             // ../drop_scenarios.cpp
std::vector<Scenario> pictureScenarios();          // ../picture_scenarios.cpp: the page of --html

// The run's working folder, where a text or a file shows it as an absolute path (a drop's files are made absolute),
// stands as this: the tests make a new folder for each run.
inline constexpr std::string_view kWorkFolder = "<work>";

// The local time in the name of a backup folder a run makes (YYYYMMDD-HHMMSS) stands as this.
inline constexpr std::string_view kBackupTime = "<time>";

// How a failing scenario is named in test output.
inline void PrintTo(const Scenario* scenario, std::ostream* os) { *os << scenario->name; }

// What a batch changed, by kind, and the warnings it said above its totals line.
struct Totals {
    int files = 0;
    int ids = 0;
    int text = 0;
    int binary = 0;
    int archive = 0;
    int map = 0;
    int warnedFiles = 0;
    int warnings = 0;
    bool dryRun = false; // "Would do: ..."
};
// "Done: 1 file changed, ..." as a batch ends it.
std::string totalsLine(const Totals& counts);

// Builds the expected standard output, standard error and merged console of a run, step by step.
class Dialogue {
public:
    Dialogue& out(std::string_view text);
    Dialogue& err(std::string_view text);

    Dialogue& welcome();
    Dialogue& askInput();
    Dialogue& inputOpened(std::string_view name);
    Dialogue& inputMissing(std::string_view name);
    Dialogue& askProcessed();
    Dialogue& askStartId();
    Dialogue& startIdRefused();
    Dialogue& skipped(std::string_view line);
    Dialogue& summary(std::int32_t total);
    Dialogue& finished();
    Dialogue& inputEnded();
    // A batch's totals line, before its last line (the backup's, in a run in place).
    Dialogue& totals(const struct Totals& counts);
    // An undo's totals line: the files it put back and those that held their old content already.
    Dialogue& undoTotals(int putBack, int alreadyBack, bool dryRun = false);
    // A line on standard error after a line end: a refusal, a failure.
    Dialogue& said(std::string_view line);
    // An answer refused with its reason; the question is asked again.
    Dialogue& refused(std::string_view reason);
    // A whole cycle with the default answers: input opened, processed file named, start id, summary, frame.
    Dialogue& cycle(std::string_view input, std::int32_t total);
    // The same cycle for an input given on the command line: it is shown after its question, as if typed.
    Dialogue& givenCycle(std::string_view input, std::int32_t total);

    void into(Scenario& scenario) const;

private:
    std::string out_;
    std::string err_;
    std::string console_;
};

// Pieces of the tool log.
std::string logOpened(std::string_view name);
std::string logCreated(std::string_view name);
std::string logCreatedItself();
std::string logHeader();
std::string logHeading(std::string_view input);
std::string logChange(std::int32_t found, std::string_view rest, std::int32_t newId);
std::string logSkipped(std::string_view line);
std::string logEnding(std::int32_t total, bool deleted = true);
// The ending of one file without the log's closing lines (a batch closes the log after its last file).
std::string logFileEnding(std::int32_t total);
std::string logClosing();

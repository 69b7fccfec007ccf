// The end-to-end runner: starts the tool (the command in IDE_KVOREN_COMMAND, or the one built here) in a fresh
// directory per scenario and compares its standard output, standard error, merged console and every file left.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <sys/wait.h>

#include "live_tool.h"
#include "scenario.h"

namespace fs = std::filesystem;
using live::comparable;
using live::readFile;
using live::runningAsRoot;
using live::setprivAvailable;
using live::shellQuoted;
using live::toolCommand;
using live::unprivilegedPrefix;
using live::windowsBuild;
using live::withoutTimeStamps;
using live::writeFile;

namespace {

std::string replaceAll(std::string_view text, std::string_view from, std::string_view to)
{
    std::string result;
    result.reserve(text.size());
    for (std::size_t pos = 0;;) {
        const std::size_t found = text.find(from, pos);
        result.append(text.substr(pos, found - pos));
        if (found == std::string_view::npos) {
            return result;
        }
        result.append(to);
        pos = found + from.size();
    }
}

// What a file left by the run must hold, and what it holds, made comparable. A file the scenario expects
// unchanged must be unchanged byte for byte on every platform.
std::pair<std::string, std::string> comparableFile(const Scenario& scenario, const std::string& name,
                                                   const std::string& expected, const std::string& actual)
{
    const bool unchanged =
        std::any_of(scenario.filesBefore.begin(), scenario.filesBefore.end(),
                    [&](const FileBytes& before) { return before.name == name && before.bytes == expected; });
    const bool raw = std::find(scenario.rawFiles.begin(), scenario.rawFiles.end(), name) != scenario.rawFiles.end();
    if (unchanged || raw) {
        return {expected, actual};
    }
    if (scenario.exactLineEnds) {
        return {windowsBuild() ? replaceAll(expected, "\n", "\r\n") : expected, actual};
    }
    return {expected, comparable(actual)};
}

// Compares two texts; a long one is reported by its first difference instead of a diff of the whole.
void expectSameText(const std::string& actual, const std::string& expected, const std::string& what)
{
    constexpr std::size_t kLongText = 1 << 16;
    if (actual.size() < kLongText && expected.size() < kLongText) {
        EXPECT_EQ(actual, expected) << what;
        return;
    }
    const auto diff = std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end());
    const auto at = static_cast<std::size_t>(diff.first - actual.begin());
    EXPECT_TRUE(actual == expected) << what << ": " << actual.size() << " bytes, expected " << expected.size()
                                    << "; first difference at byte " << at << ": \"" << actual.substr(at, 40)
                                    << "\" instead of \"" << expected.substr(at, 40) << "\"";
}

// Why a scenario can't run here, or an empty text.
std::string reasonToSkip(const Scenario& scenario)
{
    if (!scenario.notOnWindows.empty() && windowsBuild()) {
        return scenario.notOnWindows;
    }
    if (scenario.linuxNamesOnly && windowsBuild()) {
        return "its file names are valid on Linux only";
    }
    if (scenario.windowsNamesOnly && !windowsBuild()) {
        return "its file names mean something else on Windows only (devices, letter case, a long path form)";
    }
    if (scenario.typedInCmd && windowsBuild() && live::wineCommand().empty()) {
        return "it needs IDE_KVOREN_WINE to start cmd";
    }
    if (scenario.ownWindow && !windowsBuild()) {
        return "only the Windows build can have a console window of its own";
    }
    if ((!scenario.linksBefore.empty() || !scenario.pipesBefore.empty()) && windowsBuild()) {
        return "it needs symbolic links or pipes of Linux";
    }
    if (scenario.unprivileged() && runningAsRoot()) {
        if (windowsBuild()) {
            return "it needs an unprivileged user, and wine's prefix belongs to root";
        }
        if (!setprivAvailable()) {
            return "it needs an unprivileged user, and setpriv is missing";
        }
    }
    return {};
}

// Opens the folder and its files to the unprivileged user, then closes what the scenario closes.
void setPermissions(const Scenario& scenario, const fs::path& work)
{
    using fs::perms;
    for (const FileBytes& file : scenario.filesBefore) {
        fs::permissions(work / file.name, perms::owner_read | perms::owner_write | perms::group_read |
                                              perms::group_write | perms::others_read | perms::others_write);
    }
    for (const std::string& name : scenario.unreadableFiles) {
        fs::permissions(work / name, perms::none);
    }
    for (const std::string& name : scenario.unsearchableFolders) {
        fs::permissions(work / name, perms::owner_read | perms::group_read | perms::others_read);
    }
    fs::permissions(work, scenario.lockedFolder
                              ? perms::all & ~(perms::owner_write | perms::group_write | perms::others_write)
                              : perms::all);
}

void restorePermissions(const Scenario& scenario, const fs::path& work)
{
    fs::permissions(work, fs::perms::owner_all, fs::perm_options::add);
    for (const std::string& name : scenario.unsearchableFolders) {
        fs::permissions(work / name, fs::perms::owner_all, fs::perm_options::add);
    }
    for (const std::string& name : scenario.unreadableFiles) {
        fs::permissions(work / name, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add);
    }
}

// The text with the working folder's absolute path, as the tool's system spells it, shown as kWorkFolder. Wine
// shows the Linux folders on its drive Z:.
std::string spelledWorkFolder(const fs::path& work)
{
    std::string spelled = work.string();
    if (windowsBuild()) {
        std::replace(spelled.begin(), spelled.end(), '/', '\\');
        spelled = "Z:" + spelled;
    }
    return spelled;
}

// The time in the name of a backup folder a run made (YYYYMMDD-HHMMSS), which no scenario can know, as kBackupTime.
// Found by hand, not by a regular expression: the texts compared include files of many megabytes, which std::regex
// takes minutes over in the sanitizer build.
std::string withoutBackupTimes(const std::string& text)
{
    static constexpr std::string_view kPrefix = "ide-kvoren-backup-";
    static constexpr std::string_view kShape = "00000000-000000"; // '0' stands for a digit
    const auto isStamp = [&](std::size_t at) {
        if (text.size() - at < kShape.size()) {
            return false;
        }
        for (std::size_t i = 0; i < kShape.size(); ++i) {
            const char c = text[at + i];
            if (kShape[i] == '0' ? c < '0' || c > '9' : c != kShape[i]) {
                return false;
            }
        }
        return true;
    };
    std::string result;
    std::size_t done = 0;
    for (std::size_t at = text.find(kPrefix); at != std::string::npos; at = text.find(kPrefix, at + 1)) {
        const std::size_t stamp = at + kPrefix.size();
        if (isStamp(stamp)) {
            result.append(text, done, stamp - done).append(kBackupTime);
            done = stamp + kShape.size();
            at = done - 1;
        }
    }
    return result.append(text, done);
}

// The text with the run's working folder as kWorkFolder, and backup times as kBackupTime.
std::string withWorkFolder(const std::string& text, const fs::path& work)
{
    return withoutBackupTimes(replaceAll(text, spelledWorkFolder(work), kWorkFolder));
}

struct ToolRun {
    int status = -1;
    std::map<std::string, std::string> files;
};

// Runs the tool once in a fresh working directory below `root`; `redirect` names where its output goes, and
// `prefix` what starts the tool (a limit, for one).
ToolRun runOnce(const Scenario& scenario, const fs::path& root, const std::string& redirect,
                const std::string& prefix = "")
{
    const fs::path work = root / "work";
    fs::create_directories(work);
    for (const FileBytes& file : scenario.filesBefore) {
        fs::create_directories((work / file.name).parent_path());
        writeFile(work / file.name, file.bytes);
    }
    for (const std::string& dir : scenario.directoriesBefore) {
        fs::create_directories(work / dir);
    }
    for (const FileBytes& link : scenario.linksBefore) {
        fs::create_symlink(link.bytes, work / link.name);
    }
    for (const FileBytes& link : scenario.folderLinksBefore) {
        fs::create_directory_symlink(link.bytes, work / link.name);
    }
    for (const FileBytes& link : scenario.hardLinksBefore) {
        fs::create_hard_link(work / link.bytes, work / link.name);
    }
    for (const std::string& pipe : scenario.pipesBefore) {
        EXPECT_EQ(::mkfifo((work / pipe).c_str(), 0600), 0) << pipe;
    }
    writeFile(root / "answers", scenario.answers);
    std::string tool = prefix + (scenario.ownWindow ? "IDE_KVOREN_OWN_WINDOW=1 " : "") + toolCommand();
    if (scenario.unprivileged()) {
        setPermissions(scenario, work);
        tool = unprivilegedPrefix() + tool;
    }
    std::string arguments;
    if (scenario.typedInCmd && windowsBuild()) {
        // The line as typed: cmd hands it to the tool unchanged, which splits it by the rules of Windows' C library.
        // The tool's command ends with the .exe's path in single quotes; wine shows the Linux folders on Z:.
        const std::string command = toolCommand();
        const std::size_t open = command.rfind('\'', command.size() - 2);
        std::string line = "@" + spelledWorkFolder(command.substr(open + 1, command.size() - open - 2));
        for (const std::string& argument : scenario.arguments) {
            line += " " + argument;
        }
        writeFile(root / "typed.bat", line + "\r\n");
        tool = prefix + live::wineCommand() + " cmd /c";
        arguments = " " + shellQuoted(spelledWorkFolder(root / "typed.bat"));
    } else {
        for (const std::string& argument : scenario.arguments) {
            arguments += " " + shellQuoted(replaceAll(argument, kWorkFolder, spelledWorkFolder(work)));
        }
    }
    const std::string command =
        "cd " + shellQuoted(work) + " && " + tool + arguments + " < " + shellQuoted(root / "answers") + " " + redirect;
    // The command comes from the scenario table and the test's environment, never from the tool.
    const int raw = std::system(command.c_str()); // NOLINT(cert-env33-c): the tool is started by a shell command
    ToolRun run;
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    if (scenario.unprivileged()) {
        restorePermissions(scenario, work);
    }
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(work)) {
        if (entry.is_regular_file()) {
            run.files[withoutBackupTimes(entry.path().lexically_relative(work).generic_string())] =
                withWorkFolder(withoutTimeStamps(readFile(entry.path())), work);
        }
    }
    return run;
}

// The table is built once per process; the tests hold pointers into it, as a copy per test would be large.
std::vector<const Scenario*> scenarioTable()
{
    static const std::vector<Scenario> table = allScenarios();
    std::vector<const Scenario*> pointers(table.size());
    std::transform(table.begin(), table.end(), pointers.begin(), [](const Scenario& scenario) { return &scenario; });
    return pointers;
}

class EndToEnd : public live::FolderTest, public testing::WithParamInterface<const Scenario*> {
protected:
    EndToEnd() : FolderTest("ide-e2e-") {}
};

TEST_P(EndToEnd, ConsoleAndFiles)
{
    const Scenario built = GetParam()->build ? GetParam()->build() : Scenario{};
    const Scenario& scenario = GetParam()->build ? built : *GetParam();
    if (const std::string reason = reasonToSkip(scenario); !reason.empty()) {
        GTEST_SKIP() << "Skipped here: " << reason << ".";
    }

    const fs::path separate = root_ / "separate";
    const ToolRun run =
        runOnce(scenario, separate, "> " + shellQuoted(separate / "out") + " 2> " + shellQuoted(separate / "err"));
    EXPECT_EQ(run.status, scenario.status) << "exit status";
    const std::string out = withWorkFolder(readFile(separate / "out"), separate / "work");
    expectSameText(scenario.rawOut ? out : comparable(out), scenario.out, "standard output");
    expectSameText(comparable(withWorkFolder(readFile(separate / "err"), separate / "work")), scenario.err,
                   "standard error");

    std::map<std::string, std::string> expected;
    for (const FileBytes& file : scenario.filesAfter) {
        expected[file.name] = file.bytes;
    }
    for (const auto& [name, bytes] : expected) {
        const auto found = run.files.find(name);
        if (found == run.files.end()) {
            ADD_FAILURE() << "missing file: " << name;
        } else {
            const auto [want, got] = comparableFile(scenario, name, bytes, found->second);
            expectSameText(got, want, "file " + name);
        }
    }
    for (const auto& [name, bytes] : run.files) {
        EXPECT_TRUE(expected.contains(name)) << "unexpected file: " << name << "\n" << bytes.substr(0, 2000);
    }

    const fs::path merged = root_ / "merged";
    const ToolRun again = runOnce(scenario, merged, "> " + shellQuoted(merged / "console") + " 2>&1");
    EXPECT_EQ(again.status, scenario.status);
    // Raw standard output is mixed with standard error's platform line ends there: both sides are made comparable.
    expectSameText(comparable(withWorkFolder(readFile(merged / "console"), merged / "work")),
                   scenario.rawOut ? comparable(scenario.console) : scenario.console, "merged console");
}

// The help text itself is the tool's own (its unit test checks what it holds); here: where it goes, its status,
// and that asking for it writes no file.
TEST(CommandLineHelp, GoesToStandardOutputWithStatusZeroAndWritesNothing)
{
    for (const char* flag : {"--help", "-h"}) {
        const fs::path root = live::newTemporaryFolder("ide-help-");
        ASSERT_FALSE(root.empty());
        const Scenario scenario{.name = "help", .arguments = {flag}};
        const ToolRun run =
            runOnce(scenario, root, "> " + shellQuoted(root / "out") + " 2> " + shellQuoted(root / "err"));
        EXPECT_EQ(run.status, 0) << flag;
        const std::string out = comparable(readFile(root / "out"));
        EXPECT_TRUE(out.starts_with("Usage: ide-kvoren [FILE...]\n")) << out;
        EXPECT_NE(out.find("\nExit status:\n"), std::string::npos) << out;
        EXPECT_EQ(readFile(root / "err"), "") << flag;
        EXPECT_TRUE(run.files.empty()) << flag;
        fs::remove_all(root);
    }
}

// The last steps of a file can fail too: the rename that puts the processed file in place, the map of a batch,
// and a batch's report on standard output. Each is said, ends the run with status 1 and loses nothing.
TEST(FailingLastSteps, AreSaidAndLeaveEveryFileWholeOrAsItWas)
{
    if (windowsBuild()) {
        GTEST_SKIP() << "Skipped here: it needs strace, a POSIX file-size limit and /dev/full.";
    }
    // NOLINTNEXTLINE(cert-env33-c): a fixed command
    if (std::system("strace -V > /dev/null 2>&1") != 0) {
        GTEST_SKIP() << "Skipped here: strace is missing.";
    }
    const std::string maps = "objs\n1, a\n2, b\nend\n";
    // A long input name makes each map row larger than the processed line it maps.
    const std::string longName = std::string(200, 'm') + ".ide";
    std::string many = "objs\n";
    for (int id = 1; id <= 3000; ++id) {
        many += std::to_string(id) + ", a\n";
    }
    struct Row {
        std::string name;
        std::string prefix; // what starts the tool
        Scenario scenario;
        std::string redirect; // where standard output goes; standard error goes to a file
        std::string said;     // the line standard error ends with
        std::vector<std::string> unchanged;
    };
    const Row rows[] = {
        {"RenameRefused",
         // A sanitizer build's leak check can't run under strace; the leak check is not what this row tests.
         "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" "
         "strace -f -o /dev/null -e trace=rename,renameat,renameat2 "
         "-e inject=rename,renameat,renameat2:error=EXDEV ",
         {.filesBefore = {{"maps.ide", maps}, {"out.ide", "the older processed file\n"}},
          .answers = "maps.ide\nout.ide\n500\nexit\n"},
         "> /dev/null",
         "Could not replace out.ide: Invalid cross-device link; the file is not processed and the run ends here.",
         {"maps.ide", "out.ide"}},
        // The processed file is one the run made: it gives its empty name up before the rename, which then fails.
        {"RenameRefusedForAFileTheRunMade",
         "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" "
         "strace -f -o /dev/null -e trace=rename,renameat,renameat2 "
         "-e inject=rename,renameat,renameat2:error=EXDEV ",
         {.filesBefore = {{"maps.ide", maps}}, .answers = "maps.ide\nout.ide\n500\nexit\n"},
         "> /dev/null",
         "Could not replace out.ide: Invalid cross-device link; the file is not processed and the run ends here.",
         {"maps.ide"}},
        {"MapCannotBeWritten",
         "trap '' XFSZ; prlimit --fsize=" + std::to_string(100'000) + " ",
         {.filesBefore = {{longName, many}, {"out.ide", "the older processed file\n"}, {"ids.csv", "an older map\n"}},
          .arguments = {"--start", "500", "--map", "ids.csv", "--output", "out.ide", longName}},
         "> /dev/null",
         "Could not write ids.csv: File too large; the file is not processed and the run ends here.",
         {longName, "out.ide", "ids.csv"}},
        {"HelpCannotBeShown",
         "",
         {.arguments = {"--help"}},
         "> /dev/full",
         "ide-kvoren: cannot write to standard output: No space left on device",
         {}},
        {"VersionCannotBeShown",
         "",
         {.arguments = {"--version"}},
         "> /dev/full",
         "ide-kvoren: cannot write to standard output: No space left on device",
         {}},
        {"BatchReportCannotBeShown",
         "",
         {.filesBefore = {{"maps.ide", maps}}, .arguments = {"--start", "500", "maps.ide"}},
         "> /dev/full",
         "Could not write to standard output; the files are processed, but not every line about them was shown.",
         {"maps.ide"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const fs::path root = live::newTemporaryFolder("ide-last-");
        ASSERT_FALSE(root.empty());
        const ToolRun run = runOnce(row.scenario, root, row.redirect + " 2> " + shellQuoted(root / "err"), row.prefix);
        EXPECT_EQ(run.status, 1);
        const std::string err = readFile(root / "err");
        EXPECT_TRUE(("\n" + err).ends_with("\n" + row.said + "\n")) << err;
        EXPECT_EQ(err.find("Successfully sorted"), std::string::npos) << err;
        for (const std::string& name : row.unchanged) {
            const auto before = std::find_if(row.scenario.filesBefore.begin(), row.scenario.filesBefore.end(),
                                             [&](const FileBytes& file) { return file.name == name; });
            ASSERT_NE(before, row.scenario.filesBefore.end());
            EXPECT_TRUE(run.files.count(name) == 1 && run.files.at(name) == before->bytes) << name << " changed";
        }
        for (const auto& [name, bytes] : run.files) {
            EXPECT_FALSE(live::isTemporaryFileName(name)) << name << " is left";
        }
        if (row.name == "RenameRefusedForAFileTheRunMade") {
            EXPECT_EQ(run.files.count("out.ide"), 0U) << "the processed file the run made is gone with it";
        }
        if (row.name == "BatchReportCannotBeShown") {
            EXPECT_EQ(run.files.count("maps.ide(mod).ide"), 1U) << "the file itself is done";
        }
        fs::remove_all(root);
    }
}

// A run ended by a signal while it holds the new content of many files (six placement files, each whole beside
// its file) removes every temporary file it made, however many: the signal comes as the first of them is put in
// place.
TEST(KilledWithManyFilesInHand, LeavesNoTemporaryFile)
{
    if (windowsBuild()) {
        GTEST_SKIP() << "Skipped here: it needs strace and POSIX signals.";
    }
    // NOLINTNEXTLINE(cert-env33-c): a fixed command
    if (std::system("strace -V > /dev/null 2>&1") != 0) {
        GTEST_SKIP() << "Skipped here: strace is missing.";
    }
    Scenario scenario{.name = "killed", .filesBefore = {{"maps.ide", "objs\n1, a\n2, b\nend\n"}}};
    scenario.arguments = {"--keep-sections", "--start", "500"};
    for (int i = 1; i <= 6; ++i) {
        const std::string name = "p" + std::to_string(i) + ".ipl";
        scenario.filesBefore.push_back({name, "inst\n1, a, 0, 0, 0, 0, 0, 0, 0, 1, -1\nend\n"});
        scenario.arguments.insert(scenario.arguments.end(), {"--placement", name});
    }
    scenario.arguments.push_back("maps.ide");
    // The processed file's rename is the first; the placement files' follow.
    const std::string prefix = "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" "
                               "strace -f -o /dev/null -e trace=rename,renameat,renameat2 "
                               "-e inject=rename,renameat,renameat2:signal=SIGTERM:when=2 ";
    const fs::path root = live::newTemporaryFolder("ide-killed-");
    ASSERT_FALSE(root.empty());
    const ToolRun run = runOnce(scenario, root, "> /dev/null 2> /dev/null", prefix);
    EXPECT_NE(run.status, 0);
    for (const auto& [name, bytes] : run.files) {
        EXPECT_FALSE(live::isTemporaryFileName(name)) << name << " is left";
    }
    EXPECT_EQ(run.files.count("maps.ide(mod).ide"), 1U) << "the processed file was done before the signal";
    fs::remove_all(root);
}

// The placement files are put in place all or none: a rename refused partway puts the ones before it back, and a
// signal while they are put in place is taken once all of them are.
TEST(PlacementGroup, IsPutInPlaceAllOrNone)
{
    if (windowsBuild()) {
        GTEST_SKIP() << "Skipped here: it needs strace and POSIX signals.";
    }
    // NOLINTNEXTLINE(cert-env33-c): a fixed command
    if (std::system("strace -V > /dev/null 2>&1") != 0) {
        GTEST_SKIP() << "Skipped here: strace is missing.";
    }
    const std::string before = "inst\n1, a, 0, 0, 0, 0, 0, 0, 0, 1, -1\nend\n";
    const std::string after = "inst\n500, a, 0, 0, 0, 0, 0, 0, 0, 1, -1\nend\n";
    Scenario scenario{.name = "group", .filesBefore = {{"maps.ide", "objs\n1, a\nend\n"}}};
    scenario.arguments = {"--keep-sections", "--start", "500"};
    for (const char* name : {"p1.ipl", "p2.ipl", "p3.ipl"}) {
        scenario.filesBefore.push_back({name, before});
        scenario.arguments.insert(scenario.arguments.end(), {"--placement", name});
    }
    scenario.arguments.push_back("maps.ide");
    const std::string strace = "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" "
                               "strace -f -o /dev/null -e trace=rename,renameat,renameat2 "
                               "-e inject=rename,renameat,renameat2:";
    // The processed file's rename is the first; the placement files' are the second to the fourth.
    const struct {
        std::string inject;
        std::string expected; // what every placement file holds after the run
        std::string said;     // the last line of standard error, when the run ends with one
    } rows[] = {
        {"error=EACCES:when=3", before,
         "Could not replace p2.ipl: Permission denied; no placement file is changed and the run ends here."},
        {"error=EACCES:when=4", before,
         "Could not replace p3.ipl: Permission denied; no placement file is changed and the run ends here."},
        {"signal=SIGTERM:when=2", after, ""},
        {"signal=SIGTERM:when=3", after, ""},
        {"signal=SIGTERM:when=4", after, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.inject);
        const fs::path root = live::newTemporaryFolder("ide-group-");
        ASSERT_FALSE(root.empty());
        const ToolRun run =
            runOnce(scenario, root, "> /dev/null 2> " + shellQuoted(root / "err"), strace + row.inject + " ");
        EXPECT_NE(run.status, 0);
        if (!row.said.empty()) {
            EXPECT_EQ(run.status, 1);
            const std::string err = readFile(root / "err");
            EXPECT_TRUE(("\n" + err).ends_with("\n" + row.said + "\n")) << err;
        }
        for (const char* name : {"p1.ipl", "p2.ipl", "p3.ipl"}) {
            EXPECT_EQ(run.files.count(name) == 1 ? comparable(run.files.at(name)) : "", row.expected) << name;
        }
        for (const auto& [name, bytes] : run.files) {
            EXPECT_FALSE(live::isTemporaryFileName(name) || name.ends_with(".old")) << name << " is left";
        }
        fs::remove_all(root);
    }
}

// A run in place puts its inputs and placement files in place all or none: a rename refused partway, the last one
// too, leaves every file old and no backup folder; a signal while they are put in place is taken once all of them
// are, with the backup folder and its manifest made.
TEST(InPlaceGroup, IsPutInPlaceAllOrNoneWithItsBackup)
{
    if (windowsBuild()) {
        GTEST_SKIP() << "Skipped here: it needs strace and POSIX signals.";
    }
    // NOLINTNEXTLINE(cert-env33-c): a fixed command
    if (std::system("strace -V > /dev/null 2>&1") != 0) {
        GTEST_SKIP() << "Skipped here: strace is missing.";
    }
    const std::map<std::string, std::string> before = {{"a.ide", "objs\r\n1, a\r\nend\r\n"},
                                                       {"sub/b.ide", "objs\n2, b\nend"},
                                                       {"p1.ipl", "inst\n1, a, 0, 0, 0, 0, 0, 0, 0, 1, -1\n"},
                                                       {"sub/p2.ipl", "inst\n2, b, 0, 0, 0, 0, 0, 0, 0, 1, -1\n"}};
    const std::map<std::string, std::string> after = {{"a.ide", "objs\r\n500, a\r\nend\r\n"},
                                                      {"sub/b.ide", "objs\n501, b\nend"},
                                                      {"p1.ipl", "inst\n500, a, 0, 0, 0, 0, 0, 0, 0, 1, -1\n"},
                                                      {"sub/p2.ipl", "inst\n501, b, 0, 0, 0, 0, 0, 0, 0, 1, -1\n"}};
    Scenario scenario{.name = "in place"};
    for (const auto& [name, bytes] : before) {
        scenario.filesBefore.push_back({name, bytes});
    }
    scenario.arguments = {"--in-place", "--start", "500",     "--placement", "p1.ipl",   "--placement",
                          "sub/p2.ipl", "--map",   "ids.csv", "a.ide",       "sub/b.ide"};
    const std::string strace = "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" "
                               "strace -f -o /dev/null -e trace=rename,renameat,renameat2,fsync -e inject=";
    const std::string renames = "rename,renameat,renameat2:";
    // The new map takes its name first; then the four files are renamed into place in the order given: a.ide,
    // sub/b.ide, p1.ipl, sub/p2.ipl. Before that, each new file is flushed as it joins (the four first fsyncs), then
    // the manifest (the fifth), then the backup's folders and the working folder.
    const struct {
        std::string inject;
        bool inPlace;     // every file holds its new content, and the backup its old
        std::string said; // the last line of standard error, backup times as kBackupTime, when the run ends with one
    } rows[] = {
        {renames + "error=EACCES:when=2", false,
         "Could not replace a.ide: Permission denied; no file is changed and the run ends here."},
        {renames + "error=EXDEV:when=5", false,
         "Could not replace sub/p2.ipl: Invalid cross-device link; no file is changed and the run ends here."},
        {renames + "signal=SIGTERM:when=2", true, ""},
        {renames + "signal=SIGTERM:when=5", true, ""},
        {"fsync:error=EIO:when=1", false,
         "Could not write a.ide: Input/output error; no file is changed and the run ends here."},
        {"fsync:error=EIO:when=4", false,
         "Could not write sub/p2.ipl: Input/output error; no file is changed and the run ends here."},
        {"fsync:error=EIO:when=5", false,
         "Could not write ide-kvoren-backup-<time>/ide-kvoren-manifest.txt: Input/output error; no file is changed "
         "and the run ends here."},
        {"fsync:error=EIO:when=6", false,
         "Could not make ide-kvoren-backup-<time> durable: Input/output error; no file is changed and the run ends "
         "here."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.inject);
        const fs::path root = live::newTemporaryFolder("ide-in-place-");
        ASSERT_FALSE(root.empty());
        const ToolRun run =
            runOnce(scenario, root, "> " + shellQuoted(root / "out") + " 2> " + shellQuoted(root / "err"),
                    strace + row.inject + " ");
        EXPECT_NE(run.status, 0);
        if (!row.said.empty()) {
            EXPECT_EQ(run.status, 1);
            const std::string err = withoutBackupTimes(readFile(root / "err"));
            EXPECT_TRUE(("\n" + err).ends_with("\n" + row.said + "\n")) << err;
            // No line claims a change that did not happen.
            EXPECT_EQ(readFile(root / "out"), "");
        }
        const std::string backup = "ide-kvoren-backup-" + std::string(kBackupTime) + "/";
        for (const auto& [name, bytes] : before) {
            EXPECT_EQ(run.files.count(name) == 1 ? run.files.at(name) : "", row.inPlace ? after.at(name) : bytes)
                << name;
            EXPECT_EQ(run.files.count(backup + name), row.inPlace ? 1U : 0U) << name;
            if (row.inPlace && run.files.count(backup + name) == 1) {
                EXPECT_EQ(run.files.at(backup + name), bytes);
            }
        }
        EXPECT_EQ(run.files.count(backup + "ide-kvoren-manifest.txt"), row.inPlace ? 1U : 0U);
        // The map the run made stays once the files it maps are in place, and the run says where the backup is.
        EXPECT_EQ(run.files.count("ids.csv"), row.inPlace ? 1U : 0U);
        if (row.inPlace) {
            const std::string out = withoutBackupTimes(readFile(root / "out"));
            EXPECT_TRUE(
                out.ends_with("; to undo this run: ide-kvoren --undo " + backup.substr(0, backup.size() - 1) + "\n"))
                << out;
        }
        for (const auto& [name, bytes] : run.files) {
            EXPECT_FALSE(live::isTemporaryFileName(name) || name.ends_with(".old")) << name << " is left";
        }
        fs::remove_all(root);
    }
}

// A run in place killed between its renames leaves some files new and some old, as its manifest describes; the
// undo puts every one back.
TEST(InPlaceGroup, KilledBetweenItsRenamesIsUndone)
{
    if (windowsBuild()) {
        GTEST_SKIP() << "Skipped here: it needs strace and POSIX signals.";
    }
    // NOLINTNEXTLINE(cert-env33-c): a fixed command
    if (std::system("strace -V > /dev/null 2>&1") != 0) {
        GTEST_SKIP() << "Skipped here: strace is missing.";
    }
    const std::map<std::string, std::string> before = {{"a.ide", "objs\n1, a\nend\n"},
                                                       {"b.ide", "objs\n2, b\nend\n"},
                                                       {"p.ipl", "inst\n1, a, 0, 0, 0, 0, 0, 0, 0, 1, -1\n"}};
    for (const int killedAt : {2, 3}) {
        SCOPED_TRACE(killedAt);
        const fs::path root = live::newTemporaryFolder("ide-killed-in-place-");
        ASSERT_FALSE(root.empty());
        const fs::path work = root / "work";
        fs::create_directories(work);
        for (const auto& [name, bytes] : before) {
            writeFile(work / name, bytes);
        }
        // A sanitizer build's leak check can't run under strace; the leak check is not what this test tests.
        const std::string noLeakCheck = "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" ";
        const std::string killed = noLeakCheck +
                                   "strace -f -o /dev/null -e trace=rename,renameat,renameat2 "
                                   "-e inject=rename,renameat,renameat2:signal=SIGKILL:when=" +
                                   std::to_string(killedAt) + " ";
        const std::string cd = "cd " + shellQuoted(work) + " && ";
        // NOLINTNEXTLINE(cert-env33-c): the tool's command from the test's environment
        (void)std::system(
            (cd + killed + toolCommand() + " --in-place --start 500 --placement p.ipl a.ide b.ide > /dev/null 2>&1")
                .c_str());
        std::string backup;
        for (const fs::directory_entry& entry : fs::directory_iterator(work)) {
            if (entry.path().filename().string().starts_with("ide-kvoren-backup-")) {
                backup = entry.path().filename().string();
            }
        }
        ASSERT_FALSE(backup.empty());
        EXPECT_NE(readFile(work / "a.ide"), before.at("a.ide")) << "the first file was put in place";
        // The files put back are on the disk before the backup goes: each new file and its folder are flushed.
        std::string undo = cd;
        undo.append(noLeakCheck)
            .append("strace -f -o fsyncs -e trace=fsync ")
            .append(toolCommand())
            .append(" --undo ")
            .append(backup)
            .append(" > out 2> err");
        // NOLINTNEXTLINE(cert-env33-c): the tool's command from the test's environment
        const int raw = std::system(undo.c_str());
        EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 0) << readFile(work / "err");
        for (const auto& [name, bytes] : before) {
            EXPECT_EQ(readFile(work / name), bytes) << name;
        }
        EXPECT_FALSE(fs::exists(work / backup));
        const std::string fsyncs = readFile(work / "fsyncs");
        int flushed = 0;
        for (std::size_t at = fsyncs.find("fsync("); at != std::string::npos; at = fsyncs.find("fsync(", at + 1)) {
            ++flushed;
        }
        // The files the run had replaced (one before the second rename, two before the third) and their folder.
        EXPECT_GE(flushed, killedAt) << fsyncs;
        fs::remove_all(root);
    }
}

// Out of memory the tool says so and ends with status 1; the processed file keeps its bytes, and nothing is left
// half-written. An address-space limit makes the memory run out while the tool holds a long line: the tool
// starts in less than 8 MiB, and a line of 15 MiB takes about 30 MiB while its buffer grows.
TEST(OutOfMemory, IsSaidAndLeavesTheProcessedFileAsItWas)
{
    const std::string limit = "prlimit --as=" + std::to_string(20 << 20) + " ";
    if (windowsBuild()) {
        GTEST_SKIP() << "Skipped here: wine needs more address space than the limit leaves.";
    }
    // NOLINTNEXTLINE(cert-env33-c): a fixed command
    if (std::system((limit + toolCommand() + " --version > /dev/null 2>&1").c_str()) != 0) {
        GTEST_SKIP() << "Skipped here: the tool can't start within the limit (prlimit is missing, or the build "
                        "reserves address space, as the sanitizers do).";
    }
    const fs::path root = live::newTemporaryFolder("ide-memory-");
    ASSERT_FALSE(root.empty());
    const std::string input = "objs\n1, a\n2" + std::string(std::size_t{15} << 20, 'x') + "\n3, c\nend\n";
    const Scenario scenario{.name = "memory",
                            .filesBefore = {{"big.ide", input}, {"out.ide", "the older processed file\n"}},
                            .answers = "big.ide\nout.ide\n500\nexit\n"};
    const ToolRun run =
        runOnce(scenario, root, "> " + shellQuoted(root / "out") + " 2> " + shellQuoted(root / "err"), limit);
    EXPECT_EQ(run.status, 1);
    const std::string err = readFile(root / "err");
    EXPECT_TRUE(err.ends_with("\nOut of memory: the file is not processed and the run ends here.\n")) << err;
    EXPECT_EQ(err.find("Successfully sorted"), std::string::npos) << err;
    EXPECT_EQ(run.files.at("out.ide"), "the older processed file\n");
    for (const auto& [name, bytes] : run.files) {
        EXPECT_FALSE(live::isTemporaryFileName(name)) << name << " is left";
    }
    EXPECT_EQ(run.files.at("big.ide"), input);
    fs::remove_all(root);
}

// Windows gives a long name a short one too (8.3): the map named by the short name of an input is that input.
TEST(ShortNames, NameTheSameFileAsTheLongName)
{
    const char* helper = std::getenv("IDE_KVOREN_SHORT_NAME");
    if (!windowsBuild() || helper == nullptr) {
        GTEST_SKIP() << "Skipped here: only Windows gives files short names.";
    }
    const fs::path root = live::newTemporaryFolder("ide-short-");
    ASSERT_FALSE(root.empty());
    const std::string input = "objs\n1, a\nend\n";
    writeFile(root / "mylongfilename.ide", input);
    const std::string asked = "cd " + shellQuoted(root) + " && " + helper + " mylongfilename.ide > " +
                              shellQuoted(root / "short") + " 2> /dev/null";
    // NOLINTNEXTLINE(cert-env33-c): the helper's command comes from the test's environment
    const int found = std::system(asked.c_str());
    const std::string shortName = readFile(root / "short");
    fs::remove(root / "short");
    if (found != 0 || shortName.empty() || shortName == "mylongfilename.ide") {
        fs::remove_all(root);
        GTEST_SKIP() << "Skipped here: the volume gives no short names.";
    }
    const std::string command = "cd " + shellQuoted(root) + " && " + toolCommand() + " --start 1 --map " +
                                shellQuoted(shortName) + " mylongfilename.ide > /dev/null 2> " +
                                shellQuoted(root / "err");
    // NOLINTNEXTLINE(cert-env33-c): the tool is started by a shell command
    const int raw = std::system(command.c_str());
    EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 2);
    EXPECT_TRUE(comparable(readFile(root / "err"))
                    .starts_with("ide-kvoren: the map " + shortName + " can't be one of the files it maps\n"))
        << readFile(root / "err");
    EXPECT_EQ(readFile(root / "mylongfilename.ide"), input);
    fs::remove(root / "err");
    fs::remove(root / "mylongfilename.ide");
    EXPECT_TRUE(fs::is_empty(root)) << "nothing else is written";
    fs::remove_all(root);
}

// The command's prefix that preloads the allocator which throws for a block of `from` bytes or more; empty where it
// can't be preloaded (kNoThrowingAllocator says why).
std::string throwingAllocatorPrefix(std::size_t from)
{
    if (windowsBuild()) {
        return {};
    }
    const std::string prefix = "env IDE_KVOREN_THROW_FROM=" + std::to_string(from) +
                               " LD_PRELOAD=" + shellQuoted(std::string(IDE_KVOREN_THROWING_NEW)) + " ";
    // NOLINTNEXTLINE(cert-env33-c): a fixed command
    return std::system((prefix + toolCommand() + " --version > /dev/null 2>&1").c_str()) == 0 ? prefix : std::string();
}

constexpr const char* kNoThrowingAllocator =
    "Skipped here: the allocator can be replaced only in the Linux build, and there only when the tool starts with it "
    "(the sanitizers' runtime must come first).";

// An item definition file of `count` objects with long model names, from the ID 1 on.
std::string itemDefinitionOf(int count)
{
    std::string text = "objs\n";
    for (int id = 1; id <= count; ++id) {
        text += std::to_string(id) + ", a_model_of_a_long_name_" + std::to_string(id) + ", txd, 1, 100\n";
    }
    return text + "end\n";
}

// Any other exception that reaches the run, as a standard library limit that a file's content passes (4 GiB of
// model names), is a failure like any other: the file named, status 1, the processed file the run made removed and
// no temporary file left. A preloaded allocator makes such a limit come at 4 MiB, which the model names of the
// renumbered objects pass here.
TEST(ThrownException, IsSaidWithTheFileAndLeavesNoFileOfTheRunHalfDone)
{
    const std::string prefix = throwingAllocatorPrefix(4 << 20);
    if (prefix.empty()) {
        GTEST_SKIP() << kNoThrowingAllocator;
    }
    const std::string input = itemDefinitionOf(200000);
    const std::string said =
        "Could not process big.ide: a block of memory larger than the test allows; the file is not processed and the "
        "run ends here.";
    const struct {
        const char* what;
        std::vector<std::string> arguments;
        std::string answers;
    } rows[] = {
        {"a batch", {"--keep-sections", "--start", "1", "--max", "2147483647", "--output", "out.ide", "big.ide"}, ""},
        {"the dialogue", {"--keep-sections"}, "big.ide\nout.ide\n1\nexit\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const fs::path root = live::newTemporaryFolder("ide-thrown-");
        ASSERT_FALSE(root.empty());
        const Scenario scenario{
            .name = "thrown", .filesBefore = {{"big.ide", input}}, .arguments = row.arguments, .answers = row.answers};
        const ToolRun run =
            runOnce(scenario, root, "> " + shellQuoted(root / "out") + " 2> " + shellQuoted(root / "err"), prefix);
        EXPECT_EQ(run.status, 1);
        const std::string err = readFile(root / "err");
        EXPECT_TRUE(err.ends_with("\n" + said + "\n")) << err;
        EXPECT_NE(run.files.at("IDE_Kvoren.log").find(said + "\n"), std::string::npos);
        EXPECT_EQ(run.files.count("out.ide"), 0U) << "the processed file the run made is gone with it";
        for (const auto& [name, bytes] : run.files) {
            EXPECT_FALSE(live::isTemporaryFileName(name)) << name << " is left";
        }
        EXPECT_EQ(run.files.at("big.ide"), input);
        fs::remove_all(root);
    }
}

// The ID report and the check, which write no file, end alike when an exception reaches them: what they could not
// do and why on standard error, nothing on standard output, status 1. The allocator's limit comes at 256 KiB here,
// which the IDs of 20,000 objects pass as they are counted.
TEST(ThrownException, EndsTheIdReportAndTheCheckSayingWhatTheyCouldNotDo)
{
    const std::string prefix = throwingAllocatorPrefix(256 << 10);
    if (prefix.empty()) {
        GTEST_SKIP() << kNoThrowingAllocator;
    }
    const std::string input = itemDefinitionOf(20000);
    const struct {
        const char* mode;
        const char* said;
    } rows[] = {
        {"--ids", "Could not count the IDs: a block of memory larger than the test allows.\n"},
        {"--check", "Could not check the files: a block of memory larger than the test allows.\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.mode);
        const fs::path root = live::newTemporaryFolder("ide-thrown-");
        ASSERT_FALSE(root.empty());
        const Scenario scenario{
            .name = "thrown", .filesBefore = {{"mod/big.ide", input}}, .arguments = {row.mode, "mod"}};
        const ToolRun run =
            runOnce(scenario, root, "> " + shellQuoted(root / "out") + " 2> " + shellQuoted(root / "err"), prefix);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(readFile(root / "err"), row.said);
        EXPECT_EQ(readFile(root / "out"), "");
        fs::remove_all(root);
    }
}

INSTANTIATE_TEST_SUITE_P(Scenarios, EndToEnd, testing::ValuesIn(scenarioTable()),
                         [](const testing::TestParamInfo<const Scenario*>& info) { return info.param->name; });

} // namespace

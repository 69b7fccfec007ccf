// Tests of a batch's folders expanded on real files in a folder of the test's own: which files a folder stands for
// and in which order, how files named by hand and found through folders count, and what becomes of each kind of
// file found through a folder.
#include "run/batch_arguments.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "run/answer_checks.h"
#include "unit/folder_test.h"

namespace fs = std::filesystem;

namespace {

using Names = std::vector<std::string>;

class BatchArgumentsTest : public unit::WorkingFolderTest {
protected:
    BatchArgumentsTest() : WorkingFolderTest("ide-arguments-") {}
    // The expansion of a batch's command line: true when it can run, with its files and skipped lines.
    static bool expand(const Names& args, BatchArguments& arguments, std::string& problem)
    {
        const CommandLine commandLine = parseCommandLine(args);
        EXPECT_EQ(commandLine.mode, CommandLine::Mode::Batch) << commandLine.problem;
        os::Failure failure;
        const bool expanded = expandBatchArguments(commandLine, runModeOf(commandLine), arguments, failure);
        problem = failure.reason;
        return expanded;
    }
    static Names namesOf(const std::vector<BatchFile>& files)
    {
        Names names;
        for (const BatchFile& file : files) {
            names.push_back(file.name);
            EXPECT_EQ(file.identity, fileIdentity(file.name)) << file.name;
        }
        return names;
    }
};

constexpr const char* kObjects = "objs\n1, a\nend\n";

// A mod's tree: sub-folders, the extension in any letter case, a folder whose name sorts between files, files of
// other kinds beside them.
void putTree()
{
    for (const char* name : {"mod/b.ide", "mod/C.IDE", "mod/sub/c.ide", "mod/sub.ide", "mod/a/x.Ide", "mod/a.ide"}) {
        std::ofstream(name, std::ios::binary) << kObjects;
    }
    std::ofstream("mod/notes.txt") << kObjects;
    std::ofstream("mod/b.ide.bak") << kObjects;
    std::ofstream("mod/z.ipl", std::ios::binary) << "inst\nend\n";
    std::ofstream("mod/sub/y.IPL", std::ios::binary) << "inst\nend\n";
    std::ofstream("mod/sub/ipl", std::ios::binary) << "inst\nend\n";
}

TEST_F(BatchArgumentsTest, AFolderStandsForItsFilesInTheOrderOfTheirPathsEachOnce)
{
    fs::create_directories("mod/sub");
    fs::create_directories("mod/a");
    putTree();
    fs::create_hard_link("mod/b.ide", "mod/sub/b-again.ide");
    // Paths compared byte by byte: capitals before small letters, "." before "/". (On Windows, names that differ in
    // letter case only are one file.)
    const Names all = {"mod/C.IDE", "mod/a.ide", "mod/a/x.Ide", "mod/b.ide", "mod/sub.ide", "mod/sub/c.ide"};
    const struct {
        Names args;
        Names inputs;
        Names placements;
    } cases[] = {
        {{"mod"}, all, {}},
        {{"mod/"}, {"mod/C.IDE", "mod/a.ide", "mod/a/x.Ide", "mod/b.ide", "mod/sub.ide", "mod/sub/c.ide"}, {}},
        // In its place among the arguments; a file named by hand and found again counts once, where it came first.
        {{"first.ide", "mod", "last.ide"},
         {"first.ide", "mod/C.IDE", "mod/a.ide", "mod/a/x.Ide", "mod/b.ide", "mod/sub.ide", "mod/sub/c.ide",
          "last.ide"},
         {}},
        {{"mod/b.ide", "mod"},
         {"mod/b.ide", "mod/C.IDE", "mod/a.ide", "mod/a/x.Ide", "mod/sub.ide", "mod/sub/c.ide"},
         {}},
        {{"mod", "./mod/b.ide"}, all, {}},
        // mod/sub/b-again.ide is a second name of mod/b.ide: the file is taken once, under the name found first.
        {{"mod/sub", "mod"},
         {"mod/sub/b-again.ide", "mod/sub/c.ide", "mod/C.IDE", "mod/a.ide", "mod/a/x.Ide", "mod/sub.ide"},
         {}},
        {{"mod", "mod", "./mod/sub"}, all, {}},
        // Named twice by hand, it stays twice: the plan refuses it.
        {{"mod/b.ide", "./mod/b.ide"}, {"mod/b.ide", "./mod/b.ide"}, {}},
        {{"--placement", "mod", "mod/a"}, {"mod/a/x.Ide"}, {"mod/sub/y.IPL", "mod/z.ipl"}},
        {{"--placement", "mod/z.ipl", "--placement", "mod", "--placement=mod/sub", "mod/a"},
         {"mod/a/x.Ide"},
         {"mod/z.ipl", "mod/sub/y.IPL"}},
    };
    for (const auto& c : cases) {
        Names args = {"--start", "1"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        BatchArguments arguments;
        std::string problem;
        const bool expanded = expand(args, arguments, problem);
        EXPECT_TRUE(expanded) << problem;
        EXPECT_EQ(namesOf(arguments.inputs), c.inputs) << testing::PrintToString(c.args);
        EXPECT_EQ(namesOf(arguments.placements), c.placements) << testing::PrintToString(c.args);
        EXPECT_TRUE(arguments.skipped.empty());
    }
}

// Scripts below a placement folder are only read: they go beside the placement files, and one named by hand is a
// usage problem, in any letter case of its extension.
TEST_F(BatchArgumentsTest, ScriptsAreFoundThroughPlacementFoldersOnly)
{
    fs::create_directories("srv/scripts");
    put("srv/docks.map", "<map></map>");
    put("srv/scripts/main.pwn", "CreateObject(1, 0, 0, 0)\n");
    put("srv/scripts/util.INC", "\n");
    put("srv/scripts/extra.lua", "\n");
    put("srv/scripts/a.ide", kObjects);
    BatchArguments arguments;
    std::string problem;
    ASSERT_TRUE(expand({"--start", "1", "--placement", "srv", "a.ide"}, arguments, problem)) << problem;
    EXPECT_EQ(namesOf(arguments.placements), Names{"srv/docks.map"});
    EXPECT_EQ(namesOf(arguments.scripts),
              (Names{"srv/scripts/extra.lua", "srv/scripts/main.pwn", "srv/scripts/util.INC"}));
    put("only/main.pwn", "\n");
    EXPECT_TRUE(expand({"--start", "1", "--placement", "only", "a.ide"}, arguments, problem)) << problem;
    for (const char* named : {"srv/scripts/main.pwn", "srv/scripts/util.INC", "x.Lua"}) {
        EXPECT_FALSE(expand({"--start", "1", "--placement", named, "a.ide"}, arguments, problem)) << named;
        EXPECT_EQ(problem, "the placement file '" + std::string(named) +
                               "' is a script, which the tool only reads through a folder given to --placement");
        EXPECT_TRUE(arguments.commandLineProblem) << named;
    }
}

// What becomes of each kind of file found through a folder, alone in its folder beside a file that is taken: taken,
// skipped and said, or the end of the batch with the message it would get when named.
TEST_F(BatchArgumentsTest, EachKindOfFileFoundThroughAFolder)
{
    enum class Ends {
        Taken,
        Skipped,
        Refused
    };
    struct Case {
        std::string what;
        std::string name;   // below the folder k
        std::string bytes;  // what it holds, for a file made by put
        std::string option; // "--placement" for a placement folder
        Ends ends;
        std::string said; // the line skipped, or the problem; NAME stands for the file's path
        std::string notOnWindows = {};
    };
    const std::string wide = std::string("\xFF\xFEo\0b\0j\0s\0", 10);
    const std::string longLine = "# " + std::string((std::size_t{16} << 20) + 1, 'x') + "\nobjs\nend\n";
    const std::vector<Case> cases = {
        {"an item definition file", "x.ide", kObjects, "", Ends::Taken, ""},
        {"one with a byte-order mark", "x.ide", "\xEF\xBB\xBFobjs\nend\n", "", Ends::Taken, ""},
        {"one whose keyword comes late", "x.ide", "# a\n# b\n\n1, a\ncars\nend\n", "", Ends::Taken, ""},
        {"a note", "x.ide", "IDs to check:\n1200\n", "", Ends::Skipped,
         "NAME has no sections: not an item definition file, not renumbered"},
        {"an empty file", "x.ide", "", "", Ends::Skipped,
         "NAME has no sections: not an item definition file, not renumbered"},
        {"a UTF-16 file", "x.ide", wide, "", Ends::Refused,
         "NAME is a UTF-16 text file; save it as plain text (ANSI or UTF-8)"},
        {"a line over 16 MiB before any keyword", "x.ide", longLine, "", Ends::Refused,
         "Could not read NAME: a line is longer than 16 MiB, so it is not an item definition file"},
        {"a pipe", "x.ide", "", "", Ends::Refused, "NAME is a pipe, not a file", "no pipes"},
        {"a link that leads nowhere", "x.ide", "", "", Ends::Refused, "Could not open NAME: No such file or directory",
         "no links of the tests' own"},
        {"a link to the tool's own log", "x.ide", "", "", Ends::Taken, "", "no links of the tests' own"},
        {"a placement file", "x.ipl", "inst\nend\n", "--placement", Ends::Taken, ""},
        // The plan refuses these as ones named by hand: a binary one whose header does not fit it, and a UTF-16 one.
        {"a binary placement file", "x.ipl", std::string("bnry\x02\0\0\0", 8), "--placement", Ends::Taken, ""},
        {"a UTF-16 placement file", "x.ipl", wide, "--placement", Ends::Taken, ""},
        {"a map file", "x.MAP", "<map></map>", "--placement", Ends::Taken, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
#ifdef _WIN32
        if (!c.notOnWindows.empty()) {
            continue;
        }
#endif
        fs::remove_all("k");
        fs::create_directories("k");
        const std::string path = "k/" + c.name;
        const std::string other = c.option.empty() ? "k/a.ide" : "k/a.ipl";
        put(other, c.option.empty() ? kObjects : "inst\nend\n");
#ifndef _WIN32
        if (c.what == "a pipe") {
            ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
        } else if (c.what == "a link that leads nowhere") {
            fs::create_symlink("nowhere.ide", path);
        } else if (c.what == "a link to the tool's own log") {
            put("IDE_Kvoren.log", "the log\n");
            fs::create_symlink("../IDE_Kvoren.log", path);
        } else
#endif
        {
            put(path, c.bytes);
        }
        Names args = {"--start", "1"};
        if (!c.option.empty()) {
            args.insert(args.end(), {c.option, "k", "a.ide"});
            put("a.ide", kObjects);
        } else {
            args.push_back("k");
        }
        BatchArguments arguments;
        std::string problem;
        const bool expanded = expand(args, arguments, problem);
        std::string said = c.said;
        if (!said.empty()) {
            said.replace(said.find("NAME"), 4, path);
        }
        const Names taken = namesOf(c.option.empty() ? arguments.inputs : arguments.placements);
        switch (c.ends) {
        case Ends::Taken:
            EXPECT_TRUE(expanded) << problem;
            EXPECT_EQ(taken, (c.what == "a link to the tool's own log" ? Names{other} : Names{other, path}));
            EXPECT_TRUE(arguments.skipped.empty());
            break;
        case Ends::Skipped:
            EXPECT_TRUE(expanded) << problem;
            EXPECT_EQ(taken, Names{other});
            EXPECT_EQ(arguments.skipped, Names{said});
            break;
        case Ends::Refused:
            EXPECT_FALSE(expanded);
            EXPECT_EQ(problem, said);
            EXPECT_FALSE(arguments.commandLineProblem) << "a refused file is no mistake of the command line";
            break;
        }
        fs::remove_all("k");
    }
}

// A folder without a file to take is a usage error, said after what was skipped in it; a folder that can't be read
// ends the batch too, as a refusal of the folder, not of the command line.
TEST_F(BatchArgumentsTest, AFolderWithNoFileToTakeIsAUsageError)
{
    fs::create_directories("empty/sub");
    put("empty/notes.txt", kObjects);
    put("notes/list.ide", "1200\n1201\n");
    const struct {
        Names args;
        std::string problem;
        Names skipped;
    } cases[] = {
        {{"--start", "1", "empty"}, "the folder 'empty' holds no item definition file (.ide) to renumber", {}},
        {{"--start", "1", "notes"},
         "the folder 'notes' holds no item definition file (.ide) to renumber",
         {"notes/list.ide has no sections: not an item definition file, not renumbered"}},
        {{"--start", "1", "--placement", "empty", "a.ide"},
         "the folder 'empty' holds no placement file (.ipl, .map, .img) to update or script (.pwn, .inc, .lua) to read",
         {}},
    };
    for (const auto& c : cases) {
        BatchArguments arguments;
        std::string problem;
        EXPECT_FALSE(expand(c.args, arguments, problem)) << c.args.back();
        EXPECT_EQ(problem, c.problem);
        EXPECT_EQ(arguments.skipped, c.skipped);
        EXPECT_TRUE(arguments.commandLineProblem);
    }
#ifndef _WIN32
    if (::geteuid() != 0) {
        put("locked/sub/a.ide", kObjects);
        fs::permissions("locked/sub", fs::perms::owner_read);
        BatchArguments arguments;
        std::string problem;
        EXPECT_FALSE(expand({"--start", "1", "locked"}, arguments, problem));
        EXPECT_EQ(problem, "Could not examine locked/sub/a.ide: Permission denied");
        EXPECT_FALSE(arguments.commandLineProblem);
        fs::permissions("locked/sub", fs::perms::owner_all);
    }
#endif
}

} // namespace

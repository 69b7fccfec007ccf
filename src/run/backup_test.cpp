// Tests of a run in place's backup: the manifest's text, the folder and what it keeps, and the group that puts files
// in place with it.
#include "run/backup.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <iterator>

#include "os/os.h"
#include "os/sha256.h"
#include "run/replacement_group.h"
#include "support/placement_fixtures.h"
#include "unit/folder_test.h"

namespace {

namespace fs = std::filesystem;

#ifdef _WIN32
// Selects the expectation for paths whose backslash or colon is a plain name byte on POSIX but
// leads elsewhere on Windows.
constexpr bool kWindows = true;
#else
constexpr bool kWindows = false;
#endif

// The SHA-256 of the bytes as hex, the form a manifest entry carries, used to build expected
// entries by hand.
std::string checksum(const std::string& bytes)
{
    Sha256 sha;
    sha.add(bytes);
    return sha.finishHex();
}

// Each manifest line is old size, old checksum, new size and new checksum, tab-separated, with the
// path last so that its own spaces need no escaping.
TEST(Manifest, OneLinePerFileThePathLastAndEscaped)
{
    const std::string a(64, 'a');
    const std::string b(64, 'b');
    const struct {
        const char* what;
        std::vector<ManifestEntry> entries;
        std::string lines;
    } cases[] = {
        {"no file", {}, ""},
        {"plain paths",
         {{"mod/a.ide", 10, a, 9, b}, {"b.ipl", 0, b, 123456789012, a}},
         "10\t" + a + "\t9\t" + b + "\tmod/a.ide\n0\t" + b + "\t123456789012\t" + a + "\tb.ipl\n"},
        {"spaces stay, tabs, backslashes and control bytes are escaped",
         {{"my mod/a\tb\\c\nd\x7F.ide", 1, a, 1, b}},
         "1\t" + a + "\t1\t" + b + "\tmy mod/a\\tb\\\\c\\x0Ad\\x7F.ide\n"},
    };
    // Every text starts with the two header lines, so an empty entry list yields the header alone.
    for (const auto& c : cases) {
        EXPECT_EQ(manifestText(c.entries), "ide-kvoren backup manifest 2\n"
                                           "# old size, old SHA-256, new size, new SHA-256, path\n" +
                                               c.lines)
            << c.what;
    }
    // A counter of 1 gives the bare timestamped name; 3 appends "-3".
    EXPECT_EQ(backupFolderName("20261217-093000", 1), "ide-kvoren-backup-20261217-093000");
    EXPECT_EQ(backupFolderName("20261217-093000", 3), "ide-kvoren-backup-20261217-093000-3");
}

TEST(Manifest, ReadsWhatItWritesAndRefusesWhatCouldLeadOut)
{
    const std::string a(64, 'a');
    const std::string b(64, 'b');
    const std::vector<ManifestEntry> written = {{"mod/a.ide", 10, a, 9, b}, {"a\tb c\x01.ipl", 0, b, 1, a}};
    std::vector<ManifestEntry> read;
    os::Failure failure;
    ASSERT_TRUE(readManifest(manifestText(written), read, failure)) << failure.reason;
    EXPECT_EQ(read, written);
    // A manifest of version 1 still reads; its archives' checksums follow the archive rule, in any letter case.
    const std::vector<ManifestEntry> withArchives = {
        {"a.img", 1, a, 1, b}, {"b.IMG", 1, a, 1, b}, {"c.ide", 1, a, 1, b}};
    // Written as version 2, so reading it back leaves every entry without the archive rule, equal
    // to what was written.
    std::string first = manifestText(withArchives);
    ASSERT_TRUE(readManifest(first, read, failure)) << failure.reason;
    EXPECT_EQ(read, withArchives) << "version 2: every byte";
    // Swapping the header's " 2\n" for " 1\n" makes it a version 1 manifest: then a.img and b.IMG
    // get the archive rule and c.ide does not.
    ASSERT_TRUE(readManifest(first.replace(first.find(" 2\n"), 3, " 1\n"), read, failure)) << failure.reason;
    ASSERT_EQ(read.size(), 3U);
    EXPECT_TRUE(read[0].archiveRule && read[1].archiveRule && !read[2].archiveRule);

    const std::string head = manifestText({});
    const std::string sums = "\t" + a + "\t1\t" + b + "\t";
    const struct {
        std::string text;
        std::string reason;
    } refused[] = {
        {"", "it is empty"},
        {"ide-kvoren backup manifest 3\n", "it is no manifest of the tool's"},
        {head + "1" + sums + "mod/a.ide", "line 3 has no line end"},
        {head + "1" + sums + "../answers\n", "line 3: the path '../answers' could lead out of the folder"},
        {head + "1" + sums + "mod/../../x\n", "line 3: the path 'mod/../../x' could lead out of the folder"},
        {head + "1" + sums + "/etc/passwd\n", "line 3: the path '/etc/passwd' is not relative"},
        {head + "1" + sums + "./a.ide\n", "line 3: the path './a.ide' could lead out of the folder"},
        {head + "1" + sums + "mod//a.ide\n", "line 3: the path 'mod//a.ide' could lead out of the folder"},
        {head + "1" + sums + "\n", "line 3: the path '' is not relative"},
        {head + "1\t" + a + "\t1\t" + b.substr(1) + "\ta.ide\n",
         "line 3: not a size, a checksum, a size, a checksum and a path"},
        {head + "1\t" + std::string(64, 'A') + "\t1\t" + b + "\ta.ide\n",
         "line 3: not a size, a checksum, a size, a checksum and a path"},
        {head + "-1" + sums + "a.ide\n", "line 3: not a size, a checksum, a size, a checksum and a path"},
        {head + "1" + sums + "a.ide\textra\n", "line 3: not a size, a checksum, a size, a checksum and a path"},
        {head + "1" + sums + "a\\q.ide\n", "line 3: not a size, a checksum, a size, a checksum and a path"},
        {head + "1" + sums + "a.ide\n1" + sums + "a.ide\n", "line 4: the path 'a.ide' again"},
    };
    // Each text must be refused, and with exactly this reason, since the reason is what a user
    // sees.
    for (const auto& c : refused) {
        EXPECT_FALSE(readManifest(c.text, read, failure)) << c.text;
        EXPECT_EQ(failure.reason, c.reason) << c.text;
    }
    // A backslash and a colon are bytes of a name on POSIX; on Windows they lead elsewhere.
    for (const std::string path : {"C:/x.ide", "..\\x.ide", "a.ide:stream"}) {
        // The same entry reads back on POSIX and is refused on Windows.
        EXPECT_EQ(readManifest(manifestText({{path, 1, a, 1, b}}), read, failure), !kWindows) << path;
    }
}

// Each test runs inside its own working folder, made with the prefix "ide-backup-".
class BackupTest : public unit::WorkingFolderTest {
protected:
    BackupTest() : WorkingFolderTest("ide-backup-") {}

    // Looks up the file through os::findPlace; a lookup that fails marks the test failed and
    // returns a default place.
    static os::Place placeOf(const std::string& name)
    {
        os::Place place;
        os::Failure failure;
        EXPECT_EQ(os::findPlace(name, false, place, failure), os::Found::Yes) << failure.reason;
        return place;
    }

    // The inode is what shows two names are one file, as a hard link makes them.
    static ino_t inodeOf(const std::string& name)
    {
        struct stat info {};
        EXPECT_EQ(::stat(name.c_str(), &info), 0) << name;
        return info.st_ino;
    }
};

// Goes through make, keep, seal and keepForGood in that order, checking the folder before and
// after sealing.
TEST_F(BackupTest, KeepsEachFileUnderItsPathAndIsKnownByItsManifest)
{
    put("mod/maps/a.ide", "objs\n5, a\nend\n");
    put("b.ipl", "inst\nend\n");
    Backup backup;
    ASSERT_TRUE(backup.make()) << backup.failure().reason;
    const std::string folder = backup.folder();
    EXPECT_TRUE(folder.starts_with("ide-kvoren-backup-")) << folder;
    ASSERT_TRUE(backup.keep(placeOf("mod/maps/a.ide"), "mod/maps/a.ide")) << backup.failure().reason;
    ASSERT_TRUE(backup.keep(placeOf("b.ipl"), "b.ipl")) << backup.failure().reason;
    // The same path twice is a failure, never a name shared.
    EXPECT_FALSE(backup.keep(placeOf("b.ipl"), "b.ipl"));
    // The second keep fails on the name already taken, and its message names the source, the
    // target inside the folder and the EEXIST reason.
    EXPECT_EQ(backup.failure().text(), "Could not keep b.ipl in " + folder + "/b.ipl: " + os::reasonFor(EEXIST));
    EXPECT_TRUE(isBackupFolder(folder)) << "known as the tool's before it is sealed";
    // Before seal the folder already holds a manifest with no entries, which is what lets
    // isBackupFolder know it.
    EXPECT_EQ(get(folder + "/" + kManifestName), manifestText({}));
    const std::vector<ManifestEntry> entries = {{"mod/maps/a.ide", 15, checksum("objs\n5, a\nend\n"), 2, "x"}};
    ASSERT_TRUE(backup.seal(entries)) << backup.failure().reason;
    // Without this the folder would be removed when the backup goes, as the next test shows.
    backup.keepForGood();

    // A hard link: the old file itself, no bytes copied.
    EXPECT_EQ(inodeOf(folder + "/mod/maps/a.ide"), inodeOf("mod/maps/a.ide"));
    EXPECT_EQ(get(folder + "/b.ipl"), "inst\nend\n");
    EXPECT_EQ(get(folder + "/" + kManifestName), manifestText(entries));
    EXPECT_TRUE(isBackupFolder(folder));
    EXPECT_FALSE(isBackupFolder("mod"));

    // Another backup of the same second takes the next name.
    Backup next;
    // The first backup's folder still exists, so the second must pick a name that differs.
    ASSERT_TRUE(next.make()) << next.failure().reason;
    EXPECT_NE(next.folder(), folder);
}

// A backup never kept for good removes what it made when it goes out of scope, down to the nested
// folders made for the deep path.
TEST_F(BackupTest, ADroppedBackupLeavesNothing)
{
    put("mod/a.ide", "objs\nend\n");
    {
        Backup backup;
        ASSERT_TRUE(backup.make());
        ASSERT_TRUE(backup.keep(placeOf("mod/a.ide"), "mod/deep/er/a.ide"));
        ASSERT_TRUE(backup.seal({}));
    }
    // Every entry left below the working folder, relative and with forward slashes, sorted so the
    // comparison does not depend on iteration order.
    std::vector<std::string> left;
    std::transform(
        fs::recursive_directory_iterator(dir_), fs::recursive_directory_iterator(), std::back_inserter(left),
        [&](const fs::directory_entry& entry) { return entry.path().lexically_relative(dir_).generic_string(); });
    std::sort(left.begin(), left.end());
    // Only the original folder and file remain, and the file keeps its bytes.
    EXPECT_EQ(left, (std::vector<std::string>{"mod", "mod/a.ide"}));
    EXPECT_EQ(get("mod/a.ide"), "objs\nend\n");
}

// A file replaced through the group: its new content written whole beside it, then added.
ReplacementGroup::Added addNewContent(ReplacementGroup& group, const std::string& name, const std::string& bytes)
{
    // The new content is written under a second name beside the file and only handed to the group,
    // which decides whether it replaces the file.
    LineWriter stream;
    EXPECT_TRUE(stream.openForUpdate(name));
    EXPECT_EQ(stream.replaceOnClose(), FileReplacement::Begun::Yes);
    stream.write(bytes);
    os::Failure failure;
    return group.add(stream, name, name, failure);
}

// Sizes in the expected manifest: "old a\r\n" is 7 bytes and "new a!\r\n" 8; both b contents are
// 5.
TEST_F(BackupTest, AGroupInPlaceKeepsTheOldFilesAndChecksumsBoth)
{
    put("a.ide", "old a\r\n");
    put("sub/b.ipl", "old b");
    put("same.ide", "stays\n");
    ReplacementGroup group;
    group.keepBackup();
    ASSERT_EQ(addNewContent(group, "a.ide", "new a!\r\n"), ReplacementGroup::Added::Yes);
    ASSERT_EQ(addNewContent(group, "sub/b.ipl", "new b"), ReplacementGroup::Added::Yes);
    // Content equal to the file's is reported Unchanged and takes no part in the backup.
    ASSERT_EQ(addNewContent(group, "same.ide", "stays\n"), ReplacementGroup::Added::Unchanged);
    os::Failure failure;
    std::vector<std::string> stillNew;
    ASSERT_TRUE(group.putInPlace(failure, stillNew)) << failure.reason;

    const std::string folder = group.backupFolder();
    EXPECT_EQ(get("a.ide"), "new a!\r\n");
    EXPECT_EQ(get("sub/b.ipl"), "new b");
    EXPECT_EQ(get(folder + "/a.ide"), "old a\r\n");
    EXPECT_EQ(get(folder + "/sub/b.ipl"), "old b");
    EXPECT_FALSE(fs::exists(path(folder + "/same.ide"))) << "a file whose content stays is not backed up";
    EXPECT_EQ(get(folder + "/" + kManifestName),
              manifestText({{"a.ide", 7, checksum("old a\r\n"), 8, checksum("new a!\r\n")},
                            {"sub/b.ipl", 5, checksum("old b"), 5, checksum("new b")}}));
    // No second name of the group's is left beside the files.
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dir_)) {
        // The group's second names start with ".ide-kvoren-"; none may survive putInPlace.
        EXPECT_FALSE(entry.path().filename().string().starts_with(".ide-kvoren-")) << entry.path();
    }
}

// With nothing to replace, putInPlace succeeds and leaves the group empty and no backup folder
// made.
TEST_F(BackupTest, AGroupWithNothingToReplaceMakesNoFolder)
{
    put("same.ide", "stays\n");
    ReplacementGroup group;
    group.keepBackup();
    ASSERT_EQ(addNewContent(group, "same.ide", "stays\n"), ReplacementGroup::Added::Unchanged);
    os::Failure failure;
    std::vector<std::string> stillNew;
    ASSERT_TRUE(group.putInPlace(failure, stillNew)) << failure.reason;
    EXPECT_TRUE(group.empty());
    // Exactly one entry, same.ide itself: no backup folder and no second name.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

// By the archive rule of a manifest of version 1, an archive's checksum follows its size, its directory and its
// placement entries, and none of its other bytes; one whose directory does not fit is checksummed whole. Without the
// rule every file is checksummed whole.
TEST_F(BackupTest, AnArchivesChecksumCoversItsDirectoryAndItsPlacementEntries)
{
    // An archive holding a binary placement entry and a model, so one entry counts for the
    // checksum and one does not.
    const std::string stream = support::BinaryFile{.records = {{5000}}}.bytes();
    const std::string archive = support::versionTwoArchive({{"a_stream0.ipl", stream}, {"model.dff", "mesh"}});
    const auto sum = [&](const std::string& bytes, bool asArchive) {
        put("x.img", bytes);
        std::uint64_t size = 0;
        std::string checksum;
        os::Failure failure;
        EXPECT_TRUE(checksumOf(placeOf("x.img"), asArchive, size, checksum, failure)) << failure.reason;
        EXPECT_EQ(size, bytes.size());
        return checksum;
    };
    const std::string original = sum(archive, true);
    std::string otherEntry = archive;
    // Changing a byte of the model's data leaves the archive-rule checksum as it was.
    otherEntry[otherEntry.find("mesh")] = 'M';
    std::string placement = archive;
    // A byte changed inside the placement entry's data must change the checksum.
    placement[placement.find("bnry") + 0x1C + 76] = 'x';
    std::string directory = archive;
    // A byte changed in the archive's directory must change the checksum too.
    directory[8 + 8 + 2] = 'B';
    EXPECT_EQ(sum(otherEntry, true), original);
    EXPECT_NE(sum(placement, true), original);
    EXPECT_NE(sum(directory, true), original);
    // Without the rule the checksum covers every byte: the plain SHA-256 of the archive.
    EXPECT_NE(sum(archive, false), original);
    EXPECT_EQ(sum(archive, false), checksum(archive));
    // Bytes that are no archive get the whole-file checksum even when asked to checksum them as
    // one.
    EXPECT_EQ(sum("not an archive", true), checksum("not an archive"));
}

} // namespace

// Where a name leads, found once, and the calls made there afterwards: links followed hop by hop, a link planted
// after the search never followed, and the folders held past the most open ones still the same folders.
#include <gtest/gtest.h>

#ifndef _WIN32

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "os/os.h"
#include "unit/folder_test.h"

namespace fs = std::filesystem;

namespace {

class PlaceTest : public unit::FolderTest {
protected:
    PlaceTest() : FolderTest("ide-places-") {}
    // The folder's own path, links resolved, as the places found in it show it.
    void SetUp() override
    {
        FolderTest::SetUp();
        dir_ = fs::canonical(dir_);
    }
};

TEST_F(PlaceTest, LinksAreFollowedHopByHopToWhereTheNameLeads)
{
    fs::create_directories(dir_ / "sub");
    put("file", "x");
    put("sub/real", "x");
    fs::create_symlink("sub/real", dir_ / "own");
    fs::create_symlink(path("sub/real"), dir_ / "absolute");
    fs::create_symlink("own", dir_ / "chain");
    fs::create_symlink("sub", dir_ / "folderLink");
    fs::create_symlink("sub/new", dir_ / "dangling");
    fs::create_symlink("loop", dir_ / "loop");
    const struct {
        std::string name;
        os::Found found;
        std::string path; // for Yes; the reason for Failed
    } cases[] = {
        {path("file"), os::Found::Yes, path("file")},
        {path("missing"), os::Found::Yes, path("missing")},
        {path("own"), os::Found::Yes, path("sub/real")},
        {path("absolute"), os::Found::Yes, path("sub/real")},
        {path("chain"), os::Found::Yes, path("sub/real")},
        {path("folderLink/real"), os::Found::Yes, path("sub/real")},
        {path("folderLink/../file"), os::Found::Yes, path("file")},
        {path("dangling"), os::Found::Yes, path("sub/new")},
        {path("loop"), os::Found::Failed, "Too many levels of symbolic links"},
        {path("nofolder/x"), os::Found::Failed, "No such file or directory"},
        {path("file/x"), os::Found::Failed, "Not a directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        os::Place place;
        os::Failure failure;
        ASSERT_EQ(os::findPlace(c.name, true, place, failure), c.found) << failure.reason;
        EXPECT_EQ(c.found == os::Found::Yes ? place.path : failure.reason, c.path);
    }
}

// A name with no link on its way is found in one call; any spelling of it must lead to the file its parts lead to,
// and one with a link on its way to where the link leads.
TEST_F(PlaceTest, AnySpellingOfANameLeadsToTheFileItsPartsLeadTo)
{
    put("top", "top\n");
    put("sub/deeper/real", "deep\n");
    fs::create_symlink("deeper", dir_ / "sub/link");
    const struct {
        std::string name;
        std::string path;
        std::string content;
    } cases[] = {
        {path("sub/deeper/real"), path("sub/deeper/real"), "deep\n"},
        {path("sub//deeper/./real"), path("sub//deeper/./real"), "deep\n"},
        {path("sub/deeper/../../top"), path("sub/deeper/../../top"), "top\n"},
        {path("sub/link/real"), path("sub/deeper/real"), "deep\n"},
        {path("sub/link/../deeper/real"), path("sub/deeper/real"), "deep\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        os::Place place;
        os::Failure failure;
        ASSERT_EQ(os::findPlace(c.name, true, place, failure), os::Found::Yes) << failure.reason;
        EXPECT_EQ(place.path, c.path);
        const int fd = os::openAt(place, os::OpenFor::Reading, {});
        ASSERT_GE(fd, 0);
        std::string content(64, '\0');
        const long long got = os::readSome(fd, content.data(), content.size());
        ASSERT_TRUE(os::closeFile(fd));
        EXPECT_EQ(content.substr(0, got < 0 ? 0 : static_cast<std::size_t>(got)), c.content);
    }
}

TEST_F(PlaceTest, ALinkPlantedAfterTheSearchIsNeverFollowed)
{
    put("out", "the old content\n");
    put("victim", "someone's file\n");
    os::Place place;
    os::Failure failure;
    ASSERT_EQ(os::findPlace(path("out"), true, place, failure), os::Found::Yes) << failure.reason;
    fs::remove(dir_ / "out");
    fs::create_symlink("victim", dir_ / "out");

    EXPECT_LT(os::openAt(place, os::OpenFor::Update, {}), 0);
    EXPECT_EQ(os::lastError(), os::linkRefusedError());
    const os::Place temporary = os::besideIt(place, "new");
    const int fd = os::createExclusiveAt(temporary);
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(os::closeFile(fd));
    ASSERT_TRUE(os::renameAt(temporary, place, failure)) << failure.reason;
    EXPECT_EQ(get("victim"), "someone's file\n");
    EXPECT_FALSE(fs::is_symlink(dir_ / "out")) << "the name itself is replaced, not the file the link names";
}

// More folders than are held open at once: each is opened again when its turn comes, and only while it is the
// folder it was; one replaced meanwhile, by another folder or a link, takes nothing.
TEST_F(PlaceTest, FoldersPastTheMostOpenOnesAreOpenedAgainOnlyWhenTheyAreTheSame)
{
    constexpr int kFolders = 300;
    std::vector<os::Place> places(kFolders);
    for (int i = 0; i < kFolders; ++i) {
        const std::string folder = "f" + std::to_string(i);
        fs::create_directories(dir_ / folder);
        put(folder + "/p", "old");
        os::Failure failure;
        ASSERT_EQ(os::findPlace(path(folder + "/p"), false, places[i], failure), os::Found::Yes) << failure.reason;
    }
    // The first folders were closed to make room for the last ones.
    fs::rename(dir_ / "f0", dir_ / "moved");
    fs::create_directories(dir_ / "f0");
    fs::rename(dir_ / "f1", dir_ / "moved1");
    fs::create_directory_symlink("moved1", dir_ / "f1");
    for (int i = 0; i < kFolders; ++i) {
        SCOPED_TRACE(i);
        const os::Place temporary = os::besideIt(places[i], "new");
        const int fd = os::createExclusiveAt(temporary);
        if (i < 2) {
            EXPECT_LT(fd, 0);
            continue;
        }
        ASSERT_GE(fd, 0);
        ASSERT_GT(os::writeSome(fd, "new", 3), 0);
        ASSERT_TRUE(os::closeFile(fd));
        os::Failure failure;
        ASSERT_TRUE(os::renameAt(temporary, places[i], failure)) << failure.reason;
        EXPECT_EQ(get("f" + std::to_string(i) + "/p"), "new");
    }
    EXPECT_TRUE(fs::is_empty(dir_ / "f0"));
    EXPECT_EQ(get("moved/p"), "old");
    EXPECT_EQ(get("moved1/p"), "old");
    EXPECT_FALSE(fs::exists(dir_ / "moved1/new"));
}

} // namespace

#endif

// The rules for names that hold on every system (devices, links among reparse points), and a file's identity
// and a name's key as this system gives them: one file in any spelling, two files never one.
#include <gtest/gtest.h>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <unistd.h>
#endif

#include <filesystem>
#include <string>

#include "os/os.h"
#include "os/unicode.h"
#include "unit/temporary_folder.h"

namespace fs = std::filesystem;

namespace {

#ifdef _WIN32
constexpr bool kWindows = true;
#else
constexpr bool kWindows = false;
#endif

TEST(WindowsNames, ThePartBeforeTheFirstDotTellsADevice)
{
    const struct {
        const char* name;
        bool device;
    } cases[] = {
        {"CON", true},          {"nul.ide", true},       {"con.tar.ide", true},   {"NUL.backup.txt", true},
        {"lpt1.a.b.c", true},   {"sub/aux.ide", true},   {"sub\\Com9.ide", true}, {"prn .txt", true},
        {"console.ide", false}, {"null.ide", false},     {"com0.ide", false},     {"com10.ide", false},
        {"data.con", false},    {"data.con.ide", false}, {"my con.ide", false},   {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(os::isWindowsDeviceName(c.name), c.device) << c.name;
    }
}

TEST(ReparsePoints, NameSurrogatesAndUnknownTagsAreLinks)
{
    const struct {
        unsigned long tag;
        bool link;
    } cases[] = {
        {0xA000000CUL, true},  // a symbolic link
        {0xA0000003UL, true},  // a junction
        {0xA000001DUL, true},  // a link of the Linux subsystem
        {0x00000000UL, true},  // what wine reports for a link of the system below it
        {0x80000014UL, true},  // an NFS link, which the tool does not know as content
        {0x12345678UL, true},  // a tag the tool does not know
        {0x9000001AUL, false}, // a cloud file
        {0x9000F01AUL, false}, // a cloud file with a number of its own
        {0x80000013UL, false}, // a deduplicated file
        {0x80000017UL, false}, // a compressed file
        {0xC0000004UL, false}, // an archived file
    };
    for (const auto& c : cases) {
        EXPECT_EQ(os::reparsePointIsLink(c.tag), c.link) << std::hex << c.tag;
    }
}

class FileIdentityTest : public testing::Test {
protected:
    void SetUp() override
    {
        dir_ = unit::newTemporaryFolder("ide-names-");
        ASSERT_FALSE(dir_.empty());
    }
    void TearDown() override { fs::remove_all(dir_); }

    // The tool's UTF-8 name of a file in the test's folder.
    std::string path(const std::string& name) const
    {
        const std::u8string folder = dir_.u8string();
        return std::string(folder.begin(), folder.end()) + "/" + name;
    }
    void make(const std::string& name) const
    {
        const int fd = os::openFile(path(name), os::OpenFor::New, {});
        ASSERT_GE(fd, 0) << name;
        ASSERT_TRUE(os::closeFile(fd));
    }
    static void hardLink(const std::string& from, const std::string& to)
    {
#ifdef _WIN32
        std::u16string a;
        std::u16string b;
        ASSERT_TRUE(os::utf16FromUtf8(from, a) && os::utf16FromUtf8(to, b));
        ASSERT_NE(CreateHardLinkW(reinterpret_cast<const wchar_t*>(b.c_str()),
                                  reinterpret_cast<const wchar_t*>(a.c_str()), nullptr),
                  0);
#else
        ASSERT_EQ(::link(from.c_str(), to.c_str()), 0);
#endif
    }

    fs::path dir_;
};

TEST_F(FileIdentityTest, OneFileHasOneIdentityWhateverItsName)
{
    make("данные.ide");
    make("other.ide");
    hardLink(path("данные.ide"), path("second.ide"));
    fs::create_directory(dir_ / "sub");
    const std::string identity = os::existingFileIdentity(path("данные.ide"));
    ASSERT_FALSE(identity.empty());
    EXPECT_EQ(os::existingFileIdentity(path("second.ide")), identity) << "a hard link";
    EXPECT_EQ(os::existingFileIdentity(path("sub/../данные.ide")), identity);
    EXPECT_EQ(os::existingFileIdentity(path("ДАННЫЕ.IDE")), kWindows ? identity : "");
    EXPECT_NE(os::existingFileIdentity(path("other.ide")), identity);
    EXPECT_EQ(os::existingFileIdentity(path("missing.ide")), "");
    EXPECT_NE(os::existingFileIdentity(path("sub")), "") << "a folder has one too";
    EXPECT_EQ(os::existingFileIdentity("NUL"), kWindows ? "" : os::existingFileIdentity("NUL"));
}

// Names of files that don't exist yet: Windows folds letter case by its own rule, character by character, and
// drops trailing dots and spaces; POSIX names are their bytes.
TEST_F(FileIdentityTest, NamesOfNewFilesCompareAsTheSystemComparesThem)
{
    const struct {
        const char* a;
        const char* b;
        bool sameOnWindows;
    } cases[] = {
        {"данные.ide", "ДАННЫЕ.IDE", true},
        {"Ёлка.ide", "ёЛКА.ide", true},
        {"σχέδιο.ide", "ΣΧΈΔΙΟ.IDE", true},
        {"straße.ide", "STRASSE.IDE", false},    // no letter becomes two
        {"i.ide", "İ.ide", false},               // the dotted capital I is a letter of its own
        {"café.ide", "cafe\xCC\x81.ide", false}, // composed and decomposed: other characters
        {"a.ide.", "a.ide", true},
        {"a.ide  ", "A.IDE", true},
        {"a.ide", "b.ide", false},
    };
    for (const auto& c : cases) {
        const bool same = os::pathKey(path(c.a)) == os::pathKey(path(c.b));
        EXPECT_EQ(same, kWindows ? c.sameOnWindows : false) << c.a << " and " << c.b;
    }
#ifdef _WIN32
    // The fold is the one the system compares names by.
    const struct {
        const char* a;
        const char* b;
    } pairs[] = {{"ς", "Σ"}, {"ı", "I"}, {"ß", "ẞ"}, {"ǅ", "Ǆ"}, {"ж", "Ж"}};
    for (const auto& pair : pairs) {
        std::u16string a;
        std::u16string b;
        ASSERT_TRUE(os::utf16FromUtf8(pair.a, a) && os::utf16FromUtf8(pair.b, b));
        const bool system = CompareStringOrdinal(reinterpret_cast<const wchar_t*>(a.c_str()), -1,
                                                 reinterpret_cast<const wchar_t*>(b.c_str()), -1, TRUE) == CSTR_EQUAL;
        EXPECT_EQ(os::pathKey(path(pair.a)) == os::pathKey(path(pair.b)), system) << pair.a << " and " << pair.b;
    }
#endif
}

} // namespace

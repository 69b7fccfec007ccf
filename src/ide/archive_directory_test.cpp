// The directory of a version 2 archive read from its first bytes: the archives that fit, with their entries, and
// each way one does not, said as a clause after its name; archives written by the tests' own writer.
#include "ide/archive_directory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/placement_fixtures.h"

namespace {

using support::archiveDirectoryEntry;
using support::archiveHeader;

// What one read gives: the clause, and the entries, which are empty whenever the clause is not.
struct Read {
    std::string problem;
    std::vector<ArchiveEntry> entries;
};

// Reads the archive as a caller does: 8 bytes, then the directory the header gives.
Read readArchive(const std::string& archive)
{
    Read read;
    std::uint32_t count = 0;
    // substr clamps, so a file shorter than 8 bytes passes all it has.
    read.problem = readArchiveHeader(std::string_view(archive).substr(0, kArchiveHeaderSize), archive.size(), count);
    // The directory is read only after the header fits, as a caller does; its count is then known
    // to lie within the archive.
    if (read.problem.empty()) {
        const std::string_view directory =
            std::string_view(archive).substr(kArchiveHeaderSize, std::size_t{count} * kArchiveEntrySize);
        read.problem = readArchiveDirectory(directory, count, archive.size(), read.entries);
    }
    return read;
}

// The header and directory `head`, then data up to `count` sectors in all.
std::string filled(const std::string& head, std::size_t count)
{
    // `head` must take no more than `count` sectors, or the subtraction wraps.
    return head + std::string(count * support::kSectorSize - head.size(), 'd');
}

TEST(ArchiveDirectory, ReadsTheEntriesTheWriterLaysOut)
{
    const std::string archive = support::versionTwoArchive(
        {{"docks.ipl", std::string(100, 'a')}, {"empty.ipl", ""}, {"crane.dff", std::string(2049, 'b')}});
    // One sector for the directory (8 + 3 * 32 = 104 bytes), one for docks, none for the empty
    // entry, two for 2049 bytes of crane.
    ASSERT_EQ(archive.size(), 4 * support::kSectorSize);
    const Read read = readArchive(archive);
    EXPECT_EQ(read.problem, "");
    const std::vector<ArchiveEntry> expected = {
        {"docks.ipl", 2048, 2048, 0}, {"empty.ipl", 4096, 0, 1}, {"crane.dff", 4096, 4096, 2}};
    EXPECT_EQ(read.entries, expected);
    EXPECT_EQ(archive.substr(2048, 100), std::string(100, 'a'));
    // docks padded with zeros to its sector: 2048 + 100 = 2148, up to 4096.
    EXPECT_EQ(archive.substr(2148, 1948), std::string(1948, '\0'));
}

// Signed, so that IDs of -7 and an LOD index of -1 compare as written.
std::int32_t int32At(const std::string& bytes, std::size_t pos)
{
    std::uint32_t value = 0;
    for (std::size_t i = 4; i-- > 0;) {
        value = (value << 8U) | static_cast<unsigned char>(bytes[pos + i]);
    }
    return static_cast<std::int32_t>(value);
}

// The tests' writer of binary placement files, against the layout the format gives, and padded as an entry.
TEST(ArchiveDirectory, TheWritersBinaryPlacementFileHasTheFormatsLayout)
{
    support::BinaryFile writer{
        .records = {{.id = 1234, .lodIndex = -1, .x = 1.5F, .interior = 3}, {.id = -7, .lodIndex = 0}}};
    // The fifth section's count (`counts[4]` below) and its offset 156, which is 76 + 2 * 40,
    // right after the two records.
    writer.otherCounts[3] = 1;
    writer.otherOffsets[3] = 156;
    writer.tail = std::string(48, '\0');
    const std::string file = writer.bytes();
    ASSERT_EQ(file.size(), 76U + 2 * 40 + 48);
    EXPECT_EQ(file.substr(0, 4), "bnry");
    const std::int32_t counts[] = {2, 0, 0, 0, 1, 0};
    const std::int32_t offsets[] = {76, 0, 0, 0, 156, 0};
    // Six sections: a count every 4 bytes from 4, an offset every 8 bytes from 0x1C, and the 4
    // bytes after each offset zero.
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(int32At(file, 4 + 4 * i), counts[i]) << i;
        EXPECT_EQ(int32At(file, 0x1C + 8 * i), offsets[i]) << i;
        EXPECT_EQ(int32At(file, 0x20 + 8 * i), 0) << i;
    }
    EXPECT_EQ(int32At(file, 76), 0x3FC00000);        // 1.5F
    EXPECT_EQ(int32At(file, 76 + 0x18), 0x3F800000); // w of the rotation: 1.0F
    EXPECT_EQ(int32At(file, 76 + 0x1C), 1234);
    EXPECT_EQ(int32At(file, 76 + 0x20), 3);
    EXPECT_EQ(int32At(file, 76 + 0x24), -1);
    // The second record starts at 76 + 40 = 116.
    EXPECT_EQ(int32At(file, 116 + 0x1C), -7);
    EXPECT_EQ(int32At(file, 116 + 0x24), 0);
    // One record is 116 bytes; padTo fills the rest of the sector with zeros.
    const std::string padded = support::BinaryFile{.records = {{.id = 5}}, .padTo = 2048}.bytes();
    ASSERT_EQ(padded.size(), 2048U);
    EXPECT_EQ(padded.substr(0, 116), support::BinaryFile{.records = {{.id = 5}}}.bytes());
    EXPECT_EQ(padded.substr(116), std::string(2048 - 116, '\0'));
}

TEST(ArchiveDirectory, AnArchiveWithoutEntriesFits)
{
    // A header of 0 entries is exactly 8 bytes, and its directory ends there.
    const Read read = readArchive(archiveHeader(0));
    EXPECT_EQ(read.problem, "");
    EXPECT_TRUE(read.entries.empty());
}

TEST(ArchiveDirectory, SaysWhyAnArchiveDoesNotFit)
{
    // Headers of 1, 2 and 3 entries: their directories end at bytes 40, 72 and 104, all within the
    // first sector, so data may start at sector 1.
    const std::string one = archiveHeader(1);
    const std::string two = archiveHeader(2);
    const std::string three = archiveHeader(3);
    // Fills the whole name field with no room for a NUL; its 23-byte tail leaves one zero byte and
    // is accepted.
    const std::string noNul = "abcdefghijklmnopqrstuvwx"; // 24 bytes
    // E.g. "one byte past the end": x.ipl at sector 1 of size 1 ends at 4096, past 4095 bytes.
    // "The largest offset and size" does not wrap in 64 bits and runs past the end. "More entries
    // than the tool reads" supplies its whole directory, so only the limit refuses it. In "a long
    // entry over a later one", long is reported with short, not late.
    const struct {
        const char* what;
        std::string archive;
        std::string problem;
        // Empty whenever `problem` is not, since a refused read clears them.
        std::vector<ArchiveEntry> entries;
    } cases[] = {
        {"an empty file", "", "is not a version 2 archive", {}},
        {"a file shorter than the mark", "VER", "is not a version 2 archive", {}},
        {"an older archive, without a header",
         filled(archiveDirectoryEntry(1, 1, "a.ipl"), 2),
         "is not a version 2 archive",
         {}},
        {"a lower-case mark", "ver2" + std::string(4, '\0'), "is not a version 2 archive", {}},
        {"version 3", filled("VER3" + std::string(4, '\0'), 1), "is not a version 2 archive", {}},
        {"a file that ends in its header", "VER2\x01", "ends within its header", {}},
        {"a directory past the end",
         one + std::string(31, '\0'),
         "has a directory of 1 entry that runs past its end",
         {}},
        {"an absurd count",
         filled(archiveHeader(0xFFFFFFFFU), 1),
         "has a directory of 4294967295 entries that runs past its end",
         {}},
        {"more entries than the tool reads, each of size 0",
         archiveHeader(kMostArchiveEntries + 1) + std::string(std::size_t{kMostArchiveEntries + 1} * 32, '\0'),
         "has a directory of 1048577 entries, more than the 1048576 the tool reads",
         {}},
        {"a directory that ends exactly at the end, an entry of size 0 there",
         one + archiveDirectoryEntry(0, 0, "none.ipl"),
         "",
         {{"none.ipl", 0, 0, 0}}},
        {"an entry past the end",
         filled(one + archiveDirectoryEntry(1, 2, "x.ipl"), 2),
         "has an entry 'x.ipl' that runs past its end",
         {}},
        {"an entry of size 0 past the end",
         filled(one + archiveDirectoryEntry(2, 0, "x.ipl"), 1),
         "has an entry 'x.ipl' that runs past its end",
         {}},
        {"an entry of size 0 at the very end",
         filled(one + archiveDirectoryEntry(2, 0, "x.ipl"), 2),
         "",
         {{"x.ipl", 4096, 0, 0}}},
        {"an entry that ends exactly at the end",
         filled(one + archiveDirectoryEntry(1, 1, "x.ipl"), 2),
         "",
         {{"x.ipl", 2048, 2048, 0}}},
        {"an entry one byte past the end",
         filled(one + archiveDirectoryEntry(1, 1, "x.ipl"), 2).substr(0, 4095),
         "has an entry 'x.ipl' that runs past its end",
         {}},
        {"the largest offset and size",
         filled(one + archiveDirectoryEntry(0xFFFFFFFFU, 0xFFFF, "x.ipl"), 1),
         "has an entry 'x.ipl' that runs past its end",
         {}},
        {"an entry over the directory",
         filled(one + archiveDirectoryEntry(0, 1, "x.ipl"), 1),
         "has an entry 'x.ipl' that overlaps its directory",
         {}},
        {"an entry of size 0 in the directory",
         filled(one + archiveDirectoryEntry(0, 0, "x.ipl"), 1),
         "",
         {{"x.ipl", 0, 0, 0}}},
        {"two entries that overlap",
         filled(two + archiveDirectoryEntry(1, 2, "a.ipl") + archiveDirectoryEntry(2, 1, "b.ipl"), 3),
         "has entries 'a.ipl' and 'b.ipl' that overlap",
         {}},
        {"the overlap named in the directory's order",
         filled(two + archiveDirectoryEntry(2, 1, "b.ipl") + archiveDirectoryEntry(1, 2, "a.ipl"), 3),
         "has entries 'b.ipl' and 'a.ipl' that overlap",
         {}},
        {"two entries at the same place",
         filled(two + archiveDirectoryEntry(1, 1, "a.ipl") + archiveDirectoryEntry(1, 1, "b.ipl"), 2),
         "has entries 'a.ipl' and 'b.ipl' that overlap",
         {}},
        {"a long entry over a later one past a short one",
         filled(three + archiveDirectoryEntry(1, 3, "long.ipl") + archiveDirectoryEntry(2, 1, "short.ipl") +
                    archiveDirectoryEntry(3, 1, "late.ipl"),
                4),
         "has entries 'long.ipl' and 'short.ipl' that overlap",
         {}},
        {"entries that touch",
         filled(two + archiveDirectoryEntry(2, 1, "b.ipl") + archiveDirectoryEntry(1, 1, "a.ipl"), 3),
         "",
         {{"b.ipl", 4096, 2048, 0}, {"a.ipl", 2048, 2048, 1}}},
        {"entries of size 0 inside another",
         filled(three + archiveDirectoryEntry(1, 2, "a.ipl") + archiveDirectoryEntry(2, 0, "b.ipl") +
                    archiveDirectoryEntry(1, 0, "c.ipl"),
                3),
         "",
         {{"a.ipl", 2048, 4096, 0}, {"b.ipl", 4096, 0, 1}, {"c.ipl", 2048, 0, 2}}},
        {"a name without a NUL",
         filled(two + archiveDirectoryEntry(1, 1, "a.ipl") + archiveDirectoryEntry(2, 1, noNul), 3),
         "has an entry whose name has no NUL (number 2 of 2 in its directory)",
         {}},
        {"a name of 23 bytes",
         filled(one + archiveDirectoryEntry(1, 1, noNul.substr(1)), 2),
         "",
         {{noNul.substr(1), 2048, 2048, 0}}},
        {"an empty name", filled(one + archiveDirectoryEntry(1, 1, ""), 2), "", {{"", 2048, 2048, 0}}},
        {"bytes after the NUL",
         filled(one + archiveDirectoryEntry(1, 1, std::string("a.ipl\0junk", 10)), 2),
         "",
         {{"a.ipl", 2048, 2048, 0}}},
        {"control bytes in a name",
         filled(one + archiveDirectoryEntry(9, 1, "a\n\x7F.ipl"), 1),
         "has an entry 'a\\x0a\\x7f.ipl' that runs past its end",
         {}},
        {"the field after the size is not read",
         filled(one + archiveDirectoryEntry(1, 1, "a.ipl", 7), 2),
         "",
         {{"a.ipl", 2048, 2048, 0}}},
    };
    for (const auto& c : cases) {
        // Names the failing case in the test's output.
        SCOPED_TRACE(c.what);
        const Read read = readArchive(c.archive);
        EXPECT_EQ(read.problem, c.problem);
        EXPECT_EQ(read.entries, c.entries);
    }
}

TEST(ArchiveDirectory, ADirectoryReadShortRunsPastTheEnd)
{
    const std::string archive = support::versionTwoArchive({{"a.ipl", "x"}, {"b.ipl", "y"}});
    // Seeded so that the refusal is seen to clear them.
    std::vector<ArchiveEntry> entries = {{"old", 0, 0, 0}};
    // 63 of the 64 bytes two entries need.
    EXPECT_EQ(readArchiveDirectory(std::string_view(archive).substr(8, 63), 2, archive.size(), entries),
              "has a directory of 2 entries that runs past its end");
    EXPECT_TRUE(entries.empty());
    // All 64 bytes, but the archive said to end at byte 71, before the directory's end at 72.
    EXPECT_EQ(readArchiveDirectory(std::string_view(archive).substr(8, 64), 2, 63 + 8, entries),
              "has a directory of 2 entries that runs past its end");
    EXPECT_EQ(readArchiveDirectory(std::string_view(archive).substr(8, 64), 2, archive.size(), entries), "");
    EXPECT_EQ(entries.size(), 2U);
}

TEST(ArchiveDirectory, APlacementEntryEndsInIplInAnyCase)
{
    // ".ipl" alone counts, and letter case is ignored.
    for (const char* name : {"a.ipl", "A.IPL", "docks.Ipl", ".ipl", "x.y.iPL"}) {
        EXPECT_TRUE(isPlacementEntryName(name)) << name;
    }
    // A trailing space, a later suffix or an underscore for the dot is refused.
    for (const char* name : {"", "ipl", "a.ide", "a.ipl.bak", "a.ipl ", "a_ipl", "a.ip"}) {
        EXPECT_FALSE(isPlacementEntryName(name)) << name;
    }
}

} // namespace

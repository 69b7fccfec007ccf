// The archives' directories and their binary placement entries, read through the tool's line reader: what the
// placement update and the check share of archives.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "ide/archive_directory.h"
#include "ide/binary_placements.h"
#include "os/sha256.h"
#include "run/line_reader.h"

// The SHA-256 checksums of an archive's old content and of its new one, made in the one read of its update: each
// byte read goes to the old one; the new one takes the same bytes, but in a binary placement entry, where it takes
// the bytes the update put out in their place. Every byte of the archive is read then, in order.
class ArchiveSums {
public:
    // Bytes read that the update leaves as they are.
    void both(std::string_view bytes)
    {
        old_.add(bytes);
        new_.add(bytes);
        read_ += bytes.size();
        written_ += bytes.size();
    }
    // Bytes read that the update puts out anew, and the bytes it puts out in their place.
    void oldOnly(std::string_view bytes)
    {
        old_.add(bytes);
        read_ += bytes.size();
    }
    void newOnly(std::string_view bytes)
    {
        new_.add(bytes);
        written_ += bytes.size();
    }
    // The bytes read so far: the reader's place in the archive.
    std::uint64_t bytesRead() const { return read_; }
    std::uint64_t bytesWritten() const { return written_; }
    // The checksums of what was read and of what was put out, once all of it went through.
    std::string oldChecksum() { return old_.finishHex(); }
    std::string newChecksum() { return new_.finishHex(); }

private:
    Sha256 old_;
    Sha256 new_;
    std::uint64_t read_ = 0;
    std::uint64_t written_ = 0;
};

// Reads up to `count` bytes from the reader's place into `out`: fewer at the file's end or a failure.
void readBytes(LineReader& reader, std::size_t count, std::string& out);

// The directory of the archive open on `reader` at its first byte, its entries in the order of their places; false
// with why it does not fit (a refusal whose text is a clause after the archive's name, see readArchiveDirectory). A
// failure to read is left in the stream. With `sums`, the header and the directory go to both checksums.
bool readArchiveEntries(LineReader& reader, std::vector<ArchiveEntry>& entries, os::Failure& failure,
                        ArchiveSums* sums = nullptr);

// Reads on from the reader's place (the bytes `sums` took so far) up to the byte `at` or the file's end, each byte to
// both checksums.
void readThrough(LineReader& reader, std::uint64_t at, ArchiveSums& sums);

// Calls each(entry, magic) for every entry of the archive named as a placement file whose data begins with
// "bnry" (`magic`, read), the reader at its fifth byte; stops where each returns false or a read fails. Without
// `sums` what lies between those entries is skipped unread; with them it is read, and goes to both checksums, and
// the magic of an entry handed to `each` to the old one alone.
template <class Each>
void eachBinaryEntry(LineReader& reader, const std::vector<ArchiveEntry>& entries, Each each,
                     ArchiveSums* sums = nullptr)
{
    std::string magic;
    for (const ArchiveEntry& entry : entries) {
        if (!isPlacementEntryName(entry.name) || entry.size < kBinaryPlacementMagic.size()) {
            continue;
        }
        if (sums != nullptr) {
            readThrough(reader, entry.offset, *sums);
        } else if (!reader.skipTo(entry.offset)) {
            return;
        }
        readBytes(reader, kBinaryPlacementMagic.size(), magic);
        if (sums != nullptr) {
            (magic == kBinaryPlacementMagic ? sums->oldOnly(magic) : sums->both(magic));
        }
        if (magic == kBinaryPlacementMagic && !each(entry, magic)) {
            return;
        }
        if (reader.failure().happened()) {
            return;
        }
    }
}

// Puts the rest of a binary placement entry, after its `magic`, through `walk` into `out`: up to the entry's end.
// With `sums`, the bytes read go to the old checksum.
void walkEntry(LineReader& reader, const ArchiveEntry& entry, const std::string& magic, InstRecordWalk& walk,
               ByteSink& out, ArchiveSums* sums = nullptr);

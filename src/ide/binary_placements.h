// Binary placement files: the header checked against the file's size, and the pass that gives the inst records of
// renumbered objects their new IDs, every other byte kept.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "lines.h"
#include "references.h"

// What a binary placement file begins with.
inline constexpr std::string_view kBinaryPlacementMagic = "bnry";
inline constexpr std::size_t kBinaryHeaderSize = 76;
inline constexpr std::size_t kInstRecordSize = 40;
// Where an inst record holds its object ID and the index of its low-detail partner (-1 for none).
inline constexpr std::size_t kInstIdAt = 0x1C;
inline constexpr std::size_t kInstLodIndexAt = 0x24;

// Where the inst records lie, as the header says.
struct BinaryLayout {
    std::uint32_t instCount = 0;
    std::uint64_t instOffset = 0;
};

// Reads the header (the file's first bytes, at least kBinaryHeaderSize of them unless the file is shorter) of a
// file of `fileSize` bytes: empty with `layout` filled, or why it does not fit the file, as a clause such as "its
// 12 inst records at byte 76 run past its end (200 bytes)". A section's offset is looked at only when it has
// records; each record of the sections the tool leaves alone takes at least one byte.
std::string readBinaryHeader(std::string_view header, std::uint64_t fileSize, BinaryLayout& layout);

// The little-endian int32 at `at` of `bytes` (which holds at least at + 4 bytes), and its writing.
std::int32_t int32At(std::string_view bytes, std::size_t at);
void putInt32(char* at, std::int32_t value);

// What the pass reports: each record it left as it is although it refers to a renumbered object.
class BinaryPlacementReport {
public:
    virtual ~BinaryPlacementReport() = default;
    // `record` counts the inst records from 1; `result` says why (see whyKept).
    virtual void warned(std::uint64_t record, const RewriteResult& result) = 0;
    // A record given its new ID: the ID's four bytes lie at `idAt` from the file's first byte. For a caller that
    // writes the changed bytes alone.
    virtual void updated(std::uint64_t idAt, std::int32_t newId)
    {
        (void)idAt;
        (void)newId;
    }
};

// A binary placement file's bytes, taken in pieces of any size from its first byte on, written to `out` as they
// come, each inst record as onRecord leaves it. The header is read from the first bytes (readBinaryHeader); when it
// does not fit, or the file ends before its records do, finish() says why, and the bytes are still copied.
class InstRecordWalk {
public:
    explicit InstRecordWalk(std::uint64_t fileSize) : fileSize_(fileSize) {}
    virtual ~InstRecordWalk() = default;

    void put(std::string_view bytes, ByteSink& out);
    // Once every byte was put: writes a record the file ended in, and says why the file could not be read as its
    // header says, or nothing.
    std::string finish(ByteSink& out);

protected:
    // Each whole inst record in turn, `number` counting from 1, before it is written: kInstRecordSize bytes that
    // may be changed.
    virtual void onRecord(std::uint64_t number, char* record) = 0;
    // Where the record `number` begins, from the file's first byte.
    std::uint64_t recordAt(std::uint64_t number) const { return layout_.instOffset + (number - 1) * kInstRecordSize; }

private:
    std::uint64_t fileSize_;
    std::uint64_t position_ = 0; // bytes put so far
    std::string header_;         // the header's bytes while it is gathered
    bool headerRead_ = false;
    std::string problem_;
    BinaryLayout layout_;
    std::uint64_t recordsEnd_ = 0; // where the records end, once the header is read
    std::string record_;           // the bytes of the record in hand
    std::uint64_t records_ = 0;
};

// The walk that gives the object ID of an inst record that follows exactly one renumbered object by its ID alone (see
// lookUpById) the object's new ID; every other byte stays.
class BinaryPlacementPass final : public InstRecordWalk {
public:
    BinaryPlacementPass(std::uint64_t fileSize, const RenumberedObjects& objects, BinaryPlacementReport& report)
        : InstRecordWalk(fileSize), objects_(objects), report_(report)
    {
    }

    std::uint64_t updated() const { return updated_; }
    // The records of renumbered IDs left as they are because the IDs outside the run are not known.
    std::uint64_t unknownElsewhere() const { return unknownElsewhere_; }
    bool changed() const { return changed_; }

private:
    void onRecord(std::uint64_t number, char* record) override;

    const RenumberedObjects& objects_;
    BinaryPlacementReport& report_;
    std::uint64_t updated_ = 0;
    std::uint64_t unknownElsewhere_ = 0;
    bool changed_ = false;
};

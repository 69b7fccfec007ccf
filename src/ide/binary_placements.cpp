// The records are reached by position alone: the bytes before, between and after them are copied in the pieces
// they come in; a record split between two pieces is put together first.
#include "binary_placements.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "integer_text.h"

namespace {

// The sections the tool leaves alone, by the places of their count and offset in the header.
struct OtherSection {
    // The places in the header of the section's little-endian record count and of its starting
    // byte; `name` goes into the messages.
    std::size_t countAt;
    std::size_t offsetAt;
    const char* name;
};
// Counts lie four bytes apart from 0x08 and offsets eight bytes apart from 0x24, all inside the
// 76-byte header; these sections are only checked against the file's end, the header and the inst
// records.
constexpr std::array<OtherSection, 5> kOtherSections = {{
    {0x08, 0x24, "second section"},
    {0x0C, 0x2C, "third section"},
    {0x10, 0x34, "fourth section"},
    {0x14, 0x3C, "cars section"},
    {0x18, 0x44, "last section"},
}};

// Little-endian: the loop starts at the last of the four bytes and shifts each earlier one in
// below it, so bytes 01 02 03 04 give 0x04030201; `at + 4` must not pass the end of `bytes`.
std::uint32_t uint32At(std::string_view bytes, std::size_t at)
{
    std::uint32_t value = 0;
    for (std::size_t i = 4; i-- > 0;) {
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    }
    return value;
}

std::string pastEnd(std::uint64_t fileSize) { return "its end (" + std::to_string(fileSize) + " bytes)"; }

// "1 inst record", "2 inst records".
std::string counted(std::int64_t count, const char* what)
{
    return std::to_string(count) + " " + what + (count == 1 ? "" : "s");
}

} // namespace

// The unsigned value taken as signed, so the bytes FF FF FF FF give -1, which is how negative
// counts in the header are seen.
std::int32_t int32At(std::string_view bytes, std::size_t at) { return static_cast<std::int32_t>(uint32At(bytes, at)); }

// The inverse of int32At: the lowest byte is written first, so -1 becomes four 0xFF bytes.
void putInt32(char* at, std::int32_t value)
{
    auto bits = static_cast<std::uint32_t>(value);
    for (std::size_t i = 0; i < 4; ++i, bits >>= 8) {
        at[i] = static_cast<char>(bits & 0xFF);
    }
}

// The checks run in order and the first failure is returned; `layout` is written only when every
// check passes.
std::string readBinaryHeader(std::string_view header, std::uint64_t fileSize, BinaryLayout& layout)
{
    if (header.size() < kBinaryHeaderSize || fileSize < kBinaryHeaderSize) {
        return "it is shorter than its header (" + std::to_string(kBinaryHeaderSize) + " bytes)";
    }
    const std::int32_t instCount = int32At(header, 0x04);
    // Read unsigned into 64 bits, so the sums and products below cannot wrap.
    const std::uint64_t instOffset = uint32At(header, 0x1C);
    if (instCount < 0) {
        return "its header gives " + decimalText(instCount) + " inst records";
    }
    // A count of zero skips the offset checks: with no records, an offset such as 9999 passes.
    if (instCount > 0) {
        const std::string records =
            "its " + counted(instCount, "inst record") + " at byte " + std::to_string(instOffset);
        // A subject of one record takes the verb with "s" ("1 inst record ... runs"), more than
        // one without it.
        const char* const verbEnd = instCount == 1 ? "s" : "";
        if (instOffset < kBinaryHeaderSize) {
            return records + " overlap" + verbEnd + " its header";
        }
        // Dividing the bytes left instead of multiplying the count keeps the test from
        // overflowing, and the first test keeps the subtraction from wrapping; at byte 76 of a
        // 156-byte file, (156 - 76) / 40 = 2 records fit, so a count of 3 fails.
        if (instOffset > fileSize || std::uint64_t(instCount) > (fileSize - instOffset) / kInstRecordSize) {
            return records + " run" + verbEnd + " past " + pastEnd(fileSize);
        }
    }
    // With no inst records this equals instOffset, and the overlap test below is skipped anyway.
    const std::uint64_t instEnd = instOffset + std::uint64_t(instCount) * kInstRecordSize;
    for (const OtherSection& section : kOtherSections) {
        const std::int32_t count = int32At(header, section.countAt);
        const std::uint64_t offset = uint32At(header, section.offsetAt);
        const std::string name = std::string("its ") + section.name;
        if (count < 0) {
            return "its header gives " + decimalText(count) + " records in " + name;
        }
        if (count == 0) {
            continue;
        }
        const std::string records = name + " (" + counted(count, "record") + " at byte " + std::to_string(offset) + ")";
        if (offset < kBinaryHeaderSize) {
            return records + " overlaps its header";
        }
        // Records here have no known size, so only one byte each is asked for: 200 records at byte
        // 116 of a 212-byte file leave 96 bytes and fail.
        if (offset > fileSize || std::uint64_t(count) > fileSize - offset) {
            return records + " runs past " + pastEnd(fileSize);
        }
        // Each of its records takes a byte at least: a section that starts among the inst records overlaps them.
        if (instCount > 0 && offset < instEnd && offset + std::uint64_t(count) > instOffset) {
            return records + " overlaps its inst records";
        }
    }
    layout = {static_cast<std::uint32_t>(instCount), instOffset};
    return {};
}

// Each pass of the loop takes what one state allows: header bytes, bytes outside the records, a
// run of whole records, or part of a record being gathered.
void InstRecordWalk::put(std::string_view bytes, ByteSink& out)
{
    while (!bytes.empty()) {
        if (!headerRead_) {
            // Header bytes are written as they arrive, before the header can be read.
            const std::size_t take = std::min(bytes.size(), kBinaryHeaderSize - header_.size());
            header_.append(bytes.substr(0, take));
            out.putBytes(bytes.substr(0, take));
            position_ += take;
            bytes.remove_prefix(take);
            if (header_.size() == kBinaryHeaderSize) {
                headerRead_ = true;
                // The layout is set only where the header fits: else no byte is a record's.
                problem_ = readBinaryHeader(header_, fileSize_, layout_);
                // With one record at byte 76, this is 116. When the header is refused, the layout
                // stays {0, 0} and this is 0.
                recordsEnd_ = layout_.instOffset + static_cast<std::uint64_t>(layout_.instCount) * kInstRecordSize;
            }
            continue;
        }
        // Bytes before instOffset or at or past recordsEnd_ are copied unchanged.
        if (position_ < layout_.instOffset || position_ >= recordsEnd_) {
            // Up to the records, or the rest of the file.
            const std::uint64_t upTo = position_ < layout_.instOffset ? layout_.instOffset - position_ : bytes.size();
            const std::size_t take = static_cast<std::size_t>(std::min<std::uint64_t>(bytes.size(), upTo));
            out.putBytes(bytes.substr(0, take));
            position_ += take;
            bytes.remove_prefix(take);
            continue;
        }
        // Only at a record's start: while part of a record is held, the next bytes must complete
        // it first.
        if (record_.empty() && bytes.size() >= kInstRecordSize) {
            // Whole records where the piece holds them: a run of them copied, updated and written at once.
            constexpr std::size_t kRun = 100;
            // The bytes are copied because `bytes` cannot be written, while onRecord may change a
            // record.
            char run[kRun * kInstRecordSize];
            // At least one record, because record_ is empty only at a record boundary inside the
            // records; a 2048-byte piece at byte 76 with 49 records left gives min(51, 49, 100) =
            // 49.
            const std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(
                {bytes.size() / kInstRecordSize, (recordsEnd_ - position_) / kInstRecordSize, kRun}));
            std::memcpy(run, bytes.data(), count * kInstRecordSize);
            for (std::size_t i = 0; i < count; ++i) {
                onRecord(++records_, run + i * kInstRecordSize);
            }
            out.putBytes({run, count * kInstRecordSize}, {});
            position_ += count * kInstRecordSize;
            bytes.remove_prefix(count * kInstRecordSize);
            continue;
        }
        // A record gathered from pieces never takes more than the bytes it lacks, so it cannot run
        // past recordsEnd_.
        const std::size_t take = std::min(bytes.size(), kInstRecordSize - record_.size());
        record_.append(bytes.substr(0, take));
        position_ += take;
        bytes.remove_prefix(take);
        // The record is handed to onRecord and written only once all 40 of its bytes are held.
        if (record_.size() == kInstRecordSize) {
            onRecord(++records_, record_.data());
            out.putBytes(record_);
            record_.clear();
        }
    }
}

// A record whose ID maps directly to a new ID is rewritten in place; any other record goes through
// lookUpById, only to be counted or reported.
void BinaryPlacementPass::onRecord(std::uint64_t number, char* record)
{
    const std::int32_t oldId = int32At({record, kInstRecordSize}, kInstIdAt);
    // Most records follow their objects: the full lookup is made for those that don't.
    if (const std::optional<std::int32_t> newId = objects_.newIdByIdAlone(oldId)) {
        if (*newId == oldId) {
            return; // its object keeps its ID: nothing to count
        }
        putInt32(record + kInstIdAt, *newId);
        changed_ = changed_ || *newId != oldId;
        ++updated_;
        // Record 1 at byte 76 has its ID at 76 + 0x1C = 104.
        report_.updated(recordAt(number) + kInstIdAt, *newId);
        return;
    }
    const RewriteResult result = lookUpById(oldId, objects_);
    // IDs whose status outside the run is unknown are only counted; other warnings go to the
    // report with the record's number; any other outcome leaves the record silently.
    if (result.outcome == LineRewrite::ElsewhereUnknown) {
        ++unknownElsewhere_;
    } else if (isWarning(result.outcome)) {
        report_.warned(number, result);
    }
}

std::string InstRecordWalk::finish(ByteSink& out)
{
    // Bytes of an unfinished record are written unchanged, so the output always matches the input:
    // with 155 of 156 bytes, record 2's 39 bytes go out here.
    out.putBytes(record_);
    record_.clear();
    if (!problem_.empty()) {
        return problem_;
    }
    if (!headerRead_) {
        BinaryLayout none;
        // The header was never completed, so it is checked against the bytes actually received,
        // which yields the "shorter than its header" clause.
        return readBinaryHeader(header_, position_, none);
    }
    // With 155 of 156 bytes only one of two records was whole, giving "it ended after 155 bytes,
    // before its 2 inst records".
    if (records_ < layout_.instCount) {
        return "it ended after " + std::to_string(position_) + " bytes, before its " +
               std::to_string(layout_.instCount) + " inst records";
    }
    return {};
}

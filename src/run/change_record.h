// The change record of one renumbered line in the tool log, written per line and so laid straight into the
// log's write buffer: its fixed parts copied as a whole, the texts of the line and the IDs in place.
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

#include "ide/integer_text.h"
#include "ide/renumber.h"
#include "run/byte_copy.h"
#include "run/line_writer.h"

namespace change_record {

// A fixed part of a change record, its line ends made at compile time in the form the platform writes.
template <std::size_t N> struct FixedText {
    char bytes[N] = {};
    std::size_t size = 0;
    constexpr std::string_view view() const { return {bytes, size}; }
};

// `text` with each "\n" written as `eol`; room for it doubled, the most a line end can grow.
template <std::size_t N> constexpr FixedText<2 * N> withLineEnd(const char (&text)[N], std::string_view eol)
{
    FixedText<2 * N> result;
    for (std::size_t i = 0; i + 1 < N; ++i) {
        if (text[i] == '\n') {
            for (const char ch : eol) {
                result.bytes[result.size++] = ch;
            }
        } else {
            result.bytes[result.size++] = text[i];
        }
    }
    return result;
}

// The fixed parts of a change record. A record starts with an empty line and its heading; each label
// follows the line end of the line before.
template <bool Crlf> struct ChangeRecordTexts {
    static constexpr std::string_view eol = Crlf ? "\r\n" : "\n";
    static constexpr auto opening =
        withLineEnd("\n__________________IDE__________________\nFound Obj ID            --> ", eol);
    static constexpr auto restLabel = withLineEnd("\nFound Extention         --> ", eol);
    static constexpr auto beforeLabel = withLineEnd("\nFull Line (UnModified)  --> ", eol);
    static constexpr auto nextLabel = withLineEnd("\nNew Obj ID for Obj      --> ", eol);
    static constexpr auto afterLabel = withLineEnd("\nFull Line (Modified)    --> ", eol);
    // The record's last line, and the empty line that ends it.
    static constexpr auto closing = withLineEnd("\n_______________________________________\n\n", eol);
};

// The one layout of a change record, laid into a sink: the line texts are the ID's decimal text and the
// rest of the line, before and after renumbering. The sink takes fixed texts, the IDs' decimal texts, each of which
// starts a storage of kMaxDecimalLength characters that may all be copied, the rest of the line, and the rest of the
// line again.
template <class Texts, class Sink>
void layChangeRecord(Sink& sink, std::string_view foundId, std::string_view restOfLine, std::string_view nextId)
{
    sink.fixed(Texts::opening);
    sink.decimal(foundId);
    sink.fixed(Texts::restLabel);
    sink.rest(restOfLine);
    sink.fixed(Texts::beforeLabel);
    sink.decimal(foundId);
    sink.restAgain(restOfLine);
    sink.fixed(Texts::nextLabel);
    sink.decimal(nextId);
    sink.fixed(Texts::afterLabel);
    sink.decimal(nextId);
    sink.restAgain(restOfLine);
    sink.fixed(Texts::closing);
}

// Adds up the size of a record.
struct SizeSink {
    std::size_t size = 0;
    template <std::size_t N> void fixed(const FixedText<N>& part) { size += part.size; }
    void decimal(std::string_view part) { size += part.size(); }
    void rest(std::string_view part) { size += part.size(); }
    void restAgain(std::string_view part) { size += part.size(); }
};

// The most bytes a copy in the record's room may read or write past a text: the room holds that many more.
inline constexpr std::size_t kRecordSlack = 64;

// Fills a record into the room SizeSink asked for and kRecordSlack bytes more. Every fixed part and every ID is a
// copy of a size known when compiling; so is the rest of the line when it comes again and is no longer than the
// slack: it is copied from where the record holds it already, by a fixed 64 bytes, which reads only the room and
// writes past the text only what comes next.
struct BufferSink {
    char* out;
    const char* restInRoom = nullptr;
    template <std::size_t N> void fixed(const FixedText<N>& part)
    {
        std::memcpy(out, part.bytes, part.size);
        out += part.size;
    }
    void decimal(std::string_view part)
    {
        static_assert(kMaxDecimalLength <= kRecordSlack);
        std::memcpy(out, part.data(), kMaxDecimalLength);
        out += part.size();
    }
    void rest(std::string_view part)
    {
        restInRoom = out;
        out = copyBytes(out, part.data(), part.size());
    }
    void restAgain(std::string_view part)
    {
        if (part.size() <= kRecordSlack) {
            // The two overlap past the text's end when it is short.
            static_assert(kRecordSlack == kBlockMoveSize);
            moveBlock(out, restInRoom);
            out += part.size();
        } else {
            out = copyBytes(out, part.data(), part.size());
        }
    }
};

// Writes a record piece by piece: for a record larger than the write buffer.
struct StreamSink {
    LineWriter& file;
    template <std::size_t N> void fixed(const FixedText<N>& part) { file.write(part.view()); }
    void decimal(std::string_view part) { file.write(part); }
    void rest(std::string_view part) { file.write(part); }
    void restAgain(std::string_view part) { file.write(part); }
};

// Lays the record into the room the stream gives, or writes it piece by piece when it is larger than that.
template <class Texts>
void writeTo(LineWriter& file, std::string_view foundId, std::string_view restOfLine, std::string_view nextId)
{
    SizeSink size;
    layChangeRecord<Texts>(size, foundId, restOfLine, nextId);
    if (char* room = file.reserve(size.size + kRecordSlack)) {
        BufferSink buffer{room};
        layChangeRecord<Texts>(buffer, foundId, restOfLine, nextId);
        file.commit(size.size);
    } else {
        StreamSink stream{file};
        layChangeRecord<Texts>(stream, foundId, restOfLine, nextId);
    }
    file.flushUnlessHeld();
}

} // namespace change_record

// Writes the change record of `change` to `log`, with the log's line ends.
inline void writeChangeRecord(LineWriter& log, const ObjectChange& change)
{
    using change_record::ChangeRecordTexts;
    // The line's own text of its ID where it has one, so that no ID is formatted. Its text is copied by a storage's
    // length: from a line shorter than that, the ID is copied out first.
    std::string_view foundId = change.foundText;
    char digits[kMaxDecimalLength];
    if (foundId.empty()) {
        foundId = {digits, static_cast<std::size_t>(writeDecimal(digits, change.foundId) - digits)};
    } else if (foundId.size() + change.restOfLine.size() < kMaxDecimalLength) {
        std::memcpy(digits, foundId.data(), foundId.size());
        foundId = {digits, foundId.size()};
    }
    if (log.lineEnd().size() == 2) { // "\r\n"
        change_record::writeTo<ChangeRecordTexts<true>>(log, foundId, change.restOfLine, change.nextText);
    } else {
        change_record::writeTo<ChangeRecordTexts<false>>(log, foundId, change.restOfLine, change.nextText);
    }
}

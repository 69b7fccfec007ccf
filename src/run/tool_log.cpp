// The texts are kept byte for byte as users' earlier logs hold them.
// A change record is laid out once and written straight into the log's buffer.
#include "run/tool_log.h"

#include <cstring>
#include <ctime>

#include "ide/integer_text.h"
#include "run/byte_copy.h"
#include "run/support_address.h"

namespace {

constexpr std::size_t kBannerWidth = 122;

std::string repeated(char ch, std::size_t count) { return std::string(count, ch); }

// A fixed part of a change record, its line ends made at compile time in the form the platform writes.
template <std::size_t N> struct FixedText {
    char bytes[N] = {};
    std::size_t size = 0;
    constexpr std::string_view view() const { return {bytes, size}; }
};

// `text` with each "\n" written as `eol`; room for it doubled, the most a line end can grow.
template <std::size_t N> constexpr FixedText<2 * N> withLineEnd(const char (&text)[N], std::string_view eol)
{
    FixedText<2 * N> out;
    for (std::size_t i = 0; i + 1 < N; ++i) {
        if (text[i] == '\n') {
            for (const char ch : eol) {
                out.bytes[out.size++] = ch;
            }
        } else {
            out.bytes[out.size++] = text[i];
        }
    }
    return out;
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
// rest of the line, before and after renumbering; the text before is `unmodified` when that holds it in one piece.
// The sink takes fixed texts and texts.
template <class Texts, class Sink>
void layChangeRecord(Sink& sink, std::string_view foundId, std::string_view restOfLine, std::string_view unmodified,
                     std::string_view nextId)
{
    sink.fixed(Texts::opening);
    sink.text(foundId);
    sink.fixed(Texts::restLabel);
    sink.text(restOfLine);
    sink.fixed(Texts::beforeLabel);
    if (unmodified.empty()) {
        sink.text(foundId);
        sink.text(restOfLine);
    } else {
        sink.text(unmodified);
    }
    sink.fixed(Texts::nextLabel);
    sink.text(nextId);
    sink.fixed(Texts::afterLabel);
    sink.text(nextId);
    sink.text(restOfLine);
    sink.fixed(Texts::closing);
}

// Adds up the size of a record.
struct SizeSink {
    std::size_t size = 0;
    template <std::size_t N> void fixed(const FixedText<N>& part) { size += part.size; }
    void text(std::string_view part) { size += part.size(); }
};

// Fills a record into the room SizeSink asked for; every fixed part is a copy of a size known when compiling.
struct BufferSink {
    char* out;
    template <std::size_t N> void fixed(const FixedText<N>& part)
    {
        std::memcpy(out, part.bytes, part.size);
        out += part.size;
    }
    void text(std::string_view part) { out = copyBytes(out, part.data(), part.size()); }
};

// Writes a record piece by piece: for a record larger than the write buffer.
struct StreamSink {
    FileStream& file;
    template <std::size_t N> void fixed(const FixedText<N>& part) { file.write(part.view()); }
    void text(std::string_view part) { file.write(part); }
};

template <class Texts>
void writeChangeRecordTo(FileStream& file, std::string_view foundId, std::string_view restOfLine,
                         std::string_view unmodified, std::string_view nextId)
{
    SizeSink size;
    layChangeRecord<Texts>(size, foundId, restOfLine, unmodified, nextId);
    if (char* room = file.reserve(size.size)) {
        BufferSink buffer{room};
        layChangeRecord<Texts>(buffer, foundId, restOfLine, unmodified, nextId);
        file.commit(size.size);
    } else {
        StreamSink stream{file};
        layChangeRecord<Texts>(stream, foundId, restOfLine, unmodified, nextId);
    }
    file.flushUnlessHeld();
}

} // namespace

std::string timestampNow()
{
    const std::time_t now = std::time(nullptr);
    const std::tm* local = now == static_cast<std::time_t>(-1) ? nullptr : std::localtime(&now);
    char buffer[80];
    if (local == nullptr || std::strftime(buffer, sizeof buffer, "%Y-%m-%d.%X", local) == 0) {
        return "(local time unavailable)";
    }
    return buffer;
}

void ToolLog::openedRecord(std::string_view name)
{
    file_.write("Sucessfully opened ");
    file_.writeLine(name);
}

void ToolLog::missingRecord(std::string_view name)
{
    file_.write(name);
    file_.writeLine(" file does not exist.Creating it.");
}

void ToolLog::createdRecord(std::string_view name)
{
    file_.write("-->Sucessfully created ");
    file_.writeLine(name);
    file_.endLine();
}

void ToolLog::notCreatedRecord(std::string_view name)
{
    file_.write("-->Unable to create ");
    file_.writeLine(name);
    file_.endLine();
}

void ToolLog::writeLogHeader(std::string_view timestamp)
{
    file_.write(repeated('=', 52));
    file_.write(timestamp);
    file_.writeLine(repeated('=', 51));

    file_.writeLine(repeated('=', kBannerWidth));
    file_.writeLine("=" + repeated(' ', 37) + "IPL Kvoren Script Public Built v2.0 by Dorel-Vastik" +
                    repeated(' ', 32) + "=");
    std::string contact = "=" + repeated(' ', 38) + "For support contact here ";
    contact += supportAddress;
    if (contact.size() < kBannerWidth - 1) {
        contact += repeated(' ', kBannerWidth - 1 - contact.size());
    }
    file_.writeLine(contact + "=");
    file_.writeLine(repeated('=', kBannerWidth));
    file_.endLine();
    file_.writeLine(repeated('-', 12) + "Halvorine" + repeated('-', 12));
}

void ToolLog::inputErrorRecord(std::string_view inputName)
{
    file_.write("***Error ");
    file_.write(inputName);
    file_.writeLine(" file does not exist***");
}

void ToolLog::writeChangeLogHeading(std::string_view inputName)
{
    file_.endLine();
    file_.write(repeated('-', 50));
    file_.write("Objects ID Change Logs(");
    file_.write(inputName);
    file_.write(")");
    file_.writeLine(repeated('-', 50));
}

void ToolLog::writeChangeRecord(const ObjectChange& change)
{
    // The line's own text of its ID where it has one, so that the line before renumbering is copied whole.
    std::string_view foundId = change.foundText;
    std::string_view unmodified;
    char digits[kMaxDecimalLength];
    if (foundId.empty()) {
        foundId = {digits, static_cast<std::size_t>(writeDecimal(digits, change.foundId) - digits)};
    } else {
        unmodified = {foundId.data(), foundId.size() + change.restOfLine.size()};
    }
    if (file_.lineEnd().size() == 2) { // "\r\n"
        writeChangeRecordTo<ChangeRecordTexts<true>>(file_, foundId, change.restOfLine, unmodified, change.nextText);
    } else {
        writeChangeRecordTo<ChangeRecordTexts<false>>(file_, foundId, change.restOfLine, unmodified, change.nextText);
    }
}

void ToolLog::skippedLineRecord(std::string_view line)
{
    file_.write(kSkippedLineLabel);
    file_.writeLine(line);
    file_.endLine();
}

void ToolLog::effectReferenceRecord(std::int32_t oldId, std::int32_t newId)
{
    file_.write("2dfx reference ");
    file_.write(Decimal(oldId).text());
    file_.write(" --> ");
    file_.writeLine(Decimal(newId).text());
}

void ToolLog::placementsRecord(std::string_view line) { file_.writeLine(line); }

void ToolLog::failureRecord(std::string_view message) { file_.writeLine(message); }

void ToolLog::totalsBlock(std::int32_t totalChanged)
{
    file_.endLine();
    file_.writeLine(repeated('-', 33));
    file_.write("Total Changed Object IDs          --> ");
    file_.writeLine(Decimal(totalChanged).text());
    file_.writeLine(repeated('-', 33));
    file_.endLine();
    file_.writeLine("----------Finishing Up----------");
    file_.writeLine("Closed Processed.ide");
}

void ToolLog::closedIntermediateRecord() { file_.writeLine("Closed IDE_Process.txt"); }

void ToolLog::deleteResultRecord(bool deleted)
{
    file_.writeLine(deleted ? "IDE_Process.txt file successfully deleted" : "Error deleting file IDE_Process.txt");
}

void ToolLog::closingLines()
{
    file_.writeLine("Closed IDE_Kvoren.log");
    file_.writeLine(repeated('-', 33));
    file_.writeLine("log ended.");
}

// The tool's line reader: the lines of a file (or of memory, for tests) read through one buffer, as views of it
// where they lie whole in it; a run of lines can be copied to a LineWriter or handed out without a call per line.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "ide/lines.h"
#include "run/line_writer.h"
#include "run/newline_scan.h"
#include "run/opened_file.h"

// How a read line ends: any "\r\n" or "\n" (files from any platform), or exactly the line end this
// platform writes (files the tool wrote itself, so that a carriage return inside a line survives); or Kept: the
// line is read with its "\n" and any "\r" before it, as bytes to be copied as they are (a last line may have none).
enum class LineEnds {
    AnyPlatform,
    ThisPlatform,
    Kept
};

// The longest line the tool reads, in bytes before its line end (LF, or CR LF: the CR does not count); a longer one
// means the file is not an item definition file.
inline constexpr std::size_t kMaxLineLength = std::size_t{16} << 20;

// A stream that is only read. Opened for update, as the input is, it still writes nothing: its file is left as it
// was. The first failure of a read is kept as its failure.
class LineReader final : public OpenedFile, public LineSource {
public:
    LineReader() = default;
    ~LineReader() override;

    // Opens an existing file for reading only, for files the tool reads and never writes.
    bool openForReading(const std::string& name) { return openFile(name, Access::Reading); }
    // Opens a stream over memory: reads deliver `content`; its line end is "\n".
    void openInMemory(std::string content = {});
    // Closes the file; a failure of a read stays in failed() and failure(). Closing a stream that is not open
    // marks it failed.
    void close();
    void abandon() override;

    void setLineEnds(LineEnds ends) { lineEnds_ = ends; }
    // What a file with a line longer than kMaxLineLength is not, as its failure says: "an item definition file"
    // unless set otherwise.
    void setKindOfFile(const char* kind) { kindOfFile_ = kind; }
    // Reads the next line without its line end; false (and failed) when no character is left, when the line
    // is longer than kMaxLineLength, or when the system can't read (these two with a failure text).
    bool readLine(std::string& line);
    // Reads the next line as readLine does, as a view that stays valid until the stream is next read or
    // closed: a view of the read buffer when the line lies whole in it, else of a line buffer of the stream.
    bool readLineView(std::string_view& line)
    {
        if (open_ && !failed_ && readPos_ < readEnd_) {
            // A line that lies whole in the read buffer is never too long: the buffer is shorter than that.
            const std::size_t newline = nextNewline(readPos_);
            if (newline < readEnd_) {
                const char* start = readBuf_.get() + readPos_;
                const std::size_t length = newline - readPos_;
                readPos_ = newline + 1;
                if (lineEnds_ == LineEnds::Kept) {
                    line = {start, length + 1};
                } else {
                    line = {start, length > 0 && start[length - 1] == '\r' && stripsCr() ? length - 1 : length};
                }
                return true;
            }
        }
        return readLineAroundBuffer(line);
    }
    bool nextLine(std::string_view& line) override { return readLineView(line); }
    // Reads the stream to its end as nextLine does and writes each line that `keep` (a test of a line) accepts to
    // `sink` as its putLine does. A run of kept lines whose line ends are already the sink's is copied as it lies in
    // the read buffer, in one piece, and written out only when the sink's buffer is full. Not for LineEnds::Kept.
    template <class Keep> void copyLinesTo(LineWriter& sink, Keep keep)
    {
        std::string_view line;
        for (;;) {
            copyBufferedLinesTo(sink, keep);
            // The line that goes on past the read buffer, and the next fill of the buffer.
            if (!readLineView(line)) {
                return;
            }
            if (keep(line)) {
                sink.putLine(line);
            }
        }
    }
    // Reads the stream to its end as nextLine does and calls each(line) for every line. The lines that lie whole
    // in the read buffer are found without a call per line. `each` must not use this stream.
    template <class Each> void forEachLine(Each each)
    {
        const bool kept = lineEnds_ == LineEnds::Kept;
        const bool strips = stripsCr();
        std::string_view line;
        for (;;) {
            eachBufferedLine(
                [&](const char* start, const char* newline) { each(lineBefore(start, newline, kept, strips)); });
            // The line that goes on past the read buffer, and the next fill of the buffer.
            if (!readLineView(line)) {
                return;
            }
            each(line);
        }
    }
    // True when the data not yet read starts with `bytes`; reads nothing away.
    bool nextBytesAre(std::string_view bytes);
    // Reads the next bytes, as many as come up to `most`, whatever lines they hold, as a view valid until the stream
    // is next read or closed; false (failed only when the system can't read) when none is left.
    bool nextBytes(std::string_view& bytes, std::size_t most = SIZE_MAX);
    // Moves on to the byte `at` of the file, at or past what was read so far, without reading what lies between;
    // false with the stream failed when the system can't.
    bool skipTo(std::uint64_t at);
    // The file's size now, asked of the system (the bytes read so far and those left); false with the stream failed
    // when it can't be told.
    bool sizeOfFile(std::uint64_t& size);

private:
    void onOpened() override;
    void startReading();
    bool fillReadBuffer();
    // True when a read line loses a "\r" before its "\n".
    bool stripsCr() const;
    // copyLinesTo over the whole lines that lie in the read buffer.
    template <class Keep> void copyBufferedLinesTo(LineWriter& sink, Keep& keep)
    {
        if (!open_ || failed_ || lineEnds_ == LineEnds::Kept) {
            return;
        }
        const char* run = readBuf_.get() + readPos_; // the kept lines not yet written, as they lie in the buffer
        const std::size_t sinkLineEnd = sink.lineEnd().size();
        const bool strips = stripsCr();
        eachBufferedLine([&](const char* start, const char* newline) {
            const std::string_view line = lineBefore(start, newline, false, strips);
            const char* const after = newline + 1;
            // A line stays in the run when it is kept and ends as the sink ends its lines.
            const bool kept = keep(line);
            if (!kept || static_cast<std::size_t>(after - start) != line.size() + sinkLineEnd) {
                putRun(sink, run, start);
                if (kept) {
                    sink.putLine(line);
                }
                run = after;
            }
        });
        putRun(sink, run, readBuf_.get() + readPos_);
    }
    // The line from `start` to the "\n" at `newline`, as a read gives it: with its line end when `kept`, else
    // without, and without a "\r" before the "\n" when `strips`.
    static std::string_view lineBefore(const char* start, const char* newline, bool kept, bool strips)
    {
        auto length = static_cast<std::size_t>(newline - start);
        if (kept) {
            return {start, length + 1};
        }
        if (strips && length > 0 && start[length - 1] == '\r') {
            --length;
        }
        return {start, length};
    }
    // Calls each(start, newline) for every whole line of the read buffer from readPos_ on, `newline` pointing at
    // its "\n", and moves readPos_ past them; the buffer's line ends are taken 64 at a time, in a register.
    // `each` must not use this stream.
    template <class Each> void eachBufferedLine(Each&& each)
    {
        if (!open_ || failed_ || readPos_ >= readEnd_) {
            return;
        }
        const char* const buffer = readBuf_.get();
        std::size_t start = readPos_;
        std::size_t base = start & ~(kNewlineBlock - 1);
        std::uint64_t bits = newlineBits(buffer + base) & (~std::uint64_t{0} << (start - base));
        for (;;) {
            if (bits == 0) {
                base += kNewlineBlock;
                if (base >= readEnd_) {
                    break;
                }
                bits = newlineBits(buffer + base);
                continue;
            }
            const std::size_t at = base + static_cast<std::size_t>(std::countr_zero(bits));
            // Bytes past readEnd_ are left from an earlier read.
            if (at >= readEnd_) {
                break;
            }
            bits &= bits - 1;
            each(buffer + start, buffer + at);
            start = at + 1;
        }
        readPos_ = start;
    }
    static void putRun(LineWriter& sink, const char* start, const char* end)
    {
        if (start != end) {
            sink.write(std::string_view(start, static_cast<std::size_t>(end - start)));
        }
    }
    // Where the first "\n" at or after `from` (less than readEnd_) lies in the read buffer, or readEnd_ when no
    // "\n" follows; a block never reaches past the buffer, whose size is a multiple of a block's.
    std::size_t nextNewline(std::size_t from) const
    {
        std::size_t base = from & ~(kNewlineBlock - 1);
        std::uint64_t bits = newlineBits(readBuf_.get() + base) & (~std::uint64_t{0} << (from - base));
        while (bits == 0) {
            base += kNewlineBlock;
            if (base >= readEnd_) {
                return readEnd_;
            }
            bits = newlineBits(readBuf_.get() + base);
        }
        const std::size_t at = base + static_cast<std::size_t>(std::countr_zero(bits));
        // Bytes past readEnd_ are left from an earlier read.
        return at < readEnd_ ? at : readEnd_;
    }
    // A line that goes on past what was read so far, or a read that has to fail.
    bool readLineAroundBuffer(std::string_view& line);
    // Fails the stream for a line longer than kMaxLineLength; false.
    bool tooLong();

    LineEnds lineEnds_ = LineEnds::AnyPlatform;
    const char* kindOfFile_ = "an item definition file";
    std::unique_ptr<char[]> readBuf_; // kBufferSize bytes once first filled
    std::size_t readPos_ = 0;
    std::size_t readEnd_ = 0;
    bool readEof_ = false;
    std::uint64_t filled_ = 0; // the bytes read from the file so far, where its position is
    std::string longLine_;     // a line readLineView put together from more than one read
};

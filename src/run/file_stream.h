// A buffered text-file stream with the failure rules the tool relies on, backed by a file or by memory.
// Lines are written with the platform's line end; a stream that was written is cut at its end when closed.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "ide/lines.h"
#include "os/os.h"
#include "run/byte_copy.h"
#include "run/failure.h"
#include "run/file_replacement.h"
#include "run/newline_scan.h"

// How a read line ends: any "\r\n" or "\n" (files from any platform), or exactly the line end this
// platform writes (files the tool wrote itself, so that a carriage return inside a line survives); or Kept: the
// line is read with its "\n" and any "\r" before it, as bytes to be copied as they are (a last line may have none).
enum class LineEnds {
    AnyPlatform,
    ThisPlatform,
    Kept
};

// Which files a stream agrees to open. A file that breaks the rule is closed again at once, unread and unwritten.
enum class OpenRule {
    AnyFile,     // devices too (used by measurements that write to the null device)
    RegularFile, // no folder, device, pipe or socket; opening never waits
    WorkingFile, // a regular file with one name, reached without following a symbolic link
};

// The longest line the tool reads; a longer one means the file is not an item definition file.
inline constexpr std::size_t kMaxLineLength = std::size_t{16} << 20;

class FileStream final : public LineSource, public LineSink, public ByteSink {
public:
    FileStream() = default;
    ~FileStream() override;
    FileStream(const FileStream&) = delete;
    FileStream& operator=(const FileStream&) = delete;

    // Opens an existing file for reading and writing at its first byte; truncates nothing.
    bool openForUpdate(const std::string& name);
    // Opens an existing file for reading only, for files the tool reads and never writes.
    bool openForReading(const std::string& name);
    // Opens a file for writing, creating it when missing; an existing file keeps its bytes until written. A file
    // it creates can be read too, so that a reader whose file went missing finds a new, empty one.
    bool openWithCreate(const std::string& name);
    // Opens a stream over memory: reads deliver `content`, writes collect in memory(); its line end is "\n".
    void openInMemory(std::string content = {});

    bool isOpen() const { return open_; }
    bool failed() const { return failed_; }
    // True when the last open made the file.
    bool created() const { return created_; }
    // What the system refused, as "write NAME: reason" (or read, open, replace); empty when nothing was refused.
    // A stream only marked failed (the end of its data, a closed stream) has no failure text.
    std::string failure() const { return failure_.text(); }
    // The system's reason alone, as in failure().
    const std::string& failureReason() const { return failure_.reason; }

    void setOpenRule(OpenRule rule) { openRule_ = rule; }
    // A stream set to append starts writing at the end of the file it opens.
    void setAppends(bool appends) { appends_ = appends; }

    // From now on the writes go to a new file beside this one, which takes its place in one step when the
    // stream is closed; until then the file keeps its bytes. Call it before anything is written. When the folder
    // takes no new files, the stream writes in place (FolderRefuses); when the new file can't be made for any
    // other reason, the stream is failed with the system's reason and the file keeps its bytes (Failed).
    FileReplacement::Begun replaceOnClose();
    // After a close that replaced the file: the warning that it could not keep its group; empty otherwise.
    const std::string& groupWarning() const { return groupWarning_; }
    // Flushes and closes; a stream that was written is cut at the end of what was written, or, replacing its
    // file, puts the new content in the file's place. A failure is kept in failed() and failure().
    void close();
    // Closes without finishing: new content waiting to replace the file is dropped, and the file stays as it was.
    void abandon();
    // For a stream replacing its file: flushes and closes both files, and hands over the replacement, whole and not
    // yet in the file's place, for the caller to commit (or drop) later; nothing of the stream's is kept. Null, with
    // the failure kept as close() keeps it, when the new content is not whole; a stream that replaces nothing is
    // closed as close() closes it, and null returned.
    std::unique_ptr<FileReplacement> closeKeepingReplacement();
    // Drops the file's whole content; later writes start at its first byte.
    void discardContent();

    void setLineEnds(LineEnds ends) { lineEnds_ = ends; }
    // What a file with a line longer than kMaxLineLength is not, as its failure says: "an item definition file"
    // unless set otherwise.
    void setKindOfFile(const char* kind) { kindOfFile_ = kind; }
    // The line end endLine writes: "\r\n" or "\n" for a file, as the platform has it; "\n" in memory.
    std::string_view lineEnd() const { return lineEnd_; }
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
                const char* start = readBuf_.data() + readPos_;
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
    template <class Keep> void copyLinesTo(FileStream& sink, Keep keep)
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

    // Appends both parts as they are, without a line end (for lines read with LineEnds::Kept).
    void putBytes(std::string_view head, std::string_view tail = {}) override
    {
        write(head);
        write(tail);
    }

    // Appends the text to the write buffer; a closed or failed stream writes nothing.
    void write(std::string_view text)
    {
        if (!text.empty() && fits(text.size())) {
            std::memcpy(writeBuf_.get() + writeUsed_, text.data(), text.size());
            commit(text.size());
            return;
        }
        writeAroundBuffer(text);
    }
    // The most bytes a write may add to the buffer: a margin past a whole block is always there, so that a
    // line or a record that crosses the end of a block still goes into the buffer in one piece.
    static constexpr std::size_t kWriteMargin = std::size_t{1} << 12;
    // Room for `size` bytes at the end of the write buffer, for a caller that fills them in place and then
    // calls commit() with the number it filled (at most `size`); flushes first when they don't fit. Null when
    // the stream is closed or failed, or when `size` is more than the buffer holds: write() takes such a text.
    char* reserve(std::size_t size)
    {
        if (size != 0 && fits(size)) {
            return writeBuf_.get() + writeUsed_;
        }
        return reserveAroundBuffer(size);
    }
    // Adds the first `size` bytes of the room reserve() gave to what the stream has written. The file is written
    // in whole blocks of the buffer's size, each ending where the file reaches a multiple of that size, as soon
    // as the buffer holds one.
    void commit(std::size_t size)
    {
        writeUsed_ += size;
        written_ = true;
        if (writeUsed_ >= writeBlockEnd_) {
            writeBlocks();
        }
    }
    // The line end, then a flush unless flushes are held.
    void endLine()
    {
        // One or two bytes: copied by hand, as a call to copy them costs more than the copy.
        if (fits(kMaxLineEnd)) {
            endLineAt(writeBuf_.get() + writeUsed_);
            commit(lineEnd_.size());
        } else {
            writeAroundBuffer(lineEnd_);
        }
        if (!held_) {
            flush();
        }
    }
    void writeLine(std::string_view text)
    {
        write(text);
        endLine();
    }
    // Both parts as one line, laid into the write buffer in one piece where they fit.
    void putLine(std::string_view head, std::string_view tail = {}) override
    {
        char* room = reserve(head.size() + tail.size() + kMaxLineEnd);
        if (room == nullptr) {
            putLineAroundBuffer(head, tail);
            return;
        }
        char* const afterHead = copyBytes(room, head.data(), head.size());
        commit(static_cast<std::size_t>(endLineAt(copyBytes(afterHead, tail.data(), tail.size())) - room));
        flushUnlessHeld();
    }
    // The longest line end a stream writes, and writing it at `at` in room reserved for it (kMaxLineEnd bytes,
    // all of which may be written); returns its end.
    static constexpr std::size_t kMaxLineEnd = 2;
    char* endLineAt(char* at) const
    {
        std::memcpy(at, lineEndBytes_, kMaxLineEnd);
        return at + lineEnd_.size();
    }
    void flush();
    // A flush unless flushes are held: for a caller that laid whole lines into reserved room.
    void flushUnlessHeld()
    {
        if (!held_) {
            flush();
        }
    }

    // While held, line ends do not flush; the buffer is written when full or when released.
    void holdFlushes() { held_ = true; }
    void releaseFlushes()
    {
        held_ = false;
        flush();
    }

    // What was written to a memory stream so far (flushed part only).
    const std::string& memory() const { return memoryOut_; }

private:
    bool openFile(const std::string& name, bool create);
    bool readOnlyOpen_ = false; // the next openFile of an existing file reads only
    void resetBuffers(std::size_t writeCapacity);
    // A write that does not fit the buffer's room, or to a stream that is closed or failed.
    void writeAroundBuffer(std::string_view text);
    // A line that does not fit the buffer's room, or to a stream that is closed or failed.
    void putLineAroundBuffer(std::string_view head, std::string_view tail);
    // A reservation that does not fit the buffer's room, or to a stream that is closed or failed.
    char* reserveAroundBuffer(std::size_t size);
    std::size_t writeRoom() const { return writeCapacity_ + kWriteMargin - writeUsed_; }
    // True when `size` more bytes go into the write buffer of a stream that takes writes: one test for the
    // quick ways of writing, which a closed or failed stream never takes.
    bool fits(std::size_t size) const { return writeUsed_ + size <= writeLimit_; }
    // To be called whenever open_, failed_ or writeCapacity_ changes.
    void refreshWriteLimit() { writeLimit_ = open_ && !failed_ ? writeCapacity_ + kWriteMargin : 0; }
    // Writes the whole blocks the buffer holds and keeps the rest.
    void writeBlocks();
    // Where the block the file's next write falls in ends, counted in the buffer.
    void findBlockEnd();
    bool fillReadBuffer();
    // True when a read line loses a "\r" before its "\n".
    bool stripsCr() const;
    // copyLinesTo over the whole lines that lie in the read buffer.
    template <class Keep> void copyBufferedLinesTo(FileStream& sink, Keep& keep)
    {
        if (!open_ || failed_ || lineEnds_ == LineEnds::Kept) {
            return;
        }
        const char* run = readBuf_.data() + readPos_; // the kept lines not yet written, as they lie in the buffer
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
        putRun(sink, run, readBuf_.data() + readPos_);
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
        const char* const buffer = readBuf_.data();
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
    static void putRun(FileStream& sink, const char* start, const char* end)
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
        std::uint64_t bits = newlineBits(readBuf_.data() + base) & (~std::uint64_t{0} << (from - base));
        while (bits == 0) {
            base += kNewlineBlock;
            if (base >= readEnd_) {
                return readEnd_;
            }
            bits = newlineBits(readBuf_.data() + base);
        }
        const std::size_t at = base + static_cast<std::size_t>(std::countr_zero(bits));
        // Bytes past readEnd_ are left from an earlier read.
        return at < readEnd_ ? at : readEnd_;
    }
    // A line that goes on past what was read so far, or a read that has to fail.
    bool readLineAroundBuffer(std::string_view& line);
    void writeOut(const char* data, std::size_t size);
    // Marks the stream failed with the system's reason for the operation `verb` ("read", "write", ...).
    void fail(const char* verb, const std::string& reason);

    std::unique_ptr<os::File> file_;
    bool open_ = false;
    bool failed_ = false;
    bool held_ = false;
    bool written_ = false;
    bool appends_ = false;
    bool created_ = false;
    OpenRule openRule_ = OpenRule::RegularFile;
    LineEnds lineEnds_ = LineEnds::AnyPlatform;
    const char* kindOfFile_ = "an item definition file";
    long long writePos_ = 0;
    Failure failure_; // its file is the name the stream was opened with

    // While replacing its file: the file itself, and the new content that takes its place.
    std::unique_ptr<os::File> ownFile_;
    std::unique_ptr<FileReplacement> replacement_;
    std::string groupWarning_;

    std::string readBuf_;
    std::size_t readPos_ = 0;
    std::size_t readEnd_ = 0;
    bool readEof_ = false;
    std::string longLine_; // a line readLineView put together from more than one read

    std::string_view lineEnd_ = "\n";
    char lineEndBytes_[kMaxLineEnd] = {'\n', 0}; // the line end's bytes, for a copy of a fixed size
    std::unique_ptr<char[]> writeBuf_;           // made when the stream opens, writeCapacity_ and kWriteMargin bytes
    std::size_t writeCapacity_ = 0;
    std::size_t writeUsed_ = 0;
    std::size_t writeLimit_ = 0;    // writeCapacity_ and kWriteMargin while the stream takes writes, else 0
    std::size_t writeBlockEnd_ = 0; // at most writeCapacity_; the buffer holds less while the stream writes
    std::string memoryOut_;         // what a memory stream was given
};

// Holds a stream's flushes for the length of a pass and writes its buffer at the pass's end.
class FlushHold {
public:
    explicit FlushHold(FileStream& stream) : stream_(stream) { stream_.holdFlushes(); }
    ~FlushHold() { stream_.releaseFlushes(); }
    FlushHold(const FlushHold&) = delete;
    FlushHold& operator=(const FlushHold&) = delete;

private:
    FileStream& stream_;
};

// Deletes a file by name; true when it is gone.
bool deleteFile(const std::string& name);

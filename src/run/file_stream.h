// A buffered text-file stream with the failure rules the tool relies on, backed by a file or by memory.
// Lines are written with the platform's line end; a stream that was written is cut at its end when closed.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "ide/lines.h"
#include "os/os.h"
#include "run/failure.h"
#include "run/file_replacement.h"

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
    // Drops the file's whole content; later writes start at its first byte.
    void discardContent();

    void setLineEnds(LineEnds ends) { lineEnds_ = ends; }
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
            const char* start = readBuf_.data() + readPos_;
            const auto* newline = static_cast<const char*>(std::memchr(start, '\n', readEnd_ - readPos_));
            if (newline != nullptr && static_cast<std::size_t>(newline - start) <= kMaxLineLength) {
                const auto length = static_cast<std::size_t>(newline - start);
                readPos_ += length + 1;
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
        if (open_ && !failed_ && !text.empty() && text.size() <= writeCapacity_ - writeUsed_) {
            std::memcpy(writeBuf_.get() + writeUsed_, text.data(), text.size());
            writeUsed_ += text.size();
            written_ = true;
            return;
        }
        writeAroundBuffer(text);
    }
    // Room for `size` bytes at the end of the write buffer, for a caller that fills them in place and then
    // calls commit() with the number it filled (at most `size`); flushes first when they don't fit. Null when
    // the stream is closed or failed, or when `size` is more than the buffer holds: write() takes such a text.
    char* reserve(std::size_t size)
    {
        if (open_ && !failed_ && size <= writeCapacity_ - writeUsed_) {
            return writeBuf_.get() + writeUsed_;
        }
        return reserveAroundBuffer(size);
    }
    // Adds the first `size` bytes of the room reserve() gave to what the stream has written.
    void commit(std::size_t size)
    {
        writeUsed_ += size;
        written_ = true;
    }
    // The line end, then a flush unless flushes are held.
    void endLine()
    {
        // One or two bytes: copied by hand, as a call to copy them costs more than the copy.
        if (open_ && !failed_ && lineEnd_.size() <= writeCapacity_ - writeUsed_) {
            for (const char ch : lineEnd_) {
                writeBuf_[writeUsed_++] = ch;
            }
            written_ = true;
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
        const std::size_t size = head.size() + tail.size();
        if (char* room = reserve(size)) {
            // An empty part may have no bytes to point at, which memcpy must not be given.
            if (!head.empty()) {
                std::memcpy(room, head.data(), head.size());
            }
            if (!tail.empty()) {
                std::memcpy(room + head.size(), tail.data(), tail.size());
            }
            commit(size);
        } else {
            write(head);
            write(tail);
        }
        endLine();
    }
    void flush();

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
    // A reservation that does not fit the buffer's room, or to a stream that is closed or failed.
    char* reserveAroundBuffer(std::size_t size);
    bool fillReadBuffer();
    // True when a read line loses a "\r" before its "\n".
    bool stripsCr() const;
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
    std::unique_ptr<char[]> writeBuf_; // made when the stream opens
    std::size_t writeCapacity_ = 0;
    std::size_t writeUsed_ = 0;
    std::string memoryOut_; // what a memory stream was given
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

// The tool's line writer: lines and bytes laid into one buffer and written out in whole blocks, to a file (or to
// memory, for tests), which it cuts at the end of what was written or replaces in one step when it is closed.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "ide/lines.h"
#include "run/byte_copy.h"
#include "run/file_replacement.h"
#include "run/opened_file.h"

// A stream that is only written, with the platform's line end. The first thing the system refused is kept as its
// failure, and a failed or closed stream writes nothing.
class LineWriter final : public OpenedFile, public LineSink, public ByteSink {
public:
    LineWriter() = default;
    ~LineWriter() override;

    // Opens a stream over memory: writes collect in memory(); its line end is "\n".
    void openInMemory();
    // A stream set to append starts writing at the end of the file it opens.
    void setAppends(bool appends) { appends_ = appends; }
    // For a stream set to append: drops what it wrote since it was opened, written out or not, and closes; the
    // file is cut back to the size it had then. A failure is kept as close() keeps it.
    void closeCutBack();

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
    void abandon() override;
    // For a stream replacing its file: flushes and closes both files, and hands over the replacement, whole and not
    // yet in the file's place, for the caller to commit (or drop) later; nothing of the stream's is kept. Null, with
    // the failure kept as close() keeps it, when the new content is not whole; a stream that replaces nothing is
    // closed as close() closes it, and null returned. With `durable`, the new content is on the disk first.
    std::unique_ptr<FileReplacement> closeKeepingReplacement(bool durable = false);
    // Drops the file's whole content; later writes start at its first byte.
    void discardContent();
    // For a stream replacing its file, before anything is written: the new content starts as the old one, sharing
    // its blocks where the file system can (`way` says whether it did); later changes are written at their places
    // with writeAt. False with the stream failed when the system refuses.
    bool startAsTheOldContent(os::CloneWay& way);
    // The same with the content of the file open on `fd` (at its first byte), which the caller keeps.
    bool startAsCopyOf(int fd, os::CloneWay& way);
    // Writes `bytes` at `at` of the file, past the write buffer (which must hold nothing); false with the stream
    // failed when the system refuses.
    bool writeAt(std::uint64_t at, std::string_view bytes);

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
    void onOpened() override;
    void onFailed() override { refreshWriteLimit(); }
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
    void writeOut(const char* data, std::size_t size);

    bool held_ = false;
    bool written_ = false;
    bool appends_ = false;
    long long writePos_ = 0;
    long long openedAt_ = 0; // where a stream that appends started

    // While replacing its file: the file itself, and the new content that takes its place.
    std::unique_ptr<os::File> ownFile_;
    std::unique_ptr<FileReplacement> replacement_;
    std::string groupWarning_;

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
    explicit FlushHold(LineWriter& stream) : stream_(stream) { stream_.holdFlushes(); }
    ~FlushHold() { stream_.releaseFlushes(); }
    FlushHold(const FlushHold&) = delete;
    FlushHold& operator=(const FlushHold&) = delete;

private:
    LineWriter& stream_;
};

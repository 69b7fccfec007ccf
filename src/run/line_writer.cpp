// Files are opened in binary mode and the platform's line end is written by hand, so positions are exact.
// A file is cut at the end of what was written only when it is closed, so that it can be read up to then.
#include "run/line_writer.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

// File streams write through a large buffer; memory streams, used by tests, through a small one.
constexpr std::size_t kBufferSize = std::size_t{1} << 18;
constexpr std::size_t kMemoryBufferSize = std::size_t{1} << 12;

} // namespace

LineWriter::~LineWriter()
{
    if (open_) {
        abandon();
    }
}

void LineWriter::onOpened()
{
    groupWarning_.clear();
    resetBuffers(kBufferSize);
    if (appends_) {
        writePos_ = file_->seekToEnd();
        if (writePos_ < 0) {
            writePos_ = 0;
            fail("write", os::reasonFor(os::lastError()));
        }
        openedAt_ = writePos_;
        findBlockEnd();
    }
}

void LineWriter::closeCutBack()
{
    if (open_ && appends_ && !replacement_) {
        writeUsed_ = 0;
        refreshWriteLimit();
        writePos_ = openedAt_;
        written_ = true;
    }
    close();
}

void LineWriter::openInMemory()
{
    memoryOut_.clear();
    startInMemory(os::memoryFile({}, &memoryOut_));
    resetBuffers(kMemoryBufferSize);
}

void LineWriter::resetBuffers(std::size_t writeCapacity)
{
    std::memcpy(lineEndBytes_, lineEnd_.data(), lineEnd_.size());
    written_ = false;
    writePos_ = 0;
    writeUsed_ = 0;
    if (writeCapacity_ != writeCapacity) {
        // Not filled in: a stream that is opened and never written never touches its pages.
        writeBuf_ = std::make_unique_for_overwrite<char[]>(writeCapacity + kWriteMargin);
        writeCapacity_ = writeCapacity;
    }
    refreshWriteLimit();
    findBlockEnd();
}

FileReplacement::Begun LineWriter::replaceOnClose()
{
    if (!open_ || file_->descriptor() < 0 || failed_ || written_ || replacement_) {
        return FileReplacement::Begun::Failed;
    }
    if (!place_.found()) {
        os::Failure found;
        if (os::findPlace(failure_.file, refusesLinksOfOthers_, place_, found) != os::Found::Yes) {
            fail("write", found.happened() ? found.reason : "it is " + std::string(kLinkOfAnotherUser));
            return FileReplacement::Begun::Failed;
        }
    }
    auto replacement = std::make_unique<FileReplacement>();
    const FileReplacement::Begun begun = replacement->begin(place_, failure_.file, file_->descriptor());
    if (begun == FileReplacement::Begun::Failed) {
        fail("write", replacement->failure().reason);
    }
    if (begun != FileReplacement::Begun::Yes) {
        return begun;
    }
    ownFile_ = std::move(file_);
    file_ = os::systemFile(replacement->takeDescriptor());
    writePos_ = 0;
    findBlockEnd();
    replacement_ = std::move(replacement);
    return begun;
}

void LineWriter::close()
{
    if (!open_) {
        failed_ = true;
        refreshWriteLimit();
        return;
    }
    flush();
    bool ok = !failed_;
    if (replacement_) {
        if (ok && created_) {
            // The file this stream made and left empty is of no use to anyone: the new content takes a free name.
            replacement_->removeOwnEmptyFile(ownFile_->descriptor());
        }
        // The file's own descriptor goes first: a file that is open can't be replaced on every system.
        (void)ownFile_->close();
        ownFile_.reset();
        const bool closed = file_->close();
        const int closeError = os::lastError();
        if (!ok) {
            replacement_->abandon();
        } else if (!closed) {
            replacement_->abandon();
            fail("write", os::reasonFor(closeError));
            ok = false;
        } else if (!replacement_->commit()) {
            fail("replace", replacement_->failure().reason);
            ok = false;
        } else {
            groupWarning_ = replacement_->groupWarning();
        }
        replacement_.reset();
    } else {
        // Whatever the file held beyond the new text is old content: it goes now, not earlier,
        // so that a file being rewritten in place can still be read up to this point.
        if (written_ && ok && !file_->cutAt(writePos_)) {
            fail("write", os::reasonFor(os::lastError()));
            ok = false;
        }
        if (!file_->close() && written_) {
            fail("write", os::reasonFor(os::lastError()));
            ok = false;
        }
    }
    file_.reset();
    open_ = false;
    held_ = false;
    failed_ = !ok;
    refreshWriteLimit();
}

bool LineWriter::startAsTheOldContent(os::CloneWay& way)
{
    return ownFile_ && startAsCopyOf(ownFile_->descriptor(), way);
}

bool LineWriter::startAsCopyOf(int fd, os::CloneWay& way)
{
    if (!open_ || failed_ || written_ || !replacement_) {
        return false;
    }
    os::Failure copy;
    if (!os::cloneContent(fd, file_->descriptor(), way, copy)) {
        fail("write", copy.reason);
        return false;
    }
    return true;
}

bool LineWriter::writeAt(std::uint64_t at, std::string_view bytes)
{
    if (!open_ || failed_ || writeUsed_ != 0) {
        return false;
    }
    if (!os::writeAt(file_->descriptor(), static_cast<long long>(at), bytes)) {
        fail("write", os::reasonFor(os::lastError()));
        return false;
    }
    return true;
}

std::unique_ptr<FileReplacement> LineWriter::closeKeepingReplacement(bool durable)
{
    if (!open_ || !replacement_) {
        close();
        return nullptr;
    }
    flush();
    if (durable && !failed_ && !os::syncFile(file_->descriptor())) {
        fail("write", os::reasonFor(os::lastError()));
    }
    bool ok = !failed_;
    // The file's own descriptor goes first: a file that is open can't be replaced on every system.
    (void)ownFile_->close();
    ownFile_.reset();
    const bool closed = file_->close();
    const int closeError = os::lastError();
    std::unique_ptr<FileReplacement> replacement = std::move(replacement_);
    if (ok && !closed) {
        fail("write", os::reasonFor(closeError));
        ok = false;
    }
    if (!ok) {
        replacement->abandon();
        replacement.reset();
    }
    file_.reset();
    open_ = false;
    held_ = false;
    failed_ = !ok;
    refreshWriteLimit();
    return replacement;
}

void LineWriter::abandon()
{
    if (!replacement_) {
        if (open_) {
            close();
        }
        return;
    }
    writeUsed_ = 0;
    (void)ownFile_->close();
    ownFile_.reset();
    (void)file_->close();
    file_.reset();
    replacement_->abandon();
    replacement_.reset();
    open_ = false;
    held_ = false;
    refreshWriteLimit();
}

void LineWriter::discardContent()
{
    if (!open_ || failed_) {
        return;
    }
    // A file this open made, not written since, is empty and at its first byte already. Cutting it anyway would
    // mark it, on some file systems, to be written out to the disk when it is closed, in the tool's own time and
    // not in the system's.
    if (created_ && !written_) {
        return;
    }
    writeUsed_ = 0;
    writePos_ = 0;
    findBlockEnd();
    if (!file_->cutAt(0) || !file_->seekTo(0)) {
        fail("write", os::reasonFor(os::lastError()));
    }
}

void LineWriter::writeAroundBuffer(std::string_view text)
{
    if (!open_ || failed_) {
        return;
    }
    written_ = true;
    // Through the buffer, which writes each block as it fills.
    while (!text.empty() && !failed_) {
        const std::size_t part = std::min(text.size(), writeRoom());
        std::memcpy(writeBuf_.get() + writeUsed_, text.data(), part);
        text.remove_prefix(part);
        commit(part);
    }
}

void LineWriter::writeBlocks()
{
    std::size_t start = 0;
    while (writeUsed_ - start >= writeBlockEnd_) {
        writeOut(writeBuf_.get() + start, writeBlockEnd_);
        start += writeBlockEnd_;
        writeBlockEnd_ = writeCapacity_;
    }
    writeUsed_ -= start;
    std::memmove(writeBuf_.get(), writeBuf_.get() + start, writeUsed_);
    findBlockEnd();
}

void LineWriter::findBlockEnd()
{
    const auto capacity = static_cast<long long>(writeCapacity_);
    writeBlockEnd_ = static_cast<std::size_t>(capacity - writePos_ % capacity);
}

void LineWriter::putLineAroundBuffer(std::string_view head, std::string_view tail)
{
    write(head);
    write(tail);
    endLine();
}

char* LineWriter::reserveAroundBuffer(std::size_t size)
{
    if (!open_ || failed_ || size > writeCapacity_ + kWriteMargin) {
        return nullptr;
    }
    flush();
    return failed_ ? nullptr : writeBuf_.get();
}

void LineWriter::flush()
{
    if (!open_ || writeUsed_ == 0) {
        return;
    }
    writeOut(writeBuf_.get(), writeUsed_);
    writeUsed_ = 0;
    findBlockEnd();
}

void LineWriter::writeOut(const char* data, std::size_t size)
{
    if (failed_) {
        return;
    }
    while (size > 0) {
        const long long done = file_->writeSome(data, size);
        if (done <= 0) {
            fail("write", os::reasonFor(done < 0 ? os::lastError() : ENOSPC));
            return;
        }
        data += done;
        size -= static_cast<std::size_t>(done);
        writePos_ += done;
    }
}

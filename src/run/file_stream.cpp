// Files are opened in binary mode and the platform's line end is written by hand, so positions are exact.
// A file is cut at the end of what was written only when it is closed, so that it can be read up to then.
#include "run/file_stream.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

// File streams write through a large buffer; memory streams, used by tests, through a small one.
constexpr std::size_t kBufferSize = std::size_t{1} << 18;
constexpr std::size_t kMemoryBufferSize = std::size_t{1} << 12;
static_assert(kBufferSize % kNewlineBlock == 0 && kBufferSize < kMaxLineLength);

os::OpenOptions optionsFor(OpenRule rule)
{
    return {.followLinks = rule != OpenRule::WorkingFile, .mayWait = rule == OpenRule::AnyFile};
}

} // namespace

FileStream::~FileStream()
{
    if (open_) {
        abandon();
    }
}

bool FileStream::openForUpdate(const std::string& name) { return openFile(name, false); }

bool FileStream::openForReading(const std::string& name)
{
    readOnlyOpen_ = true;
    const bool opened = openFile(name, false);
    readOnlyOpen_ = false;
    return opened;
}

bool FileStream::openWithCreate(const std::string& name) { return openFile(name, true); }

bool FileStream::openFile(const std::string& name, bool create)
{
    if (open_) {
        failed_ = true;
        refreshWriteLimit();
        return false;
    }
    failure_ = {};
    failure_.file = name;
    groupWarning_.clear();
    created_ = false;
    const os::OpenOptions options = optionsFor(openRule_);
    int fd = -1;
    if (create) {
        // A new file is made only where nothing is, open for reading and writing; a file that is there is
        // opened as it is, so that its bytes stay until new ones are written.
        fd = os::openFile(name, os::OpenFor::New, options);
        created_ = fd >= 0;
        if (fd < 0 && os::lastError() == EEXIST) {
            fd = os::openFile(name, os::OpenFor::WritingAsItIs, options);
        }
    } else {
        fd = os::openFile(name, readOnlyOpen_ ? os::OpenFor::Reading : os::OpenFor::Update, options);
    }
    if (fd < 0) {
        const int error = os::lastError();
        const bool link = error != 0 && error == os::linkRefusedError() && openRule_ == OpenRule::WorkingFile;
        fail("open", link ? "it is a symbolic link, which the tool does not follow" : os::reasonFor(error));
        return false;
    }
    if (openRule_ != OpenRule::AnyFile) {
        const os::FileKind kind = os::kindOf(fd);
        const char* refusal = !kind.regular ? "it is not a regular file"
                              : openRule_ == OpenRule::WorkingFile && !kind.oneName
                                  ? "it has a second name (a hard link), which the tool does not write through"
                                  : nullptr;
        if (refusal != nullptr) {
            (void)os::closeFile(fd);
            fail("open", refusal);
            return false;
        }
    }
    file_ = os::systemFile(fd);
    resetBuffers(kBufferSize);
    if (appends_) {
        writePos_ = file_->seekToEnd();
        if (writePos_ < 0) {
            writePos_ = 0;
            fail("write", os::reasonFor(os::lastError()));
        }
        findBlockEnd();
    }
    return true;
}

void FileStream::openInMemory(std::string content)
{
    failure_ = {};
    created_ = false;
    memoryOut_.clear();
    file_ = os::memoryFile(std::move(content), &memoryOut_);
    resetBuffers(kMemoryBufferSize);
}

void FileStream::resetBuffers(std::size_t writeCapacity)
{
    lineEnd_ = file_->lineEnd();
    std::memcpy(lineEndBytes_, lineEnd_.data(), lineEnd_.size());
    open_ = true;
    failed_ = false;
    written_ = false;
    writePos_ = 0;
    readPos_ = 0;
    readEnd_ = 0;
    readEof_ = false;
    writeUsed_ = 0;
    if (writeCapacity_ != writeCapacity) {
        // Not filled in: a stream that is only read never touches its pages.
        writeBuf_ = std::make_unique_for_overwrite<char[]>(writeCapacity + kWriteMargin);
        writeCapacity_ = writeCapacity;
    }
    refreshWriteLimit();
    findBlockEnd();
}

void FileStream::fail(const char* verb, const std::string& reason)
{
    failed_ = true;
    refreshWriteLimit();
    if (!failure_.happened()) {
        failure_.verb = verb;
        failure_.reason = reason;
    }
}

FileReplacement::Begun FileStream::replaceOnClose()
{
    if (!open_ || file_->descriptor() < 0 || failed_ || written_ || replacement_) {
        return FileReplacement::Begun::Failed;
    }
    auto replacement = std::make_unique<FileReplacement>();
    const FileReplacement::Begun begun = replacement->begin(failure_.file, file_->descriptor());
    if (begun == FileReplacement::Begun::Failed) {
        fail("write", replacement->reason());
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

void FileStream::close()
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
            fail("replace", replacement_->reason());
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
    longLine_ = std::string(); // a long line's memory is given back with the file
}

std::unique_ptr<FileReplacement> FileStream::closeKeepingReplacement()
{
    if (!open_ || !replacement_) {
        close();
        return nullptr;
    }
    flush();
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
    longLine_ = std::string();
    return replacement;
}

void FileStream::abandon()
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

void FileStream::discardContent()
{
    if (!open_ || failed_) {
        return;
    }
    // A file this open made, neither read nor written since, is empty and at its first byte already. Cutting it
    // anyway would mark it, on some file systems, to be written out to the disk when it is closed, in the tool's
    // own time and not in the system's.
    if (created_ && !written_ && readEnd_ == 0 && !readEof_) {
        return;
    }
    writeUsed_ = 0;
    writePos_ = 0;
    findBlockEnd();
    if (!file_->cutAt(0) || !file_->seekTo(0)) {
        fail("write", os::reasonFor(os::lastError()));
    }
}

bool FileStream::fillReadBuffer()
{
    if (readEof_) {
        return false;
    }
    if (readBuf_.size() != kBufferSize) {
        readBuf_.resize(kBufferSize);
    }
    const long long got = file_->readSome(readBuf_.data(), kBufferSize);
    if (got <= 0) {
        if (got < 0) {
            fail("read", os::reasonFor(os::lastError()));
        }
        readEof_ = true;
        return false;
    }
    readPos_ = 0;
    readEnd_ = static_cast<std::size_t>(got);
    return true;
}

bool FileStream::nextBytesAre(std::string_view bytes)
{
    if (!open_ || failed_ || (readPos_ == readEnd_ && !fillReadBuffer())) {
        return false;
    }
    return std::string_view(readBuf_).substr(readPos_, readEnd_ - readPos_).starts_with(bytes);
}

bool FileStream::stripsCr() const
{
    // A memory stream stands for a platform whose line end is "\n".
    return lineEnds_ == LineEnds::AnyPlatform || (lineEnds_ == LineEnds::ThisPlatform && lineEnd_ == "\r\n");
}

bool FileStream::readLineAroundBuffer(std::string_view& line)
{
    if (!readLine(longLine_)) {
        return false;
    }
    line = longLine_;
    return true;
}

bool FileStream::readLine(std::string& line)
{
    if (!open_ || failed_) {
        failed_ = true;
        refreshWriteLimit();
        return false;
    }
    line.clear();
    bool any = false;
    for (;;) {
        if (readPos_ == readEnd_ && !fillReadBuffer()) {
            break;
        }
        const char* start = readBuf_.data() + readPos_;
        const std::size_t avail = readEnd_ - readPos_;
        const auto* newline = static_cast<const char*>(std::memchr(start, '\n', avail));
        const std::size_t length = newline != nullptr ? static_cast<std::size_t>(newline - start) : avail;
        if (length > kMaxLineLength - line.size()) {
            fail("read", std::string("a line is longer than 16 MiB, so it is not ") + kindOfFile_);
            return false;
        }
        if (newline != nullptr) {
            line.append(start, lineEnds_ == LineEnds::Kept ? length + 1 : length);
            readPos_ += length + 1;
            if (stripsCr() && !line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            return true;
        }
        line.append(start, avail);
        readPos_ = readEnd_;
        any = true;
    }
    if (!any || failed_) {
        failed_ = true;
        refreshWriteLimit();
        return false;
    }
    return true;
}

void FileStream::writeAroundBuffer(std::string_view text)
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

void FileStream::writeBlocks()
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

void FileStream::findBlockEnd()
{
    const auto capacity = static_cast<long long>(writeCapacity_);
    writeBlockEnd_ = static_cast<std::size_t>(capacity - writePos_ % capacity);
}

void FileStream::putLineAroundBuffer(std::string_view head, std::string_view tail)
{
    write(head);
    write(tail);
    endLine();
}

char* FileStream::reserveAroundBuffer(std::size_t size)
{
    if (!open_ || failed_ || size > writeCapacity_ + kWriteMargin) {
        return nullptr;
    }
    flush();
    return failed_ ? nullptr : writeBuf_.get();
}

void FileStream::flush()
{
    if (!open_ || writeUsed_ == 0) {
        return;
    }
    writeOut(writeBuf_.get(), writeUsed_);
    writeUsed_ = 0;
    findBlockEnd();
}

void FileStream::writeOut(const char* data, std::size_t size)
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

bool deleteFile(const std::string& name) { return os::removeFile(name); }

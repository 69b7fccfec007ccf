// A buffered text-file stream with the failure rules the tool relies on, backed by a file or by memory.
// Files are opened in binary mode and the platform's line end is written by hand, so positions are exact.
#include "run/file_stream.h"

#include <cstdio>
#include <cstring>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

// File streams write through a large buffer; memory streams, used by tests, through a small one.
constexpr std::size_t kBufferSize = std::size_t{1} << 18;
constexpr std::size_t kMemoryBufferSize = std::size_t{1} << 12;

#ifdef _WIN32
constexpr std::string_view kLineEnd = "\r\n";
constexpr bool kPlatformEndsWithCr = true;

int openUpdate(const char* name) { return _open(name, _O_RDWR | _O_BINARY); }
int openCreate(const char* name)
{
    return _open(name, _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY, _S_IREAD | _S_IWRITE);
}
long long readSome(int fd, char* data, std::size_t size) { return _read(fd, data, static_cast<unsigned>(size)); }
long long writeSome(int fd, const char* data, std::size_t size)
{
    constexpr std::size_t kMaxChunk = std::size_t{1} << 30;
    return _write(fd, data, static_cast<unsigned>(size < kMaxChunk ? size : kMaxChunk));
}
long long seekEnd(int fd) { return _lseeki64(fd, 0, SEEK_END); }
bool rewindTo(int fd, long long pos) { return _lseeki64(fd, pos, SEEK_SET) == pos; }
bool cutAt(int fd, long long size) { return _chsize_s(fd, size) == 0; }
bool closeFd(int fd) { return _close(fd) == 0; }
#else
constexpr std::string_view kLineEnd = "\n";
constexpr bool kPlatformEndsWithCr = false;

int openUpdate(const char* name) { return ::open(name, O_RDWR); }
int openCreate(const char* name) { return ::open(name, O_WRONLY | O_CREAT | O_TRUNC, 0666); }
long long readSome(int fd, char* data, std::size_t size) { return ::read(fd, data, size); }
long long writeSome(int fd, const char* data, std::size_t size) { return ::write(fd, data, size); }
long long seekEnd(int fd) { return ::lseek(fd, 0, SEEK_END); }
bool rewindTo(int fd, long long pos) { return ::lseek(fd, pos, SEEK_SET) == pos; }
bool cutAt(int fd, long long size) { return ::ftruncate(fd, size) == 0; }
bool closeFd(int fd) { return ::close(fd) == 0; }
#endif

} // namespace

FileStream::~FileStream()
{
    if (open_) {
        close();
    }
}

bool FileStream::openForUpdate(const std::string& name) { return openFile(name, false); }

bool FileStream::openWithCreate(const std::string& name) { return openFile(name, true); }

bool FileStream::openFile(const std::string& name, bool create)
{
    if (open_) {
        failed_ = true;
        return false;
    }
    const int fd = create ? openCreate(name.c_str()) : openUpdate(name.c_str());
    if (fd < 0) {
        failed_ = true;
        return false;
    }
    fd_ = fd;
    inMemory_ = false;
    lineEnd_ = kLineEnd;
    resetBuffers(kBufferSize);
    if (appends_ && !create) {
        writePos_ = seekEnd(fd_);
        if (writePos_ < 0) {
            writePos_ = 0;
            failed_ = true;
        }
    }
    return true;
}

void FileStream::openInMemory(std::string content)
{
    fd_ = -1;
    inMemory_ = true;
    lineEnd_ = "\n";
    resetBuffers(kMemoryBufferSize);
    memoryIn_ = std::move(content);
    memoryOut_.clear();
}

void FileStream::resetBuffers(std::size_t writeCapacity)
{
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
        writeBuf_ = std::make_unique_for_overwrite<char[]>(writeCapacity);
        writeCapacity_ = writeCapacity;
    }
}

void FileStream::close()
{
    if (!open_) {
        failed_ = true;
        return;
    }
    flush();
    bool ok = !failed_;
    if (!inMemory_) {
        // Whatever the file held beyond the new text is old content: it goes now, not earlier,
        // so that a file being rewritten in place can still be read up to this point.
        if (written_ && !cutAt(fd_, writePos_)) {
            ok = false;
        }
        if (!closeFd(fd_)) {
            ok = false;
        }
    }
    fd_ = -1;
    open_ = false;
    held_ = false;
    failed_ = !ok;
}

void FileStream::discardContent()
{
    if (!open_ || failed_) {
        return;
    }
    writeUsed_ = 0;
    writePos_ = 0;
    if (inMemory_) {
        memoryOut_.clear();
    } else if (!cutAt(fd_, 0) || !rewindTo(fd_, 0)) {
        failed_ = true;
    }
}

bool FileStream::fillReadBuffer()
{
    if (readEof_) {
        return false;
    }
    if (inMemory_) {
        readBuf_ = std::move(memoryIn_);
        memoryIn_.clear();
        readPos_ = 0;
        readEnd_ = readBuf_.size();
        readEof_ = true;
        return readEnd_ > 0;
    }
    if (readBuf_.size() != kBufferSize) {
        readBuf_.resize(kBufferSize);
    }
    const long long got = readSome(fd_, readBuf_.data(), kBufferSize);
    if (got <= 0) {
        // A read error ends the data like the end of the file does.
        readEof_ = true;
        return false;
    }
    readPos_ = 0;
    readEnd_ = static_cast<std::size_t>(got);
    return true;
}

bool FileStream::readLine(std::string& line)
{
    if (!open_ || failed_) {
        failed_ = true;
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
        if (newline != nullptr) {
            const auto length = static_cast<std::size_t>(newline - start);
            line.append(start, length);
            readPos_ += length + 1;
            // A memory stream stands for a platform whose line end is "\n".
            const bool stripCr = lineEnds_ == LineEnds::AnyPlatform || (kPlatformEndsWithCr && !inMemory_);
            if (stripCr && !line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            return true;
        }
        line.append(start, avail);
        readPos_ = readEnd_;
        any = true;
    }
    if (!any) {
        failed_ = true;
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
    if (text.empty()) {
        return;
    }
    if (text.size() > writeCapacity_ - writeUsed_) {
        flush();
        if (text.size() >= writeCapacity_) {
            writeOut(text.data(), text.size());
            return;
        }
    }
    std::memcpy(writeBuf_.get() + writeUsed_, text.data(), text.size());
    writeUsed_ += text.size();
}

void FileStream::flush()
{
    if (!open_ || writeUsed_ == 0) {
        return;
    }
    writeOut(writeBuf_.get(), writeUsed_);
    writeUsed_ = 0;
}

void FileStream::writeOut(const char* data, std::size_t size)
{
    if (failed_) {
        return;
    }
    if (inMemory_) {
        memoryOut_.append(data, size);
        writePos_ += static_cast<long long>(size);
        return;
    }
    while (size > 0) {
        const long long done = writeSome(fd_, data, size);
        if (done <= 0) {
            failed_ = true;
            return;
        }
        data += done;
        size -= static_cast<std::size_t>(done);
        writePos_ += done;
    }
}

bool deleteFile(const std::string& name) { return std::remove(name.c_str()) == 0; }

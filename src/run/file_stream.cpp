// A buffered text-file stream with the failure rules the tool relies on, backed by a file or by memory.
// Files are opened in binary mode and the platform's line end is written by hand, so positions are exact.
#include "run/file_stream.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// File streams write through a large buffer; memory streams, used by tests, through a small one.
constexpr std::size_t kBufferSize = std::size_t{1} << 18;
constexpr std::size_t kMemoryBufferSize = std::size_t{1} << 12;

constexpr const char* kLineTooLong = "a line is longer than 16 MiB, so it is not an item definition file";

#ifdef _WIN32
constexpr std::string_view kLineEnd = "\r\n";
constexpr bool kPlatformEndsWithCr = true;

int openUpdate(const char* name, OpenRule /*rule*/) { return _open(name, _O_RDWR | _O_BINARY); }
int openRead(const char* name, OpenRule /*rule*/) { return _open(name, _O_RDONLY | _O_BINARY); }
int openNew(const char* name, OpenRule /*rule*/)
{
    return _open(name, _O_RDWR | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
}
int openExisting(const char* name, OpenRule /*rule*/) { return _open(name, _O_WRONLY | _O_BINARY); }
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
struct FileKind {
    bool regular;
    bool oneName;
};
// The C library's stat says one link on Windows whatever the file has; the file's own information tells.
DWORD linksOf(HANDLE handle)
{
    BY_HANDLE_FILE_INFORMATION info{};
    return GetFileInformationByHandle(handle, &info) != 0 ? info.nNumberOfLinks : 1;
}
FileKind kindOf(int fd)
{
    struct _stat64 info {};
    if (_fstat64(fd, &info) != 0) {
        return {false, false};
    }
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd)); // NOLINT: the CRT's handle type
    return {(info.st_mode & _S_IFMT) == _S_IFREG, linksOf(handle) <= 1};
}
#else
constexpr std::string_view kLineEnd = "\n";
constexpr bool kPlatformEndsWithCr = false;

// Opening never waits (a pipe without writer, a device) and never takes a terminal as the controlling one.
int flagsFor(OpenRule rule)
{
    const int base = O_CLOEXEC | O_NOCTTY | (rule == OpenRule::AnyFile ? 0 : O_NONBLOCK);
    return rule == OpenRule::WorkingFile ? base | O_NOFOLLOW : base;
}
int openUpdate(const char* name, OpenRule rule) { return ::open(name, O_RDWR | flagsFor(rule)); }
int openRead(const char* name, OpenRule rule) { return ::open(name, O_RDONLY | flagsFor(rule)); }
int openNew(const char* name, OpenRule rule) { return ::open(name, O_RDWR | O_CREAT | O_EXCL | flagsFor(rule), 0666); }
int openExisting(const char* name, OpenRule rule) { return ::open(name, O_WRONLY | flagsFor(rule)); }
long long readSome(int fd, char* data, std::size_t size)
{
    long long got = 0;
    do {
        got = ::read(fd, data, size);
    } while (got < 0 && errno == EINTR);
    return got;
}
long long writeSome(int fd, const char* data, std::size_t size)
{
    long long done = 0;
    do {
        done = ::write(fd, data, size);
    } while (done < 0 && errno == EINTR);
    return done;
}
long long seekEnd(int fd) { return ::lseek(fd, 0, SEEK_END); }
bool rewindTo(int fd, long long pos) { return ::lseek(fd, pos, SEEK_SET) == pos; }
bool cutAt(int fd, long long size) { return ::ftruncate(fd, size) == 0; }
bool closeFd(int fd) { return ::close(fd) == 0; }
struct FileKind {
    bool regular;
    bool oneName;
};
FileKind kindOf(int fd)
{
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        return {false, false};
    }
    return {S_ISREG(info.st_mode), info.st_nlink <= 1};
}
#endif

} // namespace

std::string systemReason(int error) { return std::generic_category().message(error); }

bool hasSecondName(const std::string& name)
{
#ifdef _WIN32
    HANDLE handle = CreateFileA(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return false;
    }
    const DWORD links = linksOf(handle);
    CloseHandle(handle);
    return links > 1;
#else
    struct stat info {};
    return ::lstat(name.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_nlink > 1;
#endif
}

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
        return false;
    }
    failureReason_.clear();
    groupWarning_.clear();
    name_ = name;
    created_ = false;
    int fd = -1;
    if (create) {
        // A new file is made only where nothing is, open for reading and writing; a file that is there is
        // opened as it is, so that its bytes stay until new ones are written.
        fd = openNew(name.c_str(), openRule_);
        created_ = fd >= 0;
        if (fd < 0 && errno == EEXIST) {
            fd = openExisting(name.c_str(), openRule_);
        }
    } else {
        fd = readOnlyOpen_ ? openRead(name.c_str(), openRule_) : openUpdate(name.c_str(), openRule_);
    }
    if (fd < 0) {
        const int error = errno;
#ifdef ELOOP
        fail("open", error == ELOOP && openRule_ == OpenRule::WorkingFile
                         ? "it is a symbolic link, which the tool does not follow"
                         : systemReason(error));
#else
        fail("open", systemReason(error));
#endif
        return false;
    }
    if (openRule_ != OpenRule::AnyFile) {
        const FileKind kind = kindOf(fd);
        const char* refusal = !kind.regular ? "it is not a regular file"
                              : openRule_ == OpenRule::WorkingFile && !kind.oneName
                                  ? "it has a second name (a hard link), which the tool does not write through"
                                  : nullptr;
        if (refusal != nullptr) {
            (void)closeFd(fd);
            fail("open", refusal);
            return false;
        }
    }
    fd_ = fd;
    inMemory_ = false;
    lineEnd_ = kLineEnd;
    resetBuffers(kBufferSize);
    if (appends_) {
        writePos_ = seekEnd(fd_);
        if (writePos_ < 0) {
            writePos_ = 0;
            fail("write", systemReason(errno));
        }
    }
    return true;
}

void FileStream::openInMemory(std::string content)
{
    fd_ = -1;
    inMemory_ = true;
    lineEnd_ = "\n";
    name_.clear();
    failureReason_.clear();
    created_ = false;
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

void FileStream::fail(const char* verb, const std::string& reason)
{
    failed_ = true;
    if (failureReason_.empty()) {
        failureVerb_ = verb;
        failureReason_ = reason;
    }
}

FileReplacement::Begun FileStream::replaceOnClose()
{
    if (!open_ || inMemory_ || failed_ || written_ || replacement_) {
        return FileReplacement::Begun::Failed;
    }
    auto replacement = std::make_unique<FileReplacement>();
    const FileReplacement::Begun begun = replacement->begin(name_, fd_);
    if (begun == FileReplacement::Begun::Failed) {
        fail("write", replacement->reason());
    }
    if (begun != FileReplacement::Begun::Yes) {
        return begun;
    }
    ownFd_ = fd_;
    fd_ = replacement->descriptor();
    writePos_ = 0;
    replacement_ = std::move(replacement);
    return begun;
}

void FileStream::close()
{
    if (!open_) {
        failed_ = true;
        return;
    }
    flush();
    bool ok = !failed_;
    if (replacement_) {
        // The file's own descriptor goes first: a file that is open can't be replaced on every system.
        (void)closeFd(ownFd_);
        ownFd_ = -1;
        const char* verb = "";
        if (!ok) {
            replacement_->abandon();
        } else if (!replacement_->commit(verb)) {
            fail(verb, replacement_->reason());
            ok = false;
        } else {
            groupWarning_ = replacement_->groupWarning();
        }
        replacement_.reset();
    } else if (!inMemory_) {
        // Whatever the file held beyond the new text is old content: it goes now, not earlier,
        // so that a file being rewritten in place can still be read up to this point.
        if (written_ && ok && !cutAt(fd_, writePos_)) {
            fail("write", systemReason(errno));
            ok = false;
        }
        if (!closeFd(fd_) && written_) {
            fail("write", systemReason(errno));
            ok = false;
        }
    }
    fd_ = -1;
    open_ = false;
    held_ = false;
    failed_ = !ok;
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
    (void)closeFd(ownFd_);
    ownFd_ = -1;
    replacement_->abandon();
    replacement_.reset();
    fd_ = -1;
    open_ = false;
    held_ = false;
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
        fail("write", systemReason(errno));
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
        if (got < 0) {
            fail("read", systemReason(errno));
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
        const std::size_t length = newline != nullptr ? static_cast<std::size_t>(newline - start) : avail;
        if (length > kMaxLineLength - line.size()) {
            fail("read", kLineTooLong);
            return false;
        }
        if (newline != nullptr) {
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
    if (!any || failed_) {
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
            fail("write", systemReason(done < 0 ? errno : ENOSPC));
            return;
        }
        data += done;
        size -= static_cast<std::size_t>(done);
        writePos_ += done;
    }
}

bool deleteFile(const std::string& name) { return std::remove(name.c_str()) == 0; }

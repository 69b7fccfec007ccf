// Files as streams see them: the system's, through the descriptor calls of this system's seam, and memory, for
// tests. Only the system's file fails; memory takes whatever is written.
#include <algorithm>
#include <cstring>

#include "os.h"

namespace os {

namespace {

// Owns its descriptor and closes it when destroyed, unless close() has already done so.
class SystemFile final : public File {
public:
    explicit SystemFile(int fd) : fd_(fd) {}
    ~SystemFile() override
    {
        if (fd_ >= 0) {
            (void)closeFile(fd_);
        }
    }
    // Copies are deleted so that one descriptor is never closed twice.
    SystemFile(const SystemFile&) = delete;
    SystemFile& operator=(const SystemFile&) = delete;

    long long readSome(char* data, std::size_t size) override { return os::readSome(fd_, data, size); }
    long long writeSome(const char* data, std::size_t size) override { return os::writeSome(fd_, data, size); }
    long long seekToEnd() override { return os::seekToEnd(fd_); }
    bool seekTo(long long pos) override { return os::seekTo(fd_, pos); }
    bool cutAt(long long size) override { return os::cutAt(fd_, size); }
    bool close() override
    {
        // `fd_` is set to -1 before the close, so the destructor does not close it again, even
        // when this close fails.
        const int fd = fd_;
        fd_ = -1;
        return closeFile(fd);
    }
    int descriptor() const override { return fd_; }
    std::string_view lineEnd() const override { return kLineEnd; }

private:
    int fd_;
};

// Reading and writing are independent here. Reads take bytes from `content_` at `read_`, while
// writes, seeks and cuts act on `*written_` at `pos_`. Writing needs `written_` to be non-null.
class MemoryFile final : public File {
public:
    MemoryFile(std::string content, std::string* written) : content_(std::move(content)), written_(written) {}

    long long readSome(char* data, std::size_t size) override
    {
        // Reads are clamped to what is left. For example, with 5 bytes of content, `read_` at 3
        // and a request for 10, it returns 2; at the end it returns 0.
        const std::size_t count = std::min(size, content_.size() - read_);
        std::memcpy(data, content_.data() + read_, count);
        read_ += count;
        return static_cast<long long>(count);
    }
    long long writeSome(const char* data, std::size_t size) override
    {
        // A write past the end fills the gap with zero bytes. For example, "ab" with `pos_` at 4
        // and a write of "x" gives "ab\0\0x".
        if (written_->size() < pos_ + size) {
            written_->resize(pos_ + size);
        }
        written_->replace(pos_, size, data, size);
        pos_ += size;
        return static_cast<long long>(size);
    }
    long long seekToEnd() override
    {
        // This is the end of what has been written, not of `content_`.
        pos_ = written_->size();
        return static_cast<long long>(pos_);
    }
    bool seekTo(long long pos) override
    {
        pos_ = static_cast<std::size_t>(pos);
        return true;
    }
    bool cutAt(long long size) override
    {
        // Only the written text is resized; `pos_` stays where it is.
        written_->resize(static_cast<std::size_t>(size));
        return true;
    }
    bool close() override { return true; }
    int descriptor() const override { return -1; }
    std::string_view lineEnd() const override { return "\n"; }

private:
    std::string content_;
    std::size_t read_ = 0;
    std::string* written_;
    std::size_t pos_ = 0;
};

} // namespace

// The returned File owns `fd` from here on.
std::unique_ptr<File> systemFile(int fd) { return std::make_unique<SystemFile>(fd); }

std::unique_ptr<File> memoryFile(std::string content, std::string* written)
{
    return std::make_unique<MemoryFile>(std::move(content), written);
}

} // namespace os

// Reads go through one buffer of a fixed size, a multiple of the blocks the line ends are found in; a line that
// goes on past the buffer is put together in a buffer of its own.
#include "run/line_reader.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::size_t kBufferSize = std::size_t{1} << 18;
static_assert(kBufferSize % kNewlineBlock == 0 && kBufferSize < kMaxLineLength);

} // namespace

LineReader::~LineReader()
{
    if (open_) {
        close();
    }
}

void LineReader::openInMemory(std::string content)
{
    startInMemory(os::memoryFile(std::move(content), nullptr));
    startReading();
}

void LineReader::onOpened() { startReading(); }

void LineReader::startReading()
{
    readPos_ = 0;
    readEnd_ = 0;
    readEof_ = false;
    filled_ = 0;
}

void LineReader::close()
{
    if (!open_) {
        markFailed();
        return;
    }
    // Nothing was written, so nothing of a failed close is lost.
    (void)file_->close();
    file_.reset();
    open_ = false;
    longLine_ = std::string(); // a long line's memory is given back with the file
}

void LineReader::abandon()
{
    if (open_) {
        close();
    }
}

bool LineReader::fillReadBuffer()
{
    if (readEof_) {
        return false;
    }
    if (readBuf_ == nullptr) {
        // Not filled with zeros first: a run that reads many small files would spend more on that than on reading.
        readBuf_ = std::make_unique_for_overwrite<char[]>(kBufferSize);
    }
    const long long got = file_->readSome(readBuf_.get(), kBufferSize);
    if (got <= 0) {
        if (got < 0) {
            fail("read", os::reasonFor(os::lastError()));
        }
        readEof_ = true;
        return false;
    }
    readPos_ = 0;
    readEnd_ = static_cast<std::size_t>(got);
    filled_ += readEnd_;
    // The line ends are looked for a block at a time: the bytes of the last block past the read are set, never
    // left as they came.
    const std::size_t blockEnd = (readEnd_ + kNewlineBlock - 1) & ~(kNewlineBlock - 1);
    std::memset(readBuf_.get() + readEnd_, 0, blockEnd - readEnd_);
    return true;
}

bool LineReader::nextBytes(std::string_view& bytes, std::size_t most)
{
    if (most == 0 || !open_ || failed_ || (readPos_ == readEnd_ && !fillReadBuffer())) {
        return false;
    }
    bytes = std::string_view(readBuf_.get() + readPos_, std::min(readEnd_ - readPos_, most));
    readPos_ += bytes.size();
    return true;
}

bool LineReader::skipTo(std::uint64_t at)
{
    if (!open_ || failed_) {
        return false;
    }
    const std::uint64_t bufferStart = filled_ - readEnd_;
    if (at >= bufferStart + readPos_ && at <= filled_) {
        readPos_ = static_cast<std::size_t>(at - bufferStart);
        return true;
    }
    if (!file_->seekTo(static_cast<long long>(at))) {
        fail("read", os::reasonFor(os::lastError()));
        return false;
    }
    readPos_ = 0;
    readEnd_ = 0;
    readEof_ = false;
    filled_ = at;
    return true;
}

bool LineReader::sizeOfFile(std::uint64_t& size)
{
    if (!open_ || failed_) {
        return false;
    }
    const long long end = file_->seekToEnd();
    if (end < 0 || !file_->seekTo(static_cast<long long>(filled_))) {
        fail("read", os::reasonFor(os::lastError()));
        return false;
    }
    size = static_cast<std::uint64_t>(end);
    return true;
}

bool LineReader::nextBytesAre(std::string_view bytes)
{
    if (!open_ || failed_ || (readPos_ == readEnd_ && !fillReadBuffer())) {
        return false;
    }
    return std::string_view(readBuf_.get() + readPos_, readEnd_ - readPos_).starts_with(bytes);
}

bool LineReader::stripsCr() const
{
    // A memory stream stands for a platform whose line end is "\n".
    return lineEnds_ == LineEnds::AnyPlatform || (lineEnds_ == LineEnds::ThisPlatform && lineEnd_ == "\r\n");
}

bool LineReader::readLineAroundBuffer(std::string_view& line)
{
    if (!readLine(longLine_)) {
        return false;
    }
    line = longLine_;
    return true;
}

bool LineReader::readLine(std::string& line)
{
    if (!open_ || failed_) {
        markFailed();
        return false;
    }
    line.clear();
    bool any = false;
    for (;;) {
        if (readPos_ == readEnd_ && !fillReadBuffer()) {
            break;
        }
        const char* start = readBuf_.get() + readPos_;
        const std::size_t avail = readEnd_ - readPos_;
        const auto* newline = static_cast<const char*>(std::memchr(start, '\n', avail));
        const std::size_t length = newline != nullptr ? static_cast<std::size_t>(newline - start) : avail;
        // The bytes before the line end count, a CR of a CR LF not: one that ends the bytes read so far may be one.
        const bool crBefore = newline != nullptr && (length > 0 ? start[length - 1] == '\r' : line.ends_with('\r'));
        if (line.size() + length > kMaxLineLength + (newline == nullptr || crBefore ? 1 : 0)) {
            return tooLong();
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
        markFailed();
        return false;
    }
    return line.size() <= kMaxLineLength || tooLong();
}

bool LineReader::tooLong()
{
    fail("read", std::string("a line is longer than 16 MiB, so it is not ") + kindOfFile_);
    return false;
}

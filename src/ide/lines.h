// What the passes read from and write to: streams of lines without their line ends, which the tool fills with its
// files and tests with memory. MemoryLines reads a text as a reader of any system's files does.
#pragma once

#include <string>
#include <string_view>

// The UTF-8 byte-order mark a file may start with: no part of its first line.
inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// The first line of a file without the byte-order mark it may start with.
inline std::string_view withoutByteOrderMark(std::string_view firstLine)
{
    return firstLine.starts_with(kByteOrderMark) ? firstLine.substr(kByteOrderMark.size()) : firstLine;
}

class LineSource {
public:
    virtual ~LineSource() = default;
    // The next line without its line end, valid until the next call; false when no line is left or the source
    // can't be read (the source keeps why).
    virtual bool nextLine(std::string_view& line) = 0;
};

class LineSink {
public:
    virtual ~LineSink() = default;
    // Writes `head` followed by `tail` as one line, with the sink's line end.
    virtual void putLine(std::string_view head, std::string_view tail = {}) = 0;
};

// The passes' way through many lines at once, beside the line-by-line calls: a source that has it is handed the
// work of a whole run of lines, without a call per line. The tool's file streams have both, and so has MemoryLines,
// so that the core's tests run the path the tool runs.
//
// copyLinesTo(sink, keep): writes to `sink` every line left whose `keep(line)` is true, to the source's end.
template <class Source, class Sink, class Keep>
concept CopiesLinesTo = requires(Source& source, Sink& sink, Keep keep)
{
    source.copyLinesTo(sink, keep);
};
// forEachLine(each): calls `each(line)` for every line left, to the source's end.
template <class Source, class Each>
concept HandsOutLines = requires(Source& source, Each each)
{
    source.forEachLine(each);
};

// Calls `each(line)` for every line left in `source`: all at once where the source hands out its lines, else line
// by line.
template <class Source, class Each> void eachLineOf(Source& source, Each each)
{
    if constexpr (HandsOutLines<Source, Each>) {
        source.forEachLine(each);
    } else {
        std::string_view line;
        while (source.nextLine(line)) {
            each(line);
        }
    }
}

// Where bytes go as they are: lines read with their line ends, copied or rewritten.
class ByteSink {
public:
    virtual ~ByteSink() = default;
    // Writes `head` followed by `tail`, nothing added.
    virtual void putBytes(std::string_view head, std::string_view tail = {}) = 0;
};

// Takes every byte and keeps none: for a pass read for what it reports alone.
class DroppedBytes final : public ByteSink {
public:
    void putBytes(std::string_view, std::string_view) override {}
};

// Lines in memory: reads split `text` at "\n" (a "\r" before it is not part of the line, a last line without
// "\n" still counts); writes collect each line and a "\n" in written().
class MemoryLines final : public LineSource, public LineSink {
public:
    explicit MemoryLines(std::string text = {}) : text_(std::move(text)) {}

    bool nextLine(std::string_view& line) override
    {
        if (pos_ >= text_.size()) {
            return false;
        }
        const std::size_t newline = text_.find('\n', pos_);
        const std::size_t end = newline == std::string::npos ? text_.size() : newline;
        line = std::string_view(text_).substr(pos_, end - pos_);
        if (newline != std::string::npos && line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        pos_ = end + 1;
        return true;
    }

    void putLine(std::string_view head, std::string_view tail = {}) override
    {
        written_.append(head).append(tail).push_back('\n');
    }

    template <class Sink, class Keep> void copyLinesTo(Sink& sink, Keep keep)
    {
        forEachLine([&](std::string_view line) {
            if (keep(line)) {
                sink.putLine(line);
            }
        });
    }

    template <class Each> void forEachLine(Each each)
    {
        std::string_view line;
        while (nextLine(line)) {
            each(line);
        }
    }

    const std::string& written() const { return written_; }

private:
    std::string text_;
    std::size_t pos_ = 0;
    std::string written_;
};

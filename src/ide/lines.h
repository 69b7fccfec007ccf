// What the passes read from and write to: streams of lines without their line ends, which the tool fills with its
// files and tests with memory. MemoryLines reads a text as a reader of any system's files does.
#pragma once

#include <string>
#include <string_view>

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

// Where bytes go as they are: lines read with their line ends, copied or rewritten.
class ByteSink {
public:
    virtual ~ByteSink() = default;
    // Writes `head` followed by `tail`, nothing added.
    virtual void putBytes(std::string_view head, std::string_view tail = {}) = 0;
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

    const std::string& written() const { return written_; }

private:
    std::string text_;
    std::size_t pos_ = 0;
    std::string written_;
};

// Lines in memory handed out with their line ends, as a stream that keeps them reads a file, and bytes written as
// they are: the passes that copy a file byte for byte are tested through these.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "ide/lines.h"

namespace unit {

// Reads split `text` after each "\n" (a last line without one still counts); writes collect in `written`.
class KeptLines final : public LineSource, public ByteSink {
public:
    explicit KeptLines(std::string text = {}) : text_(std::move(text)) {}
    bool nextLine(std::string_view& line) override
    {
        if (pos_ >= text_.size()) {
            return false;
        }
        const std::size_t newline = text_.find('\n', pos_);
        const std::size_t end = newline == std::string::npos ? text_.size() : newline + 1;
        line = std::string_view(text_).substr(pos_, end - pos_);
        pos_ = end;
        return true;
    }
    void putBytes(std::string_view head, std::string_view tail) override { written.append(head).append(tail); }
    std::string written;

private:
    std::string text_;
    std::size_t pos_ = 0;
};

} // namespace unit

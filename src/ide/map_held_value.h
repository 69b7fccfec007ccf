// A model value of a map file held while the scanner reads it, over as many lines as it spans: its first
// kMaxHeldValue bytes kept, then handed to the scanner's handler and written as written or as replaced.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "lines.h"
#include "map_files.h"
#include "map_scanner.h"

// Writes `bytes` to `out` when there is a sink (a pass that only reads has none).
inline void putMapBytes(ByteSink* out, std::string_view bytes)
{
    if (out != nullptr && !bytes.empty()) {
        out->putBytes(bytes);
    }
}

class HeldMapValue {
public:
    HeldMapValue(ByteSink* out, MapValueHandler& handler) : out_(out), handler_(handler) {}

    // The value of that attribute of that element begins, its opening quote on `line` (written by the caller).
    void start(std::uint64_t line, MapElement element, MapAttribute attribute)
    {
        line_ = line;
        element_ = element;
        attribute_ = attribute;
        tooLong_ = false;
        digitBeyond_ = false;
        held_.clear();
    }
    // The value's next bytes as written, up to its closing quote or a line's end. Once it is longer than
    // kMaxHeldValue bytes, what is held and every byte after it are written as they come: it can't be replaced.
    void hold(std::string_view bytes);
    // The value ends (or the file does, inside it): hands it to the handler, and writes it or what replaces it
    // (unless it was written as it came).
    void end();

private:
    ByteSink* out_;
    MapValueHandler& handler_;
    std::uint64_t line_ = 0;
    MapElement element_ = MapElement::Object;
    MapAttribute attribute_ = MapAttribute::Model;
    bool tooLong_ = false;     // longer than kMaxHeldValue: written as it goes
    bool digitBeyond_ = false; // a digit past the bytes held
    std::string held_;
};

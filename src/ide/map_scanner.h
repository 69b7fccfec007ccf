// The scanner of map files that both passes run: it reads the markup as map_files.h says, copies the bytes it
// passes to a sink, and hands each model value it finds to a handler, which may give the text to write instead.
#pragma once

#include <optional>
#include <string_view>

#include "lines.h"
#include "map_files.h"

// What the scanner does with each value it finds: returns the text to write in its place, or none to keep it. The
// text is written before the next call: it need stay valid no longer.
class MapValueHandler {
public:
    virtual ~MapValueHandler() = default;
    virtual std::optional<std::string_view> replacement(const MapValue& value) = 0;
};

// Feeds every line of `map` to the scanner, then its end: the first problem, or none. Every byte read goes to `out`
// (when there is one), a value looked at as written or as the handler replaces it; at a problem the pass stops where
// it is, its output unfinished.
std::optional<MapProblem> scanMap(LineSource& map, ByteSink* out, MapValueHandler& handler);

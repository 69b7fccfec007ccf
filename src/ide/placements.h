// The pass over a placement file: inst lines that refer to a renumbered object by its ID and model name get the
// object's new ID; every other byte of the file, line ends included, is copied as it is.
#pragma once

#include <cstdint>

#include "ide/lines.h"
#include "ide/references.h"

// What the pass reports: each inst line it left as it is although it may refer to a renumbered object, and each it
// updated by its ID alone.
class PlacementReport {
public:
    virtual ~PlacementReport() = default;
    // `lineNumber` counts from 1; `result` says why (see whyKept).
    virtual void warned(std::uint64_t lineNumber, const RewriteResult& result) = 0;
};

// Reads `placements` to its end, each line with its line end ("\n", "\r\n", or none for a last line), and writes
// each to `out`: an inst line that fits exactly one object of `objects` with its new ID, every other line byte for
// byte. A UTF-8 byte-order mark at the very start is not part of the first line, and is copied too. Returns how
// many lines got a new ID; `changed` is set when a byte of the output differs from the input.
std::uint64_t updatePlacementLines(LineSource& placements, ByteSink& out, const RenumberedObjects& objects,
                                   PlacementReport& report, bool& changed);

// The two passes with --keep-sections: the processed file keeps every line of the input in its section, objs,
// tobj and anim lines renumbered across those sections and 2dfx lines pointed at their objects' new IDs.
#pragma once

#include <cstdint>

#include "ide/lines.h"
#include "ide/references.h"
#include "ide/renumber.h"

// What the pass reports beyond renumbered and skipped lines: each 2dfx line whose leading ID it changed, and each
// one it left at its old ID because two or more renumbered objects had that ID (`lineNumber` counts from 1).
class KeepSectionsReport : public RenumberReport {
public:
    virtual void referenceChanged(std::int32_t oldId, std::int32_t newId) = 0;
    virtual void referenceAmbiguous(std::uint64_t lineNumber, const RewriteResult& result) = 0;
};

// The first pass: copies every line of `input` to `intermediate` (a UTF-8 byte-order mark at the very start is
// not part of the first line) and adds to `objects` each object line of objs, tobj and anim with the ID it will
// get, the first `firstId`, so that the second pass finds a 2dfx line's object wherever the line stands in the file.
// Each object's place is its line in `file`, the caller's index of the input.
void copyLinesNotingObjects(LineSource& input, LineSink& intermediate, RenumberedObjects& objects, std::int32_t firstId,
                            std::uint32_t file = 0);

// The filtering pass of a run without kept sections whose objects are looked up later (placement files follow it):
// copies the lines filterObjectLines copies and adds to `objects` each one the renumbering pass will renumber, with
// the ID it will get, the first `firstId`, and its line in `file`.
void filterLinesNotingObjects(LineSource& input, LineSink& intermediate, RenumberedObjects& objects,
                              std::int32_t firstId, std::uint32_t file);

// The second pass, after copyLinesNotingObjects gave the same lines and `nextId`: each objs, tobj and anim line
// with a readable ID gets `nextId`, which then moves on (a line without one is written unchanged and reported as
// skipped); a 2dfx line whose leading ID is that of exactly one object in `objects` gets that object's new ID;
// every other line is written unchanged. Returns how many lines were renumbered.
std::uint32_t renumberKeepingSections(LineSource& intermediate, LineSink& processed, KeepSectionsReport& report,
                                      std::int32_t& nextId, const RenumberedObjects& objects);

// A run in place reads and writes lines with their line ends ("\n", "\r\n", or none for a last line), so that every
// byte but the IDs that change stays: the passes below are the two above over such lines.

// The first pass of a run in place: as copyLinesNotingObjects, each line going to `intermediate` as its bytes, its
// line end and a byte-order mark before the first line included.
void copyBytesNotingObjects(LineSource& input, ByteSink& intermediate, RenumberedObjects& objects, std::int32_t firstId,
                            std::uint32_t file);

// The second pass of a run in place, after copyBytesNotingObjects: as renumberKeepingSections, but every line is
// written byte for byte, and on a line that gets a new ID (an object's, or a 2dfx line's object's) only the ID's text
// (its sign, leading zeros and digits) is replaced by the new ID's, the white space before it kept. The report is
// the one renumberKeepingSections makes, of the lines without their line ends. `changed` is set when a byte of the
// output differs from the input. Returns how many lines were renumbered.
std::uint32_t renumberInPlace(LineSource& intermediate, ByteSink& processed, KeepSectionsReport& report,
                              std::int32_t& nextId, const RenumberedObjects& objects, bool& changed);

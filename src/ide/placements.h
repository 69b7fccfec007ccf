// The pass over a placement file: inst lines that refer to a renumbered object by its ID and model name get the
// object's new ID; every other byte of the file, line ends included, is copied as it is.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "lines.h"
#include "references.h"
#include "sections.h"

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
// byte; one whose object keeps its ID stays as written. A UTF-8 byte-order mark at the very start is not part of
// the first line, and is copied too. Returns how many lines got another ID; `changed` is set when a byte of the output
// differs from the input. Source is a LineSource or a class with its nextLine or forEachLine, Sink a ByteSink or a
// class with its putBytes: a final class of the tool is then called directly, line by line.
template <class Source, class Sink>
std::uint64_t updatePlacementLines(Source& placements, Sink& out, const RenumberedObjects& objects,
                                   PlacementReport& report, bool& changed)
{
    SectionTracker sections;
    std::uint64_t updated = 0;
    std::uint64_t lineNumber = 0;
    std::string rewritten;
    eachLineOf(placements, [&](std::string_view line) {
        if (++lineNumber == 1 && line.starts_with(kByteOrderMark)) {
            out.putBytes(kByteOrderMark, {});
            line.remove_prefix(kByteOrderMark.size());
        }
        // The "\n" is taken off only while the line is looked at: a "\r" before it stays part of the line, which
        // keyword lines and the placement line's rewriting both allow for.
        std::string_view body = line;
        const bool hasNewline = body.ends_with('\n');
        if (hasNewline) {
            body.remove_suffix(1);
        }
        const LineSection section = sections.next(body);
        if (section.kind == LineKind::Content && section.section == Keyword::Inst) {
            const RewriteResult result = rewritePlacementLine(body, objects, rewritten);
            // A placement whose object keeps its ID is left as written, and neither counted nor told.
            const bool keepsItsId = isRewritten(result.outcome) && result.newId == result.oldId;
            if (isWarning(result.outcome) && !keepsItsId) {
                report.warned(lineNumber, result);
            }
            if (isRewritten(result.outcome) && !keepsItsId) {
                out.putBytes(rewritten, hasNewline ? "\n" : "");
                changed = changed || rewritten != body;
                ++updated;
                return;
            }
        }
        out.putBytes(line, {});
    });
    return updated;
}

// The "\n" is taken off a line only while it is looked at: a "\r" before it stays part of the line, which
// keyword lines and the placement line's rewriting both allow for.
#include "ide/placements.h"

#include <string>

#include "ide/sections.h"

std::uint64_t updatePlacementLines(LineSource& placements, ByteSink& out, const RenumberedObjects& objects,
                                   PlacementReport& report, bool& changed)
{
    SectionTracker sections;
    std::uint64_t updated = 0;
    std::uint64_t lineNumber = 0;
    std::string rewritten;
    std::string_view line;
    while (placements.nextLine(line)) {
        if (++lineNumber == 1 && line.starts_with(kByteOrderMark)) {
            out.putBytes(kByteOrderMark);
            line.remove_prefix(kByteOrderMark.size());
        }
        std::string_view body = line;
        const bool hasNewline = body.ends_with('\n');
        if (hasNewline) {
            body.remove_suffix(1);
        }
        const LineSection section = sections.next(body);
        if (section.kind == LineKind::Content && section.section == Keyword::Inst) {
            const RewriteResult result = rewritePlacementLine(body, objects, rewritten);
            if (isWarning(result.outcome)) {
                report.warned(lineNumber, result);
            }
            if (isRewritten(result.outcome)) {
                out.putBytes(rewritten, hasNewline ? "\n" : "");
                changed = changed || rewritten != body;
                ++updated;
                continue;
            }
        }
        out.putBytes(line);
    }
    return updated;
}

// Both passes follow the sections with their own SectionTracker over the same lines, so the IDs the first pass
// notes are the ones the second gives. Blank lines inside a renumbered section are copied, not skipped.
#include "ide/keep_sections.h"

#include <string>

#include "ide/integer_text.h"
#include "ide/sections.h"

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

} // namespace

void copyLinesNotingObjects(LineSource& input, LineSink& intermediate, RenumberedObjects& objects, std::int32_t firstId)
{
    SectionTracker sections;
    std::string_view line;
    bool firstLine = true;
    std::int32_t nextId = firstId;
    while (input.nextLine(line)) {
        if (firstLine) {
            firstLine = false;
            if (line.starts_with(kByteOrderMark)) {
                line.remove_prefix(kByteOrderMark.size());
            }
        }
        if (sections.next(line).isRenumbered()) {
            std::int32_t oldId = 0;
            std::string_view rest;
            if (readLeadingInt(line, oldId, rest) == IntRead::Ok) {
                objects.add(oldId, modelNameOf(line), nextId);
                nextId = nextInCounter(nextId);
            }
        }
        intermediate.putLine(line);
    }
}

std::uint32_t renumberKeepingSections(LineSource& intermediate, LineSink& processed, KeepSectionsReport& report,
                                      std::int32_t& nextId, const RenumberedObjects& objects)
{
    SectionTracker sections;
    std::uint32_t renumbered = 0;
    std::string rewritten;
    std::string_view line;
    DecimalCounter counter(nextId);
    while (intermediate.nextLine(line)) {
        const LineSection section = sections.next(line);
        if (section.isRenumbered()) {
            if (renumberOneLine(line, counter, processed, report) == LineOutcome::Renumbered) {
                ++renumbered;
                continue;
            }
        } else if (section.isEffect()) {
            const RewriteResult result = rewriteEffectLine(line, objects, rewritten);
            if (result.outcome == LineRewrite::Replaced) {
                processed.putLine(rewritten);
                report.referenceChanged(result.oldId, result.newId);
                continue;
            }
        }
        processed.putLine(line);
    }
    nextId = counter.value();
    return renumbered;
}

void writeProcessedComments(LineSink& processed, std::string_view inputName)
{
    processed.putLine("#This item defination file created by Dorel-Vastik's IDE Vandrel Script.");
    processed.putLine("#Original File location --> ", inputName);
}

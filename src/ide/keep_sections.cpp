// Both passes follow the sections with their own SectionTracker over the same lines, so the IDs the first pass
// notes are the ones the second gives. Blank lines inside a renumbered section are copied, not skipped.
#include "ide/keep_sections.h"

#include <string>

#include "ide/integer_text.h"
#include "ide/object_filter.h"
#include "ide/sections.h"

namespace {

// Calls `each(line, lineNumber)` for every line of the input, from 1, a byte-order mark at its start passed over.
template <typename Each> void eachLineWithoutMark(LineSource& input, Each each)
{
    std::string_view line;
    std::uint32_t lineNumber = 0;
    while (input.nextLine(line)) {
        ++lineNumber;
        each(lineNumber == 1 ? withoutByteOrderMark(line) : line, lineNumber);
    }
}

// Notes the object of a line whose leading ID reads, under the next ID; a line without one gets none.
void noteObject(RenumberedObjects& objects, std::string_view line, std::int32_t& nextId, ObjectPlace place)
{
    std::int32_t oldId = 0;
    std::string_view rest;
    if (readLeadingInt(line, oldId, rest) == IntRead::Ok) {
        objects.add(oldId, modelNameOf(line), nextId, place);
        nextId = nextInCounter(nextId);
    }
}

} // namespace

void copyLinesNotingObjects(LineSource& input, LineSink& intermediate, RenumberedObjects& objects, std::int32_t firstId,
                            std::uint32_t file)
{
    SectionTracker sections;
    std::int32_t nextId = firstId;
    eachLineWithoutMark(input, [&](std::string_view line, std::uint32_t lineNumber) {
        if (sections.next(line).isRenumbered()) {
            noteObject(objects, line, nextId, {file, lineNumber});
        }
        intermediate.putLine(line);
    });
}

void filterLinesNotingObjects(LineSource& input, LineSink& intermediate, RenumberedObjects& objects,
                              std::int32_t firstId, std::uint32_t file)
{
    std::int32_t nextId = firstId;
    eachLineWithoutMark(input, [&](std::string_view line, std::uint32_t lineNumber) {
        if (!isObjectLine(line)) {
            return;
        }
        intermediate.putLine(line);
        // The renumbering pass passes empty lines over and skips those without a readable ID.
        if (!line.empty()) {
            noteObject(objects, line, nextId, {file, lineNumber});
        }
    });
}

std::uint32_t renumberKeepingSections(LineSource& intermediate, LineSink& processed, KeepSectionsReport& report,
                                      std::int32_t& nextId, const RenumberedObjects& objects)
{
    SectionTracker sections;
    std::uint32_t renumbered = 0;
    std::string rewritten;
    std::string_view line;
    DecimalCounter counter(nextId);
    std::uint64_t lineNumber = 0;
    while (intermediate.nextLine(line)) {
        ++lineNumber;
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
            if (result.outcome == LineRewrite::Ambiguous) {
                report.referenceAmbiguous(lineNumber, result);
            }
        }
        processed.putLine(line);
    }
    nextId = counter.value();
    return renumbered;
}

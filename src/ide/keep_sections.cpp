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

// A line read with its line end, in parts: the byte-order mark before the first line, what the passes look at, and
// the line end ("\n", "\r\n", or none).
struct KeptLine {
    std::string_view mark;
    std::string_view content;
    std::string_view end;
};

KeptLine partsOf(std::string_view line, bool first)
{
    KeptLine parts{{}, line, {}};
    if (first && line.starts_with(kByteOrderMark)) {
        parts.mark = kByteOrderMark;
        parts.content.remove_prefix(kByteOrderMark.size());
    }
    const std::size_t endSize = parts.content.ends_with("\r\n") ? 2 : parts.content.ends_with('\n') ? 1 : 0;
    parts.end = parts.content.substr(parts.content.size() - endSize);
    parts.content.remove_suffix(endSize);
    return parts;
}

// The white space before a line's leading ID, as readLeadingInt passes it over.
std::string_view leadingSpaceOf(std::string_view content)
{
    std::size_t size = 0;
    while (size < content.size() && isIntSpace(static_cast<unsigned char>(content[size]))) {
        ++size;
    }
    return content.substr(0, size);
}

// How the second pass writes its lines: as lines of the sink's line end, the new ID's text in place of the old one's
// and of the white space before it; or, in place, as bytes with their own line ends, only the ID's text replaced.
class LineOutput {
public:
    explicit LineOutput(LineSink& sink) : sink_(sink) {}
    void next(std::string_view line) { line_ = line; }
    std::string_view content() const { return line_; }
    void same() { sink_.putLine(line_); }
    // The line with `newId` and `rest`, what followed the old ID (as renumberOneLine writes a line).
    void putLine(std::string_view newId, std::string_view rest) { sink_.putLine(newId, rest); }

private:
    LineSink& sink_;
    std::string_view line_;
};

class ByteOutput {
public:
    ByteOutput(ByteSink& sink, bool& changed) : sink_(sink), changed_(changed) {}
    void next(std::string_view line)
    {
        parts_ = partsOf(line, first_);
        first_ = false;
        line_ = line;
    }
    std::string_view content() const { return parts_.content; }
    void same() { sink_.putBytes(line_); }
    void putLine(std::string_view newId, std::string_view rest)
    {
        const std::string_view space = leadingSpaceOf(parts_.content);
        const std::size_t idSize = parts_.content.size() - space.size() - rest.size();
        changed_ = changed_ || parts_.content.substr(space.size(), idSize) != newId;
        sink_.putBytes(parts_.mark, space);
        sink_.putBytes(newId, rest);
        sink_.putBytes(parts_.end);
    }

private:
    ByteSink& sink_;
    bool& changed_;
    bool first_ = true;
    KeptLine parts_;
    std::string_view line_;
};

// The second pass over the lines of `intermediate`, written through `out` (a LineOutput or a ByteOutput).
template <class Output>
std::uint32_t renumberSections(LineSource& intermediate, Output& out, KeepSectionsReport& report, std::int32_t& nextId,
                               const RenumberedObjects& objects)
{
    SectionTracker sections;
    std::uint32_t renumbered = 0;
    std::string rewritten;
    std::string_view line;
    DecimalCounter counter(nextId);
    std::uint64_t lineNumber = 0;
    while (intermediate.nextLine(line)) {
        ++lineNumber;
        out.next(line);
        const std::string_view content = out.content();
        const LineSection section = sections.next(content);
        if (section.isRenumbered()) {
            if (renumberOneLine(content, counter, out, report) == LineOutcome::Renumbered) {
                ++renumbered;
                continue;
            }
        } else if (section.isEffect()) {
            const RewriteResult result = rewriteEffectLine(content, objects, rewritten);
            if (result.outcome == LineRewrite::Replaced) {
                std::string_view rest;
                std::int32_t oldId = 0;
                (void)readLeadingInt(content, oldId, rest);
                const std::string_view newId = std::string_view(rewritten).substr(0, rewritten.size() - rest.size());
                out.putLine(newId, rest);
                report.referenceChanged(result.oldId, result.newId);
                continue;
            }
            if (result.outcome == LineRewrite::Ambiguous) {
                report.referenceAmbiguous(lineNumber, result);
            }
        }
        out.same();
    }
    nextId = counter.value();
    return renumbered;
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
    LineOutput out(processed);
    return renumberSections(intermediate, out, report, nextId, objects);
}

void copyBytesNotingObjects(LineSource& input, ByteSink& intermediate, RenumberedObjects& objects, std::int32_t firstId,
                            std::uint32_t file)
{
    SectionTracker sections;
    std::int32_t nextId = firstId;
    std::string_view line;
    std::uint32_t lineNumber = 0;
    while (input.nextLine(line)) {
        const std::string_view content = partsOf(line, ++lineNumber == 1).content;
        if (sections.next(content).isRenumbered()) {
            noteObject(objects, content, nextId, {file, lineNumber});
        }
        intermediate.putBytes(line);
    }
}

std::uint32_t renumberInPlace(LineSource& intermediate, ByteSink& processed, KeepSectionsReport& report,
                              std::int32_t& nextId, const RenumberedObjects& objects, bool& changed)
{
    ByteOutput out(processed, changed);
    return renumberSections(intermediate, out, report, nextId, objects);
}

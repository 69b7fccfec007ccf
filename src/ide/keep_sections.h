// The two passes with --keep-sections: the processed file keeps every line of the input in its section, objs,
// tobj and anim lines renumbered across those sections and 2dfx lines pointed at their objects' new IDs.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "lines.h"
#include "references.h"
#include "renumber.h"
#include "sections.h"

// What the pass reports beyond renumbered and skipped lines: each 2dfx line whose leading ID it changed, and each
// one it left at its old ID because two or more renumbered objects had that ID (`lineNumber` counts from 1).
class KeepSectionsReport : public RenumberReport {
public:
    virtual void referenceChanged(std::int32_t oldId, std::int32_t newId) = 0;
    virtual void referenceAmbiguous(std::uint64_t lineNumber, const RewriteResult& result) = 0;
};

namespace keep_sections_detail {

// Notes the object of a line whose leading ID reads, under the next ID, which then moves on; a line without one
// gets none.
void noteObject(RenumberedObjects& objects, std::string_view line, std::int32_t& nextId, ObjectPlace place);

// A line read with its line end, in parts: the byte-order mark before the first line, what the passes look at, and
// the line end ("\n", "\r\n", or none).
struct KeptLine {
    std::string_view mark;
    std::string_view content;
    std::string_view end;
};
KeptLine partsOf(std::string_view line, bool first);

// The white space before a line's leading ID, as readLeadingInt passes it over.
std::string_view leadingSpaceOf(std::string_view content);

// How the second pass writes its lines: as lines of the sink's line end, the new ID's text in place of the old one's
// and of the white space before it; or, in place, as bytes with their own line ends, only the ID's text replaced.
template <class Sink> class LineOutput {
public:
    explicit LineOutput(Sink& sink) : sink_(sink) {}
    void next(std::string_view line) { line_ = line; }
    std::string_view content() const { return line_; }
    void same() { sink_.putLine(line_, {}); }
    // The line with `newId` and `rest`, what followed the old ID (as renumberOneLine writes a line).
    void putLine(std::string_view newId, std::string_view rest) { sink_.putLine(newId, rest); }

private:
    Sink& sink_;
    std::string_view line_;
};

template <class Sink> class ByteOutput {
public:
    ByteOutput(Sink& sink, bool& changed) : sink_(sink), changed_(changed) {}
    void next(std::string_view line)
    {
        parts_ = partsOf(line, first_);
        first_ = false;
        line_ = line;
    }
    std::string_view content() const { return parts_.content; }
    void same() { sink_.putBytes(line_, {}); }
    void putLine(std::string_view newId, std::string_view rest)
    {
        const std::string_view space = leadingSpaceOf(parts_.content);
        const std::size_t idSize = parts_.content.size() - space.size() - rest.size();
        changed_ = changed_ || parts_.content.substr(space.size(), idSize) != newId;
        sink_.putBytes(parts_.mark, space);
        sink_.putBytes(newId, rest);
        sink_.putBytes(parts_.end, {});
    }

private:
    Sink& sink_;
    bool& changed_;
    bool first_ = true;
    KeptLine parts_;
    std::string_view line_;
};

// The second pass over the lines of `intermediate`, written through `out` (a LineOutput or a ByteOutput).
template <class Source, class Output, class Report>
std::uint32_t renumberSections(Source& intermediate, Output& out, Report& report, std::int32_t& nextId,
                               const RenumberedObjects& objects, SameIds same)
{
    SectionTracker sections;
    std::uint32_t renumbered = 0;
    std::string rewritten;
    DecimalCounter counter(nextId);
    std::uint64_t lineNumber = 0;
    eachLineOf(intermediate, [&](std::string_view line) {
        ++lineNumber;
        out.next(line);
        const std::string_view content = out.content();
        const LineSection section = sections.next(content);
        if (section.isRenumbered()) {
            const LineOutcome outcome = renumberOneLine(content, counter, out, report, same);
            if (outcome == LineOutcome::Renumbered || outcome == LineOutcome::KeptItsId) {
                renumbered += outcome == LineOutcome::Renumbered ? 1 : 0;
                return;
            }
        } else if (section.isEffect()) {
            const RewriteResult result = rewriteEffectLine(content, objects, rewritten);
            const bool sameId = same == SameIds::KeptAsWritten && result.newId == result.oldId;
            if (result.outcome == LineRewrite::Replaced && !sameId) {
                std::string_view rest;
                std::int32_t oldId = 0;
                (void)readLeadingInt(content, oldId, rest);
                const std::string_view newId = std::string_view(rewritten).substr(0, rewritten.size() - rest.size());
                out.putLine(newId, rest);
                report.referenceChanged(result.oldId, result.newId);
                return;
            }
            if (result.outcome == LineRewrite::Ambiguous) {
                report.referenceAmbiguous(lineNumber, result);
            }
        }
        out.same();
    });
    nextId = counter.value();
    return renumbered;
}

} // namespace keep_sections_detail

// The passes below read from a Source (a LineSource, or a class with its nextLine, or with forEachLine, which hands
// out every line at once), write to a Sink (a LineSink or ByteSink, or a class with its putLine or putBytes) and
// report to a Report (a KeepSectionsReport or a class with its functions): a final class of the tool is then called
// directly, line by line.

// The first pass: copies every line of `input` to `intermediate` (a UTF-8 byte-order mark at the very start is
// not part of the first line) and adds to `objects` each object line of objs, tobj and anim with the ID it will
// get, the first `firstId`, so that the second pass finds a 2dfx line's object wherever the line stands in the file.
// Each object's place is its line in `file`, the caller's index of the input.
template <class Source, class Sink>
void copyLinesNotingObjects(Source& input, Sink& intermediate, RenumberedObjects& objects, std::int32_t firstId,
                            std::uint32_t file = 0)
{
    SectionTracker sections;
    std::int32_t nextId = firstId;
    std::uint32_t lineNumber = 0;
    const auto note = [&](std::string_view line) {
        if (sections.next(line).isRenumbered()) {
            keep_sections_detail::noteObject(objects, line, nextId, {file, lineNumber});
        }
    };
    std::string_view first;
    if (!input.nextLine(first)) {
        return;
    }
    ++lineNumber;
    first = withoutByteOrderMark(first);
    note(first);
    intermediate.putLine(first, {});
    // Every line is kept: the test notes each one's object on the way, in the order of the lines.
    const auto keep = [&](std::string_view line) {
        ++lineNumber;
        note(line);
        return true;
    };
    if constexpr (CopiesLinesTo<Source, Sink, decltype(keep)>) {
        input.copyLinesTo(intermediate, keep);
    } else {
        std::string_view line;
        while (input.nextLine(line)) {
            (void)keep(line);
            intermediate.putLine(line, {});
        }
    }
}

// The filtering pass of a run without kept sections whose objects are looked up later (placement files follow it):
// copies the lines filterObjectLines copies and adds to `objects` each one the renumbering pass will renumber, with
// the ID it will get, the first `firstId`, and its line in `file`.
void filterLinesNotingObjects(LineSource& input, LineSink& intermediate, RenumberedObjects& objects,
                              std::int32_t firstId, std::uint32_t file);

// The second pass, after copyLinesNotingObjects gave the same lines and `nextId`: each objs, tobj and anim line
// with a readable ID gets `nextId`, which then moves on (a line without one is written unchanged and reported as
// skipped); a 2dfx line whose leading ID is that of exactly one object in `objects` gets that object's new ID;
// every other line is written unchanged. With SameIds::KeptAsWritten, an object line or a 2dfx line whose ID stays
// is written unchanged too. Returns how many lines were renumbered (got another ID).
template <class Source, class Sink, class Report>
std::uint32_t renumberKeepingSections(Source& intermediate, Sink& processed, Report& report, std::int32_t& nextId,
                                      const RenumberedObjects& objects, SameIds same = SameIds::Rewritten)
{
    keep_sections_detail::LineOutput<Sink> output(processed);
    return keep_sections_detail::renumberSections(intermediate, output, report, nextId, objects, same);
}

// A run in place reads and writes lines with their line ends ("\n", "\r\n", or none for a last line), so that every
// byte but the IDs that change stays: the passes below are the two above over such lines.

// The first pass of a run in place: as copyLinesNotingObjects, each line going to `intermediate` as its bytes, its
// line end and a byte-order mark before the first line included.
template <class Source, class Sink>
void copyBytesNotingObjects(Source& input, Sink& intermediate, RenumberedObjects& objects, std::int32_t firstId,
                            std::uint32_t file)
{
    SectionTracker sections;
    std::int32_t nextId = firstId;
    std::uint32_t lineNumber = 0;
    eachLineOf(input, [&](std::string_view line) {
        const std::string_view content = keep_sections_detail::partsOf(line, ++lineNumber == 1).content;
        if (sections.next(content).isRenumbered()) {
            keep_sections_detail::noteObject(objects, content, nextId, {file, lineNumber});
        }
        intermediate.putBytes(line, {});
    });
}

// The second pass of a run in place, after copyBytesNotingObjects: as renumberKeepingSections, but every line is
// written byte for byte, and on a line that gets a new ID (an object's, or a 2dfx line's object's) only the ID's text
// (its sign, leading zeros and digits) is replaced by the new ID's, the white space before it kept. The report is
// the one renumberKeepingSections makes, of the lines without their line ends; a line whose ID stays is left as
// written (`01200` given 1200 stays `01200`). `changed` is set when a byte of the output differs from the input.
// Returns how many lines got another ID.
template <class Source, class Sink, class Report>
std::uint32_t renumberInPlace(Source& intermediate, Sink& processed, Report& report, std::int32_t& nextId,
                              const RenumberedObjects& objects, bool& changed)
{
    keep_sections_detail::ByteOutput<Sink> output(processed, changed);
    return keep_sections_detail::renumberSections(intermediate, output, report, nextId, objects,
                                                  SameIds::KeptAsWritten);
}

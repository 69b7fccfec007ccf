// The renumbering pass: one renumbered line per object line of the intermediate file, in a processed file.
// Each object line gets the next ID of the run; every change, and every line without an ID, is reported.
#pragma once

#include <cstdint>
#include <string_view>

#include "integer_text.h"
#include "lines.h"

// One renumbered line: the ID it had, what follows that ID (a view of the line read) and the ID it gets, with
// that ID's decimal text, which starts a storage of kMaxDecimalLength characters that may all be copied. Its text
// before renumbering is the old ID's decimal text and the rest; after, the new ID's and the rest. When the line
// starts with the old ID's decimal text as it is (no white space, sign or leading zero), foundText is that start of
// the line, followed there by restOfLine; otherwise it is empty.
struct ObjectChange {
    std::int32_t foundId;
    std::string_view restOfLine;
    std::int32_t nextId;
    std::string_view nextText;
    std::string_view foundText = {};
};

// What the renumbering pass reports, line by line; the tool makes change records, map rows and console lines.
class RenumberReport {
public:
    virtual ~RenumberReport() = default;
    virtual void renumbered(const ObjectChange& change) = 0;
    // A line that passed the filter but holds no readable ID, and so was not renumbered.
    virtual void skipped(std::string_view line) = 0;
    // A line whose ID is the one it gets, left as written (SameIds::KeptAsWritten): it took its ID from the run.
    virtual void keptItsId(const ObjectChange& change) { (void)change; }
};

// What becomes of a line whose ID is the one the run hands it: its ID written anew, in decimal, and reported as
// renumbered (the dialogue); or the line left as written, reported as kept and counted nowhere (a batch).
enum class SameIds {
    Rewritten,
    KeptAsWritten
};

enum class LineOutcome {
    Renumbered, // the change holds the line's change
    KeptItsId,  // the line keeps its ID, which is the one it got, as written
    Blank,      // empty or only white space: passed over silently
    NoId,       // no readable ID at its start: skipped and reported
};

// Reads the ID at the start of `line` to give the line `nextId`. On Renumbered, `change` holds the ID read,
// the rest of the line (a view of `line`) and nextId with its text (a view of `nextId`); otherwise it stays
// as it was.
inline LineOutcome renumberLine(std::string_view line, const DecimalCounter& nextId, ObjectChange& change)
{
    std::int32_t foundId = 0;
    std::string_view rest;
    const IntRead read = readLeadingInt(line, foundId, rest);
    if (read == IntRead::Ended) {
        return LineOutcome::Blank;
    }
    if (read != IntRead::Ok) {
        return LineOutcome::NoId;
    }
    const std::size_t digits = line.size() - rest.size();
    // A first digit 0 is the text of 0 only when it stands alone.
    const bool plainText = isDigit(line.front()) && (line.front() != '0' || digits == 1);
    change = {foundId, rest, nextId.value(), nextId.text(), plainText ? line.substr(0, digits) : std::string_view()};
    return LineOutcome::Renumbered;
}

// The line as it was, to `processed`: through its same() where the sink writes lines as it read them, else whole.
template <class Sink> void putUnchanged(Sink& processed, std::string_view line)
{
    if constexpr (requires { processed.same(); }) {
        processed.same();
    } else {
        processed.putLine(line, {});
    }
}

// One line of the renumbering: with a readable ID it gets the counter's ID, goes to `processed` and is reported,
// and the counter moves on (Renumbered); without one it is reported as skipped (NoId); a blank line is passed over.
// With SameIds::KeptAsWritten a line whose ID is the counter's goes to `processed` as it was, is reported as kept,
// and the counter moves on (KeptItsId). Sink and Report are a LineSink and a RenumberReport, or classes with their
// functions: a final class of the tool is then called directly, line by line.
template <class Sink, class Report>
LineOutcome renumberOneLine(std::string_view line, DecimalCounter& counter, Sink& processed, Report& report,
                            SameIds same = SameIds::Rewritten)
{
    ObjectChange change;
    const LineOutcome outcome = renumberLine(line, counter, change);
    if (outcome == LineOutcome::Renumbered && same == SameIds::KeptAsWritten && change.foundId == change.nextId) {
        putUnchanged(processed, line);
        report.keptItsId(change);
        counter.next();
        return LineOutcome::KeptItsId;
    }
    if (outcome == LineOutcome::Renumbered) {
        processed.putLine(change.nextText, change.restOfLine);
        report.renumbered(change);
        counter.next();
    } else if (outcome == LineOutcome::NoId) {
        report.skipped(line);
    }
    return outcome;
}

// Reads `intermediate` to its end; each line with an ID gets `nextId`, which then moves on, and goes to
// `processed`. Returns how many lines were renumbered (with SameIds::KeptAsWritten: got another ID). Source is a
// LineSource or a class with its nextLine, or with forEachLine(each), which calls each(line) for every line; Sink and
// Report as for renumberOneLine. Whatever they inline goes into one loop (flatten): that is the tool's time per line,
// and the compiler's own weighing leaves calls in it.
template <class Source, class Sink, class Report>
[[gnu::flatten]] std::uint32_t renumberObjects(Source& intermediate, Sink& processed, Report& report,
                                               std::int32_t& nextId, SameIds same = SameIds::Rewritten)
{
    std::uint32_t renumbered = 0;
    DecimalCounter counter(nextId);
    const auto each = [&](std::string_view line) {
        renumbered += renumberOneLine(line, counter, processed, report, same) == LineOutcome::Renumbered ? 1 : 0;
    };
    eachLineOf(intermediate, each);
    nextId = counter.value();
    return renumbered;
}

// The report of used, clashing, reserved and free IDs. Columns are padded with spaces: the kind to 10 characters,
// the IDs to 15, or two spaces more than they take when they are longer.
#include "run/free_ids.h"

#include <algorithm>
#include <string_view>

#include "ide/integer_text.h"
#include "run/change_map.h"

namespace {

// Gives one number for a range of one ID, or first and last joined by a hyphen, for example
// 1200-1399.
std::string idsText(const IdRange& ids)
{
    std::string text = decimalText(ids.first);
    if (ids.last != ids.first) {
        text += "-";
        appendDecimal(text, ids.last);
    }
    return text;
}

// Only a count of exactly 1 is singular: 1 gives "1 ID", 0 gives "0 IDs" and 325 gives "325 IDs".
std::string countText(std::uint64_t count) { return std::to_string(count) + (count == 1 ? " ID" : " IDs"); }

// Lays out one report line. Every kind passed in this file ("used", "clash", "reserved", "free")
// fits within the 10 columns of the kind.
void appendLine(std::string& report, std::string_view kind, const IdRange& ids, const std::string& what)
{
    constexpr std::size_t kKindWidth = 10;
    constexpr std::size_t kIdsWidth = 15;
    const std::string range = idsText(ids);
    report += kind;
    report.append(kKindWidth - kind.size(), ' ');
    report += range;
    // A range keeps at least two spaces after it. "1200-1399" takes 9 characters, so max(15, 11) -
    // 9 = 6 spaces fill it to 15 columns. "-2000000000-2000000000" takes 22, so max(15, 24) - 22 =
    // 2 spaces follow it.
    report.append(std::max(kIdsWidth, range.size() + 2) - range.size(), ' ');
    report += what;
    report += '\n';
}

// Writes one CSV row. Only the file goes through csvField; the kind, the decimal IDs and the line
// number are written bare.
void appendRow(std::string& csv, std::string_view kind, const IdRange& ids, std::string_view file,
               std::string_view line)
{
    csv += kind;
    csv += ',';
    appendDecimal(csv, ids.first);
    csv += ',';
    appendDecimal(csv, ids.last);
    csv += ',' + std::to_string(ids.count()) + ',' + csvField(file) + ',';
    csv += line;
    csv += "\r\n";
}

} // namespace

// Writes the used, clash, reserved and free sections in that order. files.at throws
// std::out_of_range for a file index past the end of `files`.
std::string idsReport(const UsedIds& ids, const std::vector<std::string>& files, const IdBounds& bounds)
{
    std::string report;
    for (const UsedRange& used : ids.usedRanges()) {
        std::string names;
        for (const std::uint32_t file : used.files) {
            // The files of a used range are joined with ", " and have no leading separator.
            names += (names.empty() ? "" : ", ") + files.at(file);
        }
        appendLine(report, "used", used.ids, names);
    }
    for (const Clash& clash : ids.clashes()) {
        std::string places;
        for (const IdPlace& place : clash.places) {
            places += (places.empty() ? "" : ", ") + files.at(place.file) + ":" + std::to_string(place.line);
        }
        // A clash concerns one ID, so it is passed as a range from the ID to itself and printed as
        // one number.
        appendLine(report, "clash", {clash.id, clash.id}, places);
    }
    for (const IdRange& reserved : ids.unusedReserved(bounds.reserved)) {
        appendLine(report, "reserved", reserved, countText(reserved.count()));
    }
    for (const IdRange& free : ids.freeRanges(bounds)) {
        appendLine(report, "free", free, countText(free.count()));
    }
    return report;
}

// Unlike the text report, the used rows come from fileRuns, so a range shared by several files
// gives one row per file and run.
std::string idsCsv(const UsedIds& ids, const std::vector<std::string>& files, const IdBounds& bounds)
{
    std::string csv = "kind,first,last,count,file,line\r\n";
    for (const FileRun& run : ids.fileRuns()) {
        appendRow(csv, "used", run.ids, files.at(run.file), std::to_string(run.line));
    }
    for (const Clash& clash : ids.clashes()) {
        for (const IdPlace& place : clash.places) {
            appendRow(csv, "clash", {clash.id, clash.id}, files.at(place.file), std::to_string(place.line));
        }
    }
    for (const IdRange& reserved : ids.unusedReserved(bounds.reserved)) {
        appendRow(csv, "reserved", reserved, "", "");
    }
    for (const IdRange& free : ids.freeRanges(bounds)) {
        appendRow(csv, "free", free, "", "");
    }
    return csv;
}

std::string freeStartText(std::int32_t start, std::uint64_t count)
{
    const std::string first = decimalText(start);
    if (count == 0) {
        // No ID is handed out, so none needs to be free, and the start ID may well be a used one: only that is said.
        return "The batch renumbers no line, so it hands out no ID";
    }
    if (count == 1) {
        return "Start ID " + first + ": " + first + " is free";
    }
    // The sum is taken in 64 bits so that start + count can't overflow before the 1 is taken off.
    // For example, start 7000 and count 300 give 7299.
    const auto last = static_cast<std::int32_t>(std::int64_t{start} + static_cast<std::int64_t>(count) - 1);
    return "Start ID " + first + ": " + first + " to " + decimalText(last) + " are free";
}

std::string noFreeRangeText(std::uint64_t count, const IdBounds& bounds)
{
    return "No free range of " + countText(count) + " from " + decimalText(bounds.minimum) + " to " +
           decimalText(bounds.maximum) + ": nothing is written.";
}

namespace {

// "Start ID N: the batch's IDs N to M TROUBLE", without the ending.
std::string startTroubleStart(std::int32_t start, std::uint64_t count, const BlockTrouble& trouble,
                              std::int32_t maximum, const std::vector<std::string>& files)
{
    // One ID passes, goes and meets; several pass, go and meet.
    const std::string s = count == 1 ? "s" : "";
    // Collects one phrase per kind of trouble in a fixed order: past the maximum, below zero,
    // reserved IDs, then IDs defined elsewhere.
    std::vector<std::string> what;
    if (trouble.passesMaximum) {
        what.push_back("pass" + std::string(count == 1 ? "es" : "") + " the highest ID " + decimalText(maximum));
    }
    if (trouble.goesBelowZero) {
        what.push_back("go" + std::string(count == 1 ? "es" : "") + " below 0");
    }
    // A single reserved ID is named. Several are counted, and the first of them is named.
    if (trouble.reservedMet == 1) {
        what.push_back("meet" + s + " the reserved ID " + decimalText(trouble.firstReserved));
    } else if (trouble.reservedMet > 1) {
        what.push_back("meet" + s + " " + std::to_string(trouble.reservedMet) + " reserved IDs (the first " +
                       decimalText(trouble.firstReserved) + ")");
    }
    // The place is that of the first defined ID met, given as file:line through `files`.
    if (trouble.defined.count > 0) {
        const std::string place =
            files.at(trouble.defined.place.file) + ":" + std::to_string(trouble.defined.place.line);
        what.push_back(trouble.defined.count == 1
                           ? "meet" + s + " the ID " + decimalText(trouble.defined.first) + " defined at " + place
                           : "meet" + s + " " + countText(trouble.defined.count) + " defined elsewhere (the first " +
                                 decimalText(trouble.defined.first) + ", at " + place + ")");
    }
    std::string text = "Start ID " + decimalText(start) + ": the batch's ";
    if (count == 1) {
        text += "ID " + decimalText(start);
    } else {
        // Only the low 32 bits of count - 1 are added, in unsigned arithmetic, so the sum wraps
        // modulo 2^32 instead of overflowing. For example, start 19990 and count 20 give 20009.
        const auto last = static_cast<std::int32_t>(static_cast<std::uint32_t>(start) +
                                                    static_cast<std::uint32_t>((count - 1) & 0xFFFFFFFFU));
        text += "IDs " + decimalText(start) + " to " + decimalText(last);
    }
    // The first phrase follows a space, the last follows " and ", and the others follow ", ".
    // Three phrases read "pass …, go below 0 and meet …".
    for (std::size_t i = 0; i < what.size(); ++i) {
        text += i == 0 ? " " : (i + 1 == what.size() ? " and " : ", ");
        text += what[i];
    }
    return text;
}

} // namespace

// Appends the ending for a block the batch keeps despite the trouble, with "it" or "them" chosen
// by count.
std::string startTroubleText(std::int32_t start, std::uint64_t count, const BlockTrouble& trouble, std::int32_t maximum,
                             const std::vector<std::string>& files)
{
    return startTroubleStart(start, count, trouble, maximum, files) + "; it goes on with " +
           (count == 1 ? "it" : "them") + ", as given.";
}

// Appends the refusal ending and the three ways out that the batch accepts.
std::string startRefusalText(std::int32_t start, std::uint64_t count, const BlockTrouble& trouble, std::int32_t maximum,
                             const std::vector<std::string>& files)
{
    return startTroubleStart(start, count, trouble, maximum, files) +
           "; nothing is written. Use --start free, another start ID, or --force to write " +
           (count == 1 ? "it" : "them") + " as given.";
}

// The ending asks for a new start ID instead of naming options.
std::string startAskedAgainText(std::int32_t start, std::uint64_t count, const BlockTrouble& trouble,
                                std::int32_t maximum, const std::vector<std::string>& files)
{
    return startTroubleStart(start, count, trouble, maximum, files) + ". Please try again.";
}

// `other` is placed as given, so the caller supplies it already formatted as file:line.
std::string clashText(const std::string& object, const std::string& model, std::int32_t id, const std::string& other)
{
    return object + ": " + model + " would get the ID " + decimalText(id) + ", which is defined at " + other;
}

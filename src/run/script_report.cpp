// A script is read line by line as any input is; its calls are found by the core, which knows their forms, and
// looked up here among the run's renumbered objects.
#include "run/script_report.h"

#include <cstdint>
#include <string_view>

#include "ide/integer_text.h"
#include "ide/script_calls.h"
#include "run/line_reader.h"
#include "run/run_totals.h"

namespace {

// What a script's call that names an old ID is told as, or empty for an ID the run did not renumber.
std::string scriptCallText(const Numbering& numbering, const std::string& name, std::uint64_t lineNumber,
                           const ScriptModel& call)
{
    const Lookup lookup = numbering.objects.byOldId(call.id);
    // A call of an ID that its one object keeps needs no change.
    if ((lookup.match != Match::One && lookup.match != Match::Ambiguous) ||
        (lookup.match == Match::One && lookup.newId == call.id)) {
        return {};
    }
    std::string text = name + ":" + std::to_string(lineNumber) + ": the script names the ";
    const std::string id = decimalText(call.id);
    if (lookup.match == Match::Ambiguous) {
        return text + "ID " + id + ", which the run renumbered for more than one object; look at it by hand";
    }
    // An ID a definition outside the run has too may well mean that other object.
    if (numbering.objects.byIdAlone(call.id).match == Match::DefinedElsewhere) {
        return text + "ID " + id + ", which the run renumbered to " + decimalText(lookup.newId) +
               " but a definition outside the run has too; look at it by hand";
    }
    return text + "old ID " + id + " (now " + decimalText(lookup.newId) + "); change it by hand";
}

} // namespace

void sayScriptCalls(const Numbering& numbering, const std::vector<std::string>& scripts)
{
    std::vector<ScriptModel> found;
    WarningTally* const tally = numbering.totals == nullptr ? nullptr : &numbering.totals->warnings;
    for (const std::string& name : scripts) {
        LineReader script;
        script.setKindOfFile("a script");
        if (!script.openForReading(name)) {
            sayWarning(tally, name,
                       "Could not open " + name + ": " + script.failure().reason + "; its calls are not told.");
            continue;
        }
        std::uint64_t lineNumber = 0;
        script.forEachLine([&](std::string_view line) {
            ++lineNumber;
            found.clear();
            findScriptModels(line, found);
            for (const ScriptModel& call : found) {
                if (const std::string said = scriptCallText(numbering, name, lineNumber, call); !said.empty()) {
                    sayWarning(tally, name, said);
                }
            }
        });
        script.close();
        if (script.failure().happened()) {
            sayWarning(tally, name, "Could not " + script.failure().text() + "; its calls are not all told.");
        }
    }
}

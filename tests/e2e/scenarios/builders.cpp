// The builders the scenario groups share: a run over one new input file, the refusals of a command line, and
// the joining of a group's scenarios into the table.
#include "e2e/scenarios/builders.h"

std::string completeLog(const std::string& processedOpening, std::string_view input, const std::string& changes,
                        std::int32_t total)
{
    return kFreshLogStart + processedOpening + logOpened("IDE_Process.txt") + logHeading(input) + changes +
           logEnding(total);
}

Scenario renumberOneFile(const std::string& name, const std::string& bytes, const std::string& renumbered,
                         const std::string& changes, std::int32_t total, const OneFile& file)
{
    // An empty processedAnswer expects the tool's default name, the input name plus "(mod).ide",
    // so "odd.ide" becomes "odd.ide(mod).ide"; otherwise the answer itself names the file.
    const std::string processedName = file.processedAnswer.empty() ? file.input + "(mod).ide" : file.processedAnswer;
    Scenario s{.name = name,
               .filesBefore = {{file.input, bytes}},
               .answers = file.input + "\n" + file.processedAnswer + "\n" + file.startId + "\nexit\n"};
    Dialogue d;
    d.welcome().askInput().inputOpened(file.input).askProcessed().askStartId();
    for (const std::string& line : file.skippedLines) {
        d.skipped(line);
    }
    // Each skipped line comes between the start ID question and the summary, and the final
    // askInput is the prompt that the trailing "exit" answers.
    d.summary(total).finished().askInput().into(s);
    // The input keeps its bytes; only the processed file and the log are new.
    s.filesAfter = {{file.input, bytes},
                    {processedName, processedText(file.input, renumbered)},
                    {"IDE_Kvoren.log", completeLog(logCreated(processedName), file.input, changes, total)}};
    return s;
}

Scenario fileRefused(const std::string& name, const std::vector<std::string>& arguments, const std::string& refusal,
                     const std::vector<FileBytes>& moreFiles, const std::vector<FileBytes>& links,
                     const std::string& after)
{
    // Every refusal runs beside maps.ide and ends with status 2.
    Scenario s{.name = name, .filesBefore = {{"maps.ide", kMaps}}, .arguments = arguments, .status = 2};
    s.filesBefore.insert(s.filesBefore.end(), moreFiles.begin(), moreFiles.end());
    s.linksBefore = links;
    Dialogue().err("ide-kvoren: " + refusal + "\n" + after).into(s);
    // Copied after moreFiles is appended, so the check covers every file given and expects each to
    // stay unchanged.
    s.filesAfter = s.filesBefore;
    return s;
}

Scenario usageError(const std::string& name, const std::vector<std::string>& arguments, const std::string& problem,
                    const std::vector<FileBytes>& moreFiles, const std::vector<FileBytes>& links)
{
    // A usage error is a refusal whose text is followed by kUsageHint.
    return fileRefused(name, arguments, problem, moreFiles, links, kUsageHint);
}

Scenario typedInCmd(Scenario s)
{
    s.typedInCmd = true;
    return s;
}

Scenario windowsOnly(Scenario s)
{
    s.windowsNamesOnly = true;
    return s;
}

void append(std::vector<Scenario>& to, std::vector<Scenario> more)
{
    to.insert(to.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
}

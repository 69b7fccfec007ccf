// The page's name checked against what the job reads, the definitions and findings gathered as the job reads, and
// the page written whole or not at all.
#include "run/html_page.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "ide/integer_text.h"
#include "ide/references.h"
#include "os/os.h"
#include "run/answer_checks.h"
#include "run/console.h"
#include "run/exit_cleanup.h"
#include "run/working_files.h"

// Without --html page_ stays null, so wanted() is false and the other methods gather, check and
// write nothing. page_ points into commandLine.html, so the command line must outlive this object.
PageGathering::PageGathering(const CommandLine& commandLine)
{
    if (!commandLine.html) {
        return;
    }
    page_ = &*commandLine.html;
    source_.check = commandLine.mode == CommandLine::Mode::Check;
    source_.low = commandLine.minimum;
    source_.high = commandLine.maximum;
    source_.reserved = commandLine.reserved;
    source_.folders = commandLine.files;
    source_.againstFolders = commandLine.against;
}

void PageGathering::addDefinitionLine(std::uint32_t file, std::uint32_t line, const LineSection& section,
                                      std::string_view text)
{
    std::int32_t id = 0;
    std::string_view rest;
    // Only a line in an ID-defining section whose leading integer reads as Ok becomes a
    // definition; a line whose ID does not read adds nothing.
    if (wanted() && section.definesId() && readLeadingInt(text, id, rest) == IntRead::Ok) {
        source_.definitions.add(file, line, id, modelNameOf(text));
    }
}

void PageGathering::addFinding(const Finding& finding, std::string place, std::string text)
{
    // Every kind but UnreadableId is marked as carrying the finding's ID; an unreadable ID did not
    // read as a number.
    source_.findings.push_back(
        {finding.kind, std::move(place), std::move(text), finding.kind != FindingKind::UnreadableId, finding.id});
}

std::string PageGathering::refusal(const std::vector<std::string>& inputs) const
{
    if (!wanted()) {
        return {};
    }
    // Inputs are compared by fileIdentity rather than by path text, so another path to the same
    // file is still refused.
    const std::string identity = fileIdentity(*page_);
    if (std::any_of(inputs.begin(), inputs.end(),
                    [&](const std::string& input) { return fileIdentity(input) == identity; })) {
        return "the page " + *page_ + " can't be one of the files it shows";
    }
    os::Failure refusal;
    // hasNoPlantedLink runs only after acceptsName passes; the reason of the first check that
    // fails ends the refusal.
    if (acceptsName(*page_, refusal) && hasNoPlantedLink(*page_, refusal)) {
        return {};
    }
    return "the page " + *page_ + " can't be written: " + refusal.text();
}

bool PageGathering::write(std::vector<std::string> files)
{
    if (!wanted()) {
        return true;
    }
    const std::string& name = *page_;
    source_.files = std::move(files);
    if (source_.check) {
        // --check has no --min: the picture starts at 1, or at the lowest ID defined below it.
        const std::vector<PictureDefinition>& all = source_.definitions.all();
        const auto lowest =
            std::min_element(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
        // With definitions at -5 and 40 the picture starts at -5; with only 40, or with none, it
        // starts at 1.
        source_.low = lowest == all.end() ? 1 : std::min(1, lowest->id);
    }
    source_.definitions.sort();
    // A page the tool made goes again when it can't be finished, whatever ends the run: a signal, or a failure.
    prepareProcess();
    LineWriter page;
    page.refuseLinksOfOthers();
    // Stays -1 unless this run created the page and registered it for removal when the run ends.
    int createdMark = -1;
    const auto failed = [&](const std::string& reason) {
        // A page this run created is deleted now and its removal at run end is dropped; a page
        // that existed before is not deleted.
        page.abandon();
        if (createdMark >= 0) {
            (void)deleteFile(page.placePath());
            keepWhenRunEnds(createdMark);
        }
        errLine(escapedForConsole("Could not write " + name + ": " + reason + "; the page is not written."));
        return false;
    };
    if (!page.openWithCreate(name)) {
        return failed(page.failure().reason);
    }
    createdMark = page.created() ? removeIfRunEnds(page.placePath()) : -1;
    // A page that already existed is only replaced whole. If its folder takes no new file, that
    // can't be done, so the write is refused.
    if (page.replaceOnClose() == FileReplacement::Begun::FolderRefuses && !page.created()) {
        return failed("its folder takes no new files, so it can't be replaced whole");
    }
    if (page.failed()) {
        return failed(page.failure().reason);
    }
    writePageTo(page, source_);
    // A failure at close is caught below, the same way as one while writing.
    page.close();
    if (page.failed()) {
        return failed(page.failure().reason);
    }
    // Written whole: a page this run created no longer goes when the run ends.
    keepWhenRunEnds(createdMark);
    return true;
}

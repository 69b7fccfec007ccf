// The page of --html: a picture of the ID space that --ids or --check read, with the free blocks, the clashes, the
// findings and a summary per folder under it, one self-contained file written whole or not at all.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ide/id_picture.h"
#include "ide/mod_check.h"
#include "ide/sections.h"
#include "run/command_line.h"
#include "run/line_writer.h"
#include "run/page_writer.h"

// What a job gathers for its page as it reads, when the command line asks for one (--html); a job without it
// gathers nothing.
class PageGathering {
public:
    explicit PageGathering(const CommandLine& commandLine);

    bool wanted() const { return page_ != nullptr; }
    // Where a folder scan adds its definitions; null without --html.
    PictureDefinitions* definitions() { return wanted() ? &source_.definitions : nullptr; }
    // A line of an item definition file, after the SectionTracker saw it: a definition when its section defines IDs
    // and its ID reads. `start` is what size() was when the file's first line came, for drop().
    void addDefinitionLine(std::uint32_t file, std::uint32_t line, const LineSection& section, std::string_view text);
    std::size_t size() const { return source_.definitions.size(); }
    void drop(std::size_t start) { source_.definitions.dropFrom(start); }
    void addFinding(const Finding& finding, std::string place, std::string text);

    // Why the page can't be written under its name, once the `inputs` the job reads are known: it is one of them,
    // one of the tool's own files, no file, or a link planted in a shared folder. Empty when it can be, or without
    // --html.
    std::string refusal(const std::vector<std::string>& inputs) const;
    // Writes the page with the files' paths by index; false when it could not be written, which is said on standard
    // error ("Could not write FILE: REASON; the page is not written."). True without --html.
    bool write(std::vector<std::string> files);

private:
    const std::string* page_ = nullptr;
    PageSource source_;
};

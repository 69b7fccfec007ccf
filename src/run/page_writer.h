// The page of --html written from what a job gathered: the picture of its ID space, its tables and its data, in
// one self-contained HTML text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ide/id_picture.h"
#include "ide/id_rules.h"
#include "ide/mod_check.h"
#include "run/line_writer.h"

// A finding as the page lists it: its kind, its place and its text as the check says them, and its ID when it has
// one (the cell its row links to).
struct PageFinding {
    FindingKind kind;
    std::string place;
    std::string text;
    bool hasId;
    std::int32_t id;
};

// What one page shows: the space from `low` to `high`, the files by index, the folders they were found below, the
// definitions and (of --check) the findings.
struct PageSource {
    bool check = false;
    std::int32_t low = 1;
    std::int32_t high = kDefaultHighestId;
    std::vector<IdRange> reserved{};
    std::vector<std::string> files{};
    std::vector<std::string> folders{};
    std::vector<std::string> againstFolders{}; // of --check: read for their definitions alone
    PictureDefinitions definitions{};
    std::vector<PageFinding> findings{};
};

// Writes the whole page of `source` (its definitions sorted) to `page`, with "\n" line ends on every system.
void writePageTo(LineWriter& page, const PageSource& source);

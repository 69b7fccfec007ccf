// The check of --check: every finding in the files below the folders, one line each (or CSV rows) on standard
// output, with a summary line; the files that could not be checked on standard error.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ide/mod_check.h"
#include "run/command_line.h"

// Checks the folders of a command line in --check mode: 0 without findings, 1 with findings or a file that could
// not be read (the check goes on past it).
int runCheck(const CommandLine& commandLine);

// A finding as a line says it after "FILE:LINE: ", the places named by `files` (by index), a list of them cut after
// the first 10 ("…, and N more"); `maximum` is --max.
std::string findingText(const Finding& finding, const std::vector<std::string>& files, std::int32_t maximum);

// A finding's CSV rows (kind,file,line,id,name,other,hint with CRLF): one per other place, or one without, each given
// to `each` as it is made.
void findingRows(const Finding& finding, const std::vector<std::string>& files,
                 const std::function<void(std::string_view)>& each);

// The last line: the count of each kind and of all, without line end.
std::string findingSummary(const std::array<std::uint64_t, kFindingKinds>& counts);

// What the check says of a finding: where it is, its line, its CSV rows, and the summary line that counts the
// findings of each kind. The places are named by index into the list of the check's files as shown.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ide/mod_check.h"

// Where a finding is: "FILE:LINE", or "FILE: inst record N" for a record of a binary placement file.
std::string findingPlace(const Finding& finding, const std::vector<std::string>& files);

// A finding as a line says it after "FILE:LINE: ", the places named by `files` (by index), a list of them cut after
// the first 10 ("…, and N more"); `maximum` is --max.
std::string findingText(const Finding& finding, const std::vector<std::string>& files, std::int32_t maximum);

// A finding's CSV rows (kind,file,line,id,name,other,hint with CRLF): one per other place, or one without, each given
// to `each` as it is made.
void findingRows(const Finding& finding, const std::vector<std::string>& files,
                 const std::function<void(std::string_view)>& each);

// The last line: the count of each kind and of all, without line end.
std::string findingSummary(const std::array<std::uint64_t, kFindingKinds>& counts);

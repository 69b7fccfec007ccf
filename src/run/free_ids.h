// The report of the IDs that a folder's item definition files define: used ranges with their files, clashes
// with their places and free ranges, as aligned text or as CSV, and what a batch says about the start ID it takes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ide/id_ranges.h"

// One line per used range ("used   1200-1399      a.ide, b.ide"), then per clash ("clash  1250           a.ide:9,
// b.ide:11"), then per free range from `minimum` ("free   875-1199       325 IDs"), each ending with "\n". A
// range of one ID is one number. `files` are the paths by the index their definitions were added with.
std::string idsReport(const UsedIds& ids, const std::vector<std::string>& files, std::int32_t minimum);

// The same as CSV (RFC 4180, CRLF line ends) with the header kind,first,last,count,file,line: a used row per file
// and run of consecutive IDs it defines (line: that of the run's first ID), a clash row per place of a clashing
// ID, a free row per free range (file and line empty).
std::string idsCsv(const UsedIds& ids, const std::vector<std::string>& files, std::int32_t minimum);

// "Start ID 7000: 7000 to 7299 are free" for a block of 300 IDs from 7000; one ID is said as such, and a batch
// that hands out none says just that, whatever the start ID.
std::string freeStartText(std::int32_t start, std::uint64_t count);
// "No free range of 300 IDs from 2147483600 on: nothing is written."
std::string noFreeRangeText(std::uint64_t count, std::int32_t minimum);

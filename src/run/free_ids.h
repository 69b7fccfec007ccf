// The report of the IDs that a folder's item definition files define: used ranges with their files, clashes
// with their places and free ranges, as aligned text or as CSV, and what a batch says about the start ID it takes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ide/id_rules.h"

// One line per used range ("used      1200-1399      a.ide, b.ide"), then per clash ("clash     1250
// a.ide:9, b.ide:11"), then per part of the reserved ranges that no file defines ("reserved  290-319        30
// IDs"), then per free range within the bounds ("free      875-1199       325 IDs"), each ending with "\n". A
// range of one ID is one number. `files` are the paths by the index their definitions were added with.
std::string idsReport(const UsedIds& ids, const std::vector<std::string>& files, const IdBounds& bounds);

// The same as CSV (RFC 4180, CRLF line ends) with the header kind,first,last,count,file,line: a used row per file
// and run of consecutive IDs it defines (line: that of the run's first ID), a clash row per place of a clashing
// ID, a reserved row per part of the reserved ranges that no file defines and a free row per free range (file and
// line empty).
std::string idsCsv(const UsedIds& ids, const std::vector<std::string>& files, const IdBounds& bounds);

// "Start ID 7000: 7000 to 7299 are free" for a block of 300 IDs from 7000; one ID is said as such, and a batch
// that hands out none says just that, whatever the start ID.
std::string freeStartText(std::int32_t start, std::uint64_t count);
// "No free range of 300 IDs from 19900 to 19999: nothing is written."
std::string noFreeRangeText(std::uint64_t count, const IdBounds& bounds);

// What a batch with a start ID of its own says of a block of `count` IDs from `start` that meets trouble, for
// example "Start ID 19990: the batch's IDs 19990 to 20009 pass the highest ID 19999; it goes on with them, as
// given." `files` name the places of the definitions by their index.
std::string startTroubleText(std::int32_t start, std::uint64_t count, const BlockTrouble& trouble, std::int32_t maximum,
                             const std::vector<std::string>& files);
// The same for a block the batch refuses to write (see refusesBlock): "...; nothing is written. Use --start free,
// another start ID, or --force to write them as given."
std::string startRefusalText(std::int32_t start, std::uint64_t count, const BlockTrouble& trouble, std::int32_t maximum,
                             const std::vector<std::string>& files);
// The same for a start ID given as an answer, which is asked again: "...(the first 1200, at game/b.ide:9). Please try
// again."
std::string startAskedAgainText(std::int32_t start, std::uint64_t count, const BlockTrouble& trouble,
                                std::int32_t maximum, const std::vector<std::string>& files);
// One clash of a refused block: "mod/a.ide:4: crate would get the ID 612, which is defined at game/b.ide:9".
std::string clashText(const std::string& object, const std::string& model, std::int32_t id, const std::string& other);

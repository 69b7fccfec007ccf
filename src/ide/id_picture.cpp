// The picture of an ID space from the sorted definitions: cell states are worked out once per cell, in 64 bits
// where an ID's distance from the lowest one could pass the 32-bit range.
#include "id_picture.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <tuple>
#include <utility>

namespace {

// Used when the span holds more than kNarrowCells IDs; layOut then starts rows at multiples of 256
// blocks, so with blocks of 4 a row starts every 1,024 IDs.
constexpr std::uint32_t kWideColumns = 256;   // a grid of more cells than kNarrowCells
constexpr std::uint32_t kNarrowColumns = 100; // a hundred IDs a row, the way a modder counts them
// Spans of up to this many IDs get the narrow grid; as this is below kMostCells, their blocks are
// always one ID wide.
constexpr std::uint64_t kNarrowCells = 25000;

// The lead bytes of UTF-8, a row each: the first and last lead byte, the length of the sequence they begin and the
// range its second byte may take (no overlong form, no surrogate, nothing past U+10FFFF).
enum Utf8Column : std::size_t {
    kFirstLead,
    kLastLead,
    kLength,
    kLowSecond,
    kHighSecond
};
constexpr std::array<std::array<unsigned char, 5>, 9> kUtf8Leads{{{0x00, 0x7F, 1, 0x00, 0xFF},
                                                                  {0xC2, 0xDF, 2, 0x80, 0xBF},
                                                                  {0xE0, 0xE0, 3, 0xA0, 0xBF},
                                                                  {0xE1, 0xEC, 3, 0x80, 0xBF},
                                                                  {0xED, 0xED, 3, 0x80, 0x9F},
                                                                  {0xEE, 0xEF, 3, 0x80, 0xBF},
                                                                  {0xF0, 0xF0, 4, 0x90, 0xBF},
                                                                  {0xF1, 0xF3, 4, 0x80, 0xBF},
                                                                  {0xF4, 0xF4, 4, 0x80, 0x8F}}};

// The length of the UTF-8 sequence at `at`, or 0 when its bytes are no well-formed one.
std::size_t utf8Length(std::string_view text, std::size_t at)
{
    // Bytes are read as unsigned so that comparisons with the table's bytes above 0x7F hold even
    // where char is signed.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    // Picks the row whose lead-byte range holds the byte at `at`; a byte that lies in no row gives
    // 0.
    const auto lead = std::find_if(kUtf8Leads.begin(), kUtf8Leads.end(), [&](const auto& row) {
        return byte(at) >= row[kFirstLead] && byte(at) <= row[kLastLead];
    });
    // `at` must be below text.size(); comparing the sequence's length with the bytes left keeps
    // every later read inside the text, so a sequence cut off by the end gives 0.
    if (lead == kUtf8Leads.end() || (*lead)[kLength] > text.size() - at) {
        return 0;
    }
    const std::size_t length = (*lead)[kLength];
    // Only the second byte has a range of its own in the table; bytes three and four need only be
    // continuation bytes.
    if (length > 1 && (byte(at + 1) < (*lead)[kLowSecond] || byte(at + 1) > (*lead)[kHighSecond])) {
        return 0;
    }
    const auto continuation = [&](std::size_t i) { return byte(i) >= 0x80 && byte(i) <= 0xBF; };
    // For a one- or two-byte sequence this loop does not run.
    for (std::size_t i = at + 2; i < at + length; ++i) {
        if (!continuation(i)) {
            return 0;
        }
    }
    return length;
}

// The text with each byte that is a control byte or no part of UTF-8 as "\xNN" (`backslash` written before the
// x), and each other ASCII byte as `escape` gives it (nullptr: as it is).
template <class Escape> std::string shown(std::string_view text, std::string_view backslash, Escape escape)
{
    // Upper-case digits, so 0x7F is written as \x7F, as the tests expect.
    static constexpr std::string_view kDigits = "0123456789ABCDEF";
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const std::size_t length = utf8Length(text, i);
        // Control bytes are caught before `escape`, so the escape tables never see them. A byte
        // that starts no well-formed sequence is escaped alone and the scan resumes at the very
        // next byte, which is judged afresh: "x\xE2\x82" becomes x, \xE2, \x82.
        if (length == 0 || byte < 0x20 || byte == 0x7F) {
            result += backslash;
            result += 'x';
            result += kDigits[byte >> 4U];
            result += kDigits[byte & 0xFU];
            ++i;
        } else if (length == 1) {
            // `escape` gives nullptr for a byte it leaves as it is.
            const char* const replaced = escape(text[i]);
            if (replaced != nullptr) {
                result += replaced;
            } else {
                result += text[i];
            }
            ++i;
        } else {
            // A well-formed multi-byte sequence is copied whole and never escaped, so names in
            // other scripts show as written.
            result.append(text.substr(i, length));
            i += length;
        }
    }
    return result;
}

// An ASCII byte a text can't hold as it is, and what stands for it.
using Replacement = std::pair<char, const char*>;

// The escape for shown() that gives each byte of `table` its text, and every other byte as it is.
template <std::size_t N> auto replacedBy(const std::array<Replacement, N>& table)
{
    // The lambda holds `table` by reference, so the table must outlive it; htmlText and jsonText
    // pass static arrays. The search is linear and a byte listed twice gets its first entry's
    // text.
    return [&table](char c) -> const char* {
        const auto* const found =
            std::find_if(table.begin(), table.end(), [c](const Replacement& r) { return r.first == c; });
        return found == table.end() ? nullptr : found->second;
    };
}

} // namespace

std::string_view stateName(CellState state)
{
    // The names follow CellState's order, so the cast indexes the matching one; the array holds
    // kCellStates names.
    static constexpr std::array<std::string_view, kCellStates> kNames = {"free", "reserved", "used", "past", "clash"};
    return kNames[static_cast<std::size_t>(state)];
}

void PictureDefinitions::add(std::uint32_t file, std::uint32_t line, std::int32_t id, std::string_view model)
{
    // The name's offset is the names string's length before appending, so the names lie one after
    // another in add order.
    definitions_.push_back(
        {id, file, line, static_cast<std::uint32_t>(names_.size()), static_cast<std::uint32_t>(model.size())});
    names_.append(model);
}

void PictureDefinitions::dropFrom(std::size_t count)
{
    // Names are cut at the first dropped definition's offset, which marks where the dropped names
    // begin only while definitions are in add order, so call this before sort(). A count at or
    // past the size drops nothing.
    if (count < definitions_.size()) {
        names_.resize(definitions_[count].modelOffset);
        definitions_.resize(count);
    }
}

void PictureDefinitions::sort()
{
    // Equal IDs end up adjacent, which markCells relies on to group clashes and makeRuns on for
    // its binary searches; file and line put a clash's definitions in place order.
    std::sort(definitions_.begin(), definitions_.end(), [](const PictureDefinition& a, const PictureDefinition& b) {
        return std::tie(a.id, a.file, a.line) < std::tie(b.id, b.file, b.line);
    });
}

// low_ takes the smaller bound, so low above high leaves a one-ID grid at high.
IdPicture::IdPicture(const PictureDefinitions& definitions, std::int32_t low, std::int32_t high,
                     const std::vector<IdRange>& reserved, const std::vector<std::uint32_t>& folderOfFile,
                     std::size_t folders)
    : low_(std::min(low, high)), high_(high), folders_(folders), stateCounts_(kCellStates, 0)
{
    // layOut must run first: cellOf, which every later step uses, reads origin_, blockSize_ and
    // cells_.
    layOut();
    // The two slots past the grid hold the below and above end cells, numbered cells_ and cells_ +
    // 1.
    std::vector<CellState> states(cells_ + 2, CellState::Free);
    std::vector<std::uint32_t> files(cells_ + 2, kNoFile);
    const std::vector<PictureDefinition>& all = definitions.all();
    std::vector<IdRange> used = markCells(all, reserved, states, files);
    makeRuns(all, states, files);
    // Reserved ranges join the used ones so that free blocks leave out both; withoutIds sorts and
    // joins them, so their order does not matter.
    used.insert(used.end(), reserved.begin(), reserved.end());
    // Needs runs_ from makeRuns to pick the run each free block is labelled on.
    makeFreeBlocks(used);
    summariseFolders(all, folderOfFile);
}

void IdPicture::layOut()
{
    // Counted in 64 bits: the whole 32-bit range gives a span of 2^32, which no 32-bit type holds.
    const std::uint64_t span = static_cast<std::uint64_t>(std::int64_t{high_} - low_) + 1;
    // Blocks grow until the span fits in kMostCells cells: 200,000 IDs give (200000 + 65535) /
    // 65536 = 4.
    blockSize_ = span <= kMostCells ? 1 : (span + kMostCells - 1) / kMostCells;
    // Ceiling division: 200,000 IDs in blocks of 4 make 50,000 cells.
    const std::uint64_t spanCells = (span + blockSize_ - 1) / blockSize_;
    // A narrow span gets at most 100 columns, fewer when it has fewer cells (20 IDs give 20
    // columns); a wider one always gets 256.
    columns_ = span <= kNarrowCells ? static_cast<std::uint32_t>(std::min<std::uint64_t>(spanCells, kNarrowColumns))
                                    : kWideColumns;
    // Rows start at multiples of a row's IDs (1200, not 1201), so that an ID's column is read off its last digits;
    // the cells of the first row before the lowest ID are not drawn.
    if (spanCells > columns_) {
        const auto rowIds = static_cast<std::int64_t>(columns_ * blockSize_);
        const std::int64_t from = low_;
        // Rounds toward minus infinity, not toward zero, so a negative lowest ID lies in its own
        // row: with 100-ID rows, low -5 gives origin -100 and low 1 gives 0.
        origin_ = (from >= 0 ? from / rowIds : -((-from + rowIds - 1) / rowIds)) * rowIds;
    } else {
        // A grid of one row starts at the lowest ID and has no undrawn cells.
        origin_ = low_;
    }
    // Counts cells up to and including high's, (high - origin) / blockSize + 1: for 1 to 200,000
    // with origin 0 and blocks of 4 that is 50,001, one more than spanCells because the origin
    // lies below low.
    cells_ = static_cast<std::uint32_t>((static_cast<std::uint64_t>(std::int64_t{high_} - origin_) + blockSize_) /
                                        blockSize_);
}

std::vector<IdRange> IdPicture::markCells(const std::vector<PictureDefinition>& all,
                                          const std::vector<IdRange>& reserved, std::vector<CellState>& states,
                                          std::vector<std::uint32_t>& files)
{
    // States rise from best to worst, so the maximum keeps a cell at the worst state of its IDs
    // whatever order the marks come in.
    const auto worsen = [&](std::uint32_t cell, CellState state) { states[cell] = std::max(states[cell], state); };
    for (const IdRange& range : reserved) {
        // A reserved range wholly outside low to high marks nothing; the rest is clipped, so
        // reserved IDs never reach the end cells.
        if (range.last < low_ || range.first > high_) {
            continue;
        }
        for (std::uint32_t c = cellOf(std::max(range.first, low_)); c <= cellOf(std::min(range.last, high_)); ++c) {
            worsen(c, CellState::Reserved);
        }
    }

    std::vector<IdRange> used;
    // Definitions are sorted, so each pass takes the group [i, end) of one ID; with blocks,
    // several groups may mark one cell.
    for (std::size_t i = 0; i < all.size();) {
        std::size_t end = i + 1;
        while (end < all.size() && all[end].id == all[i].id) {
            ++end;
        }
        const std::int32_t id = all[i].id;
        const std::uint32_t cell = cellOf(id);
        const bool clash = end - i > 1;
        // A clash wins over past-the-limit even above high; an ID below low is marked used in the
        // below end cell.
        worsen(cell, clash ? CellState::Clash : id > high_ ? CellState::PastLimit : CellState::Used);
        // Sorted by ID then file, the first group to reach a cell is its lowest ID, so the cell
        // keeps that ID's lowest file; free and reserved-only cells keep kNoFile.
        if (files[cell] == kNoFile) {
            files[cell] = all[i].file;
        }
        if (clash) {
            clashes_.push_back({id, static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(end), cell});
        }
        // Consecutive IDs join into one range, compared in 64 bits so the highest ID plus one
        // cannot overflow; the ranges include IDs outside low to high.
        if (!used.empty() && std::int64_t{used.back().last} + 1 == id) {
            used.back().last = id;
        } else {
            used.push_back({id, id});
        }
        i = end;
    }
    return used;
}

void IdPicture::makeRuns(const std::vector<PictureDefinition>& all, const std::vector<CellState>& states,
                         const std::vector<std::uint32_t>& files)
{
    // Binary searches over the definitions sorted by ID give the half-open positions of those
    // whose ID lies in the run's range.
    const auto definitionsIn = [&](CellRun& run) {
        const auto byId = [](const PictureDefinition& d, std::int32_t id) { return d.id < id; };
        run.firstDefinition =
            static_cast<std::uint32_t>(std::lower_bound(all.begin(), all.end(), run.ids.first, byId) - all.begin());
        run.endDefinition = static_cast<std::uint32_t>(
            std::upper_bound(all.begin(), all.end(), run.ids.last,
                             [](std::int32_t id, const PictureDefinition& d) { return id < d.id; }) -
            all.begin());
    };
    // Starts at low's cell, so cells of the first row before the lowest ID get no run and no
    // count.
    for (std::uint32_t c = cellOf(low_); c < cells_; ++c) {
        // Each cell covers blockSize IDs from its start, clipped to low and high: with blocks of
        // 4, origin 0 and low 1, cell 0 covers 1 to 3.
        const std::int64_t start = origin_ + static_cast<std::int64_t>(c * blockSize_);
        const std::int64_t first = std::max<std::int64_t>(low_, start);
        const auto last =
            static_cast<std::int32_t>(std::min<std::int64_t>(high_, start + static_cast<std::int64_t>(blockSize_) - 1));
        ++stateCounts_[static_cast<std::size_t>(states[c])];
        CellRun* run = runs_.empty() ? nullptr : &runs_.back();
        // A run grows while state and file match, but a cell whose number is a multiple of the
        // columns starts a row and so a new run: with 100 columns the free IDs 151 to 250 split
        // into 151–199 and 200–250.
        if (run != nullptr && c % columns_ != 0 && run->state == states[c] && run->file == files[c]) {
            ++run->cells;
            run->ids.last = last;
            continue;
        }
        runs_.push_back({c, 1, states[c], files[c], {static_cast<std::int32_t>(first), last}, 0, 0});
    }
    // The definition positions are set after the loop, once each run's range is final.
    for (CellRun& run : runs_) {
        definitionsIn(run);
    }
    // An end cell gets a run only when a definition lies past the bounds; its range reaches from
    // the lowest defined ID to low - 1, or from high + 1 to the highest, and its count comes after
    // the grid's.
    if (!all.empty() && all.front().id < low_) {
        const std::uint32_t cell = belowCell();
        runs_.push_back({cell, 1, states[cell], files[cell], {all.front().id, low_ - 1}, 0, 0});
        definitionsIn(runs_.back());
        ++stateCounts_[static_cast<std::size_t>(states[cell])];
    }
    if (!all.empty() && all.back().id > high_) {
        const std::uint32_t cell = aboveCell();
        runs_.push_back({cell, 1, states[cell], files[cell], {high_ + 1, all.back().id}, 0, 0});
        definitionsIn(runs_.back());
        ++stateCounts_[static_cast<std::size_t>(states[cell])];
    }
}

void IdPicture::makeFreeBlocks(const std::vector<IdRange>& used)
{
    // Free means inside low to high and neither defined nor reserved; withoutIds returns the
    // blocks sorted by first ID.
    const std::vector<IdRange> free = withoutIds({{low_, high_}}, used);
    std::transform(free.begin(), free.end(), std::back_inserter(freeBlocks_), [&](const IdRange& ids) {
        return FreeBlock{ids, cellOf(ids.first)};
    });
    // Each free run lies in one free block (its cells hold free IDs only, one after another); the blocks are found
    // by first ID before they are ordered by size.
    std::vector<std::size_t> widest(freeBlocks_.size(), runs_.size());
    for (std::size_t r = 0; r < runs_.size(); ++r) {
        if (runs_[r].state != CellState::Free) {
            continue;
        }
        // The block holding a run is the last one starting at or before the run's first ID; this
        // search needs the blocks still in ID order, before they are reordered below.
        const auto block = std::upper_bound(freeBlocks_.begin(), freeBlocks_.end(), runs_[r].ids.first,
                                            [](std::int32_t id, const FreeBlock& b) { return id < b.ids.first; }) -
                           1 - freeBlocks_.begin();
        std::size_t& best = widest[static_cast<std::size_t>(block)];
        // Only a strictly wider run replaces the best, so among runs of equal width the first
        // keeps the label.
        if (best == runs_.size() || runs_[r].cells > runs_[best].cells) {
            best = r;
        }
    }
    std::vector<std::size_t> order(freeBlocks_.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    // stable_sort keeps blocks of one size in first-ID order: the one-ID blocks 1–1 and 4–4 stay
    // in that order.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return freeBlocks_[a].ids.count() > freeBlocks_[b].ids.count();
    });
    std::vector<FreeBlock> bySize;
    for (const std::size_t i : order) {
        if (widest[i] != runs_.size()) {
            // The pair is the run's index and the block's new position in size order.
            freeLabels_.emplace_back(widest[i], bySize.size());
        }
        bySize.push_back(freeBlocks_[i]);
    }
    freeBlocks_ = std::move(bySize);
}

void IdPicture::summariseFolders(const std::vector<PictureDefinition>& all,
                                 const std::vector<std::uint32_t>& folderOfFile)
{
    // Each folder remembers the last ID it counted; kLowestId - 1 in 64 bits matches no ID. As
    // definitions are sorted by ID, a repeat within a folder is always the one just counted, so ID
    // 40 in two files of one folder counts once.
    std::vector<std::int64_t> counted(folders_.size(), std::int64_t{kLowestId} - 1);
    for (const PictureDefinition& d : all) {
        // A file past folderOfFile counts for folder 0; a folder number past the summaries is
        // skipped.
        const std::uint32_t folder = d.file < folderOfFile.size() ? folderOfFile[d.file] : 0;
        if (folder >= folders_.size() || counted[folder] == d.id) {
            continue;
        }
        FolderSummary& summary = folders_[folder];
        // IDs arrive in ascending order, so the first counted is the lowest and the last the
        // highest; definitions outside low to high count too.
        summary.lowest = summary.ids == 0 ? d.id : summary.lowest;
        summary.highest = d.id;
        ++summary.ids;
        counted[folder] = d.id;
    }
}

std::uint32_t IdPicture::cellOf(std::int32_t id) const
{
    // IDs outside the bounds map to the end cells, so every ID gets a slot in the states and files
    // vectors.
    if (id < low_) {
        return belowCell();
    }
    if (id > high_) {
        return aboveCell();
    }
    // origin_ is at most low_, so the difference is never negative and the division floors: ID 150
    // with origin 0 and blocks of 1 lies in cell 150.
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(std::int64_t{id} - origin_) / blockSize_);
}

std::uint32_t IdPicture::runStartOf(std::uint32_t cell) const
{
    // Runs lie in ascending firstCell order, end cells last, so the run holding `cell` is the last
    // one starting at or before it; a cell before every run, such as one left of low in the first
    // row, is returned as it is.
    const auto after = std::upper_bound(runs_.begin(), runs_.end(), cell,
                                        [](std::uint32_t c, const CellRun& run) { return c < run.firstCell; });
    return after == runs_.begin() ? cell : (after - 1)->firstCell;
}

std::string htmlText(std::string_view text)
{
    static constexpr std::array<Replacement, 5> kHtml{
        {{'&', "&amp;"}, {'<', "&lt;"}, {'>', "&gt;"}, {'"', "&quot;"}, {'\'', "&#39;"}}};
    // A single backslash before the x, so a tab shows as \x09.
    return shown(text, "\\", replacedBy(kHtml));
}

std::string jsonText(std::string_view text)
{
    static constexpr std::array<Replacement, 5> kJson{
        {{'"', "\\\""}, {'\\', "\\\\"}, {'<', "\\u003c"}, {'>', "\\u003e"}, {'&', "\\u0026"}}};
    return shown(text, "\\\\", replacedBy(kJson));
}

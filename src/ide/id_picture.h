// The model of the page that pictures an ID space: a grid of cells, one per ID or per block of IDs, each in the
// worst state of its IDs, drawn as runs of like cells; the free blocks, the clashes and a summary per folder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "id_ranges.h"

// A cell's state, from the best to the worst: a block of IDs shows the worst of its IDs.
enum class CellState : std::uint8_t {
    Free,
    Reserved,
    Used,
    PastLimit, // a definition above the highest ID
    Clash,     // an ID defined at two or more places
};
inline constexpr std::size_t kCellStates = 5;

// The state as the page names it in its classes: "free", "reserved", "used", "past", "clash".
std::string_view stateName(CellState state);

// One definition: its ID, its place and where its model name lies among the names.
struct PictureDefinition {
    std::int32_t id;
    std::uint32_t file;
    std::uint32_t line;
    std::uint32_t modelOffset;
    std::uint32_t modelSize;
};

// The definitions the page pictures, with their model names; kept whole, as the page names each of them.
class PictureDefinitions {
public:
    void add(std::uint32_t file, std::uint32_t line, std::int32_t id, std::string_view model);
    std::size_t size() const { return definitions_.size(); }
    // Drops every definition added since size() was `count`: those of a file that could not be read whole.
    void dropFrom(std::size_t count);
    // Orders them by ID, then file, then line.
    void sort();

    const std::vector<PictureDefinition>& all() const { return definitions_; }
    std::string_view modelOf(const PictureDefinition& d) const { return {names_.data() + d.modelOffset, d.modelSize}; }

private:
    std::vector<PictureDefinition> definitions_;
    std::string names_;
};

// Cells of one state (and, for used cells, one file: that of the lowest ID in each) next to each other in one row
// of the grid, drawn as one shape. `firstDefinition` to `endDefinition` are the positions of the definitions of its
// IDs among the sorted definitions.
struct CellRun {
    std::uint32_t firstCell;
    std::uint32_t cells;
    CellState state;
    std::uint32_t file; // used and clash cells: the file of the lowest ID; kNoFile else
    IdRange ids;
    std::uint32_t firstDefinition;
    std::uint32_t endDefinition;
};
inline constexpr std::uint32_t kNoFile = 0xFFFFFFFFU;

// A range of free IDs, with the cell its first ID lies in.
struct FreeBlock {
    IdRange ids;
    std::uint32_t cell;
};

// An ID defined more than once, with the positions of its definitions and the cell it lies in.
struct PictureClash {
    std::int32_t id;
    std::uint32_t firstDefinition;
    std::uint32_t endDefinition;
    std::uint32_t cell;
};

// What one folder defines: how many IDs (each counted once) and the lowest and highest of them.
struct FolderSummary {
    std::uint64_t ids = 0;
    std::int32_t lowest = 0;
    std::int32_t highest = 0;
};

// The most cells the grid has; a larger space is drawn in blocks of IDs.
inline constexpr std::uint64_t kMostCells = 65536;

// The picture of the IDs from `low` to `high` that the definitions (sorted) use. IDs below `low` lie in an end cell
// after the grid (`belowCell`), IDs above `high` in another (`aboveCell`, past the limit), each there only when it
// holds an ID. `folderOfFile` gives each file's folder, of `folders`.
class IdPicture {
public:
    IdPicture(const PictureDefinitions& definitions, std::int32_t low, std::int32_t high,
              const std::vector<IdRange>& reserved, const std::vector<std::uint32_t>& folderOfFile,
              std::size_t folders);

    std::int32_t low() const { return low_; }
    std::int32_t high() const { return high_; }
    std::uint64_t blockSize() const { return blockSize_; }
    // The ID the grid's first cell starts at: the lowest ID, or below it the start of its row.
    std::int64_t origin() const { return origin_; }
    std::uint32_t cells() const { return cells_; }     // of the grid from the origin, end cells not counted
    std::uint32_t columns() const { return columns_; } // cells per row
    std::uint32_t belowCell() const { return cells_; } // the end cells' numbers
    std::uint32_t aboveCell() const { return cells_ + 1; }

    // The grid's runs in cell order, then those of the end cells that hold IDs.
    const std::vector<CellRun>& runs() const { return runs_; }
    // Largest first, then by first ID.
    const std::vector<FreeBlock>& freeBlocks() const { return freeBlocks_; }
    // By ID.
    const std::vector<PictureClash>& clashes() const { return clashes_; }
    // By folder.
    const std::vector<FolderSummary>& folders() const { return folders_; }
    // For each free block, the run of it that is widest (the first of equals), where its size is written.
    const std::vector<std::pair<std::size_t, std::size_t>>& freeLabels() const { return freeLabels_; }

    // The cell an ID lies in: a grid cell or an end cell.
    std::uint32_t cellOf(std::int32_t id) const;
    // The first cell of the run that holds `cell`, the target of a link to it.
    std::uint32_t runStartOf(std::uint32_t cell) const;
    // How many of each state's cells the grid and the end cells hold.
    const std::vector<std::uint64_t>& stateCounts() const { return stateCounts_; }

private:
    // The grid's geometry: the block size, the columns, the origin and the cells.
    void layOut();
    // Each cell's worst state and the file of its lowest ID, the clashes; the used IDs as ranges.
    std::vector<IdRange> markCells(const std::vector<PictureDefinition>& all, const std::vector<IdRange>& reserved,
                                   std::vector<CellState>& states, std::vector<std::uint32_t>& files);
    // The runs of like cells, row by row, then those of the end cells that hold IDs.
    void makeRuns(const std::vector<PictureDefinition>& all, const std::vector<CellState>& states,
                  const std::vector<std::uint32_t>& files);
    // The free blocks largest first, and the run of each where its size is written.
    void makeFreeBlocks(const std::vector<IdRange>& used);
    // Each folder's count of IDs, lowest and highest.
    void summariseFolders(const std::vector<PictureDefinition>& all, const std::vector<std::uint32_t>& folderOfFile);

    std::int32_t low_;
    std::int32_t high_;
    std::int64_t origin_ = 0;
    std::uint64_t blockSize_ = 1;
    std::uint32_t cells_ = 0;
    std::uint32_t columns_ = 0;
    std::vector<CellRun> runs_;
    std::vector<FreeBlock> freeBlocks_;
    std::vector<PictureClash> clashes_;
    std::vector<FolderSummary> folders_;
    std::vector<std::pair<std::size_t, std::size_t>> freeLabels_; // run, free block
    std::vector<std::uint64_t> stateCounts_;
};

// A name or a text from a file as the page's text shows it: "&", "<", ">", '"' and "'" as entities, a control
// byte and a byte that is no part of UTF-8 as "\xNN"; so a model name "<script>" is shown, never run.
std::string htmlText(std::string_view text);
// The same text inside a JSON string held by the page: '"' and "\" escaped, "<", ">" and "&" as \u escapes (so
// that no "</script>" ends the data), a control byte and a byte that is no part of UTF-8 shown as "\xNN".
std::string jsonText(std::string_view text);

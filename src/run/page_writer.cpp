// The page is one HTML file with its style, its picture (inline SVG), its tables and a small script inline: it asks
// for nothing else, and shows the picture and the tables with scripts off; the script adds the hover and filters.
#include "run/page_writer.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "ide/integer_text.h"
#include "os/os.h"
#include "run/page_assets.h"

namespace {

// Every cell's x and the patterned grid overlay are offset by this; the row labels are
// right-aligned 4 pixels short of it.
constexpr std::int64_t kRowLabels = 64; // the width of the row labels left of the grid, in pixels
// With 9 definitions in a run, the hover shows the first six and then "and 3 more".
constexpr std::size_t kTitleModels = 6; // a hover names at most this many definitions

std::string number(std::int64_t value) { return std::to_string(value); }

// "1200" or "1200-1299".
std::string rangeText(const IdRange& ids)
{
    return ids.first == ids.last ? decimalText(ids.first) : decimalText(ids.first) + "-" + decimalText(ids.last);
}

// The hue of a folder's used cells: far apart for folders next to each other, and never the clash's red.
int folderHue(std::size_t folder)
{
    // Stepping by 137 spreads neighbours apart: folder 0 gets 210, folder 2 gets 124, and folder 1
    // gets 347, which lies past 340 and so moves on 45 to 32; the result always falls between 25
    // and 340.
    const int hue = static_cast<int>((210 + folder * 137) % 360);
    return hue < 25 || hue > 340 ? (hue + 45) % 360 : hue;
}

// The page of one source, written piece by piece.
class PageWriter {
public:
    // source_ is bound before picture_ and picture_ before px_ (their declaration order), so the
    // folder helpers can read the source here and px_ can ask the picture its columns: cells are 4
    // pixels for over 100 columns, else 10.
    PageWriter(LineWriter& page, const PageSource& source)
        : page_(page), source_(source),
          picture_(source.definitions, source.low, source.high, source.reserved, folderOfFile(), folderCount()),
          px_(picture_.columns() > 100 ? 4 : 10)
    {
    }

    void write()
    {
        // The calls run in the order the page reads: head, heading, scale line, legend, grid, the
        // tables, then the JSON data, with the script after all of them.
        head();
        put("<body>\n<h1>" + std::string(source_.check ? "The check" : "The IDs") + " of " + foldersText() + "</h1>\n");
        // With block size 1 the line says "one cell per ID"; with 100 columns of blocks of 10 it
        // ends "1000 IDs a row".
        put("<p id=\"scale\">IDs " + decimalText(picture_.low()) + " to " + decimalText(picture_.high()) + ": " +
            (picture_.blockSize() == 1 ? std::string("one cell per ID")
                                       : "one cell per block of " + std::to_string(picture_.blockSize()) +
                                             " IDs, showing the worst state in it") +
            ", " + std::to_string(picture_.columns() * picture_.blockSize()) + " IDs a row.</p>\n");
        legend();
        grid();
        freeTable();
        clashTable();
        // The findings table appears only for a check; the other tables are written in both modes.
        if (source_.check) {
            findingTable();
        }
        folderTable();
        data();
        put(kPageScript);
        put("</body>\n</html>\n");
    }

private:
    void put(std::string_view text) { page_.write(text); }

    // The source's folders come first, then the folders compared against; a folder's index here is
    // its number in the classes f0, f1 and in picture_.folders(), and an index at or past
    // source_.folders.size() marks an "against" folder.
    std::vector<std::string> allFolders() const
    {
        std::vector<std::string> folders = source_.folders;
        folders.insert(folders.end(), source_.againstFolders.begin(), source_.againstFolders.end());
        return folders;
    }
    std::size_t folderCount() const { return source_.folders.size() + source_.againstFolders.size(); }

    // The folder each file was found below: the longest of the folders that its path starts with.
    std::vector<std::uint32_t> folderOfFile() const
    {
        // Folders "a" and "a/b" both hold "a/b/c.ide"; the longer wins, giving index 1, while
        // "ab/x" is not below "a" because the next byte is not a slash. A file below no folder
        // keeps 0, and on equal lengths the later folder wins.
        const std::vector<std::string> folders = allFolders();
        std::vector<std::uint32_t> result(source_.files.size(), 0);
        for (std::size_t f = 0; f < source_.files.size(); ++f) {
            const std::string& path = source_.files[f];
            std::size_t longest = 0;
            for (std::size_t i = 0; i < folders.size(); ++i) {
                const std::string folder = os::withForwardSlashes(folders[i]);
                const bool below = path == folder ||
                                   (path.starts_with(folder) && (folder.ends_with('/') || path[folder.size()] == '/'));
                if (below && folder.size() >= longest) {
                    longest = folder.size();
                    result[f] = static_cast<std::uint32_t>(i);
                }
            }
        }
        return result;
    }

    std::string foldersText() const
    {
        // Gives "a, b against c"; each name passes through htmlText on its way into the heading
        // and the title.
        std::string text;
        for (std::size_t i = 0; i < source_.folders.size(); ++i) {
            text += (i == 0 ? "" : ", ") + htmlText(source_.folders[i]);
        }
        for (std::size_t i = 0; i < source_.againstFolders.size(); ++i) {
            text += (i == 0 ? " against " : ", ") + htmlText(source_.againstFolders[i]);
        }
        return text;
    }

    void head()
    {
        put("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
            // Nothing outside the page is ever loaded, whatever a name in it holds.
            "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src 'unsafe-inline'; "
            "script-src 'unsafe-inline'\">\n"
            "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n");
        put("<title>" + std::string(source_.check ? "The check" : "The IDs") + " of " + foldersText() +
            "</title>\n<style>\n");
        put(kPageStyle);
        // One fill rule per folder number, using folderHue, so used cells take the colour of their
        // file's folder.
        std::string hues;
        for (std::size_t i = 0; i < folderCount(); ++i) {
            hues += ".f" + std::to_string(i) + "{fill:hsl(" + std::to_string(folderHue(i)) + ",55%,52%)}";
        }
        // A single selector list dims to opacity .12 the cells of state S under an element with
        // class hide-S and the cells of folder fN under hide-fN; the keys match the legend's
        // checkbox values.
        std::string hidden;
        for (std::size_t s = 0; s < kCellStates; ++s) {
            hidden += std::string(s == 0 ? "" : ",") + ".hide-" + std::string(stateName(static_cast<CellState>(s))) +
                      " .s-" + std::string(stateName(static_cast<CellState>(s)));
        }
        for (std::size_t i = 0; i < folderCount(); ++i) {
            hidden += ",.hide-f" + std::to_string(i) + " .f" + std::to_string(i);
        }
        put(hues + "\n" + hidden + "{opacity:.12}\n" +
            "#tip{position:absolute;white-space:pre;background:#ffe;border:1px solid #999;padding:2px 6px;"
            "font:12px monospace;pointer-events:none}\n"
            "</style>\n</head>\n");
    }

    // A swatch of a state's colour and pattern, for the legend.
    void swatch(const std::string& classes)
    {
        put("<svg width=\"16\" height=\"16\" aria-hidden=\"true\"><rect width=\"16\" height=\"16\" class=\"" + classes +
            "\" stroke=\"#888\"/></svg>");
    }

    void legendItem(const std::string& key, const std::string& classes, const std::string& text)
    {
        // Every checkbox starts checked, with the key its hide- class uses as its value: f0,
        // clash, reserved, past or free.
        put("<li><input type=\"checkbox\" checked value=\"" + key + "\" aria-label=\"show\">");
        swatch(classes);
        put(text + "</li>\n");
    }

    void legend()
    {
        // Counts come from the picture's cells, so with blocks larger than one ID they are cells
        // and not IDs: "1 cell", "3 cells".
        const auto cells = [&](CellState s) {
            const std::uint64_t n = picture_.stateCounts()[static_cast<std::size_t>(s)];
            return std::to_string(n) + (n == 1 ? " cell" : " cells");
        };
        put("<ul id=\"legend\">\n");
        const std::vector<std::string> folders = allFolders();
        for (std::size_t i = 0; i < folders.size(); ++i) {
            const std::string f = "f" + std::to_string(i);
            legendItem(f, "s-used " + f,
                       "used in " + htmlText(folders[i]) + (i < source_.folders.size() ? "" : " (against)"));
        }
        legendItem("clash", "s-clash", "used twice (clash): " + cells(CellState::Clash));
        legendItem("reserved", "s-reserved", "reserved: " + cells(CellState::Reserved));
        legendItem("past", "s-past",
                   "past the limit " + decimalText(source_.high) + ": " + cells(CellState::PastLimit));
        legendItem("free", "s-free", "free: " + cells(CellState::Free));
        put("</ul>\n");
    }

    // What the hover of a run names without a script: its IDs, their files and lines, and their models.
    std::string runTitle(const CellRun& run) const
    {
        const std::vector<PictureDefinition>& all = source_.definitions.all();
        // Each line is escaped on its own: the line ends between them are the title's.
        std::string title = (run.ids.first == run.ids.last ? "ID " : "IDs ") + rangeText(run.ids) + ": ";
        // Free and reserved runs stop after their state, since no definition lies in them.
        if (run.state == CellState::Free) {
            return title + "free";
        }
        if (run.state == CellState::Reserved) {
            return title + "reserved";
        }
        title += run.state == CellState::Clash       ? "used twice"
                 : run.state == CellState::PastLimit ? "past the limit " + decimalText(source_.high)
                                                     : "used";
        // The run's definitions are the index range [firstDefinition, endDefinition) in all(); the
        // loop stops at that end or after kTitleModels of them.
        const std::uint32_t count = run.endDefinition - run.firstDefinition;
        for (std::uint32_t i = run.firstDefinition; i < run.endDefinition && i - run.firstDefinition < kTitleModels;
             ++i) {
            const PictureDefinition& d = all[i];
            title += "\n" + htmlText(decimalText(d.id) + " " + source_.files[d.file] + ":" + std::to_string(d.line) +
                                     " " + std::string(source_.definitions.modelOf(d)));
        }
        if (count > kTitleModels) {
            title += "\nand " + std::to_string(count - kTitleModels) + " more";
        }
        return title;
    }

    std::string runClasses(const CellRun& run, const std::vector<std::uint32_t>& folders) const
    {
        // Only a used run whose file is known carries a folder class, so hiding a folder leaves
        // clashes, reserved and past cells shown.
        std::string classes = "s-" + std::string(stateName(run.state));
        if (run.state == CellState::Used && run.file != kNoFile) {
            classes += " f" + std::to_string(folders[run.file]);
        }
        return classes;
    }

    void rect(std::int64_t x, std::int64_t y, std::int64_t width, std::int64_t height, const CellRun& run,
              const std::vector<std::uint32_t>& folders)
    {
        // The id "c" plus the run's first cell is what cellLink points to; the title child gives
        // the hover text even with scripts off.
        put("<rect id=\"c" + std::to_string(run.firstCell) + "\" x=\"" + number(x) + "\" y=\"" + number(y) +
            "\" width=\"" + number(width) + "\" height=\"" + number(height) + "\" class=\"" + runClasses(run, folders) +
            "\"><title>" + runTitle(run) + "</title></rect>\n");
    }

    // Rounds up: 250 cells in 100 columns make 3 rows.
    std::int64_t rows() const { return (std::int64_t{picture_.cells()} + picture_.columns() - 1) / picture_.columns(); }
    bool hasEndCells() const
    {
        // Only the last run is checked, so this is right only when the end cells' runs come last
        // in runs().
        return !picture_.runs().empty() && picture_.runs().back().firstCell >= picture_.belowCell();
    }
    // With 100 columns at 10 pixels: 64 + 1000 + 1 = 1065.
    std::int64_t width() const { return kRowLabels + std::int64_t{picture_.columns()} * px_ + 1; }
    // The 3 * px_ covers the one-cell gap and the two-cell-high end cells that endCells draws
    // below the grid, with 16 pixels more under them.
    std::int64_t height() const { return rows() * px_ + (hasEndCells() ? 3 * px_ + 16 : 0) + 1; }

    void patterns()
    {
        put("<defs>\n"
            "<pattern id=\"p-clash\" width=\"5\" height=\"5\" patternUnits=\"userSpaceOnUse\">"
            "<rect width=\"5\" height=\"5\" fill=\"#d7191c\"/><path d=\"M0 0L5 5M5 0L0 5\" stroke=\"#fff\" "
            "stroke-width=\".8\"/></pattern>\n"
            "<pattern id=\"p-reserved\" width=\"4\" height=\"4\" patternUnits=\"userSpaceOnUse\">"
            "<rect width=\"4\" height=\"4\" fill=\"#a6a6a6\"/><path d=\"M-1 1L1 -1M0 4L4 0M3 5L5 3\" "
            "stroke=\"#555\" stroke-width=\"1\"/></pattern>\n"
            "<pattern id=\"p-past\" width=\"4\" height=\"4\" patternUnits=\"userSpaceOnUse\">"
            "<rect width=\"4\" height=\"4\" fill=\"#5e3c99\"/><circle cx=\"2\" cy=\"2\" r=\"1\" fill=\"#fff\"/>"
            "</pattern>\n");
        // The pattern starts at x = kRowLabels, so its white lines on each cell's top and left sit
        // on the cell borders; it is made only for 10-pixel cells.
        if (px_ > 4) {
            put("<pattern id=\"p-cells\" width=\"" + number(px_) + "\" height=\"" + number(px_) +
                "\" patternUnits=\"userSpaceOnUse\" x=\"" + number(kRowLabels) + "\"><path d=\"M0 0H" + number(px_) +
                "M0 0V" + number(px_) + "\" stroke=\"#fff\" stroke-opacity=\".6\" stroke-width=\"1\"/></pattern>\n");
        }
        put("</defs>\n");
    }

    void grid()
    {
        const std::vector<std::uint32_t> folders = folderOfFile();
        put("<svg id=\"grid\" xmlns=\"http://www.w3.org/2000/svg\" width=\"" + number(width()) + "\" height=\"" +
            number(height()) + "\" viewBox=\"0 0 " + number(width()) + " " + number(height()) +
            "\" role=\"img\" aria-label=\"the IDs " + decimalText(picture_.low()) + " to " +
            decimalText(picture_.high()) + "\">\n");
        patterns();
        // At 10 pixels every row is labelled; at 4 pixels only every 16th, which is one label per
        // 64 pixels.
        const std::int64_t labelEvery = px_ > 4 ? 1 : 16;
        for (std::int64_t row = 0; row < rows(); row += labelEvery) {
            // The label is the row's first ID, origin plus row times IDs per row, raised to low
            // for a row that starts below it: origin 1000, 100 columns, blocks of 1, row 2 gives
            // 1200.
            const std::int64_t first = std::max<std::int64_t>(
                picture_.low(),
                picture_.origin() + row * picture_.columns() * static_cast<std::int64_t>(picture_.blockSize()));
            put("<text x=\"" + number(kRowLabels - 4) + "\" y=\"" + number(row * px_ + 8) + "\" text-anchor=\"end\">" +
                number(first) + "</text>\n");
        }
        const std::vector<CellRun>& runs = picture_.runs();
        for (const CellRun& run : runs) {
            // Runs that start past the grid's cells are the end cells, which endCells draws.
            if (run.firstCell >= picture_.cells()) {
                continue;
            }
            rect(kRowLabels + std::int64_t{run.firstCell % picture_.columns()} * px_,
                 std::int64_t{run.firstCell / picture_.columns()} * px_, std::int64_t{run.cells} * px_, px_, run,
                 folders);
        }
        // The overlay is put after the cells so its lines lie on top, and it takes no pointer
        // events so hovers still reach the cells beneath.
        if (px_ > 4) {
            put("<rect x=\"" + number(kRowLabels) + "\" y=\"0\" width=\"" +
                number(std::int64_t{picture_.columns()} * px_) + "\" height=\"" + number(rows() * px_) +
                "\" fill=\"url(#p-cells)\" pointer-events=\"none\"/>\n");
        }
        for (const auto& [r, block] : picture_.freeLabels()) {
            const CellRun& run = runs[r];
            // Each pair names a run and the free block it shows; the label is the block's ID
            // count.
            const std::string size = std::to_string(picture_.freeBlocks()[block].ids.count());
            // A label is written where it fits: about 5 pixels a digit, with a margin.
            if (std::int64_t{run.cells} * px_ < static_cast<std::int64_t>(size.size()) * 5 + 6 || px_ <= 4) {
                continue;
            }
            put("<text class=\"size\" x=\"" +
                number(kRowLabels + std::int64_t{run.firstCell % picture_.columns()} * px_ +
                       std::int64_t{run.cells} * px_ / 2) +
                "\" y=\"" + number(std::int64_t{run.firstCell / picture_.columns()} * px_ + 8) +
                "\" text-anchor=\"middle\">" + size + "</text>\n");
        }
        endCells(folders);
        put("</svg>\n<div id=\"tip\" hidden></div>\n");
    }

    // The cells of the IDs below the lowest and above the highest, after the grid, each with its label.
    void endCells(const std::vector<std::uint32_t>& folders)
    {
        // The end runs sit in a row one cell below the grid, each 3 cells wide and 2 high, spaced
        // 90 pixels past the previous one's width.
        std::int64_t x = kRowLabels;
        const std::int64_t y = rows() * px_ + px_;
        for (const CellRun& run : picture_.runs()) {
            if (run.firstCell < picture_.belowCell()) {
                continue;
            }
            rect(x, y, 3 * px_, 2 * px_, run, folders);
            // The run that starts at belowCell is labelled as below; any later one is labelled as
            // above.
            const std::string label = run.firstCell == picture_.belowCell() ? "below " + decimalText(picture_.low())
                                                                            : "above " + decimalText(picture_.high());
            put("<text x=\"" + number(x + 3 * px_ + 4) + "\" y=\"" + number(y + 2 * px_ - 4) + "\">" + label +
                "</text>\n");
            x += 3 * px_ + 90;
        }
    }

    // A link to the cell that holds `id`.
    std::string cellLink(std::int32_t id, const std::string& text) const
    {
        // Rects are named by their run's first cell, so the ID's cell is mapped to the start of
        // its run first.
        return "<a href=\"#c" + std::to_string(picture_.runStartOf(picture_.cellOf(id))) + "\">" + text + "</a>";
    }

    void tableStart(const std::string& id, const std::string& heading, std::size_t rows,
                    const std::vector<std::string>& columns)
    {
        // The heading always carries the count; an empty table gets the heading alone, and
        // tableEnd checks the same count to close only what was opened.
        put("<h2>" + heading + " (" + std::to_string(rows) + ")</h2>\n");
        if (rows == 0) {
            return;
        }
        // The filter names its table by id in data-table.
        put("<input class=\"filter\" type=\"search\" placeholder=\"filter\" data-table=\"" + id + "\">\n<table id=\"" +
            id + "\">\n<thead><tr>");
        for (const std::string& column : columns) {
            put("<th>" + column + "</th>");
        }
        put("</tr></thead>\n<tbody>\n");
    }
    void tableEnd(std::size_t rows)
    {
        if (rows != 0) {
            put("</tbody>\n</table>\n");
        }
    }

    void freeTable()
    {
        const std::vector<FreeBlock>& blocks = picture_.freeBlocks();
        // Blocks are listed in the order freeBlocks() holds them; only the first ID links to the
        // grid.
        tableStart("free", "Free blocks, largest first", blocks.size(), {"IDs", "first", "last"});
        for (const FreeBlock& block : blocks) {
            put("<tr><td class=\"n\">" + std::to_string(block.ids.count()) + "</td><td class=\"n\">" +
                cellLink(block.ids.first, decimalText(block.ids.first)) + "</td><td class=\"n\">" +
                decimalText(block.ids.last) + "</td></tr>\n");
        }
        tableEnd(blocks.size());
    }

    std::string placeOf(const PictureDefinition& d) const
    {
        // File, line and model are joined first and escaped as one text.
        return htmlText(source_.files[d.file] + ":" + std::to_string(d.line) + " " +
                        std::string(source_.definitions.modelOf(d)));
    }

    void clashTable()
    {
        const std::vector<PictureClash>& clashes = picture_.clashes();
        tableStart("clashes", "Clashes", clashes.size(), {"ID", "defined at"});
        const std::vector<PictureDefinition>& all = source_.definitions.all();
        for (const PictureClash& clash : clashes) {
            std::string places;
            // A clash lists each of its definitions from firstDefinition up to endDefinition,
            // separated by <br>.
            for (std::uint32_t i = clash.firstDefinition; i < clash.endDefinition; ++i) {
                places += (i == clash.firstDefinition ? "" : "<br>") + placeOf(all[i]);
            }
            put("<tr><td class=\"n\">" + cellLink(clash.id, decimalText(clash.id)) + "</td><td>" + places +
                "</td></tr>\n");
        }
        tableEnd(clashes.size());
    }

    void findingTable()
    {
        const std::vector<PageFinding>& findings = source_.findings;
        tableStart("findings", "Findings", findings.size(), {"kind", "where", "what", "ID"});
        for (const PageFinding& finding : findings) {
            // The kind name goes in unescaped, while place and text pass through htmlText; a
            // finding without an ID leaves its last cell empty.
            put("<tr><td>" + std::string(kindName(finding.kind)) + "</td><td>" + htmlText(finding.place) + "</td><td>" +
                htmlText(finding.text) + "</td><td class=\"n\">" +
                (finding.hasId ? cellLink(finding.id, decimalText(finding.id)) : std::string()) + "</td></tr>\n");
        }
        tableEnd(findings.size());
    }

    void folderTable()
    {
        const std::vector<std::string> folders = allFolders();
        tableStart("folders", "Folders", folders.size(), {"folder", "IDs", "lowest", "highest"});
        for (std::size_t i = 0; i < folders.size(); ++i) {
            // picture_.folders() is indexed like allFolders(); a folder with no IDs shows 0 and
            // leaves lowest and highest empty.
            const FolderSummary& summary = picture_.folders()[i];
            put("<tr><td>");
            swatch("s-used f" + std::to_string(i));
            put(" " + htmlText(folders[i]) + (i < source_.folders.size() ? "" : " (against)") +
                "</td><td class=\"n\">" + std::to_string(summary.ids) + "</td><td class=\"n\">" +
                (summary.ids == 0 ? std::string() : cellLink(summary.lowest, decimalText(summary.lowest))) +
                "</td><td class=\"n\">" +
                (summary.ids == 0 ? std::string() : cellLink(summary.highest, decimalText(summary.highest))) +
                "</td></tr>\n");
        }
        tableEnd(folders.size());
    }

    // What the script's hover reads: the grid's shape and every definition with its place and model.
    void data()
    {
        // Numbers and strings go into a JSON block that is never run as a script: the grid's
        // geometry, reserved ranges as [first,last] pairs, the file names, and then one array per
        // definition field.
        put("<script type=\"application/json\" id=\"data\">{\"low\":" + decimalText(picture_.low()) +
            ",\"high\":" + decimalText(picture_.high()) + ",\"block\":" + std::to_string(picture_.blockSize()) +
            ",\"origin\":" + number(picture_.origin()) + ",\"cols\":" + std::to_string(picture_.columns()) +
            ",\"cells\":" + std::to_string(picture_.cells()) + ",\"px\":" + number(px_) +
            ",\"left\":" + number(kRowLabels) + ",\"width\":" + number(width()) + ",\"height\":" + number(height()) +
            ",\"reserved\":[");
        for (std::size_t i = 0; i < source_.reserved.size(); ++i) {
            put(std::string(i == 0 ? "" : ",") + "[" + decimalText(source_.reserved[i].first) + "," +
                decimalText(source_.reserved[i].last) + "]");
        }
        put("],\n\"files\":[");
        for (std::size_t i = 0; i < source_.files.size(); ++i) {
            put(std::string(i == 0 ? "\"" : ",\"") + jsonText(source_.files[i]) + "\"");
        }
        const std::vector<PictureDefinition>& all = source_.definitions.all();
        // Each call first closes the array before it with "]" (the first closes "files"), and the
        // "]}" at the end closes the last; the four arrays line up by definition index, and "file"
        // indexes into "files".
        const auto list = [&](const char* name, auto value) {
            put(std::string("],\n\"") + name + "\":[");
            std::string text;
            for (std::size_t i = 0; i < all.size(); ++i) {
                text += i == 0 ? "" : ",";
                text += value(all[i]);
                // The text is put in pieces of about 4 KB so a large set of definitions is never
                // built as one string.
                if (text.size() > 4096) {
                    put(text);
                    text.clear();
                }
            }
            put(text);
        };
        list("ids", [](const PictureDefinition& d) { return decimalText(d.id); });
        list("file", [](const PictureDefinition& d) { return std::to_string(d.file); });
        list("line", [](const PictureDefinition& d) { return std::to_string(d.line); });
        list("models",
             [&](const PictureDefinition& d) { return "\"" + jsonText(source_.definitions.modelOf(d)) + "\""; });
        put("]}</script>\n");
    }

    LineWriter& page_;
    const PageSource& source_;
    // Built once from the source; the grid, the legend counts and every table read it.
    IdPicture picture_;
    // The side of a cell in pixels, 4 or 10, fixed at construction.
    std::int64_t px_;
};

} // namespace

// The writer is a temporary that keeps references to the page and the source only for the duration
// of this call.
void writePageTo(LineWriter& page, const PageSource& source) { PageWriter(page, source).write(); }

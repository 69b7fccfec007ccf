// End-to-end scenarios of --html: the page of a small tree beside its report, whole, with --ids and with --check;
// a page refused before anything is written, and a page that can't be written.
#include <string>
#include <vector>

#include "scenario.h"

namespace {

// A mod beside the game: a clash at 22, an ID past --max 30 in each, a model name that is markup, a placement of an
// ID defined nowhere.
const std::vector<FileBytes> kYardTree = {
    {"mod/yard.ide", "objs\n20, crate_a, yard, 100, 0\n21, <b>crate</b>, yard, 100, 0\n22, barrel, yard, 100, 0\n"
                     "35, far_post, yard, 100, 0\nend\n"},
    {"mod/yard.ipl", "inst\n20, crate_a, 0, 1, 2, 3, 0, 0, 0, 1, -1\n25, ghost, 0, 1, 2, 3, 0, 0, 0, 1, -1\nend\n"},
    {"game/props.ide", "objs\n22, old_barrel, props, 100, 0\n40, tower, props, 100, 0\nend\n"},
};

const std::string kYardIds = "used      20-22          game/props.ide, mod/yard.ide\n"
                             "used      35             mod/yard.ide\n"
                             "used      40             game/props.ide\n"
                             "clash     22             game/props.ide:2, mod/yard.ide:4\n"
                             "reserved  2-3            2 IDs\n"
                             "reserved  290-319        30 IDs\n"
                             "reserved  374-399        26 IDs\n"
                             "free      1              1 ID\n"
                             "free      4-19           16 IDs\n"
                             "free      23-30          8 IDs\n";

// Every page starts and ends the same way; between them, its title and its body.
const std::string kPageStart = R"page(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta http-equiv="Content-Security-Policy" content="default-src 'none'; style-src 'unsafe-inline'; script-src 'unsafe-inline'">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>)page";
// The legend's checkboxes and the filter fields stay hidden until the script puts class js on the
// html element, so a page without scripts shows no controls that would do nothing. A hide- class
// on the grid dims the matching cells to opacity .12 instead of removing them.
const std::string kPageStyle = R"page(</title>
<style>
body{font:14px/1.4 sans-serif;margin:1em 2em;color:#222;background:#fff}
table{border-collapse:collapse;margin:.5em 0 1.5em}
th,td{border:1px solid #ccc;padding:2px 8px;text-align:left;vertical-align:top}
td.n{text-align:right}
#legend{list-style:none;padding:0;display:flex;flex-wrap:wrap;gap:4px 18px}
#legend svg{vertical-align:middle;margin-right:4px}
#legend input,input.filter{display:none}
.js #legend input,.js input.filter{display:inline}
#grid{display:block;max-width:100%;height:auto}
#grid text{font:8px sans-serif;fill:#555;pointer-events:none}
#grid text.size{fill:#333}
#grid rect:target{stroke:#000;stroke-width:2}
.s-free{fill:#f0f1f3}.s-reserved{fill:url(#p-reserved)}.s-past{fill:url(#p-past)}.s-clash{fill:url(#p-clash)}
.f0{fill:hsl(210,55%,52%)}.f1{fill:hsl(32,55%,52%)}
.hide-free .s-free,.hide-reserved .s-reserved,.hide-used .s-used,.hide-past .s-past,.hide-clash .s-clash,.hide-f0 .f0,.hide-f1 .f1{opacity:.12}
#tip{position:absolute;white-space:pre;background:#ffe;border:1px solid #999;padding:2px 6px;font:12px monospace;pointer-events:none}
</style>
</head>
<body>
)page";
// Each rect's title is moved into a data-title attribute. describe turns a cell into its IDs:
// start = origin + cell * block, clipped to low..high. firstAtOrAbove is a binary search over the
// sorted ids, and at most 8 definitions are listed, then "and more". With this data (block 1,
// origin 1, px 10, left 64), a pointer 215 units into the view gives x = 151, col 15, cell 15 and
// "ID 16" with "free". Outside the grid the moved title is shown instead.
const std::string kPageScript = R"page(<script>
(function () {
  'use strict';
  document.documentElement.className = 'js';
  var d = JSON.parse(document.getElementById('data').textContent);
  var grid = document.getElementById('grid');
  var tip = document.getElementById('tip');
  grid.querySelectorAll('rect > title').forEach(function (t) { t.parentNode.setAttribute('data-title', t.textContent); t.remove(); });
  function firstAtOrAbove(id) {
    var lo = 0, hi = d.ids.length;
    while (lo < hi) { var mid = (lo + hi) >> 1; if (d.ids[mid] < id) { lo = mid + 1; } else { hi = mid; } }
    return lo;
  }
  function reserved(id) {
    return d.reserved.some(function (r) { return r[0] <= id && id <= r[1]; });
  }
  function describe(cell) {
    var start = d.origin + cell * d.block;
    var first = Math.max(d.low, start), last = Math.min(d.high, start + d.block - 1);
    if (last < first) { return ''; }
    var lines = [d.block === 1 ? 'ID ' + first : 'IDs ' + first + '-' + last];
    var i = firstAtOrAbove(first), shown = 0;
    for (; i < d.ids.length && d.ids[i] <= last && shown < 8; ++i, ++shown) {
      lines.push((d.block === 1 ? '' : d.ids[i] + ': ') + d.files[d.file[i]] + ':' + d.line[i] + ' ' + d.models[i]);
    }
    if (shown === 0) { lines.push(reserved(first) && reserved(last) ? 'reserved' : 'free'); }
    if (i < d.ids.length && d.ids[i] <= last) { lines.push('and more'); }
    return lines.join('\n');
  }
  grid.addEventListener('mousemove', function (e) {
    var box = grid.getBoundingClientRect();
    var x = (e.clientX - box.left) * d.width / box.width - d.left;
    var y = (e.clientY - box.top) * d.height / box.height;
    var col = Math.floor(x / d.px), row = Math.floor(y / d.px), cell = row * d.cols + col;
    var target = e.target.getAttribute('data-title');
    var text = col >= 0 && col < d.cols && row >= 0 && cell < d.cells ? describe(cell) : target;
    if (text) { tip.textContent = text; }
    else { tip.hidden = true; return; }
    tip.hidden = false;
    tip.style.left = (e.pageX + 14) + 'px';
    tip.style.top = (e.pageY + 14) + 'px';
  });
  grid.addEventListener('mouseleave', function () { tip.hidden = true; });
  document.querySelectorAll('#legend input').forEach(function (box) {
    box.addEventListener('change', function () { grid.classList.toggle('hide-' + box.value, !box.checked); });
  });
  document.querySelectorAll('input.filter').forEach(function (field) {
    field.addEventListener('input', function () {
      var text = field.value.toLowerCase();
      document.getElementById(field.getAttribute('data-table')).querySelectorAll('tbody tr').forEach(function (tr) {
        tr.hidden = text !== '' && tr.textContent.toLowerCase().indexOf(text) < 0;
      });
    });
  });
}());
</script>
</body>
</html>
)page";

// The patterns of the states, the same on every page.
const std::string kPageDefs = R"page(<defs>
<pattern id="p-clash" width="5" height="5" patternUnits="userSpaceOnUse"><rect width="5" height="5" fill="#d7191c"/><path d="M0 0L5 5M5 0L0 5" stroke="#fff" stroke-width=".8"/></pattern>
<pattern id="p-reserved" width="4" height="4" patternUnits="userSpaceOnUse"><rect width="4" height="4" fill="#a6a6a6"/><path d="M-1 1L1 -1M0 4L4 0M3 5L5 3" stroke="#555" stroke-width="1"/></pattern>
<pattern id="p-past" width="4" height="4" patternUnits="userSpaceOnUse"><rect width="4" height="4" fill="#5e3c99"/><circle cx="2" cy="2" r="1" fill="#fff"/></pattern>
<pattern id="p-cells" width="10" height="10" patternUnits="userSpaceOnUse" x="64"><path d="M0 0H10M0 0V10" stroke="#fff" stroke-opacity=".6" stroke-width="1"/></pattern>
</defs>
)page";

// The legend of a page of the yard tree: the mod's hue, the game's (named `game`), then the states.
std::string pageLegend(const std::string& game)
{
    // The counts follow from --max 30: clash is 1 cell (22), reserved is 2 cells (2 and 3), and
    // past is 1 cell, since all IDs above 30 share one. Free is 1 + 16 + 8 = 25 cells. With the 2
    // used cells 20-21 they fill all 30. On both pages f0 is mod and f1 is game.
    return R"page(<ul id="legend">
<li><input type="checkbox" checked value="f0" aria-label="show"><svg width="16" height="16" aria-hidden="true"><rect width="16" height="16" class="s-used f0" stroke="#888"/></svg>used in mod</li>
<li><input type="checkbox" checked value="f1" aria-label="show"><svg width="16" height="16" aria-hidden="true"><rect width="16" height="16" class="s-used f1" stroke="#888"/></svg>)page" +
           game + R"page(</li>
<li><input type="checkbox" checked value="clash" aria-label="show"><svg width="16" height="16" aria-hidden="true"><rect width="16" height="16" class="s-clash" stroke="#888"/></svg>used twice (clash): 1 cell</li>
<li><input type="checkbox" checked value="reserved" aria-label="show"><svg width="16" height="16" aria-hidden="true"><rect width="16" height="16" class="s-reserved" stroke="#888"/></svg>reserved: 2 cells</li>
<li><input type="checkbox" checked value="past" aria-label="show"><svg width="16" height="16" aria-hidden="true"><rect width="16" height="16" class="s-past" stroke="#888"/></svg>past the limit 30: 1 cell</li>
<li><input type="checkbox" checked value="free" aria-label="show"><svg width="16" height="16" aria-hidden="true"><rect width="16" height="16" class="s-free" stroke="#888"/></svg>free: 25 cells</li>
</ul>
)page";
}

// The title appears only inside the head's title element; a page's heading is part of its body.
std::string page(const std::string& title, const std::string& body)
{
    return kPageStart + title + kPageStyle + body + kPageScript;
}

// The --ids report over mod and game, with the page ids.html written beside it, is expected to end
// with status 1.
Scenario idsPage()
{
    Scenario s{.name = "IdsWriteThePageOfASmallTree",
               .filesBefore = kYardTree,
               .arguments = {"--ids", "--max", "30", "--html", "ids.html", "mod", "game"},
               .status = 1,
               .rawFiles = {"ids.html"}};
    // The expected standard output is kYardIds unchanged, so writing the page adds nothing to the
    // report.
    Dialogue().out(kYardIds).into(s);
    // Every file of the tree is expected unchanged, with only the page added.
    s.filesAfter = s.filesBefore;
    s.filesAfter.push_back(
        {"ids.html",
         page(
             "The IDs of mod, game",
             R"page(<h1>The IDs of mod, game</h1>
<p id="scale">IDs 1 to 30: one cell per ID, 30 IDs a row.</p>
)page" + pageLegend("used in game") +
                 R"page(<svg id="grid" xmlns="http://www.w3.org/2000/svg" width="365" height="57" viewBox="0 0 365 57" role="img" aria-label="the IDs 1 to 30">
)page" + kPageDefs +
                 R"page(<text x="60" y="8" text-anchor="end">1</text>
<rect id="c0" x="64" y="0" width="10" height="10" class="s-free"><title>ID 1: free</title></rect>
<rect id="c1" x="74" y="0" width="20" height="10" class="s-reserved"><title>IDs 2-3: reserved</title></rect>
<rect id="c3" x="94" y="0" width="160" height="10" class="s-free"><title>IDs 4-19: free</title></rect>
<rect id="c19" x="254" y="0" width="20" height="10" class="s-used f0"><title>IDs 20-21: used
20 mod/yard.ide:2 crate_a
21 mod/yard.ide:3 &lt;b&gt;crate&lt;/b&gt;</title></rect>
<rect id="c21" x="274" y="0" width="10" height="10" class="s-clash"><title>ID 22: used twice
22 game/props.ide:2 old_barrel
22 mod/yard.ide:4 barrel</title></rect>
<rect id="c22" x="284" y="0" width="80" height="10" class="s-free"><title>IDs 23-30: free</title></rect>
<rect x="64" y="0" width="300" height="10" fill="url(#p-cells)" pointer-events="none"/>
<text class="size" x="174" y="8" text-anchor="middle">16</text>
<text class="size" x="324" y="8" text-anchor="middle">8</text>
<rect id="c31" x="64" y="20" width="30" height="20" class="s-past"><title>IDs 31-40: past the limit 30
35 mod/yard.ide:5 far_post
40 game/props.ide:3 tower</title></rect>
<text x="98" y="36">above 30</text>
</svg>
<div id="tip" hidden></div>
<h2>Free blocks, largest first (3)</h2>
<input class="filter" type="search" placeholder="filter" data-table="free">
<table id="free">
<thead><tr><th>IDs</th><th>first</th><th>last</th></tr></thead>
<tbody>
<tr><td class="n">16</td><td class="n"><a href="#c3">4</a></td><td class="n">19</td></tr>
<tr><td class="n">8</td><td class="n"><a href="#c22">23</a></td><td class="n">30</td></tr>
<tr><td class="n">1</td><td class="n"><a href="#c0">1</a></td><td class="n">1</td></tr>
</tbody>
</table>
<h2>Clashes (1)</h2>
<input class="filter" type="search" placeholder="filter" data-table="clashes">
<table id="clashes">
<thead><tr><th>ID</th><th>defined at</th></tr></thead>
<tbody>
<tr><td class="n"><a href="#c21">22</a></td><td>game/props.ide:2 old_barrel<br>mod/yard.ide:4 barrel</td></tr>
</tbody>
</table>
<h2>Folders (2)</h2>
<input class="filter" type="search" placeholder="filter" data-table="folders">
<table id="folders">
<thead><tr><th>folder</th><th>IDs</th><th>lowest</th><th>highest</th></tr></thead>
<tbody>
<tr><td><svg width="16" height="16" aria-hidden="true"><rect width="16" height="16" class="s-used f0" stroke="#888"/></svg> mod</td><td class="n">4</td><td class="n"><a href="#c19">20</a></td><td class="n"><a href="#c31">35</a></td></tr>
<tr><td><svg width="16" height="16" aria-hidden="true"><rect width="16" height="16" class="s-used f1" stroke="#888"/></svg> game</td><td class="n">2</td><td class="n"><a href="#c21">22</a></td><td class="n"><a href="#c31">40</a></td></tr>
</tbody>
</table>
<script type="application/json" id="data">{"low":1,"high":30,"block":1,"origin":1,"cols":30,"cells":30,"px":10,"left":64,"width":365,"height":57,"reserved":[[2,3],[290,319],[374,399]],
"files":["game/props.ide","mod/yard.ide"],
"ids":[20,21,22,22,35,40],
"file":[1,1,0,1,1,0],
"line":[2,3,2,4,5,3],
"models":["crate_a","\u003cb\u003ecrate\u003c/b\u003e","old_barrel","barrel","far_post","tower"]}</script>
)page")});
    return s;
}

// The page of a check replaces the old one whole; the --against folder has its own hue, marked so.
Scenario checkPage()
{
    // A --check of mod alone, with game named by --against; the findings make the status 1.
    Scenario s{.name = "CheckReplacesItsPageWithTheFindings",
               .filesBefore = kYardTree,
               .arguments = {"--check", "--max", "30", "--against", "game", "--html", "check.html", "mod"},
               .status = 1,
               .rawFiles = {"check.html"}};
    // An existing file at the page's path, for the run to write over.
    s.filesBefore.push_back({"check.html", "old page\n"});
    // The findings come ordered by file and line: yard.ide:4, yard.ide:5, then yard.ipl:3. The
    // clash on 22 is reported on mod's side, pointing at game's line. The summary counts 1 clash,
    // 1 undefined and 1 past-max, which makes 3 in all.
    Dialogue()
        .out("mod/yard.ide:4: the ID 22 is also defined at game/props.ide:2\n"
             "mod/yard.ide:5: the ID 35 (far_post) is above the highest ID 30 (--max)\n"
             "mod/yard.ipl:3: the placed ID 25 (ghost) is defined nowhere\n"
             "Findings: 1 clash, 0 name-twice, 1 undefined, 0 other-name, 0 2dfx-undefined, 1 past-max, 0 lod-index, "
             "0 unreadable-id, 0 outside-section; 3 in all\n")
        .into(s);
    // Built from kYardTree, not from filesBefore, so the old page's bytes are expected nowhere
    // after the run.
    s.filesAfter = kYardTree;
    // Unlike the --ids page, the files list puts the checked folder first: mod/yard.ide,
    // mod/yard.ipl, then game/props.ide. The clash title therefore lists barrel before old_barrel,
    // and game's definitions refer to file index 2. The findings table links each ID to the rect
    // holding it: 25 to c22 (IDs 23-30) and 35 to c31, the cell past the limit.
    s.filesAfter.push_back(
        {"check.html",
         page(
             "The check of mod against game",
             R"page(<h1>The check of mod against game</h1>
<p id="scale">IDs 1 to 30: one cell per ID, 30 IDs a row.</p>
)page" + pageLegend("used in game (against)") +
                 R"page(<svg id="grid" xmlns="http://www.w3.org/2000/svg" width="365" height="57" viewBox="0 0 365 57" role="img" aria-label="the IDs 1 to 30">
)page" + kPageDefs +
                 R"page(<text x="60" y="8" text-anchor="end">1</text>
<rect id="c0" x="64" y="0" width="10" height="10" class="s-free"><title>ID 1: free</title></rect>
<rect id="c1" x="74" y="0" width="20" height="10" class="s-reserved"><title>IDs 2-3: reserved</title></rect>
<rect id="c3" x="94" y="0" width="160" height="10" class="s-free"><title>IDs 4-19: free</title></rect>
<rect id="c19" x="254" y="0" width="20" height="10" class="s-used f0"><title>IDs 20-21: used
20 mod/yard.ide:2 crate_a
21 mod/yard.ide:3 &lt;b&gt;crate&lt;/b&gt;</title></rect>
<rect id="c21" x="274" y="0" width="10" height="10" class="s-clash"><title>ID 22: used twice
22 mod/yard.ide:4 barrel
22 game/props.ide:2 old_barrel</title></rect>
<rect id="c22" x="284" y="0" width="80" height="10" class="s-free"><title>IDs 23-30: free</title></rect>
<rect x="64" y="0" width="300" height="10" fill="url(#p-cells)" pointer-events="none"/>
<text class="size" x="174" y="8" text-anchor="middle">16</text>
<text class="size" x="324" y="8" text-anchor="middle">8</text>
<rect id="c31" x="64" y="20" width="30" height="20" class="s-past"><title>IDs 31-40: past the limit 30
35 mod/yard.ide:5 far_post
40 game/props.ide:3 tower</title></rect>
<text x="98" y="36">above 30</text>
</svg>
<div id="tip" hidden></div>
<h2>Free blocks, largest first (3)</h2>
<input class="filter" type="search" placeholder="filter" data-table="free">
<table id="free">
<thead><tr><th>IDs</th><th>first</th><th>last</th></tr></thead>
<tbody>
<tr><td class="n">16</td><td class="n"><a href="#c3">4</a></td><td class="n">19</td></tr>
<tr><td class="n">8</td><td class="n"><a href="#c22">23</a></td><td class="n">30</td></tr>
<tr><td class="n">1</td><td class="n"><a href="#c0">1</a></td><td class="n">1</td></tr>
</tbody>
</table>
<h2>Clashes (1)</h2>
<input class="filter" type="search" placeholder="filter" data-table="clashes">
<table id="clashes">
<thead><tr><th>ID</th><th>defined at</th></tr></thead>
<tbody>
<tr><td class="n"><a href="#c21">22</a></td><td>mod/yard.ide:4 barrel<br>game/props.ide:2 old_barrel</td></tr>
</tbody>
</table>
<h2>Findings (3)</h2>
<input class="filter" type="search" placeholder="filter" data-table="findings">
<table id="findings">
<thead><tr><th>kind</th><th>where</th><th>what</th><th>ID</th></tr></thead>
<tbody>
<tr><td>clash</td><td>mod/yard.ide:4</td><td>the ID 22 is also defined at game/props.ide:2</td><td class="n"><a href="#c21">22</a></td></tr>
<tr><td>past-max</td><td>mod/yard.ide:5</td><td>the ID 35 (far_post) is above the highest ID 30 (--max)</td><td class="n"><a href="#c31">35</a></td></tr>
<tr><td>undefined</td><td>mod/yard.ipl:3</td><td>the placed ID 25 (ghost) is defined nowhere</td><td class="n"><a href="#c22">25</a></td></tr>
</tbody>
</table>
<h2>Folders (2)</h2>
<input class="filter" type="search" placeholder="filter" data-table="folders">
<table id="folders">
<thead><tr><th>folder</th><th>IDs</th><th>lowest</th><th>highest</th></tr></thead>
<tbody>
<tr><td><svg width="16" height="16" aria-hidden="true"><rect width="16" height="16" class="s-used f0" stroke="#888"/></svg> mod</td><td class="n">4</td><td class="n"><a href="#c19">20</a></td><td class="n"><a href="#c31">35</a></td></tr>
<tr><td><svg width="16" height="16" aria-hidden="true"><rect width="16" height="16" class="s-used f1" stroke="#888"/></svg> game (against)</td><td class="n">2</td><td class="n"><a href="#c21">22</a></td><td class="n"><a href="#c31">40</a></td></tr>
</tbody>
</table>
<script type="application/json" id="data">{"low":1,"high":30,"block":1,"origin":1,"cols":30,"cells":30,"px":10,"left":64,"width":365,"height":57,"reserved":[[2,3],[290,319],[374,399]],
"files":["mod/yard.ide","mod/yard.ipl","game/props.ide"],
"ids":[20,21,22,22,35,40],
"file":[0,0,0,2,0,2],
"line":[2,3,4,2,5,3],
"models":["crate_a","\u003cb\u003ecrate\u003c/b\u003e","barrel","old_barrel","far_post","tower"]}</script>
)page")});
    return s;
}

// A page refused is refused before anything is written or said on standard output: status 2.
Scenario pageRefused(const std::string& name, const std::vector<std::string>& arguments, const std::string& said)
{
    // Status 2, with the tree before the run as given.
    Scenario s{.name = name, .filesBefore = kYardTree, .arguments = arguments, .status = 2};
    // The only output expected is this one line on standard error, the given reason after the
    // tool's prefix.
    Dialogue().err("ide-kvoren: " + said + "\n").into(s);
    // An unchanged tree shows that nothing was written, not even an empty page.
    s.filesAfter = s.filesBefore;
    return s;
}

// A page that can't be written leaves the report whole, says why and makes the status 1.
Scenario pageNotWritten()
{
    // kYardTree has no folder named gone, so opening gone/ids.html fails. The text for that error,
    // "No such file or directory", appears in the message below.
    Scenario s{.name = "IdsSayAPageThatCanNotBeWritten",
               .filesBefore = kYardTree,
               .arguments = {"--ids", "--max", "30", "--html", "gone/ids.html", "mod", "game"},
               .status = 1};
    // The report still comes whole on standard output; the reason the page is missing comes only
    // on standard error.
    Dialogue()
        .out(kYardIds)
        .err("Could not write gone/ids.html: No such file or directory; the page is not written.\n")
        .into(s);
    // No file is expected to appear, and the folder gone is not made.
    s.filesAfter = s.filesBefore;
    return s;
}

} // namespace

std::vector<Scenario> pictureScenarios()
{
    // Four refusals, each with status 2. A page that is an input of a shown folder and one that is
    // a file of the --against folder are refused as files the page shows. The tool's log and a
    // folder are refused as paths that can't be written.
    return {
        idsPage(),
        checkPage(),
        pageRefused("IdsRefuseAPageThatIsAnInput", {"--ids", "--html", "mod/yard.ide", "mod"},
                    "the page mod/yard.ide can't be one of the files it shows"),
        pageRefused("CheckRefusesAPageThatIsAFileOfTheAgainstFolder",
                    {"--check", "--against", "game", "--html", "game/props.ide", "mod"},
                    "the page game/props.ide can't be one of the files it shows"),
        pageRefused("CheckRefusesAPageThatIsTheLog", {"--check", "--html", "IDE_Kvoren.log", "mod"},
                    "the page IDE_Kvoren.log can't be written: IDE_Kvoren.log is the tool's own log IDE_Kvoren.log"),
        pageRefused("IdsRefuseAPageThatIsAFolder", {"--ids", "--html", "game", "mod"},
                    "the page game can't be written: game is a folder, not a file"),
        pageNotWritten(),
    };
}

"""The pages of --ids --html and --check --html in a real browser, loaded from the disk with the network off: no
console error and no request but the page's own, a cell of each state and the tables' rows in the DOM, the hover,
a filter, a screenshot with the clash's colour where the clash is, and the picture with scripts off.

Usage: python3 tests/browser/page_test.py TOOL (status 77, skipped, without a browser)."""

import os
import shutil
import subprocess
import sys
import tempfile

import browser

CLASH_RED = (0xD7, 0x19, 0x1C)
STATES = ("free", "used", "clash", "reserved", "past")

TREE = {
    "mod/yard.ide": "objs\n1200, crate_a, yard, 100, 0\n1201, crate_b, yard, 100, 0\n"
                    "1202, <script>alert(1)</script>, yard, 100, 0\n1203, barrel, yard, 100, 0\n"
                    "25000, far_tower, yard, 100, 0\nend\n",
    "mod/yard.ipl": "inst\n1200, crate_a, 0, 1, 2, 3, 0, 0, 0, 1, -1\n4444, ghost, 0, 1, 2, 3, 0, 0, 0, 1, -1\nend\n",
    "game/props.ide": "objs\n5, lamp, props, 100, 0\n6, bench, props, 100, 0\n1203, old_barrel, props, 100, 0\nend\n",
}

failures = []


def expect(condition, what):
    if not condition:
        failures.append(what)
        print("FAILED: " + what, file=sys.stderr)


def run_tool(tool, folder, arguments, status):
    result = subprocess.run([tool] + arguments, cwd=folder, capture_output=True, timeout=120)
    expect(result.returncode == status,
           "%s: status %d, not %d: %s" % (arguments, result.returncode, status, result.stderr.decode()))
    return result.stdout.decode()


def check_page(path, findings):
    url = "file://" + path
    name = os.path.basename(path)
    page = browser.Browser()
    try:
        page.load(url)
        expect(page.errors() == [], name + ": console errors " + repr(page.errors()))
        expect(page.requests() == [url], name + ": requests " + repr(page.requests()))
        for state in STATES:
            count = page.evaluate("document.querySelectorAll('#grid rect.s-%s').length" % state)
            expect(count > 0, "%s: no cell of the state %s" % (name, state))
        rows = page.evaluate("[...document.querySelectorAll('table')].map(t => t.id + ':' + "
                             "t.querySelectorAll('tbody tr').length).join(' ')")
        wanted = "free:" in rows and "clashes:1" in rows and "folders:2" in rows
        expect(wanted and (findings is None or ("findings:%d" % findings) in rows), name + ": tables " + rows)
        expect(page.evaluate("document.scripts.length") == 2, name + ": a model name became a script")

        # The hover names the clash's places; a link of the clashes' table leads to the clash's cell.
        box = page.evaluate("(function () { var r = document.querySelector('#grid rect.s-clash')"
                            ".getBoundingClientRect(); return [r.x, r.y, r.width, r.height]; })()")
        page.call("Input.dispatchMouseEvent", type="mouseMoved", x=box[0] + box[2] / 2, y=box[1] + box[3] / 2)
        tip = page.evaluate("(function () { var t = document.getElementById('tip');"
                            " return t.hidden ? '' : t.textContent; })()")
        expect("1203" in tip and "game/props.ide:4 old_barrel" in tip and "mod/yard.ide:5 barrel" in tip,
               name + ": the hover says " + repr(tip))
        target = page.evaluate("document.querySelector('#clashes a').getAttribute('href').slice(1)")
        expect(page.evaluate("document.getElementById('%s').classList.contains('s-clash')" % target),
               name + ": the clash's link leads to " + target)
        shot = browser.png_pixels(page.screenshot())
        colours = {pixel for row in shot[::7] for pixel in row[::7]}
        expect(len(colours) > 8, name + ": the screenshot is blank (%d colours)" % len(colours))
        clip = {"x": box[0], "y": box[1], "width": box[2], "height": box[3]}
        cell = [p for row in browser.png_pixels(page.screenshot(clip)) for p in row]
        red = sum(1 for p in cell if all(abs(a - b) <= 24 for a, b in zip(p, CLASH_RED)))
        expect(red * 3 >= len(cell), name + ": the clash's cell is not its colour (%d of %d)" % (red, len(cell)))

        page.evaluate("document.querySelector('#legend input[value=clash]').click()")
        expect(page.evaluate("document.getElementById('grid').classList.contains('hide-clash')"),
               name + ": the legend's filter does not hide the clashes")
    finally:
        page.close()

    still = browser.Browser()
    try:
        still.call("Emulation.setScriptExecutionDisabled", value=True)
        still.load(url)
        expect(still.evaluate("document.documentElement.className") == "", name + ": the script ran")
        for state in STATES:
            count = still.evaluate("document.querySelectorAll('#grid rect.s-%s').length" % state)
            expect(count > 0, "%s, scripts off: no cell of the state %s" % (name, state))
        title = still.evaluate("document.querySelector('#grid rect.s-clash title').textContent")
        expect("game/props.ide:4 old_barrel" in title, name + ", scripts off: the clash's title is " + repr(title))
        expect(still.evaluate("[...document.querySelectorAll('#grid title')]"
                              ".some(t => t.textContent.includes('<script>alert(1)</script>'))"),
               name + ", scripts off: the model name <script> is not shown as text")
        shot = browser.png_pixels(still.screenshot())
        expect(len({p for row in shot[::7] for p in row[::7]}) > 8, name + ", scripts off: the screenshot is blank")
    finally:
        still.close()


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    if browser.browser_command() is None:
        print("no chromium: the browser test is skipped", file=sys.stderr)
        return 77
    tool = os.path.abspath(sys.argv[1])
    folder = tempfile.mkdtemp(prefix="page-test-")
    try:
        for name, text in TREE.items():
            os.makedirs(os.path.join(folder, os.path.dirname(name)), exist_ok=True)
            with open(os.path.join(folder, name), "w", encoding="utf-8") as f:
                f.write(text)
        run_tool(tool, folder, ["--ids", "--html", "ids.html", "mod", "game"], 1)
        check_page(os.path.join(folder, "ids.html"), None)
        lines = run_tool(tool, folder, ["--check", "--against", "game", "--html", "check.html", "mod"], 1)
        check_page(os.path.join(folder, "check.html"), len(lines.splitlines()) - 1)
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    print("%d failures" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

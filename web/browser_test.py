#!/usr/bin/env python3
"""The web page in a real browser: loads it in headless chromium, waits for
the browser screen, clicks a file, turns the wheel, presses Down to a piece,
Enter, Escape and F1, and holds what the canvas shows after each step to the
desktop viewer's headless snapshot of the same steps, pixel for pixel. Then
runs the generator to the files it offers as downloads, and drops packs on
the page (LHA, read by liblhasa; RAR 3, by libarchive): each opens, shows a
file of its own and lists it, as the desktop viewer started on it does.

    web/browser_test.py PAGE_DIR VIEWER [--screenshot FILE]

PAGE_DIR is what scripts/build-web.sh made (build-web/page), VIEWER the
desktop vorlan-v. --screenshot also saves the page as the browser shows it
at the end.
"""

import argparse
import json
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import page_driver  # noqa: E402

# The steps, as the headless viewer takes them: each snap is a picture the
# canvas must come to show once the page has been given the same input.
SCRIPT = """wait 5
snap browser
mouse left 23 5
wait 0.2
mouse none 23 5
wait 2
snap clicked
key Down
wait 2
snap wheeled
key Down x2
wait 2
key Enter
wait 30
snap piece
key Esc
wait 3
snap back
key F1
wait 3
snap help
"""
# What the page is given before each picture, and how long it may take to
# show it (a loaded machine is slow; the pace is measured in
# bench/web_bench.py): a click on BLINK.ANS, the wheel a click towards the
# visitor, Down to REPEAT.AVT and Enter, Escape, F1.
STEPS = [("browser", [], 60), ("clicked", [("click", 23, 5)], 30),
         ("wheeled", [("wheel", 23, 5, -1)], 30),
         ("piece", [("key", "Down"), ("key", "Down"), ("key", "Enter")], 90),
         ("back", [("key", "Esc")], 30), ("help", [("key", "F1")], 30)]
# The title bar's light sweeps along it all the time the browser waits.
TITLE_SWEEP_ROW = 16

# Packs dropped on the page: the file in tests/data, its name on the page, a
# file in it. Each is held to two runs of the desktop viewer: one started on
# the pack, one on the file in it (shown, then listed).
PACKS_FOLDER = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))),
                            "tests", "data")
PACKS = [("packs/lharc113_lh1.lzh", "LHARC113.LZH", "GPL-2"),
         ("rar/rar202-comment-nopsw.rar", "RAR20.RAR", "FILE2.TXT"),
         ("packs/rar3-solid.rar", "RAR3.RAR", "stest1.txt")]


def pack_runs():
    runs = []
    for _, name, entry in PACKS:
        tag = name.split(".")[0].lower()
        runs.append((name, "wait 5\nsnap %s-root\n" % tag))
        runs.append((name + "/" + entry,
                     "wait 30\nsnap %s-piece\nkey Esc\nwait 5\nsnap %s-listed\n" % (tag, tag)))
    return runs


def check_packs(browser, snapshots):
    """Each pack dropped on the page opens in the viewer; a file in it, asked
    for as the page asks for a dropped file, is shown and then listed."""
    for _, name, entry in PACKS:
        tag = name.split(".")[0].lower()
        browser.drop_file("files/" + name, name)
        steps = [("root", None, 60), ("piece", "/art/%s/%s" % (name, entry), 90),
                 ("listed", "Esc", 30)]
        for step, action, timeout in steps:
            if action == "Esc":
                browser.press("Esc")
            elif action:
                browser.evaluate("vorlanPage.ask(1, %s)" % json.dumps(action))
            shot = "%s-%s" % (tag, step)
            seconds = browser.wait_for_picture("expected/%s.png" % shot,
                                               masked_cells(snapshots, shot), timeout)
            print("browser_test: %-11s shown after %.1f s, as the headless viewer shows it"
                  % (shot, seconds))


def masked_cells(snapshots, name):
    masked = []
    if name in ("browser", "clicked", "wheeled", "back") or name.endswith(("-root", "-listed")):
        masked.append([TITLE_SWEEP_ROW, -1])
    cursor = page_driver.cursor_cell(os.path.join(snapshots, name + ".txt"))
    if cursor:
        masked.append(cursor)  # the cursor blinks
    return masked


def check_generator(browser):
    """The generator, chosen while the viewer runs, fills in an application;
    leaving its menu offers the three files it wrote as downloads."""
    browser.evaluate('document.getElementById("apply").click()')
    # Keys wait in the page until the program reads them; the title screen
    # between the first question and the next takes 5 s and a key skips it.
    browser.type_text("n")
    browser.press("Enter")
    time.sleep(10)
    browser.type_text("Pellik")
    browser.press("Enter")
    browser.type_text("pellik@vorlan.org")
    browser.press("Enter")
    time.sleep(1)
    browser.press("Esc")
    deadline = time.monotonic() + 30
    offered = []
    while time.monotonic() < deadline and len(offered) < 3:
        time.sleep(0.2)
        offered = browser.evaluate(
            '[...document.querySelectorAll("#downloads a")].map(a => a.download)')
    archives = [name for name in offered if name.endswith("-vrnap.zip")]
    if sorted(set(offered) - set(archives)) != ["file_id.diz", "vorlan.app"] or len(archives) != 1:
        raise page_driver.PageError("the generator's files were not offered: %s" % offered)
    # The zip as the visitor would save it.
    head = browser.evaluate(
        'fetch([...document.querySelectorAll("#downloads a")].find(a => a.download.endsWith(".zip"))'
        '.href).then(r => r.arrayBuffer()).then(b => [...new Uint8Array(b).slice(0, 2)])')
    if head != [0x50, 0x4B]:
        raise page_driver.PageError("the offered zip is not a zip archive: %s" % head)
    print("browser_test: generator offered %s" % ", ".join(sorted(offered)))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("page")
    parser.add_argument("viewer")
    parser.add_argument("--screenshot")
    args = parser.parse_args()
    for needed in ("index.html", "vorlan.js", "vorlan.wasm"):
        if not os.path.isfile(os.path.join(args.page, needed)):
            print("browser_test: %s has no %s; build it with scripts/build-web.sh"
                  % (args.page, needed))
            return 1

    browser = None
    try:
        files = [(os.path.join(PACKS_FOLDER, source), name) for source, name, _ in PACKS]
        with page_driver.page_session(args.page, args.viewer, SCRIPT, files,
                                      pack_runs()) as (browser, server, snapshots):
            browser.open(server.url + "index.html")
            for name, inputs, timeout in STEPS:
                for action, *what in inputs:
                    {"key": browser.press, "click": browser.click_cell,
                     "wheel": browser.wheel}[action](*what)
                seconds = browser.wait_for_picture("expected/%s.png" % name,
                                                   masked_cells(snapshots, name), timeout)
                print("browser_test: %-8s shown after %.1f s, as the headless viewer shows it"
                      % (name, seconds))
            check_generator(browser)
            check_packs(browser, snapshots)
            if args.screenshot:
                browser.screenshot(args.screenshot)
        print("browser_test: passed")
        return 0
    except page_driver.PageError as e:
        print("browser_test: FAILED: %s" % e)
        if browser:
            for line in browser.console[-20:]:
                print("  page: " + line)
        return 1

if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""The web page in a real browser: loads it in headless chromium, waits for
the browser screen, presses Down to a piece, Enter, Escape and F1, and holds
what the canvas shows after each step to the desktop viewer's headless
snapshot of the same steps, pixel for pixel.

    web/browser_test.py PAGE_DIR VIEWER [--screenshot FILE]

PAGE_DIR is what scripts/build-web.sh made (build-web/page), VIEWER the
desktop vorlan-v. --screenshot also saves the page as the browser shows it
at the end.
"""

import argparse
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import page_driver  # noqa: E402

# The steps, as the headless viewer takes them: each snap is a picture the
# canvas must come to show once the keys before it are pressed.
SCRIPT = """wait 5
snap browser
key Down x6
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
# The keys pressed before each picture, and how long the page may take (a
# loaded machine is slow; the pace is measured in bench/web_bench.py).
STEPS = [("browser", [], 60), ("piece", ["Down"] * 6 + ["Enter"], 90), ("back", ["Esc"], 30),
         ("help", ["F1"], 30)]
# The title bar's light sweeps along it all the time the browser waits.
TITLE_SWEEP_ROW = 16


def masked_cells(snapshots, name):
    masked = []
    if name in ("browser", "back"):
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
    time.sleep(8)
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
    if sorted(offered) != ["Pe-vrnap.zip", "file_id.diz", "vorlan.app"]:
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
        with page_driver.page_session(args.page, args.viewer, SCRIPT) as (browser, server,
                                                                           snapshots):
            browser.open(server.url + "index.html")
            for name, keys, timeout in STEPS:
                for key in keys:
                    browser.press(key)
                seconds = browser.wait_for_picture("expected/%s.png" % name,
                                                   masked_cells(snapshots, name), timeout)
                print("browser_test: %-8s shown after %.1f s, as the headless viewer shows it"
                      % (name, seconds))
            check_generator(browser)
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

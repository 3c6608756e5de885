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

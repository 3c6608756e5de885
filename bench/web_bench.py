#!/usr/bin/env python3
"""The web page's size and pace, each figure next to its goal:
  - vorlan.wasm's size, plain and gzipped (what a static host sends);
  - the time from asking for the page to its first picture and to the
    browser screen, in headless chromium;
  - how often the idle browser screen wakes the program from its waits,
    and how often it paints the canvas (the browser draws a frame only
    then), against the window front end's bound: a wait of at most 100 ms
    unless the picture blinks or the program has a deadline sooner
    (bench/idle_bench.sh measures the window itself).
Prints figures; asserts nothing.

    bench/web_bench.py [PAGE_DIR [VIEWER]]

PAGE_DIR defaults to build-web/page, VIEWER (the desktop vorlan-v, for the
browser screen's picture) to build/viewer/vorlan-v. IDLE_SECONDS (default
10) is how long the idle figures are measured.
"""

import gzip
import os
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "web"))
import page_driver  # noqa: E402


def main():
    page = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build-web", "page")
    viewer = sys.argv[2] if len(sys.argv) > 2 else os.path.join(ROOT, "build", "viewer", "vorlan-v")
    idle = float(os.environ.get("IDLE_SECONDS", "10"))

    with open(os.path.join(page, "vorlan.wasm"), "rb") as f:
        wasm = f.read()
    script = os.path.getsize(os.path.join(page, "vorlan.js"))
    packed = len(gzip.compress(wasm, 9))
    print("vorlan.wasm:            %7.2f MB        (goal: under 4 MB)" % (len(wasm) / 2**20))
    print("vorlan.wasm gzipped:    %7.2f MB        (goal: under 1.5 MB)" % (packed / 2**20))
    print("vorlan.js:              %7.0f kB" % (script / 1024))

    try:
        with page_driver.page_session(page, viewer, "wait 5\nsnap browser\n") as (browser, server,
                                                                                 _):
            browser.open(server.url + "index.html")
            shown = browser.first_match("expected/browser.png", [[16, -1]], 30) / 1000  # title sweep
            first = browser.evaluate("vorlanPage.stats.firstPaint")
            print("first picture:          %7.2f s         (after the page was asked for)"
                  % (first / 1000))
            print("browser screen:         %7.2f s         (goal: within 2 s)" % shown)

            before = browser.evaluate("({...vorlanPage.stats})")
            time.sleep(idle)
            after = browser.evaluate("({...vorlanPage.stats})")
            wakes = (after["wakes"] - before["wakes"]) / idle
            paints = (after["paints"] - before["paints"]) / idle
            print("idle wake-ups:          %7.1f /s        (goal: at most the window's, 10/s or"
                  " its program's own deadlines)" % wakes)
            print("idle canvas paints:     %7.1f /s        (frames drawn while the title sweeps)"
                  % paints)
    except page_driver.PageError as e:
        print("web_bench: %s" % e)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())

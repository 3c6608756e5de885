"""Drives the web page in a headless chromium, for its test and its bench.

The page is served from a folder on 127.0.0.1 by a server in this process;
chromium is spoken to over the DevTools protocol on a pipe
(--remote-debugging-pipe), so nothing else listens on the machine.
"""

import contextlib
import functools
import http.server
import json
import os
import shutil
import subprocess
import tempfile
import threading
import time

# The DevTools key events of the keys the test and bench press.
KEYS = {
    "Down": ("ArrowDown", "ArrowDown", 40),
    "Up": ("ArrowUp", "ArrowUp", 38),
    "Enter": ("Enter", "Enter", 13),
    "Esc": ("Escape", "Escape", 27),
    "F1": ("F1", "F1", 112),
}

# Counts the pixels of the canvas that differ from a picture at `url`,
# leaving out the text cells in `masked` ([row, col], col -1 for a whole
# row, 0-based, on an 80x25 screen) and the mouse driver's pointer, which
# headless snapshots do not draw. -1 when the sizes differ.
COMPARE = """
async (url, masked) => {
  const picture = new Image();
  picture.src = url;
  await picture.decode();
  const scratch = document.createElement("canvas");
  scratch.width = picture.width;
  scratch.height = picture.height;
  const scratchContext = scratch.getContext("2d");
  scratchContext.drawImage(picture, 0, 0);
  const want = new Uint32Array(
      scratchContext.getImageData(0, 0, picture.width, picture.height).data.buffer);
  const screen = document.getElementById("screen");
  if (screen.width !== picture.width || screen.height !== picture.height) return -1;
  const have = new Uint32Array(
      screen.getContext("2d").getImageData(0, 0, screen.width, screen.height).data.buffer);
  const skip = new Uint8Array(80 * 25);
  const pointer = vorlanPage.stats.pointerCell;
  for (const [row, col] of pointer ? masked.concat([pointer]) : masked) {
    for (let c = 0; c < 80; c++) if (col === -1 || col === c) skip[row * 80 + c] = 1;
  }
  const cellWidth = picture.width / 80, cellHeight = picture.height / 25;
  let differ = 0;
  for (let y = 0; y < picture.height; y++) {
    const row = Math.floor(y / cellHeight) * 80;
    for (let x = 0; x < picture.width; x++) {
      if (skip[row + Math.floor(x / cellWidth)]) continue;
      const i = y * picture.width + x;
      if ((want[i] ^ have[i]) & 0xFFFFFF) differ++;
    }
  }
  return differ;
}
"""

# Resolves to the page's clock (ms since it was asked for) when the canvas
# first shows the picture, trying after every paint; -1 after `timeout` ms.
FIRST_MATCH = """
async (url, masked, timeout) => {
  const compare = %s;
  const start = performance.now();
  while (performance.now() - start < timeout) {
    const page = window.vorlanPage;
    if (page && page.stats.paints && await compare(url, masked) === 0) return performance.now();
    await new Promise(resolve => setTimeout(resolve, 5));
  }
  return -1;
}
""" % COMPARE


class PageError(Exception):
    pass


class _QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map,
                          **{".wasm": "application/wasm", ".js": "text/javascript"})

    def log_message(self, *args):
        pass


class Server:
    """Static files of `folder` on 127.0.0.1, on a port the system picks."""

    def __init__(self, folder):
        handler = functools.partial(_QuietHandler, directory=folder)
        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self.url = "http://127.0.0.1:%d/" % self.httpd.server_address[1]
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()

    def close(self):
        self.httpd.shutdown()
        self.httpd.server_close()


class Browser:
    """A headless chromium with one page, spoken to over its DevTools pipe."""

    def __init__(self, width=1000, height=820):
        self.profile = tempfile.mkdtemp(prefix="vorlan-chromium-")
        to_browser_read, self._to_browser = os.pipe()
        self._from_browser, from_browser_write = os.pipe()

        def hand_over_pipes():
            # The DevTools pipe is the browser's descriptors 3 (in) and 4
            # (out); copied aside first, as either may be 3 or 4 already.
            inward, outward = os.dup(to_browser_read), os.dup(from_browser_write)
            os.dup2(inward, 3)
            os.dup2(outward, 4)

        binary = shutil.which("chromium") or shutil.which("chromium-browser")
        if not binary:
            raise PageError("chromium is not installed")
        self.process = subprocess.Popen(
            [binary, "--headless", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
             "--remote-debugging-pipe",
             "--user-data-dir=" + self.profile, "--no-first-run", "--mute-audio",
             "--autoplay-policy=no-user-gesture-required",
             "--window-size=%d,%d" % (width, height), "about:blank"],
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            preexec_fn=hand_over_pipes, pass_fds=(3, 4))
        os.close(to_browser_read)
        os.close(from_browser_write)
        self._buffer = b""
        self._next_id = 0
        self.console = []
        target = self.call("Target.createTarget", url="about:blank")["targetId"]
        self.session = self.call("Target.attachToTarget", targetId=target,
                                 flatten=True)["sessionId"]
        self.call("Runtime.enable", session=True)
        self.call("Page.enable", session=True)

    def close(self):
        try:
            self.call("Browser.close")
        except Exception:
            pass
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        os.close(self._to_browser)
        os.close(self._from_browser)
        shutil.rmtree(self.profile, ignore_errors=True)

    def _read_message(self, deadline):
        while b"\0" not in self._buffer:
            if time.monotonic() > deadline:
                raise PageError("the browser did not answer in time")
            chunk = os.read(self._from_browser, 1 << 16)
            if not chunk:
                raise PageError("the browser went away")
            self._buffer += chunk
        message, self._buffer = self._buffer.split(b"\0", 1)
        return json.loads(message)

    def call(self, method, session=False, timeout=60, **params):
        self._next_id += 1
        message = {"id": self._next_id, "method": method, "params": params}
        if session:
            message["sessionId"] = self.session
        os.write(self._to_browser, json.dumps(message).encode() + b"\0")
        deadline = time.monotonic() + timeout
        while True:
            reply = self._read_message(deadline)
            if reply.get("method") == "Runtime.consoleAPICalled":
                args = reply["params"].get("args", [])
                self.console.append(" ".join(str(a.get("value", "")) for a in args))
            if reply.get("method") == "Runtime.exceptionThrown":
                details = reply["params"]["exceptionDetails"]
                self.console.append("exception: " + json.dumps(details.get("exception", details))[:400])
            if reply.get("id") == self._next_id:
                if "error" in reply:
                    raise PageError("%s: %s" % (method, reply["error"].get("message")))
                return reply.get("result", {})

    def evaluate(self, expression, timeout=60):
        result = self.call("Runtime.evaluate", session=True, timeout=timeout,
                           expression=expression, awaitPromise=True, returnByValue=True)
        if "exceptionDetails" in result:
            raise PageError("page script failed: %s" % json.dumps(result["exceptionDetails"])[:400])
        return result["result"].get("value")

    def open(self, url):
        self.call("Page.navigate", session=True, url=url)

    def press(self, name):
        key, code, virtual = KEYS[name]
        for kind in ("rawKeyDown", "keyUp"):
            self.call("Input.dispatchKeyEvent", session=True, type=kind, key=key, code=code,
                      windowsVirtualKeyCode=virtual, nativeVirtualKeyCode=virtual)

    def _cell_centre(self, row, col):
        """Where the centre of a text cell (1-based) is on the page."""
        return self.evaluate(
            "(() => { const r = document.getElementById('screen').getBoundingClientRect();"
            " return [r.x + (%d - 0.5) * r.width / 80, r.y + (%d - 0.5) * r.height / 25]; })()"
            % (col, row))

    def click_cell(self, row, col):
        x, y = self._cell_centre(row, col)
        self.call("Input.dispatchMouseEvent", session=True, type="mouseMoved", x=x, y=y)
        for kind in ("mousePressed", "mouseReleased"):
            self.call("Input.dispatchMouseEvent", session=True, type=kind, x=x, y=y,
                      button="left", buttons=1 if kind == "mousePressed" else 0, clickCount=1)

    def wheel(self, row, col, clicks):
        """Turns the wheel over a cell: positive clicks away from the user."""
        x, y = self._cell_centre(row, col)
        self.call("Input.dispatchMouseEvent", session=True, type="mouseWheel", x=x, y=y,
                  deltaX=0, deltaY=-100 * clicks)

    def drop_file(self, url, name):
        """Drops the file at `url` on the page as a visitor drops one, as `name`."""
        self.evaluate(
            "fetch(%s).then(r => r.arrayBuffer()).then(bytes => {"
            " const dropped = new DataTransfer();"
            " dropped.items.add(new File([bytes], %s));"
            " window.dispatchEvent(new DragEvent('drop', {dataTransfer: dropped}));"
            " })" % (json.dumps(url), json.dumps(name)))

    def type_text(self, text):
        for ch in text:
            self.call("Input.dispatchKeyEvent", session=True, type="keyDown", key=ch, text=ch)
            self.call("Input.dispatchKeyEvent", session=True, type="keyUp", key=ch)

    def differing_pixels(self, picture_url, masked):
        return self.evaluate("(%s)(%s, %s)" % (COMPARE, json.dumps(picture_url), json.dumps(masked)))

    def wait_for_picture(self, picture_url, masked, timeout):
        """Seconds until the canvas shows the picture (masked cells aside);
        raises PageError with the last difference when it never does. The
        page itself looks after every paint: a picture shown only for a
        moment (a step of the pulsing prompt) is not missed between two
        looks from here."""
        start = time.monotonic()
        at = self.evaluate("(%s)(%s, %s, %d)" % (FIRST_MATCH, json.dumps(picture_url),
                                                   json.dumps(masked), timeout * 1000),
                           timeout=timeout + 30)
        if at >= 0:
            return time.monotonic() - start
        differ = self.differing_pixels(picture_url, masked)
        raise PageError("the canvas never showed %s (%s pixels differ)" % (picture_url, differ))

    def first_match(self, picture_url, masked, timeout):
        """The page's time (ms since it was asked for) at which the canvas
        first showed the picture, looked for in the page itself."""
        at = self.evaluate("(%s)(%s, %s, %d)" % (FIRST_MATCH, json.dumps(picture_url),
                                                   json.dumps(masked), timeout * 1000),
                           timeout=timeout + 30)
        if at < 0:
            raise PageError("the canvas never showed %s" % picture_url)
        return at

    def screenshot(self, path, canvas_only=False):
        import base64
        params = {"format": "png"}
        if canvas_only:
            params = {"format": "png", "clip": self.evaluate(
                "(() => { const r = document.getElementById('screen').getBoundingClientRect();"
                " return {x: r.x, y: r.y, width: r.width, height: r.height, scale: 1}; })()")}
        data = self.call("Page.captureScreenshot", session=True, **params)["data"]
        with open(path, "wb") as f:
            f.write(base64.b64decode(data))


def headless_snapshots(viewer, sample, script, out, files=(), runs=()):
    """Runs the desktop viewer headless on a copy of the sample pack (the
    folder the page starts in) through `script`; the snapshots go to `out`.
    Then `files` ((path, name) pairs) are copied into that folder, as a
    visitor drops them on the page, and each of `runs` ((argument, script)
    pairs) is one more run, started on its argument as a dropped file starts
    the page, its snapshots beside the rest."""
    art = os.path.join(out, "art")
    shutil.copytree(sample, art)
    snapshots = os.path.join(out, "snapshots")
    os.mkdir(snapshots)
    for number, (argument, steps) in enumerate([(None, script)] + list(runs)):
        if number == 1:
            for path, name in files:
                shutil.copyfile(path, os.path.join(art, name))
        script_path = os.path.join(out, "steps%d.script" % number)
        with open(script_path, "w") as f:
            f.write(steps)
        subprocess.run([viewer, "--display=headless", "--script", script_path,
                        "--snapshots", snapshots] + ([argument] if argument else []),
                       cwd=art, check=True, stdout=subprocess.DEVNULL)
    return snapshots


def cursor_cell(snapshot_txt):
    """The cursor's cell ([row, col], 0-based) when the snapshot shows it."""
    with open(snapshot_txt, encoding="utf-8") as f:
        header = f.readline()
    for part in header.split():
        if part.startswith("cursor="):
            row, col, shown = part[len("cursor="):].split(",")
            if shown == "visible":
                return [int(row) - 1, int(col) - 1]
    return None


@contextlib.contextmanager
def page_session(page, viewer, script, files=(), runs=()):
    """The page served beside the headless viewer's snapshots of `script`
    and of `runs` (under expected/) and the `files` given to both (under
    files/), open in a headless chromium; everything is closed and removed
    again at the end. Yields (browser, server, snapshots)."""
    work = tempfile.mkdtemp(prefix="vorlan-web-")
    browser = server = None
    try:
        snapshots = headless_snapshots(os.path.abspath(viewer), os.path.join(
            os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "sample"), script, work,
            files, runs)
        site = os.path.join(work, "site")
        shutil.copytree(page, site)
        shutil.copytree(snapshots, os.path.join(site, "expected"))
        os.mkdir(os.path.join(site, "files"))
        for path, name in files:
            shutil.copyfile(path, os.path.join(site, "files", name))
        server = Server(site)
        browser = Browser()
        yield browser, server, snapshots
    finally:
        if browser:
            browser.close()
        if server:
            server.close()
        shutil.rmtree(work, ignore_errors=True)

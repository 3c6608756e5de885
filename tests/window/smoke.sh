#!/usr/bin/env bash
# Smoke test of the window front end on a virtual X display (Xvfb): starts a
# program in a window, types at it with xdotool, takes a screenshot of the
# window and compares it with the headless snapshot of the same screen, then
# ends the program with keys and expects exit status 0.
#
#   smoke.sh probe PLATFORM_PROBE
#   smoke.sh viewer VIEWER SAMPLE_DIR
#   smoke.sh pointer VIEWER SAMPLE_DIR   (the wheel and the mouse pointer)
#
# Exits 77 (skipped) when Xvfb, xdotool, ImageMagick or the program is missing.
set -uo pipefail

variant=${1:-}
program=${2:-}
skip() { echo "window smoke test skipped: $*"; exit 77; }
fail() { echo "window smoke test FAILED: $*"; exit 1; }

for tool in Xvfb xdotool import convert compare; do
  command -v "$tool" >/dev/null 2>&1 || skip "$tool is not installed"
done
[ -n "$program" ] && [ -x "$program" ] || skip "no program at '${program}' (not built yet)"
program=$(realpath "$program")

# Under the leak checker, what the desktop's libraries keep for the life of
# the process is not reported.
export LSAN_OPTIONS="suppressions=$(dirname "$(realpath "$0")")/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

work=$(mktemp -d)
xvfb_pid=""
program_pid=""
cleanup() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# A display of our own; Xvfb picks a free number and writes it to fd 3.
# -noreset: an X server starts over each time its last client leaves, and
# refuses connections while it does; the check below is such a client, and
# a program started right after it found the server closed now and then
# (more often on a loaded machine) and took the display for missing.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || skip "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$(head -1 "$work/display")"
unset WAYLAND_DISPLAY
# The display number is written as the server starts listening; wait until
# it answers a client before the program tries to open its window.
for _ in $(seq 50); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done
xdotool getdisplaygeometry >/dev/null 2>&1 || skip "Xvfb on $DISPLAY does not answer"

# Starts the program in a window and waits for the window to appear.
start_window() {
  "$@" --display=window >"$work/stdout" 2>"$work/stderr" &
  program_pid=$!
  window=""
  for _ in $(seq 100); do
    window=$(xdotool search --onlyvisible --pid "$program_pid" 2>/dev/null | head -1)
    [ -n "$window" ] && break
    kill -0 "$program_pid" 2>/dev/null || fail "the program ended before its window opened: $(cat "$work/stderr")"
    sleep 0.1
  done
  [ -n "$window" ] || fail "no window appeared"
  xdotool windowfocus --sync "$window" 2>/dev/null || true
}

# Keys go in through XTEST to the focused window, as a keyboard's would. The
# last key may end the program while xdotool still talks to its window.
keys() { xdotool key --delay 80 "$@" 2>/dev/null; }

# The picture's place in the window: the largest centred 4:3 rectangle.
picture_geometry() {
  local w h pw ph
  read -r w h < <(xdotool getwindowgeometry --shell "$window" | awk -F= '/^WIDTH/{w=$2} /^HEIGHT/{h=$2} END{print w, h}')
  if [ $((w * 3)) -gt $((h * 4)) ]; then ph=$h; pw=$((h * 4 / 3)); else pw=$w; ph=$((w * 3 / 4)); fi
  echo "${pw}x${ph}+$(((w - pw) / 2))+$(((h - ph) / 2))"
}

# Compares the window with a headless snapshot PNG: the screenshot is sampled
# back down to the snapshot's size, each pixel taken from inside the block of
# window pixels it was scaled to (ImageMagick's sample offset 75 lands there
# for every column and row), and at most `percent` of the pixels may differ
# (or, given, at most `most` pixels): the driver's pointer, blinking, an
# animation that runs on its own clock.
compare_with() {
  local expected=$1 percent=$2 name=$3 most=${4:-}
  local size total differing
  timeout 20 import -window "$window" "$work/$name-window.png" || fail "no screenshot"
  size=$(identify -format '%wx%h' "$expected")
  convert "$work/$name-window.png" -crop "$(picture_geometry)" +repage -define sample:offset=75 -sample "${size}!" \
    "$work/$name-sampled.png"
  total=$(identify -format '%[fx:w*h]' "$expected")
  differing=$(compare -metric AE -fuzz 10% "$work/$name-sampled.png" "$expected" null: 2>&1 | cut -d' ' -f1)
  differing=${differing%%.*}
  echo "$name: $differing of $total pixels differ from the headless snapshot"
  [ -n "${SMOKE_KEEP:-}" ] && cp "$work/$name-window.png" "$work/$name-sampled.png" "$expected" "$SMOKE_KEEP/"
  [ -n "$most" ] || most=$((total * percent / 100))
  [ "$differing" -le "$most" ] || fail "$name: the window does not show the headless screen"
}

# The centre of text cell ROW, COL (1-based, 80x25) in the window's pixels.
cell_centre() {
  local geometry w h x y
  geometry=$(picture_geometry)
  IFS='x+' read -r w h x y <<<"$geometry"
  echo "$((x + (2 * $2 - 1) * w / 160)) $((y + (2 * $1 - 1) * h / 50))"
}

# Waits for the program to end and checks its exit status.
expect_exit_zero() {
  for _ in $(seq 100); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$program_pid" 2>/dev/null && fail "the program did not end"
  wait "$program_pid"
  local status=$?
  program_pid=""
  [ "$status" -eq 0 ] || fail "exit status $status: $(cat "$work/stderr")"
}

case "$variant" in
  probe)
    printf 'type a+\nkey Down\nkey F1\nkey Enter\nsnap probe\nkey Esc\n' >"$work/script"
    "$program" --display=headless --script "$work/script" --snapshots "$work" >/dev/null ||
      fail "headless run failed"
    start_window "$program"
    xdotool type --delay 80 'a+'
    keys Down F1 Return
    sleep 1
    compare_with "$work/probe.png" 1 probe
    keys Escape
    expect_exit_zero
    ;;
  viewer)
    sample=${3:-}
    [ -d "$sample" ] || skip "no sample pack at '$sample'"
    cd "$sample" || fail "cannot enter $sample"
    # The start-up reveal runs first; the browser then waits for keys. The
    # fifth row of the sample pack is its first art file (after its pack).
    printf 'wait 6\nkey Down x4\nwait 1\nsnap browser\nkey Enter\nwait 10\nsnap file\nquit\n' \
      >"$work/script"
    "$program" --display=headless --script "$work/script" --snapshots "$work" >/dev/null ||
      fail "headless run failed"
    start_window "$program"
    sleep 6
    keys Down Down Down Down
    sleep 1
    compare_with "$work/browser.png" 2 browser
    keys Return
    sleep 10
    # Blinking characters and the pulsing prompt follow the real clock.
    compare_with "$work/file.png" 3 file
    keys Escape
    sleep 3
    keys Escape
    expect_exit_zero
    ;;
  pointer)
    sample=${3:-}
    [ -d "$sample" ] || skip "no sample pack at '$sample'"
    cd "$sample" || fail "cannot enter $sample"
    printf 'wait 6\nkey Down x3\nwait 1\nsnap browser\nquit\n' >"$work/script"
    "$program" --display=headless --script "$work/script" --snapshots "$work" >/dev/null ||
      fail "headless run failed"
    start_window "$program"
    sleep 6
    # Three clicks of the wheel towards the user (X button 5) are three Downs.
    read -r px py < <(cell_centre 13 40)
    xdotool mousemove --window "$window" "$px" "$py"
    sleep 0.3
    xdotool click --repeat 3 --delay 150 5
    # The pointer goes down the screen a row at a time, as a hand moves it,
    # and comes to rest on a blank cell. The cells it passed show their own
    # colours again: only the cell under it (144 pixels of the snapshot) and
    # the marquee's moving letters may differ.
    for row in $(seq 1 25); do
      read -r px py < <(cell_centre "$row" 40)
      xdotool mousemove --window "$window" "$px" "$py"
      sleep 0.05
    done
    read -r px py < <(cell_centre 13 2)
    xdotool mousemove --window "$window" "$px" "$py"
    sleep 1
    compare_with "$work/browser.png" 0 pointer 400
    keys Escape
    expect_exit_zero
    ;;
  *)
    echo "usage: smoke.sh probe PLATFORM_PROBE | viewer|pointer VIEWER SAMPLE_DIR" >&2
    exit 2
    ;;
esac
echo "window smoke test ($variant) passed"

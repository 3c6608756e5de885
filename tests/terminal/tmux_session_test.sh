#!/usr/bin/env bash
# The terminal front end as a person meets it, in tmux at 80x25:
#   - platform-probe: keys typed in tmux arrive as the right BIOS keys, and
#     the terminal's modes are back after Esc and after SIGTERM;
#   - vorlan-v on the sample pack: the capture-pane text of the browser, of
#     a viewed file, of the browser after PgDn and after the wheel scrolled
#     the list equals the headless snapshot text of the same screen (cells
#     whose glyph the loaded font redraws hold the symbol the terminal shows
#     for it), and the modes are back after Esc and SIGTERM;
#   - vorlan-v among pipes named like its files: it never waits on them, and
#     SIGHUP ends it.
# Exits 77 (skipped) when tmux, python3 or the programs are missing.
#   tmux_session_test.sh BUILD_DIR SOURCE_DIR
set -uo pipefail

build=$(cd "${1:?build dir}" && pwd) || exit 1
source=$(cd "${2:?source dir}" && pwd) || exit 1
probe=$build/tools/platform-probe
viewer=$build/viewer/vorlan-v
glyphs=$build/platform/display/terminal/terminal-glyphs

command -v tmux >/dev/null || { echo "skipped: no tmux"; exit 77; }
command -v python3 >/dev/null || { echo "skipped: no python3"; exit 77; }
[ -x "$probe" ] || { echo "skipped: $probe not built"; exit 77; }

work=$(mktemp -d)
sock=vorlan-term-$$
tm() { tmux -L "$sock" -f /dev/null "$@"; }
cleanup() {
  tm kill-server 2>/dev/null
  rm -f "${TMUX_TMPDIR:-/tmp}/tmux-$(id -u)/$sock"
  rm -rf "$work"
}
trap cleanup EXIT

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Starts PROGRAM ARGS... in a fresh 80x25 session named $1, from directory $2,
# recording the terminal settings before and after and the exit status (the
# status last, so that the settings after are there once it is).
start() {
  local name=$1 dir=$2; shift 2
  tm new-session -d -s "$name" -x 80 -y 25 -c "$dir" \
    "stty -g >$work/$name.before; TERM=tmux-256color $* ; status=\$?; stty -g >$work/$name.after; echo EXIT=\$status >$work/$name.exit; sleep 600"
}

capture() { tm capture-pane -p -t "$1"; }

# Waits up to $2 seconds for the program in session $1 to end.
wait_exit() {
  local i
  for ((i = 0; i < $2 * 10; i++)); do
    [ -s "$work/$1.exit" ] && return 0
    sleep 0.1
  done
  return 1
}

# The program's process (a child of the pane's shell).
program_pid() { pgrep -P "$(tm display -p -t "$1" '#{pane_pid}')" | head -1; }

check_restored() {
  local name=$1 what=$2 expect_status=$3
  wait_exit "$name" 10 || { fail "$what: program did not end"; return; }
  local status; status=$(cat "$work/$name.exit")
  [ "$status" = "EXIT=$expect_status" ] || fail "$what: $status, expected EXIT=$expect_status"
  cmp -s "$work/$name.before" "$work/$name.after" || fail "$what: stty settings not restored"
  local modes; modes=$(tm display -p -t "$name" '#{alternate_on} #{mouse_any_flag} #{cursor_flag}')
  [ "$modes" = "0 0 1" ] || fail "$what: alternate screen, mouse, cursor = '$modes', expected '0 0 1'"
}

wait_for_text() {  # session text seconds
  local i
  for ((i = 0; i < $3 * 10; i++)); do
    capture "$1" | grep -qF -- "$2" && return 0
    sleep 0.1
  done
  return 1
}

# --- platform-probe -----------------------------------------------------------
start probe "$work" "$probe" --display=terminal
wait_for_text probe "probe ready" 10 || fail "probe: never ready"
tm send-keys -t probe a F1 Up NPage Home DC
tm send-keys -t probe -l "é"
if wait_for_text probe "130:0" 5; then
  got=$(capture probe | sed -n '2,8p' | tr '\n' ' ')
  [ "$got" = "97:30 0:59 0:72 0:81 0:71 0:83 130:0 " ] || fail "probe keys: got '$got'"
else
  fail "probe: keys did not arrive: $(capture probe | tr '\n' ' ')"
fi
tm send-keys -t probe Escape
check_restored probe "probe after Esc" 0

# The probe does not make Ctrl-C harmless, so for it Ctrl-C ends the run.
start probe3 "$work" "$probe" --display=terminal
wait_for_text probe3 "probe ready" 10
tm send-keys -t probe3 C-c
check_restored probe3 "probe after Ctrl-C" 130

start probe2 "$work" "$probe" --display=terminal
wait_for_text probe2 "probe ready" 10
kill -TERM "$(program_pid probe2)"
check_restored probe2 "probe after SIGTERM" 143

# --- vorlan-v on the sample pack ----------------------------------------------
if [ ! -x "$viewer" ] || [ ! -x "$glyphs" ]; then
  echo "viewer part skipped: $viewer or $glyphs not built"
  [ $failures -eq 0 ] && echo "probe part passed" && exit 0
  exit 1
fi
sample=$source/sample

# The same screens headless, each snapped twice: rows that differ between
# the two are animated and are not compared.
cat >"$work/script" <<'SCRIPT'
wait 3
snap browser1
wait 0.35
snap browser2
key Down x4
key Enter
wait 15
snap view1
wait 0.35
snap view2
key Esc
wait 3
key PgDn
wait 1
snap paged1
wait 0.35
snap paged2
key Down x2
wait 1
snap wheel1
wait 0.35
snap wheel2
key Esc
wait 3
SCRIPT
mkdir -p "$work/snaps"
(cd "$sample" && "$viewer" --display=headless --script "$work/script" --snapshots "$work/snaps") ||
  fail "headless run failed"

# What the terminal shows for codes the viewer's fonts draw in their own way.
: >"$work/glyphs"
for font in "$sample"/vrl-fnt{1,2,3}.bin "$(dirname "$viewer")"/vrl-fnt{1,2,3}.bin; do
  [ -f "$font" ] && "$glyphs" "$font" >>"$work/glyphs"
done

# compare CAPTURE SNAPSHOT_A SNAPSHOT_B: prints nothing when they agree.
compare() {
  python3 - "$1" "$2" "$3" "$work/glyphs" <<'PY'
import sys
capture, snap_a, snap_b, glyph_file = sys.argv[1:5]
redrawn = {}
for line in open(glyph_file, encoding="utf-8"):
    code, uni = line.split()
    redrawn.setdefault(int(code, 16), set()).add(chr(int(uni[2:], 16)))
def rows(path):
    return open(path, encoding="utf-8").read().split("\n")[1:26]
def codes(path):
    return [[int(g[:2], 16) for g in r.split()] for r in open(path).read().split("\n")[1:26]]
a, b = rows(snap_a + ".txt"), rows(snap_b + ".txt")
cells = codes(snap_a + ".cells")
got = open(capture, encoding="utf-8").read().split("\n")[:25]
got += [""] * (25 - len(got))
for r in range(25):
    if a[r] != b[r]:
        continue  # animated
    want, have = a[r].rstrip(" "), got[r].rstrip(" ")
    if want == have:
        continue
    ok = len(want) == len(have)
    if ok:
        for c, (w, h) in enumerate(zip(want, have)):
            if w != h and h not in redrawn.get(cells[r][c], set()):
                ok = False
    if not ok:
        print(f"row {r + 1}:\n  headless: {want!r}\n  tmux:     {have!r}")
PY
}

# Waits up to 20 s for the tmux screen to equal a snapshot pair.
expect_screen() {  # session snapname what
  local i out
  for ((i = 0; i < 200; i++)); do
    capture "$1" >"$work/capture.txt"
    out=$(compare "$work/capture.txt" "$work/snaps/${2}1" "$work/snaps/${2}2")
    [ -z "$out" ] && { echo "$3: capture-pane matches the headless snapshot"; return 0; }
    sleep 0.1
  done
  fail "$3 differs from the headless snapshot:"
  echo "$out"
  return 1
}

start viewer "$sample" "$viewer" --display=terminal
if expect_screen viewer browser "browser"; then
  tm send-keys -t viewer Down Down Down Down
  sleep 0.3
  tm send-keys -t viewer Enter
  expect_screen viewer view "viewed file" || true
  tm send-keys -t viewer Escape
  expect_screen viewer browser "browser again" || true
  # Too small: a notice, never a scrambled screen; grown again: the screen.
  tm resize-window -t viewer -x 70 -y 20
  wait_for_text viewer "this terminal has 70x20" 5 || fail "no notice in a 70x20 terminal"
  tm resize-window -t viewer -x 80 -y 25
  expect_screen viewer browser "browser after resizing" || true
  # PgDn lets the highlight run down a page by itself; the script's
  # "key PgDn" and "wait 1" must come to the same screen.
  tm send-keys -t viewer NPage
  expect_screen viewer paged "browser after PgDn" || true
  # Two clicks of the wheel towards the user, as the terminal reports them
  # (SGR button 65), move the highlight as two Downs: the list scrolls.
  tm send-keys -t viewer -l $'\e[<65;40;22M'
  sleep 0.2
  tm send-keys -t viewer -l $'\e[<65;40;22M'
  expect_screen viewer wheel "browser after the wheel" || true
fi
tm send-keys -t viewer C-c  # harmless in the viewer
sleep 0.5
[ -s "$work/viewer.exit" ] && fail "Ctrl-C ended the viewer"
tm send-keys -t viewer Escape
check_restored viewer "viewer after Esc" 0
# The viewer leaves its credits on the terminal, down to the cursor, and
# nothing of the browser's bottom frame line that stood below them.
left=$(capture viewer)
grep -qF "Coded by" <<<"$left" || fail "viewer after Esc: no credits left on the terminal"
grep -qF "▀▀▀▀▀▀▀▀" <<<"$left" && fail "viewer after Esc: the browser's bottom frame line was left"

start viewer2 "$sample" "$viewer" --display=terminal
expect_screen viewer2 browser "browser (second run)" >/dev/null || true
kill -TERM "$(program_pid viewer2)"
check_restored viewer2 "viewer after SIGTERM" 143

# Pipes named like art, like the description file and like the fonts: the
# viewer neither waits on them at the start nor when one is viewed, and a
# hang-up ends it at once.
mkdir "$work/pipes"
for name in X.ANS dra-view.dsc vrl-fnt1.bin vrl-fnt2.bin; do mkfifo "$work/pipes/$name"; done
start viewer3 "$work/pipes" "$viewer" --display=terminal
if wait_for_text viewer3 "X.ANS" 10; then
  tm send-keys -t viewer3 End
  sleep 0.5
  tm send-keys -t viewer3 Enter
  wait_for_text viewer3 "Paused" 10 || fail "viewing a pipe: no prompt of a file that cannot be opened"
else
  fail "viewer among pipes: the browser never showed"
fi
kill -HUP "$(program_pid viewer3)"
check_restored viewer3 "viewer among pipes after SIGHUP" 129

if [ $failures -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "all checks passed"

#!/usr/bin/env bash
# How quietly the viewer waits, and what it loads to start. Runs vorlan-v on
# the sample pack and prints, each next to its goal:
#   - wake-ups a second (voluntary context switches of all its threads) and
#     processor time of the idle browser, in a terminal (tmux) and in a
#     window (Xvfb);
#   - the same for the screen saver (bench/clock_jump.c, preloaded, moves the
#     steady clock on by 400 s after 2 s, so the saver comes at once);
#   - the shared libraries mapped by --version, --help, a headless run, a
#     headless run in an art pack, a terminal run showing text and a window
#     (and by vorlan-render's --help and a plain file drawn), and whether
#     SDL2, libchafa or the archive readers (libzip, libarchive, liblhasa) are among
#     them.
# Prints figures; asserts nothing. Skips a part whose tool (tmux, Xvfb, cc)
# is missing.
#
#   bench/idle_bench.sh [BUILD_OR_BIN_DIR ...]
#
# Each BUILD_OR_BIN_DIR is a build folder (default build/) or an installed
# bin/ folder; give an older build first and the new one after it to see the
# figures before and after. IDLE_SECONDS (default 10) is how long each figure
# is measured.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${IDLE_SECONDS:-10}
[ $# -gt 0 ] || set -- "$root/build"
viewers=()
for place in "$@"; do
  place=$(cd "$place" && pwd) || exit 1
  viewer=$place/viewer/vorlan-v
  [ -x "$viewer" ] || viewer=$place/vorlan-v
  [ -x "$viewer" ] || { echo "no vorlan-v in $place"; exit 1; }
  viewers+=("$viewer")
done
sample=$root/sample

work=$(mktemp -d)
sock=vorlan-idle-$$
xvfb_pid=""
program_pid=""
tm() { tmux -L "$sock" -f /dev/null "$@"; }
cleanup() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  command -v tmux >/dev/null && tm kill-server 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# Voluntary context switches of every thread, and processor ticks, of PID.
switches() {
  local total=0 n
  for f in /proc/"$1"/task/*/status; do
    n=$(awk '/^voluntary_ctxt_switches/ {print $2}' "$f" 2>/dev/null) || n=0
    total=$((total + ${n:-0}))
  done
  echo "$total"
}
ticks() { sed 's/.*) //' /proc/"$1"/stat | awk '{print $12 + $13}'; }

# Prints "WAKEUPS CPU%" of PID over $seconds.
measure() {
  local pid=$1 s0 t0 s1 t1 hz
  hz=$(getconf CLK_TCK)
  s0=$(switches "$pid") t0=$(ticks "$pid")
  sleep "$seconds"
  kill -0 "$pid" 2>/dev/null || { echo "- -"; return; }
  s1=$(switches "$pid") t1=$(ticks "$pid")
  awk -v s="$((s1 - s0))" -v t="$((t1 - t0))" -v d="$seconds" -v hz="$hz" \
    'BEGIN { printf "%.1f %.1f\n", s / d, 100 * t / hz / d }'
}

# "what  wake-ups  CPU" with the goals.
report() {
  local what=$1 figures=$2 wakeGoal=$3 cpuGoal=$4
  set -- $figures
  printf '%-28s %8s wake-ups/s (goal %s)   %6s %% CPU (goal %s)\n' "$what" "$1" "$wakeGoal" \
    "$2" "$cpuGoal"
}

shim=""
if command -v cc >/dev/null; then
  cc -shared -fPIC -O2 -o "$work/clock_jump.so" "$root/bench/clock_jump.c" -ldl 2>"$work/cc.log" &&
    shim=$work/clock_jump.so
fi

# Shared libraries PID has mapped: "COUNT SDL2 yes|no chafa yes|no archive yes|no".
mapped() {
  awk '$6 ~ /\.so/ {print $6}' /proc/"$1"/maps | sort -u >"$work/maps"
  summary "$work/maps"
}
summary() {
  local n sdl chafa archive
  n=$(wc -l <"$1")
  grep -q 'libSDL2' "$1" && sdl=yes || sdl=no
  grep -q 'libchafa' "$1" && chafa=yes || chafa=no
  grep -q -e 'libzip' -e 'libarchive' -e 'liblhasa' "$1" && archive=yes || archive=no
  echo "$n $sdl $chafa $archive"
}
# Libraries the dynamic loader brought in for a run that ends by itself.
loaded() {
  LD_DEBUG=files "$@" 2>&1 >/dev/null | sed -n 's/.*file=\([^ ]*\) .*/\1/p' | sort -u >"$work/loaded"
  summary "$work/loaded"
}
libs() {
  local what=$1 goal=${3:-none}
  set -- $2
  printf '%-28s %3s libraries, SDL2 %-3s libchafa %-3s archive %-3s (goal: %s)\n' "$what" "$1" \
    "$2" "$3" "$4" "$goal"
}

# --- terminal -------------------------------------------------------------------
# Starts the viewer in a tmux session named $1, with the environment $2;
# sets program_pid.
start_terminal() {
  local pane=""
  tm new-session -d -s "$1" -x 100 -y 30 -c "$sample" \
    "$2 TERM=tmux-256color $viewer --display=terminal; sleep 600"
  program_pid=""
  for _ in $(seq 50); do
    pane=$(tm display -p -t "$1" '#{pane_pid}' 2>/dev/null)
    [ -n "$pane" ] && program_pid=$(pgrep -P "$pane" | head -1)
    [ -n "$program_pid" ] && break
    sleep 0.1
  done
}
stop_terminal() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null
  program_pid=""
  tm kill-session -t "$1" 2>/dev/null
}

terminal_figures() {
  echo "--- terminal (tmux)"
  start_terminal browser ""
  sleep 4
  libs "terminal run" "$(mapped "$program_pid")"
  report "idle browser, terminal" "$(measure "$program_pid")" "<= 20" "none"
  stop_terminal browser
  if [ -n "$shim" ]; then
    start_terminal saver "LD_PRELOAD=$shim"
    sleep 5
    report "screen saver, terminal" "$(measure "$program_pid")" "none" "< 5"
    stop_terminal saver
  fi
}

# --- window ---------------------------------------------------------------------
start_window() {
  (cd "$sample" && exec env ${1+"$@"} "$viewer" --display=window >/dev/null 2>"$work/window.err") &
  program_pid=$!
}
stop_window() {
  kill "$program_pid" 2>/dev/null
  wait "$program_pid" 2>/dev/null
  program_pid=""
}

window_figures() {
  echo "--- window (Xvfb)"
  start_window
  sleep 4
  libs "window run" "$(mapped "$program_pid")" "SDL2 only"
  report "idle browser, window" "$(measure "$program_pid")" "<= 20" "none"
  stop_window
  if [ -n "$shim" ]; then
    start_window LD_PRELOAD="$shim"
    sleep 5
    report "screen saver, window" "$(measure "$program_pid")" "none" "< 5"
    stop_window
  fi
}

have_display=""
if command -v Xvfb >/dev/null; then
  exec 3>"$work/display"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  exec 3>&-
  for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
  export DISPLAY=":$(head -1 "$work/display")"
  unset WAYLAND_DISPLAY
  have_display=yes
  sleep 1
fi

for viewer in "${viewers[@]}"; do
  echo "=== vorlan-v: $viewer"
  echo "--- libraries mapped"
  libs "--version" "$(loaded "$viewer" --version)"
  libs "--help" "$(loaded "$viewer" --help)"
  printf 'wait 1\nkey Esc\nwait 5\n' >"$work/script"
  libs "headless run" "$(cd "$sample" && loaded "$viewer" --display=headless --script "$work/script")"
  libs "headless run in a pack" "$(cd "$sample" && loaded "$viewer" --display=headless \
    --script "$work/script" ARTPACK.ZIP)" "archive only"
  render=$(dirname "$viewer")/../tools/vorlan-render
  [ -x "$render" ] || render=$(dirname "$viewer")/vorlan-render
  if [ -x "$render" ]; then
    libs "vorlan-render --help" "$(loaded "$render" --help)"
    libs "vorlan-render, plain file" "$(loaded "$render" --out "$work/plain.png" "$sample/VORLAN.ANS")"
  fi
  if command -v tmux >/dev/null; then
    terminal_figures
  else
    echo "terminal figures skipped: no tmux"
  fi
  if [ -n "$have_display" ]; then
    window_figures
  else
    echo "window figures skipped: no Xvfb"
  fi
done

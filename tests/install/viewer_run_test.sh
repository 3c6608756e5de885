#!/usr/bin/env bash
# ./run-viewer.sh builds what the viewer needs and nothing more: the build it
# asks for makes the viewer, its fonts and the modules, and neither a test
# nor a benchmark.
# Exits 77 (skipped) when the build folder is not made with Ninja.
#   viewer_run_test.sh BUILD_DIR SOURCE_DIR
set -uo pipefail

build=$(cd "${1:?build dir}" && pwd) || exit 1
source=$(cd "${2:?source dir}" && pwd) || exit 1
[ -f "$build/build.ninja" ] && command -v ninja >/dev/null || { echo "skipped: no Ninja build"; exit 77; }

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

grep -q 'scripts/build.sh --viewer' "$source/run-viewer.sh" || fail "run-viewer.sh builds everything"
target=$(sed -n 's/^ *--viewer) targets=(--target \([a-z_]*\)).*/\1/p' "$source/scripts/build.sh")
[ -n "$target" ] || fail "scripts/build.sh has no --viewer target"

if commands=$(ninja -C "$build" -t commands "${target:-viewer_run}" 2>&1); then
  for wanted in viewer/vorlan-v lib/vorlan/vorlan-archive.so data/vrl-fnt1.bin; do
    grep -q -- "$wanted" <<<"$commands" || fail "$wanted is not built"
  done
  if grep -E -- '-o (tests|bench|fuzz)/' <<<"$commands" | head -3 | grep .; then
    fail "tests or benchmarks are built"
  fi
else
  fail "no such target: $commands"
fi

[ "$failures" -eq 0 ] || exit 1
echo "ok"

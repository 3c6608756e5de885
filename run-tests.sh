#!/usr/bin/env bash
# Sets up, builds (plain and with sanitizers) and runs every test in both
# builds; builds the fuzz targets with clang and gives each a short run.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
scripts/build.sh
(cd build && ctest --output-on-failure -j2)
scripts/build.sh --sanitize
(cd build-sanitize && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j2)
scripts/build.sh --fuzz
for f in build-fuzz/fuzz/*; do
  [ -x "$f" ] && [ -f "$f" ] || continue
  "$f" -runs=20000 -max_len=4096 >/dev/null 2>&1 || { echo "fuzz target $f failed"; exit 1; }
  echo "fuzz target $(basename "$f"): 20000 runs, no fault"
done

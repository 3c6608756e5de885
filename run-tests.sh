#!/usr/bin/env bash
# Sets up, checks the format, builds (plain and with sanitizers, warnings as
# errors) and runs every test in both builds; builds the web page and tries
# it in a browser; builds the fuzz targets with clang and gives each a short
# run.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
# The sources keep the house format (.clang-format); `clang-format -i FILE` mends one.
if git rev-parse --git-dir >/dev/null 2>&1; then
  git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror ||
    { echo "run-tests: the files above are not in the house format"; exit 1; }
fi
total=0
run_suite() {  # build directory, environment for the run
  local dir=$1 log
  shift
  log=$(mktemp)
  (cd "$dir" && env "$@" ctest --output-on-failure -j2) | tee "$log"
  total=$((total + $(sed -n 's/.*tests passed, 0 tests failed out of \([0-9]*\).*/\1/p' "$log")))
  rm -f "$log"
}
scripts/build.sh --werror
run_suite build
# The web page: built with emscripten, tried in headless chromium against
# the plain build's headless viewer.
scripts/build-web.sh
python3 web/browser_test.py build-web/page build/viewer/vorlan-v
scripts/build.sh --sanitize --werror
run_suite build-sanitize ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1
scripts/build.sh --fuzz --werror
for f in build-fuzz/fuzz/*; do
  [ -x "$f" ] && [ -f "$f" ] || continue
  "$f" -runs=20000 -max_len=4096 >/dev/null 2>&1 || { echo "fuzz target $f failed"; exit 1; }
  echo "fuzz target $(basename "$f"): 20000 runs, no fault"
done
echo "all suites: $total passed, 0 failed"

#!/usr/bin/env bash
# Sets up, builds (plain and with sanitizers) and runs every test in both builds.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
scripts/build.sh
(cd build && ctest --output-on-failure -j2)
scripts/build.sh --sanitize
(cd build-sanitize && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j2)

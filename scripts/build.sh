#!/usr/bin/env bash
# Builds into build/ (plain), build-sanitize/ (--sanitize: AddressSanitizer and
# UndefinedBehaviorSanitizer) or build-fuzz/ (--fuzz: clang, libFuzzer targets).
# --werror makes any compiler warning fail the build, as CI does (a later
# build of the same folder without it keeps that setting). --viewer builds
# only what running the viewer needs (the program, its fonts and modules).
set -euo pipefail
cd "$(dirname "$0")/.."
dir=build
args=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
targets=()
extra=()
for option in "$@"; do
  case "$option" in
    --sanitize)
      dir=build-sanitize
      args=(-DCMAKE_BUILD_TYPE=Debug -DVORLAN_SANITIZE=ON -DVORLAN_BENCH=OFF) ;;
    --fuzz)
      dir=build-fuzz
      args=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORLAN_FUZZ=ON -DVORLAN_BENCH=OFF
            -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
            "-DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link,address,undefined")
      targets=(--target fuzz_all) ;;
    --werror) extra=(-DVORLAN_WERROR=ON) ;;
    --viewer) targets=(--target viewer_run) ;;
    *) echo "usage: scripts/build.sh [--sanitize | --fuzz | --viewer] [--werror]" >&2; exit 2 ;;
  esac
done
cmake -S . -B "$dir" -G Ninja "${args[@]}" ${extra[@]+"${extra[@]}"} >/dev/null
cmake --build "$dir" "${targets[@]}"

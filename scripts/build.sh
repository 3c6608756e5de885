#!/usr/bin/env bash
# Builds into build/ (plain), build-sanitize/ (--sanitize: AddressSanitizer and
# UndefinedBehaviorSanitizer) or build-fuzz/ (--fuzz: clang, libFuzzer targets).
set -euo pipefail
cd "$(dirname "$0")/.."
dir=build
args=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
targets=()
case "${1:-}" in
  --sanitize)
    dir=build-sanitize
    args=(-DCMAKE_BUILD_TYPE=Debug -DVORLAN_SANITIZE=ON -DVORLAN_BENCH=OFF) ;;
  --fuzz)
    dir=build-fuzz
    args=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORLAN_FUZZ=ON -DVORLAN_BENCH=OFF
          -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
          "-DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link,address,undefined")
    targets=(--target fuzz_all) ;;
esac
cmake -S . -B "$dir" -G Ninja "${args[@]}" >/dev/null
cmake --build "$dir" "${targets[@]}"

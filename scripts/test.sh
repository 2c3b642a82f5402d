#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test: the full build, then
# the core and tool tests again under AddressSanitizer and UBSan, then each
# libFuzzer target for a short while from its seeds (clang build).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs=$(nproc)

scripts/build.sh build
(cd build && ctest --output-on-failure -j "$jobs")

scripts/build.sh build-asan -DCMAKE_BUILD_TYPE=Debug -DTRELVIX_SANITIZE=ON -DTRELVIX_UI=OFF -DTRELVIX_BENCH=OFF
(cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --output-on-failure -j "$jobs" -L 'core|tool|halvo')

# Fuzz targets: a clang tree of their own, only the fuzz programs built; each
# runs TRELVIX_FUZZ_SECONDS (20 s) from its seeds in tests/fuzz/ and fails on
# a crash, a leak, a broken check or a hang.
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DTRELVIX_UI=OFF -DTRELVIX_BENCH=OFF -DTRELVIX_FUZZ=ON >/dev/null
cmake --build build-fuzz --target fuzz_all
(cd build-fuzz && ctest --output-on-failure -j "$jobs" -L fuzz)

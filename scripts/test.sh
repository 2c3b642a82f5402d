#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test: the full build, then
# every test again under AddressSanitizer and UBSan, then the tests that run
# work on threads of their own under ThreadSanitizer, then each libFuzzer
# target for a short while from its seeds (clang build).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs=$(nproc)
supp=$PWD/tests/sanitizers

scripts/build.sh build
(cd build && ctest --output-on-failure -j "$jobs")

# Every test but the installed layout's, the windows' too. What libraries keep
# to the end on purpose is in lsan.supp; the browser tests' one exception is
# in tests/ui/CMakeLists.txt.
scripts/build.sh build-asan -DCMAKE_BUILD_TYPE=Debug -DTRELVIX_SANITIZE=address -DTRELVIX_BENCH=OFF
(cd build-asan && ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions=$supp/lsan.supp \
  UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j "$jobs" -LE package)

# Only the test programs that hold the `threads` tests, and only those run.
# Qt is not built with ThreadSanitizer, so what its own code does to memory
# through the runtime (allocations, copies) goes unwatched; our code's
# accesses and every lock still count. tsan.supp holds any further exception.
scripts/build.sh build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTRELVIX_SANITIZE=thread -DTRELVIX_BENCH=OFF \
  -- trelvix_core_tests trelvix_halvo_tests trelvix_ui_tests
(cd build-tsan && TSAN_OPTIONS="ignore_noninstrumented_modules=1 suppressions=$supp/tsan.supp" \
  ctest --output-on-failure -j "$jobs" -L threads)

# Fuzz targets: a clang tree of their own, only the fuzz programs built; each
# runs TRELVIX_FUZZ_SECONDS (20 s) from its seeds in tests/fuzz/ and fails on
# a crash, a leak, a broken check or a hang.
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DTRELVIX_UI=OFF -DTRELVIX_BENCH=OFF -DTRELVIX_FUZZ=ON >/dev/null
cmake --build build-fuzz --target fuzz_all
(cd build-fuzz && ctest --output-on-failure -j "$jobs" -L fuzz)

#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test: the full build, then
# every test again under AddressSanitizer and UBSan, then the tests that run
# work on threads of their own under ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs=$(nproc)
supp=$PWD/tests/sanitizers

scripts/build.sh build
(cd build && ctest --output-on-failure -j "$jobs")

# Every test, the windows' too; what libraries keep to the end on purpose is
# in lsan.supp, and the browser tests' one exception in tests/ui/CMakeLists.txt.
scripts/build.sh build-asan -DCMAKE_BUILD_TYPE=Debug -DTRELVIX_SANITIZE=address -DTRELVIX_BENCH=OFF
(cd build-asan && ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions=$supp/lsan.supp \
  UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j "$jobs")

# Only the test programs that hold the `threads` tests, and only those run.
scripts/build.sh build-tsan -DCMAKE_BUILD_TYPE=Debug -DTRELVIX_SANITIZE=thread -DTRELVIX_BENCH=OFF \
  -- trelvix_core_tests trelvix_halvo_tests trelvix_ui_tests
(cd build-tsan && TSAN_OPTIONS="suppressions=$supp/tsan.supp second_deadlock_stack=1" \
  ctest --output-on-failure -j "$jobs" -L threads)

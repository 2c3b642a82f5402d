#!/usr/bin/env bash
# Builds the Debian package trelvix_VERSION_ARCH.deb: a Release build of the
# installed programs in build-release, then CPack (layout and package
# settings: packaging/CMakeLists.txt). Install it with
#   sudo apt install ./build-release/trelvix_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DTRELVIX_BENCH=OFF \
  -DCMAKE_INSTALL_PREFIX=/usr "${launcher[@]}" >/dev/null
# Only what the package holds; the tests stay in build/.
cmake --build build-release --target trelvix trelvix-tool halvo halvo-emulator trelvix_icons
(cd build-release && cpack -G DEB)
ls -l build-release/trelvix_*.deb

#!/usr/bin/env bash
# Installs what is needed, builds and starts Trelvix in the current folder.
set -euo pipefail
here=$(pwd)
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh build
if [ ! -x build/ui/trelvix ]; then
  echo "Trelvix: the program window is not built yet; the core library and trelvix-tool are in build/."
  exit 0
fi
repo=$(pwd)
cd "$here"
exec "$repo/build/ui/trelvix" "$@"

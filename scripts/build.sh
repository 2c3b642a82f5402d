#!/usr/bin/env bash
# Configures and builds one build tree: every target, or those named after --.
# usage: build.sh DIR [cmake options...] [-- target...]
set -euo pipefail
cd "$(dirname "$0")/.."
dir=$1; shift
options=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do options+=("$1"); shift; done
targets=()
if [ $# -gt 0 ]; then shift; for t in "$@"; do targets+=(--target "$t"); done; fi
cmake -S . -B "$dir" -G Ninja "${options[@]}" >/dev/null
cmake --build "$dir" "${targets[@]}"

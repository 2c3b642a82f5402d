#!/usr/bin/env bash
# Builds the benchmarks in Release and runs them one after another (never in CI).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh build-bench -DCMAKE_BUILD_TYPE=Release
for b in build-bench/bench/*_bench; do
  echo "== $b"
  "$b" "$@"
done
for s in bench/*.sh; do
  [ -f "$s" ] || continue
  echo "== $s"
  bash "$s" build-bench
done

#!/usr/bin/env bash
# Side by side in one run: the KMZ export of 10,000 points with 200
# photographs of 2 MB (KML deflated, photographs stored) against `zip -0`
# storing the same photographs. Repetitions of the two are interleaved at
# random so both see the same machine; the medians of the wall times are
# compared. Target: the export within 1.3 times the zip time.
#
# usage: bench/kmz_zip_compare.sh [BUILD_DIR]   (a Release build; default build-bench)
# The 400 MB of photographs are made in $TMPDIR/trelvix-kmz-bench and
# deleted at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}
bench=$build/bench/kmz_bench
folder=${TMPDIR:-/tmp}/trelvix-kmz-bench
trap 'rm -rf "$folder"' EXIT

command -v zip >/dev/null || { echo "zip is missing: run scripts/install-deps.sh" >&2; exit 1; }
[ -x "$bench" ] || { echo "no $bench: build $build first" >&2; exit 1; }

"$bench" --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true \
         --benchmark_report_aggregates_only=true --benchmark_format=csv 2>/dev/null |
awk -F, '
  $1 ~ /BM_ExportToKMZ.*_median/    { kmz = $3; unit = $5 }
  $1 ~ /BM_ZipStorePhotos.*_median/ { zip = $3 }
  END {
    if (!kmz || !zip) { print "kmz_zip_compare: no result" > "/dev/stderr"; exit 1 }
    printf "KMZ export %.0f %s, zip -0 %.0f %s (medians of 5 x 3 runs); ratio export / zip = %.2f (target <= 1.3)\n",
           kmz, unit, zip, unit, kmz / zip
  }'

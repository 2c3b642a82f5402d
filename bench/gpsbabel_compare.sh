#!/usr/bin/env bash
# Side by side: trelvix-tool export against gpsbabel converting the same
# points from its unicsv input, per format, in one run. Times are end to end
# (read the input file, write the output file): wall clock, and CPU (user +
# system) which a busy machine disturbs less. The ratio is gpsbabel / ours.
#
# usage: bench/gpsbabel_compare.sh [BUILD_DIR]   (a Release build; default build-bench)
# The log is the export benchmark's (bench_export.nav in the temporary folder,
# written by build/bench/export_bench); it is made by running that first.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}
tool=$build/tool/trelvix-tool
tmp=${TMPDIR:-/tmp}
log=$tmp/bench_export.nav
work=$(mktemp -d "$tmp/gpsbabel_compare.XXXXXX")
trap 'rm -rf "$work"' EXIT

command -v gpsbabel >/dev/null || { echo "gpsbabel is missing: run scripts/install-deps.sh" >&2; exit 1; }
[ -x "$tool" ] || { echo "no $tool: build $build first" >&2; exit 1; }
if [ ! -f "$log" ]; then
  "$build/bench/export_bench" --benchmark_filter=BM_ExportToFile/1 >/dev/null
fi

# The points the tool exports (all modes), as gpsbabel's unicsv with signed degrees.
"$tool" export --format csv -o "$work/points.csv" "$log"
awk -F, 'BEGIN { OFS = ","; print "Date,Time,Latitude,Longitude,Altitude,Speed" }
  { sub(/\r$/, ""); split($1, when, " ")
    print when[1], when[2], ($5 == "S" ? -$4 : $4), ($3 == "W" ? -$2 : $2), $6, $7 }' \
  "$work/points.csv" > "$work/points.unicsv"
points=$(($(wc -l < "$work/points.unicsv") - 1))

# Runs "$@" and prints "wall cpu" in seconds.
measure() {
  local TIMEFORMAT='%R %U %S' t
  t=$( { time "$@" >/dev/null 2>&1; } 2>&1 )
  awk '{ printf "%.2f %.2f", $1, $2 + $3 }' <<<"$t"
}

# Our format, and gpsbabel's output format for it: NAV and CSV are plain
# point lines, so gpsbabel writes its own plain point lines; KML without the
# per-point placemarks, like ours (one path).
declare -A babel=([nav]=unicsv [csv]=unicsv [gpx]=gpx [nmea]=nmea [kml]=kml,points=0)

echo "$points points; seconds wall / CPU; ratio = gpsbabel / trelvix-tool"
printf '%-5s %16s %16s %14s %14s\n' format trelvix-tool gpsbabel "wall ratio" "CPU ratio"
for f in nav csv gpx nmea kml; do
  read -r ow oc <<<"$(measure "$tool" export --format "$f" -o "$work/ours.$f" "$log")"
  read -r bw bc <<<"$(measure gpsbabel -i unicsv -f "$work/points.unicsv" -x transform,trk=wpt,del \
                                 -o "${babel[$f]}" -F "$work/babel.$f")"
  rm -f "$work/ours.$f" "$work/babel.$f"
  awk -v f="$f" -v ow="$ow" -v oc="$oc" -v bw="$bw" -v bc="$bc" 'BEGIN {
    printf "%-5s %7.2f / %6.2f %7.2f / %6.2f %13.1fx %13.1fx\n", f, ow, oc, bw, bc, bw / ow, bc / oc }'
done

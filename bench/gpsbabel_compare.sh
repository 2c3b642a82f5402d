#!/usr/bin/env bash
# Side by side: trelvix-tool against gpsbabel on the same points, in one run:
# loading them (our `stats`, gpsbabel reading its input and writing nothing)
# and converting them to GPX, NMEA and KML. For each: wall clock, CPU (user +
# system, which a busy machine disturbs less than the wall clock) and peak
# memory, from /usr/bin/time; the ratios are gpsbabel / ours.
#
# usage: bench/gpsbabel_compare.sh [BUILD_DIR]   (a Release build; default build-bench)
# RUNS=n repeats each command n times and keeps its quickest run (default 1).
# The log is the export benchmark's (bench_export.nav in the temporary folder,
# 1,000,000 points written by BUILD_DIR/bench/export_bench); it is made by
# running that first when it is missing.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}
runs=${RUNS:-1}
tmp=${TMPDIR:-/tmp}
log=$tmp/bench_export.nav
# shellcheck source=bench/compare_common.bash
source bench/compare_common.bash
if [ ! -f "$log" ]; then
  "$build/bench/export_bench" --benchmark_filter=BM_ExportToFile/1 >/dev/null
fi

# The points the tool exports (all modes), as gpsbabel's unicsv with signed degrees.
"$tool" export --format csv -o "$work/points.csv" "$log"
awk -F, 'BEGIN { OFS = ","; print "Date,Time,Latitude,Longitude,Altitude,Speed" }
  { sub(/\r$/, ""); split($1, when, " ")
    print when[1], when[2], ($5 == "S" ? -$4 : $4), ($3 == "W" ? -$2 : $2), $6, $7 }' \
  "$work/points.csv" > "$work/points.unicsv"
rm -f "$work/points.csv"
points=$(($(wc -l < "$work/points.unicsv") - 1))

babel_in=(gpsbabel -i unicsv -f "$work/points.unicsv" -x transform,trk=wpt,del)
# Our command and gpsbabel's for each row; KML without the per-point
# placemarks, like ours (one path).
declare -A ours=(
  [load]="$tool stats $log"
  [gpx]="$tool export --format gpx -o $work/ours.gpx $log"
  [nmea]="$tool export --format nmea -o $work/ours.nmea $log"
  [kml]="$tool export --format kml -o $work/ours.kml $log")
declare -A babel_out=([load]="" [gpx]="-o gpx -F $work/babel.gpx" [nmea]="-o nmea -F $work/babel.nmea"
                      [kml]="-o kml,points=0 -F $work/babel.kml")

echo "$points points; RUNS=$runs; wall and CPU (user + system) in seconds, peak memory in MB;"
echo "ratio = gpsbabel / trelvix-tool (load: our stats against gpsbabel reading the points)"
printf '%-5s %-22s %-22s %8s %8s %8s\n' "" "trelvix-tool" "gpsbabel" "wall" "CPU" "memory"
printf '%-5s %-22s %-22s %8s %8s %8s\n' "" "wall   CPU   peak" "wall   CPU   peak" "ratio" "ratio" "ratio"
for f in load gpx nmea kml; do
  # shellcheck disable=SC2086  # the commands are word lists
  read -r ow oc om <<<"$(measure ${ours[$f]})"
  # shellcheck disable=SC2086
  read -r bw bc bm <<<"$(measure "${babel_in[@]}" ${babel_out[$f]})"
  rm -f "$work"/ours.* "$work"/babel.*
  awk -v f="$f" -v ow="$ow" -v oc="$oc" -v om="$om" -v bw="$bw" -v bc="$bc" -v bm="$bm" 'BEGIN {
    printf "%-5s %6.2f %6.2f %6d   %6.2f %6.2f %6d   %7.1fx %7.1fx %7.1fx\n", f, ow, oc, om / 1024, bw, bc, bm / 1024,
           bw / (ow > 0 ? ow : 0.01), bc / (oc > 0 ? oc : 0.01), bm / (om > 0 ? om : 1) }'
done

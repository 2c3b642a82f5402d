#!/usr/bin/env bash
# Side by side: a phone's GPX of 1,000,000 points read by trelvix-tool (the
# journey summary, `stats`) and by gpsbabel (`-i gpx -o unicsv`, once writing
# the tracks and once reading alone), each the quickest of RUNS runs: wall
# clock, CPU (user + system) and peak memory from /usr/bin/time, the ratios
# gpsbabel / ours, and our peak memory a point.
#
# usage: bench/import_compare.sh [BUILD_DIR]   (a Release build; default build-bench)
# The GPX is the import benchmark's (bench_import.gpx in the temporary folder,
# written by BUILD_DIR/bench/import_bench); it is made by running that first
# when it is missing.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}
runs=${RUNS:-3}
tmp=${TMPDIR:-/tmp}
gpx=$tmp/bench_import.gpx
# shellcheck source=bench/compare_common.bash
source bench/compare_common.bash
if [ ! -f "$gpx" ]; then
  "$build/bench/import_bench" --benchmark_filter='BM_ImportTrack/0' >/dev/null
fi
points=$(grep -c '<trkpt ' "$gpx")

read -r ow oc ok <<<"$(measure "$tool" stats "$gpx")"
echo "$points points ($(du -m "$gpx" | cut -f1) MB of GPX); RUNS=$runs, the quickest run of each;"
echo "wall and CPU (user + system) in seconds, peak memory in MB; ratio = gpsbabel / trelvix-tool"
printf '%-40s %7s %7s %8s %9s %9s\n' "" "wall" "CPU" "peak MB" "wall x" "CPU x"
awk -v w="$ow" -v c="$oc" -v k="$ok" -v p="$points" 'BEGIN {
  printf "%-40s %7.2f %7.2f %8d   (%.0f bytes a point)\n", "trelvix-tool stats", w, c, k / 1024, k * 1024 / p }'
for variant in "-t -i gpx -f $gpx -o unicsv -F $work/babel.csv" "-i gpx -f $gpx -o unicsv -F /dev/null"; do
  # shellcheck disable=SC2086  # the arguments are a word list
  read -r bw bc bk <<<"$(measure gpsbabel $variant)"
  label="gpsbabel ${variant//$gpx/GPX}"
  label=${label//$work\//}
  awk -v l="$label" -v w="$bw" -v c="$bc" -v k="$bk" -v ow="$ow" -v oc="$oc" 'BEGIN {
    printf "%-40s %7.2f %7.2f %8d %8.1fx %8.1fx\n", substr(l, 1, 40), w, c, k / 1024,
           w / (ow > 0 ? ow : 0.01), c / (oc > 0 ? oc : 0.01) }'
  rm -f "$work/babel.csv"
done

#!/usr/bin/env bash
# Side by side in one run: geotagging 200 photographs of about 4 MB with
# `trelvix-tool geotag`, with `exiftool -geotag` (the same photographs, the
# same track as GPX), and `cp` of the same files. Three rounds, the three
# interleaved in each, with `sync` between them so none pays for another's
# writes; the medians of the wall times are compared.
# Targets: ours at least 1.5 times faster than exiftool, within 1.1 times cp.
#
# usage: bench/geotag_compare.sh [BUILD_DIR]   (a Release build with the ui; default build-bench)
# The photographs (about 2.4 GB in three sets) are made in $TMPDIR/trelvix-geotag-bench
# and deleted at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}
tool=$build/tool/trelvix-tool
maker=$build/bench/make_bench_photos
folder=${TMPDIR:-/tmp}/trelvix-geotag-bench
count=200
rounds=3
trap 'rm -rf "$folder"' EXIT

command -v exiftool >/dev/null || { echo "exiftool is missing: run scripts/install-deps.sh" >&2; exit 1; }
for program in "$tool" "$maker"; do
  [ -x "$program" ] || { echo "no $program: build $build first (with TRELVIX_UI and TRELVIX_BENCH on)" >&2; exit 1; }
done

rm -rf "$folder"
mkdir -p "$folder"/{ours,exiftool,source,copy}
QT_QPA_PLATFORM=offscreen "$maker" "$folder/source" "$count" "2009:05:01 10:00:00" >/dev/null
cp "$folder"/source/*.jpg "$folder/ours/"
cp "$folder"/source/*.jpg "$folder/exiftool/"
size=$(du -sm "$folder/source" | cut -f1)

# The track: a point every 5 seconds across the photographs' times, as a log
# and, through our GPX export, as the GPX exiftool reads.
awk -v n=$((count * 2 + 1)) 'BEGIN {
  for (i = 0; i < n; i++) {
    s = 36000 + 5 * i
    printf "2009/05/01 %02d:%02d:%02d,%.6f,E,%.6f,N,%d,12.5,1,1,,,\r\n", s / 3600, s % 3600 / 60, s % 60,
           120.25 + i * 0.0001, 22.5 + i * 0.00005, 10 + i % 7
  }
}' > "$folder/track.nav"
"$tool" export --format gpx -o "$folder/track.gpx" "$folder/track.nav"

seconds() { date +%s.%N; }
declare -a ours exif copy
for ((r = 0; r < rounds; r++)); do
  sync
  t0=$(seconds); "$tool" geotag "$folder/track.nav" "$folder"/ours/*.jpg >/dev/null; t1=$(seconds)
  ours+=("$(awk -v a="$t1" -v b="$t0" 'BEGIN { printf "%.3f", a - b }')")
  sync
  t0=$(seconds); TZ=UTC exiftool -q -overwrite_original -geotag "$folder/track.gpx" "$folder"/exiftool/*.jpg; t1=$(seconds)
  exif+=("$(awk -v a="$t1" -v b="$t0" 'BEGIN { printf "%.3f", a - b }')")
  sync
  t0=$(seconds); cp "$folder"/source/*.jpg "$folder/copy/"; t1=$(seconds)
  copy+=("$(awk -v a="$t1" -v b="$t0" 'BEGIN { printf "%.3f", a - b }')")
done

# Both wrote the same position into the first photograph.
a=$(exiftool -n -s3 -GPSLatitude -GPSLongitude "$folder/ours/IMG_0001.jpg" | tr '\n' ' ')
b=$(exiftool -n -s3 -GPSLatitude -GPSLongitude "$folder/exiftool/IMG_0001.jpg" | tr '\n' ' ')
echo "IMG_0001.jpg: ours $a| exiftool $b"

median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
mo=$(median "${ours[@]}"); me=$(median "${exif[@]}"); mc=$(median "${copy[@]}")
echo "rounds (s): ours ${ours[*]} | exiftool ${exif[*]} | cp ${copy[*]}"
awk -v o="$mo" -v e="$me" -v c="$mc" -v n="$count" -v mb="$size" 'BEGIN {
  printf "%d photos, %d MB: trelvix-tool geotag %.2f s, exiftool -geotag %.2f s, cp %.2f s (medians of 3)\n", n, mb, o, e, c
  printf "exiftool / ours = %.2f (target >= 1.5); ours / cp = %.2f (target <= 1.1)\n", e / o, o / c
}'

#!/usr/bin/env bash
# Side by side: downloading a 20,000-point log from the logger emulator,
# paced at 115200 baud, with our library (trelvix-tool download) and with
# gpsbabel's mtk reader. Each client gets an emulator of its own, which
# reports the bytes it put on the line; the line's own limit is those bytes
# at 10 bits a byte (8N1) over the baud rate. Prints wall-clock seconds, the
# limit and each client's time as a multiple of it.
#
# usage: bench/device_compare.sh [BUILD_DIR] [POINTS] [BAUD]   (default build, 20000, 115200)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
points=${2:-20000}
baud=${3:-115200}
tool=$build/tool/trelvix-tool
emulator=$build/halvo/halvo-emulator
work=$(mktemp -d "${TMPDIR:-/tmp}/device_compare.XXXXXX")
emu_pid=
cleanup() {
  [ -n "$emu_pid" ] && kill "$emu_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

command -v gpsbabel >/dev/null || { echo "gpsbabel is missing: run scripts/install-deps.sh" >&2; exit 1; }
for f in "$tool" "$emulator"; do [ -x "$f" ] || { echo "no $f: build $build first" >&2; exit 1; }; done

# The log: one point every 5 s, a new journey every 5,000 points, a landmark every 700.
awk -v n="$points" 'BEGIN {
  t = 1714546800
  for (i = 0; i < n; i++) {
    t += 5; if (i > 0 && i % 5000 == 0) t += 7200
    printf "%s,%.6f,E,%.6f,N,%d,%.2f,%d,%d,,,\r\n", strftime("%Y/%m/%d %H:%M:%S", t, 1),
      8.5 + i * 0.00001, 47.25 + i * 0.000008, 400 + i % 50, 10 + (i % 20) * 0.25,
      (i % 700 == 13 ? -1 : 1), int(i / 5000) + 1
  }
}' > "$work/source.nav"

# Starts an emulator paced at the baud rate; sets $terminal and $emu_pid.
start_emulator() {
  "$emulator" --nav "$work/source.nav" --baud "$baud" > "$work/emu.out" 2> "$work/emu.err" &
  emu_pid=$!
  for _ in $(seq 100); do [ -s "$work/emu.out" ] && break; sleep 0.05; done
  terminal=$(head -1 "$work/emu.out")
}
# Stops it (in this shell: only the parent can wait for it) and keeps the
# bytes it sent in $sent.
stop_emulator() {
  kill "$emu_pid"; wait "$emu_pid" || true; emu_pid=
  sent=$(sed -n 's/.*sent \([0-9]*\) bytes.*/\1/p' "$work/emu.err")
}
seconds() { date +%s.%N; }

start_emulator
mkdir -p "$work/ours"
t0=$(seconds)
"$tool" download --device "$terminal" "$work/ours" > /dev/null 2> "$work/ours.err" || { cat "$work/ours.err" >&2; exit 1; }
t1=$(seconds)
stop_emulator; ours_bytes=$sent
ours_points=$(wc -l < "$work/ours/gps_log.nav")

start_emulator
mkdir -p "$work/gpsbabel"
t2=$(seconds)
TMPDIR="$work/gpsbabel" gpsbabel -t -i mtk -f "$terminal" -o unicsv -F "$work/gpsbabel/out.csv" 2> "$work/gpsbabel.err" \
  || { cat "$work/gpsbabel.err" >&2; exit 1; }
t3=$(seconds)
stop_emulator; theirs_bytes=$sent
theirs_points=$(($(wc -l < "$work/gpsbabel/out.csv") - 1))

awk -v a="$t0" -v b="$t1" -v c="$t2" -v d="$t3" -v ob="$ours_bytes" -v tb="$theirs_bytes" -v baud="$baud" \
    -v op="$ours_points" -v tp="$theirs_points" -v n="$points" 'BEGIN {
  ours = b - a; theirs = d - c
  ol = ob * 10 / baud; tl = tb * 10 / baud
  printf "%d points at %d baud\n", n, baud
  printf "%-10s %8s %12s %10s %10s %8s\n", "client", "points", "line bytes", "limit s", "wall s", "x limit"
  printf "%-10s %8d %12d %10.2f %10.2f %8.3f\n", "trelvix", op, ob, ol, ours, ours / ol
  printf "%-10s %8d %12d %10.2f %10.2f %8.3f\n", "gpsbabel", tp, tb, tl, theirs, theirs / tl
  printf "gpsbabel / ours: %.2f\n", theirs / ours
}'

# The second download: a logger with about 2 MiB used that a client read
# before, and 20 KiB new since. Each client first reads the old memory from an
# emulator that is not paced (ours keeps it beside the log, gpsbabel its
# data.bin in its TMPDIR), then the new one from an emulator paced at the
# baud rate. Memory bytes read are the sizes of the memory reads the emulator
# was asked for.
old_points=62000     # 34 bytes each: 33 sectors used of a 4 MiB flash
new_points=$((old_points + 600))   # 20.4 KB new
awk -v n="$new_points" 'BEGIN {
  t = 1714546800
  for (i = 0; i < n; i++) {
    t += 5
    printf "%s,%.6f,E,%.6f,N,%d,%.2f,1,1,,,\r\n", strftime("%Y/%m/%d %H:%M:%S", t, 1),
      8.5 + i * 0.00001, 47.25 + i * 0.000008, 400 + i % 50, 10 + (i % 20) * 0.25
  }
}' > "$work/new.nav"
head -n "$old_points" "$work/new.nav" > "$work/old.nav"

# Serves $1, paced at the baud rate when $2 is "paced", commands logged.
serve() {
  local pace=()
  [ "$2" = paced ] && pace=(--baud "$baud")
  : > "$work/emu.out"
  "$emulator" --nav "$1" "${pace[@]}" --verbose > "$work/emu.out" 2> "$work/emu.err" &
  emu_pid=$!
  for _ in $(seq 200); do [ -s "$work/emu.out" ] && break; sleep 0.05; done
  terminal=$(head -1 "$work/emu.out")
}
memory_read() { sed -n 's/.*<- PMTK182,7,[0-9A-Fa-f]*,\([0-9A-Fa-f]*\).*/\1/p' "$work/emu.err" | \
  while read -r size; do echo $((16#$size)); done | awk '{ s += $1 } END { print s + 0 }'; }

mkdir -p "$work/ours2" "$work/babel2"
serve "$work/old.nav" fast
"$tool" download --device "$terminal" "$work/ours2" > /dev/null 2> "$work/ours.err" || { cat "$work/ours.err" >&2; exit 1; }
stop_emulator
serve "$work/new.nav" paced
t0=$(seconds)
"$tool" download --device "$terminal" "$work/ours2" > "$work/ours2.out" 2> "$work/ours.err" \
  || { cat "$work/ours.err" >&2; exit 1; }
t1=$(seconds)
ours_read=$(memory_read)
stop_emulator; ours_bytes=$sent

serve "$work/old.nav" fast
(cd "$work/babel2" && TMPDIR="$work/babel2" gpsbabel -t -i mtk -f "$terminal" -o unicsv -F "$work/babel2/old.csv") \
  2> "$work/gpsbabel.err" || { cat "$work/gpsbabel.err" >&2; exit 1; }
stop_emulator
serve "$work/new.nav" paced
t2=$(seconds)
(cd "$work/babel2" && TMPDIR="$work/babel2" gpsbabel -t -i mtk -f "$terminal" -o unicsv -F "$work/babel2/new.csv") \
  2> "$work/gpsbabel.err" || { cat "$work/gpsbabel.err" >&2; exit 1; }
t3=$(seconds)
theirs_read=$(memory_read)
stop_emulator; theirs_bytes=$sent
ours_points=$(wc -l < "$work/ours2/gps_log.nav")
theirs_points=$(($(wc -l < "$work/babel2/new.csv") - 1))

awk -v a="$t0" -v b="$t1" -v c="$t2" -v d="$t3" -v ob="$ours_bytes" -v tb="$theirs_bytes" -v baud="$baud" \
    -v om="$ours_read" -v tm="$theirs_read" -v op="$ours_points" -v tp="$theirs_points" \
    -v n="$new_points" -v o="$old_points" 'BEGIN {
  ours = b - a; theirs = d - c
  printf "\nsecond download: %d points, %d of them read before (%d bytes new), %d baud\n", n, o, (n - o) * 34, baud
  printf "%-10s %8s %12s %12s %10s\n", "client", "points", "memory read", "line bytes", "wall s"
  printf "%-10s %8d %12d %12d %10.2f\n", "trelvix", op, om, ob, ours
  printf "%-10s %8d %12d %12d %10.2f\n", "gpsbabel", tp, tm, tb, theirs
  printf "gpsbabel / ours: %.2f\n", theirs / ours
}'

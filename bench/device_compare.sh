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

# What the side-by-side scripts (bench/*_compare.sh) share, sourced by them
# after they set `build`, `runs` and `tmp`: the checks for gpsbabel,
# /usr/bin/time and trelvix-tool, a scratch folder `work` removed at the end,
# and `measure`.

command -v gpsbabel >/dev/null || { echo "gpsbabel is missing: run scripts/install-deps.sh" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "/usr/bin/time is missing (package time)" >&2; exit 1; }
tool=$build/tool/trelvix-tool
[ -x "$tool" ] || { echo "no $tool: build $build first" >&2; exit 1; }
work=$(mktemp -d "$tmp/$(basename "$0" .sh).XXXXXX")
trap 'rm -rf "$work"' EXIT

# Runs "$@" $runs times; prints "wall cpu peakKB" of the quickest run (CPU:
# user + system, which a busy machine disturbs less than the wall clock).
measure() {
  local best="" line
  for ((r = 0; r < runs; r++)); do
    /usr/bin/time -f '%e %U %S %M' -o "$work/time" "$@" >/dev/null 2>"$work/err" ||
      { cat "$work/err" >&2; exit 1; }
    line=$(awk '{ printf "%.2f %.2f %d", $1, $2 + $3, $4 }' "$work/time")
    if [ -z "$best" ] || awk -v a="$line" -v b="$best" 'BEGIN { split(a, x); split(b, y); exit !(x[1] < y[1]) }'; then
      best=$line
    fi
  done
  echo "$best"
}

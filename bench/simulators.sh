#!/usr/bin/env bash
# The classic and the PRO simulator on 10,000 columns and 1,000,000 draws (the
# same seed, so the same draws), whole commands: the prize tables, the run and
# the grid written. Elapsed time, CPU time, peak memory and the load beside
# each figure.
# Usage: bench/simulators.sh [BUILD_DIR] [OTHER_BUILD_DIR] [DRAWS]
#   With OTHER_BUILD_DIR (another checkout's build, e.g. the engine before a
#   change) each run is made with both, one after the other.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
builds=("$(cd "${1:-"$root/build"}" && pwd)")
[ $# -ge 2 ] && [ -n "$2" ] && builds+=("$(cd "$2" && pwd)")
draws=${3:-1000000}
fixtures="$root/tests/cli/fixtures"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
export TRIVENCA_HOME="$fixtures/home" LC_ALL=C
# 10,000 columns, '1' more often than 'X' and '2', from a fixed seed
awk 'BEGIN { srand(3); for (i = 0; i < 10000; ++i) { s = "";
  for (m = 0; m < 14; ++m) { u = rand(); s = s (u < 0.6 ? "1" : (u < 0.8 ? "X" : "2")) }
  printf "%s1\r\n", s } }' >columns.txt
load() { cut -d' ' -f1 /proc/loadavg; }
for b in "${builds[@]}"; do
  for mode in classic pro; do
    extra=()
    [ "$mode" = pro ] && extra=(--pro)
    /usr/bin/time -o time.txt -f "%e s wall, %U+%S s CPU, %M KB peak" \
      "$b/src/trivenca-cli" simulate columns.txt --public "$fixtures/public.txt" \
      --real "$fixtures/real.txt" --draws "$draws" --seed 5 "${extra[@]}" \
      -o "grid_${mode}_$(basename "$(dirname "$b")").txt" >/dev/null 2>&1
    echo "$mode [$b]: $(cat time.txt), load $(load)"
  done
done
if [ ${#builds[@]} -eq 2 ]; then
  first=$(basename "$(dirname "${builds[0]}")") second=$(basename "$(dirname "${builds[1]}")")
  for mode in classic pro; do
    cmp -s "grid_${mode}_$first.txt" "grid_${mode}_$second.txt" &&
      echo "$mode: the same grid" || echo "$mode: the grids differ"
  done
fi

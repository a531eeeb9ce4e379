#!/usr/bin/env bash
# Develops 14 triples and computes the E.M. of all 4,782,969 columns, ranked
# and written, with the elapsed time, the CPU time (every thread) and the peak
# memory of each step, and the load of the machine beside each figure.
# Usage: bench/em_fourteen_triples.sh [BUILD_DIR] [OTHER_BUILD_DIR]
#   BUILD_DIR defaults to build/; with OTHER_BUILD_DIR (another checkout's
#   build, e.g. the engine before a change) each step runs with both, one
#   after the other, on the same columns; the figures are shown side by side
#   and the files written (output and .dce) are compared byte for byte.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
builds=("$(cd "${1:-"$root/build"}" && pwd)")
[ $# -ge 2 ] && builds+=("$(cd "$2" && pwd)")
fixtures="$root/tests/cli/fixtures"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
export TRIVENCA_HOME="$fixtures/home" LC_ALL=C
load() { cut -d' ' -f1 /proc/loadavg; }
"${builds[0]}/src/trivenca-cli" develop \
  1X2,1X2,1X2,1X2,1X2,1X2,1X2,1X2,1X2,1X2,1X2,1X2,1X2,1X2 -o all.txt >/dev/null 2>&1
declare -A figures
step() { # key build index args...
  local key=$1 build=$2 index=$3
  shift 3
  rm -f all.dce
  /usr/bin/time -o time.txt -f "%e %U %S %M" \
    "$build/src/trivenca-cli" em all.txt --public "$fixtures/public.txt" \
    --real "$fixtures/real.txt" "$@" -o "out_${key}_$index.txt" >/dev/null 2>&1
  [ -f all.dce ] && mv all.dce "data_${key}_$index.dce"
  read -r wall user sys peak <time.txt
  figures[$key,$index]=$(awk -v w="$wall" -v u="$user" -v s="$sys" -v p="$peak" -v l="$(load)" \
    'BEGIN { printf "%6.2f s wall, %5.2f s CPU (%.2f+%.2f), %4d MiB peak, load %s", w, u + s, u, s, p / 1024, l }')
}
for i in "${!builds[@]}"; do
  step em "${builds[$i]}" "$i"
  step info "${builds[$i]}" "$i" --info --data
done
for i in "${!builds[@]}"; do
  echo "[$i] ${builds[$i]}"
done
for key in em info; do
  name=$([ $key = em ] && echo "em" || echo "em --info --data")
  for i in "${!builds[@]}"; do
    printf '%-17s [%d] %s\n' "$name" "$i" "${figures[$key,$i]}"
  done
done
if [ ${#builds[@]} -eq 2 ]; then
  for key in em info; do
    cmp -s "out_${key}_0.txt" "out_${key}_1.txt" && echo "$key: the same output" ||
      echo "$key: the outputs differ"
  done
  cmp -s data_info_0.dce data_info_1.dce && echo "info: the same .dce" ||
    echo "info: the .dce files differ"
fi

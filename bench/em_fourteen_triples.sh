#!/usr/bin/env bash
# Develops 14 triples and computes the E.M. of all 4,782,969 columns, ranked
# and written, with the elapsed time, the CPU time and the peak memory of each
# step, and the load of the machine beside each figure.
# Usage: bench/em_fourteen_triples.sh [BUILD_DIR] [OTHER_BUILD_DIR]
#   BUILD_DIR defaults to build/; with OTHER_BUILD_DIR (another checkout's
#   build, e.g. the engine before a change) each step runs with both, one
#   after the other, on the same columns.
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
  1X2,1X2,1X2,1X2,1X2,1X2,1X2,1X2,1X2,1X2,1X2,1X2,1X2,1X2 -o all.txt >/dev/null
step() { # name build args...
  local name=$1 build=$2
  shift 2
  /usr/bin/time -o time.txt -f "%e s wall, %U+%S s CPU, %M KB peak" \
    "$build/src/trivenca-cli" em all.txt --public "$fixtures/public.txt" \
    --real "$fixtures/real.txt" "$@" >/dev/null 2>&1
  echo "$name [$build]: $(cat time.txt), load $(load)"
}
for b in "${builds[@]}"; do
  step "em" "$b" -o "ranked_$(basename "$(dirname "$b")").txt"
  step "em --info --data" "$b" --info --data -o "ranked_info_$(basename "$(dirname "$b")").txt"
done
if [ ${#builds[@]} -eq 2 ]; then
  first=$(basename "$(dirname "${builds[0]}")") second=$(basename "$(dirname "${builds[1]}")")
  cmp -s "ranked_$first.txt" "ranked_$second.txt" && echo "em: the same output" ||
    echo "em: the outputs differ"
  cmp -s "ranked_info_$first.txt" "ranked_info_$second.txt" &&
    echo "em --info: the same output" || echo "em --info: the outputs differ"
fi

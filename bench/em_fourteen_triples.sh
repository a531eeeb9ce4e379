#!/usr/bin/env bash
# Develops 14 triples and computes the E.M. of all 4,782,969 columns, ranked
# and written, with the elapsed time and the peak memory of each step.
# Usage: bench/em_fourteen_triples.sh [BUILD_DIR] (default build/)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cli=${1:-"$root/build"}/src/trivenca-cli
fixtures="$root/tests/cli/fixtures"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
export TRIVENCA_HOME="$fixtures/home" LC_ALL=C
/usr/bin/time -f "develop: %e s, %M KB" "$cli" develop \
  1X2,1X2,1X2,1X2,1X2,1X2,1X2,1X2,1X2,1X2,1X2,1X2,1X2,1X2 -o all.txt
/usr/bin/time -f "em: %e s, %M KB" "$cli" em all.txt --public "$fixtures/public.txt" \
  --real "$fixtures/real.txt" -o ranked.txt 2>&1 | tr '\r' '\n' | grep -v '%$'
/usr/bin/time -f "em --info --data: %e s, %M KB" "$cli" em all.txt --public "$fixtures/public.txt" \
  --real "$fixtures/real.txt" --info --data -o ranked_info.txt 2>&1 | tr '\r' '\n' | grep -v '%$'

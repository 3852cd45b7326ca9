#!/usr/bin/env bash
# Instructions per call of each workload, counted by callgrind: the
# difference between 20 and 10 calls, divided by 10, so that one-off costs
# drop out. Usage: bench/callgrind.sh BUILD_DIR [encoder...] (default: Tarnwick qrencode)
set -euo pipefail
build=${1:?build directory}; shift
encoders=("${@:-Tarnwick}")
[ $# -eq 0 ] && encoders=(Tarnwick qrencode)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
count() {  # workload calls encoder
  local function='DrawQRCode'
  [ "$3" != Tarnwick ] && function="*Encode${3^}*"
  valgrind --tool=callgrind --callgrind-out-file="$out/cg" --toggle-collect="$function" \
    "$build/bench/tarnwick_callgrind" "$1" "$2" "$3" >/dev/null 2>&1
  callgrind_annotate "$out/cg" 2>/dev/null | awk '/PROGRAM TOTALS/ { gsub(",", "", $1); print $1 }'
}
printf '%-4s' ''
for e in "${encoders[@]}"; do printf ' %14s' "$e"; done
printf '\n'
for w in W1 W2 W3 W4 W5; do
  printf '%-4s' "$w"
  for e in "${encoders[@]}"; do
    a=$(count "$w" 10 "$e"); b=$(count "$w" 20 "$e")
    printf ' %14d' $(( (b - a) / 10 ))
  done
  printf '\n'
done

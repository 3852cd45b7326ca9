#!/usr/bin/env bash
# Whole-process instructions (callgrind, children not followed) for the tool
# writing one PNG, SVG, EMF, PDF and EPS of the same text: start-up, encoding,
# writing and the atomic save together. Usage: bench/tool/instructions.sh TOOL
set -euo pipefail
tool=${1:?path to tarnwick}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
text='https://example.com/instructions-of-one-run?id=0123456789'
printf '%-4s %14s\n' '' instructions
for format in png svg emf pdf eps; do
  valgrind --tool=callgrind --callgrind-out-file="$out/cg" "$tool" -o "$out/symbol.$format" "$text" >/dev/null 2>&1
  printf '%-4s %14s\n' "$format" "$(callgrind_annotate "$out/cg" 2>/dev/null | awk '/PROGRAM TOTALS/ { gsub(",", "", $1); print $1 }')"
done

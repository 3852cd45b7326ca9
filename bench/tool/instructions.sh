#!/usr/bin/env bash
# Whole-process instructions (callgrind, children not followed) for the tool
# writing one PNG, SVG, EMF, PDF and EPS of the same text, and a 1,000-row
# batch as SVG files and as a PDF sheet: start-up, encoding,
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

# A 1,000-row batch as 1,000 SVG files and as one PDF sheet of labels.
python3 -c 'import sys; sys.stdout.write("text\n" + "".join("https://example.com/label?serial=%06d\n" % i for i in range(1, 1001)))' >"$out/rows.csv"
batch() {
  valgrind --tool=callgrind --callgrind-out-file="$out/cg" "$tool" --batch "$out/rows.csv" --column text "$@" >/dev/null 2>&1
  callgrind_annotate "$out/cg" 2>/dev/null | awk '/PROGRAM TOTALS/ { gsub(",", "", $1); print $1 }'
}
printf '%-22s %14s\n' '1000 rows, svg files' "$(batch -o "$out/svg/{n}.svg")"
printf '%-22s %14s\n' '1000 rows, pdf sheet' "$(batch --sheet A4 --grid 3x8 --size 20mm -o "$out/sheet.pdf")"

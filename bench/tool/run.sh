#!/usr/bin/env bash
# Whole-process timings of tarnwick against qrencode and zint, with hyperfine:
# one file of each format, the terminal, and a batch of 10,000 URLs. Rounds
# of a few runs of every command in turn, pooled, so that a change in the
# machine's load falls on all of them alike. Not a test: prints a table.
#
#   bench/tool/run.sh TARNWICK [ROUNDS] [BATCH_ROUNDS]
#
# ROUNDS (default 10) rounds of 2 runs per file command; BATCH_ROUNDS
# (default 5) rounds of 1 run per batch command, and one run in all of the
# qrencode loop, which takes minutes. Needs hyperfine, qrencode and zint.
set -euo pipefail
tool=$(realpath "$1")
rounds=${2:-10}
batch_rounds=${3:-5}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d /tmp/tarnwick-bench-XXXXXX)
trap 'rm -rf "$work"' EXIT
cd "$work"
export TARNWICK_CODEPAGE=65001

url="https://shop.example.com/products/item-004711?ref=5f3a9c1e"
# zint: QR Code is symbology 58. Each tool at its defaults: tarnwick's PNG is
# 643 pixels square (19-pixel modules at 300 dpi), zint's 66 (2-pixel
# modules), qrencode's 123; "png-2px" in the batch has tarnwick at zint's size.
files=(
  "png tarnwick: $tool -o t.png $url"
  "png qrencode: qrencode -o q.png $url"
  "png zint: zint -b 58 -o z.png -d $url"
  "svg tarnwick: $tool -o t.svg $url"
  "svg qrencode: qrencode -t SVG -o q.svg $url"
  "svg zint: zint -b 58 -o z.svg -d $url"
  "emf tarnwick: $tool -o t.emf $url"
  "emf zint: zint -b 58 -o z.emf -d $url"
  "bmp tarnwick: $tool -o t.bmp $url"
  "bmp zint: zint -b 58 -o z.bmp -d $url"
  "terminal tarnwick: $tool $url"
  "terminal qrencode: qrencode -t UTF8 $url"
)
args=()
for entry in "${files[@]}"; do
  args+=(-n "${entry%%: *}: ${entry#*: }" "${entry#*: }")
done
for round in $(seq "$rounds"); do
  hyperfine -N -w 1 -r 2 --output=null --export-json "file-$round.json" "${args[@]}" >/dev/null
done
echo "One file each ($rounds rounds of 2 runs; $(nproc) cores; load $(cut -d' ' -f1-3 /proc/loadavg)):"
python3 "$here/table.py" file-*.json

python3 "$here/urls.py" 10000 > urls.txt
mkdir -p out
batch=(
  "batch png tarnwick: rm -rf out && mkdir out && $tool --batch urls.txt -o 'out/{n:05}.png'"
  "batch png zint: rm -rf out && mkdir out && zint -b 58 --batch -o 'out/~~~~~.png' -i urls.txt"
  "batch png-2px tarnwick: rm -rf out && mkdir out && $tool --module 2 --dpi 96 --batch urls.txt -o 'out/{n:05}.png'"
  "batch png-2px zint: rm -rf out && mkdir out && zint -b 58 --batch -o 'out/~~~~~.png' -i urls.txt"
  "batch svg tarnwick: rm -rf out && mkdir out && $tool --batch urls.txt -o 'out/{n:05}.svg'"
  "batch svg zint: rm -rf out && mkdir out && zint -b 58 --batch -o 'out/~~~~~.svg' -i urls.txt"
)
args=()
for entry in "${batch[@]}"; do
  args+=(-n "${entry%%: *}: ${entry#*: }" "${entry#*: }")
done
for round in $(seq "$batch_rounds"); do
  hyperfine -r 1 --output=null --export-json "batch-$round.json" "${args[@]}" >/dev/null 2>&1
done
loop="rm -rf out && mkdir out && n=0 && while read -r u; do n=\$((n+1)); qrencode -o out/\$n.png \"\$u\"; done < urls.txt"
hyperfine -r 1 --output=null --export-json batch-qrencode.json -n "batch png qrencode: loop" "$loop" >/dev/null 2>&1
echo
echo "10,000 URLs ($batch_rounds rounds; the qrencode loop once):"
python3 "$here/table.py" batch-*.json

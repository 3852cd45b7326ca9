#!/usr/bin/env bash
# Peak memory (resident set, from /usr/bin/time) and seconds of tarnwick on
# hostile and large input: a batch with one huge quoted field, one huge line
# in lines mode, a batch of many rows, an endless stream to --check, and a
# PNG whose image data inflates far past its rows. Not a test: prints a table.
#
#   bench/tool/memory.sh TARNWICK [ROWS] [HUGE_MB] [INFLATE_GB]
#
# ROWS (default 1000000) rows of each large batch (lines, and a CSV whose
# names come from a column), each written as a small BMP into a scratch
# folder (about 4 KB of disk a row); HUGE_MB (default 50) the
# size of the huge field and line; INFLATE_GB (default 1) what the PNG's image
# data inflates to. Needs python3 and GNU time.
set -euo pipefail
tool=$(realpath "$1")
rows=${2:-1000000}
huge_mb=${3:-50}
inflate_gb=${4:-1}
work=$(mktemp -d /tmp/tarnwick-memory-XXXXXX)
trap 'rm -rf "$work"' EXIT
cd "$work"
export TARNWICK_CODEPAGE=65001

# case name, then the command: "| name | peak MiB | seconds | exit |"
measure() {
  local name=$1
  shift
  local status=0
  /usr/bin/time -f '%M %e' -o time.txt "$@" >/dev/null 2>err.txt || status=$?
  read -r kib seconds < <(tail -n 1 time.txt)
  printf '| %s | %.1f | %s | %s |\n' "$name" "$(echo "$kib / 1024" | bc -l)" "$seconds" "$status"
}

python3 - "$huge_mb" "$rows" "$inflate_gb" <<'PY'
import struct, sys, zlib
huge = int(sys.argv[1]) << 20
rows = int(sys.argv[2])
gigabytes = int(sys.argv[3])
with open("field.csv", "w") as f:
    f.write("t\nfirst\n\"" + "x" * huge + "\"\nlast\n")
with open("line.txt", "w") as f:
    f.write("first\n" + "x" * huge + "\nlast\n")
with open("rows.txt", "w") as f:
    for i in range(rows):
        f.write(f"https://shop.example.com/item/{i:07d}\n")
with open("named.csv", "w") as f:
    f.write("sku,url\n")
    for i in range(rows):
        f.write(f"SKU-{i:07d},https://shop.example.com/item/{i:07d}\n")
# A 16 x 16 gray PNG whose one deflate stream goes on with zeros past its rows.
raw = b"\0" * (16 * 17)
deflate = zlib.compressobj(9)
data = deflate.compress(raw)
block = bytes(1 << 20)
for _ in range(gigabytes << 10):
    data += deflate.compress(block)
data += deflate.flush()
def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
with open("inflating.png", "wb") as f:
    f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 16, 16, 8, 0, 0, 0, 0))
            + chunk(b"IDAT", data) + chunk(b"IEND", b""))
PY

# The folders exist beforehand, so that a tool that does not make them writes too.
mkdir -p field line many
echo "| case | peak MiB | seconds | exit |"
echo "|---|---|---|---|"
measure "batch, one ${huge_mb} MiB quoted field" "$tool" --batch field.csv --column t -o 'field/{n}.svg'
measure "batch, one ${huge_mb} MiB line" "$tool" --batch line.txt -o 'line/{n}.svg'
measure "batch, $rows rows of small BMPs" "$tool" --module 1 --dpi 96 --batch rows.txt -o 'many/{n}.bmp'
rm -rf many
mkdir many
measure "batch, $rows rows named by a column" "$tool" --module 1 --dpi 96 --batch named.csv --column url \
  --name-column sku -o 'many/{name}.bmp'
rm -rf many
measure "--check, an endless stream" sh -c "(printf BM; cat /dev/zero) | '$tool' --check /dev/stdin x"
measure "--check, $(stat -c %s inflating.png) bytes of PNG inflating to ${inflate_gb} GiB" "$tool" --check inflating.png x

#!/bin/sh
# Writes the fuzzer's seed inputs into corpus/ next to this script:
# option word, ModuleSize, left, top (32-bit little-endian), UTF-16LE text.
set -eu
out="$(dirname "$0")/corpus"
mkdir -p "$out"

le32() {
    v=$(( $1 & 0xFFFFFFFF ))
    printf "$(printf '\\%03o\\%03o\\%03o\\%03o' $((v & 255)) $((v >> 8 & 255)) $((v >> 16 & 255)) $((v >> 24 & 255)))"
}

# seed NAME OPTIONS MODULESIZE LEFT TOP TEXT(UTF-8)
seed() {
    { le32 "$2"; le32 "$3"; le32 "$4"; le32 "$5"; printf '%s' "$6" | iconv -f UTF-8 -t UTF-16LE; } > "$out/$1"
}

# Options: rotation << 8 | level << 12 | mask item << 16 | version item << 20 | Hanzi << 26.
seed default      0                                   0   0    0    'HELLO WORLD'
seed numeric_v40  $(( (3 << 12) | (40 << 20) ))        1   0    0    '01234567890123456789'
seed negative     $(( (1 << 8) | (1 << 12) | (4 << 16) )) -4 100  200  'Tarnwick ü€ 123'
seed hanzi        $(( (3 << 8) | (2 << 12) | (1 << 26) )) 2 -50  7    '中文汉字 ABC'
seed kanji        $(( (2 << 8) | (8 << 16) ))          5   0    -9   '日本語テキスト'
seed bad_level    $(( 4 << 12 ))                       3   0    0    'X'
seed near_limit   0                                   12000000 2000000000 0 'OVERFLOW'
# Bits 27..31 (r, ignored by the library) make the harness repeat the text 1 + r * r times.
seed long_alnum   $(( (8 << 27) | (1 << 12) ))         1   0    0    'ABCDEFGHIJKLMNOPQRSTUVWXYZ 0123456789'
seed too_long     $(( 31 << 27 ))                      2   0    0    '0123456789'
# An unpaired high surrogate between ASCII, then an emoji pair.
{ le32 0; le32 0; le32 0; le32 0; printf 'A\000\000\330B\000\075\330\000\336'; } > "$out/surrogates"

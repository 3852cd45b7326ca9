#!/usr/bin/env bash
# Checks what tst_tasselgrid.exe left behind against the outside world:
#   each saved bitmap byte for byte against the Linux tool's, for the same
#   text, choices and code page;
#   each picture of the display, and each metafile as Inkscape renders it,
#   read by zbarimg, which must find the case's text (for texts in ASCII,
#   whose bytes are the same in every code page); and the other pictures of
#   the display that the driver names in lines "screen FILE TEXT-HEX".
# usage: check_tasselgrid.sh DRIVER-LOG FOLDER TAG TOOL CODEPAGE
# Ends with "N passed, N failed".
set -uo pipefail
log=$1 folder=$2 tag=$3 tool=$4 codepage=$5
passed=0
failed=0
check() {  # check OK-STATUS WHAT
  if [ "$1" -eq 0 ]; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAIL: $2"; fi
}
levels=(L M Q H)
colours=([0]=000000 [9]=FF0000)
cases=0
while read -r _ n hex level mask version rotation hanzi module dpi colour; do
  cases=$((cases + 1))
  text=$(printf '%s' "$hex" | xxd -r -p | iconv -f UTF-16BE -t UTF-8)
  args=(--level "${levels[$level]}" --rotate "$rotation" --module "$module" --dpi "$dpi" --color "${colours[$colour]}")
  [ "$mask" -eq 0 ] && args+=(--mask auto) || args+=(--mask $((mask - 1)))
  [ "$version" -eq 0 ] && args+=(--symversion auto) || args+=(--symversion "$version")
  [ "$hanzi" -eq 1 ] && args+=(--hanzi)
  expected=$folder/$tag-$n-linux.bmp
  TARNWICK_CODEPAGE=$codepage "$tool" -o "$expected" "${args[@]}" -- "$text" >/dev/null 2>&1
  cmp -s "$expected" "$folder/$tag-$n.bmp"
  check $? "$tag case $n: the bitmap is the Linux writer's, byte for byte"
  convert "$folder/$tag-$n-screen.bmp" "$folder/$tag-$n-screen.png"
  if printf '%s' "$hex" | grep -Eq '^(00[0-7][0-9A-F])+$'; then
    decoded=$(zbarimg -q --raw "$folder/$tag-$n-screen.png" 2>/dev/null)
    [ "$decoded" = "$text" ]
    check $? "$tag case $n: zbarimg reads \"$text\" from the display, not \"$decoded\""
    inkscape --export-type=png --export-filename="$folder/$tag-$n-emf.png" --export-dpi=300 \
      --export-background=white --export-background-opacity=1 "$folder/$tag-$n.emf" >/dev/null 2>&1
    decoded=$(zbarimg -q --raw "$folder/$tag-$n-emf.png" 2>/dev/null)
    [ "$decoded" = "$text" ]
    check $? "$tag case $n: zbarimg reads \"$text\" from the metafile as Inkscape draws it, not \"$decoded\""
  fi
done < <(grep -E '^case [0-9]+ ' "$log")
# Pictures of the display the driver names with the text they must show:
# the symbol alone, nothing painted over it or left of an earlier one.
while read -r _ name hex; do
  text=$(printf '%s' "$hex" | xxd -r -p | iconv -f UTF-16BE -t UTF-8)
  printf '%s' "$hex" | grep -Eq '^(00[0-7][0-9A-F])+$' || continue
  convert "$folder/$name" "$folder/${name%.bmp}.png"
  decoded=$(zbarimg -q --raw "$folder/${name%.bmp}.png" 2>/dev/null)
  [ "$decoded" = "$text" ]
  check $? "$tag $name: zbarimg reads \"$text\" from the display, not \"$decoded\""
done < <(grep -E '^screen ' "$log")
# Files of the formats the save dialogs offer beyond BMP and EMF, each
# rendered by the program users open it with and read by zbarimg: a PNG as
# it is (on white where it is transparent), an SVG by rsvg, a PDF by poppler.
while read -r _ name hex; do
  text=$(printf '%s' "$hex" | xxd -r -p | iconv -f UTF-16BE -t UTF-8)
  file=$folder/$name
  case ${name,,} in
    *.png) picture=$folder/${name%.*}-read.png
           convert "$file" -background white -alpha remove -alpha off "$picture" >/dev/null 2>&1 ;;
    *.svg) picture=$folder/${name%.*}-svg.png
           rsvg-convert -b white -o "$picture" "$file" >/dev/null 2>&1 ;;
    *.pdf) picture=$folder/${name%.*}-pdf
           pdftoppm -r 300 -png -singlefile "$file" "$picture" >/dev/null 2>&1; picture=$picture.png ;;
    *) continue ;;
  esac
  decoded=$(zbarimg -q --raw "$picture" 2>/dev/null)
  [ "$decoded" = "$text" ]
  check $? "$tag $name: zbarimg reads \"$text\" from the file as its reader draws it, not \"$decoded\""
done < <(grep -E '^file ' "$log")
# PNGs written with output settings: as wide as the symbol and its quiet
# zone, the corner the background's colour, or without any (alpha 0) where
# transparent, and read by zbarimg laid on a coloured page.
while read -r _ name hex width margin background; do
  text=$(printf '%s' "$hex" | xxd -r -p | iconv -f UTF-16BE -t UTF-8)
  file=$folder/$name
  shown=$(identify -format '%w' "$file" 2>/dev/null)
  [ "$shown" = "$width" ]
  check $? "$tag $name: $width pixels wide with its quiet zone of $margin, not $shown"
  if [ "$background" = none ]; then
    alpha=$(convert "$file" -format '%[fx:p{1,1}.a]' info: 2>/dev/null)
    [ "$alpha" = 0 ]
    check $? "$tag $name: transparent around the symbol, alpha $alpha"
    page='#FFE080'
  else
    corner=$(convert "$file" -format '%[hex:p{1,1}]' info: 2>/dev/null)
    [ "${corner:0:6}" = "$background" ]
    check $? "$tag $name: the background $background around the symbol, not $corner"
    page=white
  fi
  convert "$file" -background "$page" -alpha remove -alpha off "$folder/${name%.*}-read.png" >/dev/null 2>&1
  decoded=$(zbarimg -q --raw "$folder/${name%.*}-read.png" 2>/dev/null)
  [ "$decoded" = "$text" ]
  check $? "$tag $name: zbarimg reads \"$text\" from it on $page, not \"$decoded\""
done < <(grep -E '^measure ' "$log")
# The output settings' pictures, for a person to look at.
for picture in "$folder/$tag"-settings-*-screen.bmp; do
  [ -f "$picture" ] && convert "$picture" "${picture%.bmp}.png"
done
# The content dialog's pictures, as PNG files for a person to look at.
for picture in "$folder/$tag"-content-*-screen.bmp; do
  [ -f "$picture" ] && convert "$picture" "${picture%.bmp}.png"
done
[ "$cases" -gt 0 ]
check $? "$tag: the driver saved its cases"
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]

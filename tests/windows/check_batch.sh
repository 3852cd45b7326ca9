#!/usr/bin/env bash
# Checks what tst_batch.exe made through Tasselgrid.exe's batch dialog
# against the Linux tool's batch of the same rows and options:
#   "batch FOLDER INPUT EXT": the same files by name, each byte for byte
#     (metafiles by name only: the program records them against its screen);
#   "cancelled FOLDER INPUT EXT": only files of the tool's batch, each whole
#     (byte for byte the tool's), and nothing else (no temporary file).
# The pictures of the display become PNG files for a person to look at.
# usage: check_batch.sh DRIVER-LOG FOLDER TAG TOOL CODEPAGE
# Ends with "N passed, N failed".
set -uo pipefail
log=$1 folder=$2 tag=$3 tool=$4 codepage=$5
passed=0
failed=0
check() {  # check OK-STATUS WHAT
  if [ "$1" -eq 0 ]; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAIL: $2"; fi
}
# Z:\a\b as wine maps it: /a/b.
unix() { local p=${1#Z:}; printf '%s' "${p//\\//}"; }
read -r -a options < <(grep -m1 '^options ' "$log" | cut -d' ' -f2-)
check $((${#options[@]} == 0)) "$tag: the driver told the window's options"
# The tool's files for INPUT as EXT, in a folder of their own; its name.
expected() {  # expected INPUT EXT
  local out=$folder/batch-$tag-linux-$2
  rm -rf "$out"
  mkdir -p "$out"
  TARNWICK_CODEPAGE=$codepage "$tool" --batch "$1" --column text --name-column name -o "$out/{name}.$2" \
    "${options[@]}" >/dev/null 2>&1
  printf '%s' "$out"
}
while read -r kind made input ext; do
  made=$(unix "$made") input=$(unix "$input")
  linux=$(expected "$input" "$ext")
  if [ "$kind" = batch ]; then
    diff <(cd "$linux" && ls -A) <(cd "$made" && ls -A | grep -vx batch-report.txt) >/dev/null
    check $? "$tag $ext: the files the tool makes, by name"
    if [ "$ext" != emf ]; then
      diff -r -q -x batch-report.txt "$linux" "$made" >/dev/null
      check $? "$tag $ext: each file the tool's, byte for byte"
    fi
  else
    extra=$(cd "$made" && ls -A | grep -v "\.$ext\$" | head -5 || true)
    [ -z "$extra" ]
    check $? "$tag cancelled: nothing but whole files left, not: $extra"
    count=$(cd "$made" && ls -A | wc -l)
    # One checksum list of the files left, held against the tool's files.
    (cd "$made" && ls -A | xargs -d "\n" sha256sum --) | (cd "$linux" && sha256sum --check --quiet >/dev/null 2>&1)
    ok=$?
    [ "$ok" -eq 0 ] && [ "$count" -gt 0 ]
    check $? "$tag cancelled: each of the $count files the tool's, byte for byte"
  fi
done < <(grep -E '^(batch|cancelled) ' "$log")
for picture in "$folder/$tag"-batch-*.bmp; do
  [ -f "$picture" ] && convert "$picture" "${picture%.bmp}.png"
done
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]

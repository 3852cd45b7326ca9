#!/usr/bin/env bash
# The zips of both builds, named after the program (Tasselgrid-VERSION-win64
# and -win32), unpacked as a user would: one top folder holding
# exactly the program, the DLL, the help page, the header, the import library
# with its pkg-config and CMake files, README.md and LICENSE; the program and
# the DLL of the build's machine type, read from the PE header itself (i386
# in the 32-bit zip, AMD64 in the 64-bit one) and the same files as the
# build's; the DLL importing only the system's DLLs; the program then
# inspected by check_program.sh (subsystem, imports, icon, manifest). The
# 32-bit zip is inspected only: this machine has no 32-bit wine.
# usage: check_zips.sh X64-BUILD X86-BUILD   Ends with "N passed, N failed".
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
passed=0
failed=0
check() {  # check OK-STATUS WHAT
  if [ "$1" -eq 0 ]; then passed=$((passed + 1)); echo "ok   $2"; else failed=$((failed + 1)); echo "FAIL $2"; fi
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

expected_files='help/Tasselgrid.html
include/Tarnwick.h
lib/cmake/Tarnwick/TarnwickConfig.cmake
lib/cmake/Tarnwick/TarnwickConfigVersion.cmake
lib/cmake/Tarnwick/TarnwickTargets-release.cmake
lib/cmake/Tarnwick/TarnwickTargets.cmake
lib/libTarnwick.dll.a
lib/pkgconfig/tarnwick.pc
LICENSE
README.md
Tarnwick.dll
Tasselgrid.exe'

# The COFF machine field of a PE file, as four hex digits: at the offset the
# DOS header names (0x3C), past the "PE\0\0" signature.
pe_machine() {
  local pe
  pe=$(od -An -tu4 -j 60 -N 4 "$1" | tr -d ' ')
  [ "$(od -An -c -j "$pe" -N 4 "$1" | tr -d ' ')" = 'PE\0\0' ] || { echo none; return; }
  od -An -tx2 -j $((pe + 4)) -N 2 "$1" | tr -d ' '
}

# Whether two PE files are the same but for the link time and the checksum
# of their headers, which a relink at packaging time changes.
same_pe() {
  local pe bytes
  [ "$(stat -c %s "$1")" = "$(stat -c %s "$2")" ] || return 1
  pe=$(od -An -tu4 -j 60 -N 4 "$1" | tr -d ' ')
  bytes=$(cmp -l "$1" "$2" | awk -v t=$((pe + 8)) -v c=$((pe + 88)) \
    '{ o = $1 - 1; if (!(o >= t && o < t + 4) && !(o >= c && o < c + 4)) n++ } END { print n + 0 }')
  [ "$bytes" -eq 0 ]
}

for zip_case in "$1:win64:8664:AMD64" "$2:win32:014c:i386"; do
  IFS=: read -r build suffix machine machine_name <<<"$zip_case"
  name=$(basename "$build")
  zip=$(ls "$build"/packages/Tasselgrid-*-"$suffix".zip 2>/dev/null | head -n 1)
  [ -n "$zip" ]
  check $? "$name: the $suffix zip built, named after the program"
  [ -n "$zip" ] || continue
  unpacked=$work/$suffix
  mkdir -p "$unpacked"
  unzip -q "$zip" -d "$unpacked"
  check $? "$name: the zip unpacks"
  tops=$(ls -A "$unpacked")
  [ "$(wc -l <<<"$tops")" -eq 1 ] && [ "$tops" = "$(basename "$zip" .zip)" ]
  check $? "$name: one top folder named after the zip (found: $(tr '\n' ' ' <<<"$tops"))"
  top=$unpacked/$(head -n 1 <<<"$tops")
  files=$(cd "$top" && find . -type f | sed 's|^\./||' | LC_ALL=C sort -f)
  [ "$files" = "$(LC_ALL=C sort -f <<<"$expected_files")" ]
  check $? "$name: the zip holds exactly the expected files$(diff <(LC_ALL=C sort -f <<<"$expected_files") <(echo "$files") | sed -n 's/^\([<>]\) / \1/p' | tr '\n' ' ')"
  for binary in Tasselgrid.exe Tarnwick.dll; do
    got=$(pe_machine "$top/$binary" 2>/dev/null)
    [ "$got" = "$machine" ]
    check $? "$name: $binary is a PE file for $machine_name (machine $got)"
    same_pe "$top/$binary" "$build/$binary"
    check $? "$name: $binary is the build's (but for its link time and checksum)"
  done
  cmp -s "$top/include/Tarnwick.h" "$root/include/Tarnwick.h"
  check $? "$name: include/Tarnwick.h is the public header"
  imports=$(objdump -p "$top/Tarnwick.dll" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr '\n' ' ')
  bad=$(tr ' ' '\n' <<<"$imports" | grep -Eiv '^((KERNEL32|USER32|GDI32|msvcrt)\.dll)?$' | tr '\n' ' ')
  [ -n "$imports" ] && [ -z "$bad" ]
  check $? "$name: Tarnwick.dll imports only KERNEL32, USER32, GDI32 and msvcrt${bad:+ (also $bad)}"
  exports=$(objdump -p "$top/Tarnwick.dll" | sed -n '/Ordinal\/Name Pointer/,/^$/p')
  grep -Eq '^[[:space:]]*\[ *[0-9]+\] DrawQRCode$' <<<"$exports"
  check $? "$name: Tarnwick.dll exports DrawQRCode by its plain name"
  # The pkg-config file must lead to the unpacked folder, wherever it lies.
  flags=$(PKG_CONFIG_PATH=$top/lib/pkgconfig pkg-config --cflags --libs tarnwick 2>&1)
  [ "$(realpath -m "$(sed -n 's/^-I\([^ ]*\).*/\1/p' <<<"$flags")")" = "$top/include" ] &&
    grep -q -- "-L$top/lib/pkgconfig/../../lib -lTarnwick" <<<"$flags"
  check $? "$name: tarnwick.pc names the unpacked folder ($flags)"
  # The program as it comes out of the zip: subsystem, imports, icon, manifest.
  mkdir -p "$work/$name-zip"
  cp "$top/Tasselgrid.exe" "$work/$name-zip/"
  out=$("$here/check_program.sh" "$work/$name-zip")
  rc=$?
  grep -v ' passed, ' <<<"$out"
  line=$(grep -E '^[0-9]+ passed, [0-9]+ failed$' <<<"$out" | tail -n 1)
  passed=$((passed + ${line%% passed*}))
  line=${line#*passed, }
  failed=$((failed + ${line%% failed*}))
  [ -n "$line" ] || [ "$rc" -eq 0 ] || failed=$((failed + 1))
done
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]

#!/usr/bin/env bash
# Inspects Tasselgrid.exe of each build without running it (this machine has
# no 32-bit wine): a GUI program, importing only the system's DLLs and
# Tarnwick.dll, with the manifest asking for the version 6 common controls,
# per-monitor DPI awareness and no administrator rights, and the icon.
# usage: check_program.sh BUILD-DIR...   Ends with "N passed, N failed".
set -uo pipefail
passed=0
failed=0
check() {  # check OK-STATUS WHAT
  if [ "$1" -eq 0 ]; then passed=$((passed + 1)); echo "ok   $2"; else failed=$((failed + 1)); echo "FAIL $2"; fi
}
system_dlls='^((ADVAPI32|COMCTL32|COMDLG32|GDI32|KERNEL32|msvcrt|ole32|SHELL32|USER32|Tarnwick)\.dll|WINSPOOL\.DRV)$'
for build in "$@"; do
  exe=$build/Tasselgrid.exe
  name=$(basename "$build")
  [ -f "$exe" ]
  check $? "$name: Tasselgrid.exe built"
  [ -f "$exe" ] || continue
  headers=$(objdump -p "$exe")
  grep -Eq '^Subsystem[[:space:]]+00000002' <<<"$headers"
  check $? "$name: Windows GUI subsystem"
  imports=$(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$headers")
  bad=$(printf '%s\n' "$imports" | grep -Eiv "$system_dlls" | tr '\n' ' ')
  [ -z "$bad" ]
  check $? "$name: imports only system DLLs and Tarnwick.dll${bad:+ (also $bad)}"
  grep -qx 'Tarnwick.dll' <<<"$imports"
  check $? "$name: binds Tarnwick.dll through its import table"
  # The icon's 256-pixel image, kept as PNG (the header of a 256 by 256 one;
  # grep sees no line across the signature's line feed).
  LC_ALL=C grep -qaP '\x00\x00\x00\rIHDR\x00\x00\x01\x00\x00\x00\x01\x00' "$exe"
  check $? "$name: the icon built in"
  for want in 'Microsoft.Windows.Common-Controls" version="6.0.0.0' 'level="asInvoker"' 'PerMonitorV2' 'true/pm'; do
    grep -aqF "$want" "$exe"
    check $? "$name: manifest has $want"
  done
done
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]

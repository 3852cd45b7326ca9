#!/usr/bin/env bash
# The x64 installer under wine: a silent install into the 64-bit Program
# Files, with its Start-menu entry and its uninstaller registered with
# Windows; the program started from there (its window must appear, its
# first-start record read from the user's application data, none written
# beside it); a silent uninstall, waited for, that leaves nothing behind.
# The x86 installer is only inspected: this machine has no 32-bit wine.
# usage: check_installer.sh X64-BUILD X86-BUILD WINE   (WINEPREFIX set, on a display)
# Ends with "N passed, N failed".
set -uo pipefail
x64=$1 x86=$2 wine=$3
passed=0
failed=0
check() {  # check OK-STATUS WHAT
  if [ "$1" -eq 0 ]; then passed=$((passed + 1)); echo "ok   $2"; else failed=$((failed + 1)); echo "FAIL $2"; fi
}
finish() { echo "$passed passed, $failed failed"; [ "$failed" -eq 0 ]; exit; }

x86_installer=$(ls "$x86"/packages/*-win32.exe 2>/dev/null | head -1)
[ -n "$x86_installer" ] && objdump -f "$x86_installer" | grep -q 'file format pei-i386'
check $? "the x86 installer built, a 32-bit program"
installer=$(ls "$x64"/packages/*-win64.exe 2>/dev/null | head -1)
[ -n "$installer" ] && objdump -f "$installer" | grep -q 'file format pei-x86-64'
check $? "the x64 installer built, a 64-bit program"
[ -n "$installer" ] || finish

drive=$WINEPREFIX/drive_c
folder="$drive/Program Files/Tasselgrid"
winfolder='C:\Program Files\Tasselgrid'
record=$drive/users/${USER:-$(id -un)}/AppData/Roaming/Tasselgrid/Tasselgrid.ini
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Tasselgrid'
install_key='HKLM\Software\The Tarnwick authors\Tasselgrid'
shortcuts() { find "$drive" -path '*Start Menu*' -iname 'Tasselgrid*.lnk' 2>/dev/null; }
rm -rf "$folder" "$drive/Program Files (x86)/Tasselgrid" "$(dirname "$record")"

# wine waits for the installer to end.
(cd "$(dirname "$installer")" && "$wine" "$(basename "$installer")" /S) >/dev/null 2>&1
[ -f "$folder/Tasselgrid.exe" ] && [ -f "$folder/Tarnwick.dll" ] && [ -f "$folder/help/Tasselgrid.html" ]
check $? "installed into the 64-bit Program Files"
[ ! -e "$drive/Program Files (x86)/Tasselgrid" ]
check $? "nothing in the 32-bit Program Files"
[ -n "$(shortcuts)" ]
check $? "a Start-menu shortcut"
"$wine" reg query "$uninstall_key" /v UninstallString 2>/dev/null | tr -d '\r' | grep -qi 'Tasselgrid\\Uninstall.exe'
check $? "the uninstaller registered with Windows"
"$wine" reg query "$uninstall_key" /v DisplayIcon 2>/dev/null | tr -d '\r' | grep -qi 'Tasselgrid.exe'
check $? "the program's icon shown for it"

# Started before, as far as the record in the application data says: a
# record looked for beside the program would be missing and be written there.
mkdir -p "$(dirname "$record")"
printf '[AppProperty]\r\nAppFirstStart=1\r\n' >"$record"
"$wine" "$x64/tst_tasselgrid.exe" --started "$winfolder\\Tasselgrid.exe" 2>&1 | tr -d '\r' | grep -v '^wine: Read access'
[ "${PIPESTATUS[0]}" -eq 0 ]
check $? "the installed program starts, its window appears"
[ ! -e "$folder/Tasselgrid.ini" ] && grep -q 'AppFirstStart=1' "$record"
check $? "installed, the first-start record kept in the application data"

# _?= keeps the uninstaller in place, so that it can be waited for; it cannot
# delete itself then, so it is all it may leave.
"$wine" "$x64/tst_tasselgrid.exe" --uninstall "$winfolder" 2>&1 | tr -d '\r' | grep -v '^wine: Read access'
[ "${PIPESTATUS[0]}" -eq 0 ]
check $? "the silent uninstall waited for"
left=$(find "$folder" -mindepth 1 ! -name Uninstall.exe 2>/dev/null)
[ -z "$left" ]
check $? "uninstalled: nothing left in the install folder${left:+ ($left)}"
rm -f "$folder/Uninstall.exe"
rmdir "$folder" 2>/dev/null
[ -z "$(shortcuts)" ]
check $? "uninstalled: no Start-menu shortcut"
! "$wine" reg query "$uninstall_key" >/dev/null 2>&1 && ! "$wine" reg query "$install_key" >/dev/null 2>&1
check $? "uninstalled: no longer registered"
rm -rf "$(dirname "$record")"
finish

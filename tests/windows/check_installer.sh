#!/usr/bin/env bash
# The x64 installer under wine: its pages and defaults as its script sets
# them; a silent install into the 64-bit Program Files, with the default
# components only, its Start-menu entry and its uninstaller registered with
# Windows; the program started through that shortcut as a user starts it
# and from its folder (its window must appear, its first-start record read
# from the user's application data, none written beside it); a silent
# uninstall, waited for, that leaves nothing behind, not even the vendor's
# empty registry key. The x86 installer is only inspected: this machine has
# no 32-bit wine.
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

# Named after the program they install.
x86_installer=$(ls "$x86"/packages/Tasselgrid-*-win32.exe 2>/dev/null | head -1)
[ -n "$x86_installer" ] && objdump -f "$x86_installer" | grep -q 'file format pei-i386'
check $? "the x86 installer built, a 32-bit program"
installer=$(ls "$x64"/packages/Tasselgrid-*-win64.exe 2>/dev/null | head -1)
[ -n "$installer" ] && objdump -f "$installer" | grep -q 'file format pei-x86-64'
check $? "the x64 installer built, a 64-bit program"
[ -n "$installer" ] || finish

# The installer's script as makensis compiled it.
script=$(ls "$x64"/packages/_CPack_Packages/win64/NSIS/project.nsi 2>/dev/null | head -1)
[ -n "$script" ]
check $? "the installer's script found${script:+ ($script)}"
# What is installed is chosen before where it goes and where its shortcuts go.
pages=$(grep -o '^ *!insertmacro MUI_PAGE_[A-Z]*' "$script" | sed 's/.*MUI_PAGE_//' | tr '\n' ' ')
[ "$pages" = "WELCOME LICENSE COMPONENTS DIRECTORY STARTMENU INSTFILES FINISH " ]
check $? "the pages in order: welcome, licence, components, folder, Start menu, install, finish ($pages)"
# Only the program and what it needs are ticked; the header and the import
# library are for developers, who tick them.
sections=$(grep -oE '^Section (/o )?"(Development|Program|Runtime)"' "$script" | sed 's/^Section //' | tr '\n' ' ')
[ "$sections" = '/o "Development" "Program" "Runtime" ' ]
check $? "Development unticked, Program and Runtime ticked ($sections)"
# A component's description fills the Components page's box, which holds
# about 150 characters of one paragraph: a longer one is cut mid-sentence.
long=$(sed -n 's/^ *!insertmacro MUI_DESCRIPTION_TEXT \${\([A-Za-z]*\)} "\(.*\)"$/\1 \2/p' "$script" |
  awk '{ name = $1; sub(/^[^ ]* /, ""); if (length($0) > 150 || index($0, "$\\r") || $0 !~ /\.$/) printf "%s ", name }')
[ "$(grep -c 'MUI_DESCRIPTION_TEXT' "$script")" -eq 3 ] && [ -z "$long" ]
check $? "each component described in one short paragraph${long:+ (too long: $long)}"
run=$(sed -n 's/^ *!define MUI_FINISHPAGE_RUN "\(.*\)"$/\1/p' "$script")
[ "$(sed 's/\\\.\\/\\/g' <<<"$run")" = '$INSTDIR\Tasselgrid.exe' ]
check $? "the finish page offers to run the installed program (${run:-none})"

drive=$WINEPREFIX/drive_c
folder="$drive/Program Files/Tasselgrid"
winfolder='C:\Program Files\Tasselgrid'
record=$drive/users/${USER:-$(id -un)}/AppData/Roaming/Tasselgrid/Tasselgrid.ini
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Tasselgrid'
vendor_key='HKLM\Software\The Tarnwick authors'
install_key="$vendor_key\\Tasselgrid"
shortcuts() { find "$drive" -path '*Start Menu*' -iname 'Tasselgrid*.lnk' 2>/dev/null; }
rm -rf "$folder" "$drive/Program Files (x86)/Tasselgrid" "$(dirname "$record")"

# wine waits for the installer to end.
(cd "$(dirname "$installer")" && "$wine" "$(basename "$installer")" /S) >/dev/null 2>&1
[ -f "$folder/Tasselgrid.exe" ] && [ -f "$folder/Tarnwick.dll" ] && [ -f "$folder/help/Tasselgrid.html" ]
check $? "installed into the 64-bit Program Files"
[ ! -e "$folder/include" ] && [ ! -e "$folder/lib" ]
check $? "the development files not installed unless asked for"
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

# Through the Start-menu shortcut, as the shell opens it: wine's start
# resolves the link and starts its target in its folder, or shows the
# shell's error box. The window, found on the display by the program's
# class, is then closed as a user closes it, and start returns the
# program's exit status.
# The program's window: one of its process's, shown and of a window's size
# (wine keeps small helper windows of its own beside it).
program_window() {
  local id size
  for id in $(xwininfo -root -tree 2>/dev/null | grep -i '("tasselgrid.exe"' | awk '{ print $1 }'); do
    xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable' || continue
    size=$(xwininfo -id "$id" 2>/dev/null | awk '/^ *Width:/ { w = $2 } /^ *Height:/ { h = $2 } END { print w "x" h }')
    [ "${size%x*}" -ge 200 ] && [ "${size#*x}" -ge 200 ] && { echo "$id $size"; return; }
  done
}
shortcut=$(shortcuts | grep -v -i uninstall | head -1)
window=
if [ -n "$shortcut" ]; then
  "$wine" start /wait /unix "$shortcut" </dev/null >/dev/null 2>&1 &
  starter=$!
  for _ in $(seq 60); do
    window=$(program_window)
    [ -n "$window" ] && break
    sleep 0.5
  done
  if [ -n "$window" ]; then
    "$wine" taskkill /im Tasselgrid.exe >/dev/null 2>&1
  else
    xwininfo -root -tree 2>/dev/null | grep -i '"start.exe"' | grep -v '"Default IME"' | sed 's/^ */     the shell instead: /'
    "$wine" taskkill /f /im start.exe >/dev/null 2>&1
  fi
  for _ in $(seq 60); do kill -0 "$starter" 2>/dev/null || break; sleep 0.5; done
  kill -0 "$starter" 2>/dev/null && kill "$starter"
  wait "$starter"
  closed=$?
fi
[ -n "$window" ]
check $? "the Start-menu shortcut starts the program, its window appears${window:+ ($window)}"
[ -n "$window" ] && [ "$closed" -eq 0 ]
check $? "the program started through its shortcut ends when its window closes"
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
! "$wine" reg query "$vendor_key" >/dev/null 2>&1
check $? "uninstalled: no empty vendor key left ($vendor_key)"
rm -rf "$(dirname "$record")"
finish

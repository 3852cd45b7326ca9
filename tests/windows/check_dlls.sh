#!/bin/sh
# check_dlls.sh X64_BUILD_DIR X86_BUILD_DIR
#
# The export and import tables of both Tarnwick.dll builds: one export,
# DrawQRCode, by its plain name; only system DLLs imported, no mingw runtime
# DLL; the 32-bit DrawQRCode pops its 28 bytes of arguments (__stdcall); and
# the import libraries let a C caller of the header bind DrawQRCode by name.
set -u
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
passed=0
failed=0
check() {  # check NAME CONDITION-STATUS DETAIL
    if [ "$2" -eq 0 ]; then
        passed=$((passed + 1)); echo "ok   $1"
    else
        failed=$((failed + 1)); echo "FAIL $1: $3"
    fi
}

for build in "x86_64 $1 pei-x86-64" "i686 $2 pei-i386"; do
    set -- $build
    arch=$1 dir=$2 format=$3
    dll=$dir/Tarnwick.dll
    implib=$dir/libTarnwick.dll.a
    tools=$arch-w64-mingw32
    if [ ! -f "$dll" ] || [ ! -f "$implib" ]; then
        check "$arch: Tarnwick.dll and libTarnwick.dll.a built" 1 "missing in $dir"
        continue
    fi
    table=$($tools-objdump -p "$dll")

    $tools-objdump -f "$dll" | grep -q "file format $format\$"
    check "$arch: $format" $? "$($tools-objdump -f "$dll" | grep 'file format')"

    names=$(printf '%s\n' "$table" | awk '/^\[Ordinal\/Name Pointer\] Table/ { on = 1; next } on && NF == 0 { on = 0 }
                                           on { print $NF }' | sort -u)
    addresses=$(printf '%s\n' "$table" | grep -c 'Export RVA$')
    [ "$names" = DrawQRCode ] && [ "$addresses" -eq 1 ]
    check "$arch: exports DrawQRCode only, undecorated" $? "names: $(echo $names), addresses: $addresses"

    dllname=$(printf '%s\n' "$table" | awk '$1 == "Name" && NF == 3 { print $3 }')
    [ "$dllname" = Tarnwick.dll ]
    check "$arch: export directory names Tarnwick.dll" $? "$dllname"

    imports=$(printf '%s\n' "$table" | awk '/DLL Name:/ { print $3 }')
    bad=$(printf '%s\n' "$imports" | grep -viE '^(kernel32|user32|gdi32|msvcrt)\.dll$')
    [ -z "$bad" ]
    check "$arch: imports only system DLLs ($(echo $imports))" $? "also imports: $(echo $bad)"
    runtime=$(printf '%s\n' "$imports" | grep -iE 'libstdc\+\+|libgcc|winpthread|mingw')
    [ -z "$runtime" ]
    check "$arch: no mingw runtime DLL imported" $? "$(echo $runtime)"

    if [ "$arch" = i686 ]; then
        # The exported address must be a function that returns with ret $0x1c,
        # i.e. pops 7 * 4 bytes of arguments as __stdcall does.
        base=$(printf '%s\n' "$table" | awk '$1 == "ImageBase" { print $2 }')
        rva=$(printf '%s\n' "$table" | awk '/Export RVA$/ { print $(NF - 2) }')
        start=$(printf '0x%x' $((0x$base + 0x$rva)))
        ret=$($tools-objdump -d --no-show-raw-insn --start-address="$start" --stop-address=$(printf '0x%x' $((start + 0x4000))) "$dll" |
              grep -m1 -E '\sret[lw]?(\s|$)' | sed 's/^[^:]*:\s*//; s/\s\+/ /g')
        [ "$ret" = 'ret $0x1c' ]
        check "i686: DrawQRCode at $start returns with ret \$0x1c" $? "first return there: '$ret'"
        symbols="_DrawQRCode@28 __imp__DrawQRCode@28"
    else
        symbols="DrawQRCode __imp_DrawQRCode"
    fi

    missing=
    for s in $symbols; do
        $tools-nm "$implib" | awk '{ print $NF }' | grep -qxF "$s" || missing="$missing $s"
    done
    [ -z "$missing" ]
    check "$arch: import library defines $symbols" $? "missing:$missing"

    exe=$dir/implib_caller.exe
    if $tools-gcc-posix -std=c11 -Wall -Werror -I"$root/include" "$here/implib_caller.c" -L"$dir" -lTarnwick -o "$exe"; then
        bound=$($tools-objdump -p "$exe" | awk '/DLL Name:/ { dll = $3 } dll == "Tarnwick.dll" && $NF == "DrawQRCode" { print dll "!" $NF }')
        [ "$bound" = Tarnwick.dll!DrawQRCode ]
        check "$arch: a C caller linked with the import library imports Tarnwick.dll!DrawQRCode" $? "got '$bound'"
    else
        check "$arch: a C caller links with the import library" 1 "link failed"
    fi
    echo "     $arch: Tarnwick.dll $(stat -c %s "$dll") bytes"
done

echo "check_dlls: $passed passed, $failed failed"
[ "$failed" -eq 0 ]

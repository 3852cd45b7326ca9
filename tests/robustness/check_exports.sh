#!/bin/sh
# check_exports.sh LIBRARY [plain|sanitized]
#
# The shared library must export DrawQRCode and nothing else (no C++ runtime
# symbols leaking through instantiated templates), and must need nothing but
# the C and C++ runtimes: an undefined reference to one of our own functions
# would only show up when a program loads it. A sanitized build also
# references its sanitizer runtime.
set -u
lib=$1
mode=${2:-plain}
status=0
fail() { echo "check_exports: $*" >&2; status=1; }

[ -f "$lib" ] || { echo "check_exports: no library at $lib" >&2; exit 1; }

defined=$(nm -D --defined-only "$lib") || { echo "check_exports: nm failed" >&2; exit 1; }
if [ "$(printf '%s\n' "$defined" | awk 'NF { print $2, $3 }')" != "T DrawQRCode" ]; then
    fail "exported symbols other than DrawQRCode:"
    printf '%s\n' "$defined" >&2
fi

# objdump's view of the same table: every defined entry, whatever its binding.
exported=$(objdump -T "$lib" | awk '/^[0-9a-f]+ / && $0 !~ /\*UND\*/ { print $NF }')
if [ "$exported" != "DrawQRCode" ]; then
    fail "objdump -T lists defined symbols other than DrawQRCode:"
    printf '%s\n' "$exported" >&2
fi
runtime=$(printf '%s\n' "$exported" | grep -E '^(_Z|__cxa_|__gxx_|_Unwind_|__gcc_)' || true)
[ -z "$runtime" ] || fail "C++ runtime symbols exported: $runtime"

# Undefined references: weak ones, versioned ones from glibc, libstdc++ and
# libgcc, and (sanitized) the sanitizer runtime's own, plus the libc and
# operator new functions that a runtime the library links to intercepts.
runtimes='@(GLIBC|GLIBCXX|CXXABI|GCC)_[0-9.]+$'
sanitizers='^_*(asan|ubsan|tsan|lsan|msan|sanitizer|sancov|interceptor)_'
intercepted=
if [ "$mode" = sanitized ]; then
    for rt in $(ldd "$lib" | awk '$1 ~ /^lib(asan|tsan|ubsan|lsan)\.so|^libclang_rt\./ { print $3 }'); do
        intercepted="$intercepted
$(nm -D --defined-only "$rt" | awk '{ print $3 }')"
    done
fi
unresolved=$(nm -D --undefined-only "$lib" | while read -r kind name; do
    case $kind in w | v) continue ;; esac
    printf '%s\n' "$name" | grep -Eq "$runtimes" && continue
    if [ "$mode" = sanitized ]; then
        printf '%s\n' "$name" | grep -Eq "$sanitizers" && continue
        printf '%s\n' "$intercepted" | grep -Fxq "$name" && continue
    fi
    echo "$name"
done)
if [ -n "$unresolved" ]; then
    fail "undefined references the C and C++ runtimes do not provide:"
    printf '%s\n' "$unresolved" >&2
fi
ours=$(nm -DC --undefined-only "$lib" | grep -iE 'tarnwick|DrawQRCode|QRCode' || true)
[ -z "$ours" ] || fail "undefined references to our own code: $ours"

needed=$(objdump -p "$lib" | awk '$1 == "NEEDED" { print $2 }')
for soname in $needed; do
    case $soname in
    libc.so.* | libm.so.* | libstdc++.so.* | libgcc_s.so.* | ld-linux*.so.*) ;;
    libasan.so.* | libubsan.so.* | libtsan.so.* | liblsan.so.* | libclang_rt.*)
        [ "$mode" = sanitized ] || fail "needs a sanitizer runtime: $soname" ;;
    *) fail "needs a library beyond the C and C++ runtimes: $soname" ;;
    esac
done

[ $status -eq 0 ] && echo "check_exports: $lib exports DrawQRCode only and needs only the C/C++ runtimes ($mode)"
exit $status

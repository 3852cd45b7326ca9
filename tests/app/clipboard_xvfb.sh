#!/usr/bin/env bash
# The copy button on a real X display: another client (xclip) must see the
# metafile, SVG and PNG targets, and the metafile's bytes must be those the
# save button writes. Then a symbol too large for a PNG (version 40 at 1200
# dpi, 13,291 pixels a side): no PNG offered, the SVG still pasted.
# Usage: clipboard_xvfb.sh CLIPBOARD-OWNER
set -euo pipefail
owner=$1
work=$(mktemp -d)
pid=""
cleanup() { [ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT

export XDG_RUNTIME_DIR=$work/runtime HOME=$work
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
text="Clipboard 123"
start_owner() {  # TEXT [DPI VERSION]: the program holds the clipboard
  local text=$1
  shift
  rm -f "$work/owner.out"
  QT_QPA_PLATFORM=xcb "$owner" "$text" "$work/saved.emf" "$@" > "$work/owner.out" 2> "$work/owner.err" &
  pid=$!
  for _ in $(seq 1 100); do
    grep -q ready "$work/owner.out" 2>/dev/null && break
    kill -0 "$pid" 2>/dev/null || { cat "$work/owner.err"; echo "the program ended early"; exit 1; }
    sleep 0.1
  done
  grep -q ready "$work/owner.out" || { cat "$work/owner.err"; echo "the program did not copy"; exit 1; }
}
start_owner "$text"

targets=$(xclip -selection clipboard -t TARGETS -o)
echo "offered: $(echo "$targets" | tr '\n' ' ')"
for t in image/x-emf image/emf image/svg+xml image/png; do
  echo "$targets" | grep -qx "$t" || { echo "missing target $t"; exit 1; }
done
xclip -selection clipboard -t image/x-emf -o > "$work/pasted.emf"
cmp "$work/saved.emf" "$work/pasted.emf" || { echo "the pasted metafile differs from the saved one"; exit 1; }
xclip -selection clipboard -t image/png -o > "$work/pasted.png"
decoded=$(zbarimg --nodbus -q --raw "$work/pasted.png")
[ "$decoded" = "$text" ] || { echo "pasted PNG reads '$decoded'"; exit 1; }
echo "clipboard holds the saved metafile and a PNG that reads '$decoded'"

kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null || true
start_owner "large" 1200 40
targets=$(xclip -selection clipboard -t TARGETS -o)
echo "offered for version 40 at 1200 dpi: $(echo "$targets" | tr '\n' ' ')"
echo "$targets" | grep -qx image/png && { echo "a PNG is offered above 4096 pixels"; exit 1; }
for t in image/x-emf image/svg+xml; do
  echo "$targets" | grep -qx "$t" || { echo "missing target $t"; exit 1; }
done
xclip -selection clipboard -t image/svg+xml -o > "$work/pasted.svg"
grep -q '<svg' "$work/pasted.svg" || { echo "the pasted SVG is not one"; exit 1; }
xclip -selection clipboard -t image/x-emf -o > "$work/pasted.emf"
cmp "$work/saved.emf" "$work/pasted.emf" || { echo "the pasted large metafile differs from the saved one"; exit 1; }
echo "version 40 at 1200 dpi: metafile and SVG, no PNG"

#!/usr/bin/env bash
# Tasselgrid.exe prints under wine through a real spooler, and the paper is
# read back: a private cupsd (its own configuration, spool and logs, reached
# only through a socket in a folder of its own, so that a system cupsd and
# its queues are left alone), a cups-pdf queue whose PPD has unprintable
# margins of different widths on each side, made the default. The driver
# presses Print; the PDF that comes out is rasterised by pdftoppm, zbarimg
# must read the text, and the symbol must be as large and where the program
# promises: d div 4 printer pixels (d the printer's resolution) in from the
# corner of the printable area the PPD declares, modules of the preview's
# physical size (6 logical pixels of 1/96 inch). The program started on a
# display of 144 dpi must print the same paper, and so must Ctrl+P pressed
# instead of the button. Then a symbol too large for the printable area, a
# refused module size in the window, and a queue that refuses jobs: Print
# must say so, and no paper comes out.
#
# usage: check_printing.sh BUILD-DIR WINE WINESERVER
# Runs with the caller's WINEPREFIX, LANG and LOCPATH, on a virtual display
# of its own. Ends with "N passed, N failed"; says "SKIPPED: why" and passes
# nothing when the machine cannot print (cups-pdf runs only as root).
set -uo pipefail
build=$1 wine=$2 wineserver=$3
text="Tasselgrid under wine: printed through cupsd and cups-pdf"
raster_dpi=600
export PATH="$PATH:/usr/sbin:/sbin"
passed=0
failed=0
check() {  # check OK-STATUS WHAT
  if [ "$1" -eq 0 ]; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAIL: $2"; fi
}
finish() {
  echo "$passed passed, $failed failed"
  [ "$failed" -eq 0 ]
  exit
}
skip() {
  echo "SKIPPED: $*"
  finish
}
[ "$(id -u)" -eq 0 ] || skip "printing needs root here: the cups-pdf backend runs only as root"
for tool in cupsd lpadmin lpstat cupsreject pdftoppm pdfinfo zbarimg convert xvfb-run; do
  command -v "$tool" >/dev/null || skip "$tool is missing (scripts/install-deps installs it)"
done
[ -x /usr/lib/cups/backend/cups-pdf ] || skip "the cups-pdf backend is missing (printer-driver-cups-pdf)"
ppd_source=$(find /usr/share/ppd /usr/share/cups/model -name 'CUPS-PDF_noopt.ppd' 2>/dev/null | head -n 1)
[ -n "$ppd_source" ] || skip "the cups-pdf PPD is missing (printer-driver-cups-pdf)"

. "$(dirname "$0")/../support/private_cupsd.sh"
page_checks=$(cd "$(dirname "$0")/../support" && pwd)/page_checks.awk
private_cupsd_scratch tasselgrid

# wine's spooler reads CUPS through libcups, which takes the server from
# CUPS_SERVER.
if ! private_cupsd_start "$work"; then
  cat "$work/log/cupsd.out"
  check 1 "cupsd comes up"
  finish
fi
cups_pdf_settings "$cupspdf_conf" "$work"
size=$(sed -n 's/^\*DefaultPageSize: *\([^ ]*\).*/\1/p' "$ppd_source" | tr -d '\r' | head -n 1)
ppd_with_margins "$ppd_source" >"$work/margins.ppd"
queue=tasselgrid-margins
if ! timeout 20 lpadmin -p "$queue" -v "cups-pdf:/$tag" -E -P "$work/margins.ppd" >"$work/lpadmin.out" 2>&1 ||
   ! timeout 20 lpadmin -d "$queue" >>"$work/lpadmin.out" 2>&1; then
  cat "$work/lpadmin.out"
  check 1 "a cups-pdf queue added and made the default"
  private_cupsd_diagnose "$work"
  finish
fi
ppd=$work/etc/ppd/$queue.ppd
area=$(sed -n "s/^\*ImageableArea ${size}[/:][^\"]*\"\([^\"]*\)\".*/\1/p" "$ppd" | head -n 1)
paper=$(sed -n "s/^\*PaperDimension ${size}[/:][^\"]*\"\([^\"]*\)\".*/\1/p" "$ppd" | head -n 1)
[ -n "$area" ] && [ -n "$paper" ]
check $? "the queue's PPD declares the printable area of $size ($area of $paper)"

drive() {  # ok|refused|too-large: the driver on a virtual display of its own, its output in $work/driver.out
  "$wineserver" -k 2>/dev/null
  (cd "$build" && timeout 300 xvfb-run -a -s '-screen 0 1280x1024x24' \
     sh -c '"$1" tst_tasselgrid.exe --print "$2" "$3" en; rc=$?; "$4" -k; exit $rc' sh "$wine" "$text" "$1" \
     "$wineserver") 2>&1 | tr -d '\r' | grep -v '^wine: Read access denied' >"$work/driver.out"
  grep -v '^[0-9]* passed, [0-9]* failed$' "$work/driver.out"
  local line
  line=$(grep -E '^[0-9]+ passed, [0-9]+ failed$' "$work/driver.out" | tail -n 1)
  if [ -z "$line" ]; then
    check 1 "the print driver ($1) ran to its end"
  else
    passed=$((passed + ${line%% passed*}))
    line=${line#*passed, }
    failed=$((failed + ${line%% failed*}))
  fi
}
field() {  # NAME LINE: the value of NAME=value in LINE
  sed -n "s/.* $1=\([^ ]*\).*/\1/p" <<<" $2"
}
pdfs() { find "$work/pdf" -name '*.pdf' | wc -l; }
one_pdf() { [ "$(pdfs)" -eq 1 ]; }

echo "== printing on $queue"
paper() {  # MODE: the driver prints in MODE; the paper read back and measured
  rm -f "$work"/pdf/*.pdf
  drive "$1"
  job=$(grep '^PRINT ' "$work/driver.out")
  check $? "the driver said what the program prints on"
  [ "$(field printer "$job")" = "$queue" ]
  check $? "the program's default printer is $queue, not $(field printer "$job")"
  if wait_until 60 one_pdf; then
    pdf=$(find "$work/pdf" -name '*.pdf')
    pdfinfo "$pdf" >"$work/pdfinfo" 2>&1
    [ "$(awk '/^Pages:/ { print $2 }' "$work/pdfinfo")" = 1 ]
    check $? "one page printed"
    pdftoppm -r "$raster_dpi" -aa no -aaVector no -gray -png -singlefile "$pdf" "$work/page" 2>&1
    check $? "pdftoppm rasterises the PDF"
    cp "$pdf" "$build/winapp-test/printed-$1.pdf" 2>/dev/null
    cp "$work/page.png" "$build/winapp-test/printed-page-$1.png" 2>/dev/null
    decoded=$(zbarimg -q --raw "$work/page.png" 2>/dev/null)
    [ "$decoded" = "$text" ]
    check $? "zbarimg reads \"$text\" from the paper, not \"$decoded\""
    # The symbol is the only ink on the page: its bounding box, WxH+X+Y.
    box=$(convert "$work/page.png" -threshold 50% -negate -format '%@' info: 2>/dev/null)
    page_pt=$(sed -n 's/^Page size: *\([0-9.]*\) x \([0-9.]*\) pts.*/\1 \2/p' "$work/pdfinfo")
    awk -v R="$raster_dpi" -v d="$(field dpi "$job")" -v dy="$(field dpi_y "$job")" -v n="$(field modules "$job")" \
      -v preview="$(field preview_module "$job")" -v screen="$(field screen_dpi "$job")" \
      -v ox="$(field offset_x "$job")" -v oy="$(field offset_y "$job")" -v pw="$(field page_w "$job")" \
      -v ph="$(field page_h "$job")" -v area="$area" -v paper="$paper" -v box="$box" -v page="$page_pt" "$(cat "$page_checks")"'
      BEGIN {
        split(area, a, " "); split(paper, p, " "); split(box, b, /[x+]/); split(page, g, " ")
        if (d <= 0 || d != dy || n <= 0 || b[1] <= 0) { print "  no resolution, symbol or ink to measure"; exit 1 }
        scale = R / d                      # raster pixels per printer pixel
        tol = 2 * (scale < 1 ? 1 : scale)  # two printer pixels
        m = half_even(d * preview / screen)
        printf "  printer: %d dpi, paper %s pt, printable area %s pt; module %d screen pixels at %d dpi -> %d printer pixels\n",
               d, paper, area, preview, screen, m
        # What wine reports of the page agrees with the PPD and the paper.
        check("page width (pt), PDF vs PPD", g[1], p[1], 1)
        check("page height (pt), PDF vs PPD", g[2], p[2], 1)
        check("page width (printer px)", pw, p[1] / 72 * d, 2)
        check("printable left offset (printer px)", ox, a[1] / 72 * d, 1)
        check("printable top offset (printer px)", oy, (p[2] - a[4]) / 72 * d, 1)
        # The size: n modules of m printer pixels, the preview module 1/16 inch.
        check("symbol width (raster px)", b[1], n * m * scale, tol)
        check("symbol height (raster px)", b[2], n * m * scale, tol)
        check("symbol width (in) vs n/16", b[1] / R, n / 16, n * abs(m - d / 16) / d + tol / R)
        # The corner: d div 4 printer pixels in from the PPD printable area.
        check("left edge (raster px)", b[3], a[1] / 72 * R + int(d / 4) * scale, tol)
        check("top edge (raster px)", b[4], (p[2] - a[4]) / 72 * R + int(d / 4) * scale, tol)
        check("left from printable (mm)", (b[3] / R - a[1] / 72) * 25.4, int(d / 4) / d * 25.4, tol / R * 25.4)
        check("top from printable (mm)", (b[4] / R - (p[2] - a[4]) / 72) * 25.4, int(d / 4) / d * 25.4, tol / R * 25.4)
        exit bad
      }'
    check $? "the symbol on the paper is as large and where the program puts it"
  else
    check 1 "cups-pdf wrote one PDF (found $(pdfs))"
    private_cupsd_diagnose "$work"
  fi
}
paper ok

echo "== printing on $queue from a display of 144 dpi: the same paper"
paper ok-144

echo "== printing on $queue by Ctrl+P: the same paper"
paper ctrl-p

echo "== a symbol too large for the printable area"
rm -f "$work"/pdf/*.pdf
drive too-large
message=$(grep '^PRINT message=' "$work/driver.out")
printable=$(awk '{ printf "%.2f × %.2f", ($3 - $1) / 72, ($4 - $2) / 72 }' <<<"$area")
grep -qF "$printable" <<<"$message"
check $? "the message gives the printable area the PPD declares, $printable in"
sleep 1
[ "$(pdfs)" -eq 0 ]
check $? "a symbol too large for the page made no PDF"

echo "== a refused module size"
rm -f "$work"/pdf/*.pdf
drive refused-size
sleep 1
[ "$(pdfs)" -eq 0 ]
check $? "Print with a refused module size made no PDF"

echo "== the queue refuses jobs"
rm -f "$work"/pdf/*.pdf
timeout 20 cupsreject "$queue"
check $? "cupsreject $queue"
drive refused
sleep 1
[ "$(pdfs)" -eq 0 ]
check $? "a refused job made no PDF"
[ "$failed" -eq 0 ] || private_cupsd_diagnose "$work"
finish

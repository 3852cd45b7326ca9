#!/usr/bin/env bash
# Prints through a real spooler and reads the paper back.
#
# Starts a private cupsd (its own config, spool, state and log directories,
# listening only on a socket in a temporary directory, so that a system cupsd
# is left alone), adds cups-pdf queues, lets tst_print_cups press the print
# button offscreen, rasterises the PDF that comes out with pdftoppm and checks
# it: zbarimg must read the text back, and the symbol must have the module
# size and place the program promises, measured against the queue's PPD (its
# default resolution and the printable area of its default page size).
#
# Then the failures: a symbol that does not fit the printable area, a queue
# that rejects jobs, and a spooler gone while the window is open: each must
# give an error box and no job.
#
# Two queues: the cups-pdf driver as installed, made to default to 600 dpi;
# and the same driver at 300 dpi with unprintable margins of different widths
# on each side, as real printers have. Before either is the default, the print
# button must be off.
#
# Usage: print_cups_pdf.sh path/to/tst_print_cups
# Needs root: cups-pdf runs only as root. Exits 77 (skipped) without root or
# without the tools. cups-pdf takes its output directory only from a file in
# /etc/cups, so one such file, named after this run, exists while it runs.
set -euo pipefail

program=$(realpath "${1:?usage: $0 path/to/tst_print_cups}")
text="Tarnwick print test: through cupsd and cups-pdf, 600 dpi & 300 dpi"
raster_dpi=600
export PATH="$PATH:/usr/sbin:/sbin"

skip() {
  echo "SKIPPED: $*"
  exit 77
}
[ "$(id -u)" -eq 0 ] || skip "needs root (the cups-pdf backend runs only as root)"
for tool in cupsd lpadmin lpinfo lpstat cupsaccept cupsreject pdftoppm pdfinfo zbarimg timeout; do
  command -v "$tool" >/dev/null || skip "$tool is missing (scripts/install-deps installs it)"
done
serverbin=/usr/lib/cups
[ -x "$serverbin/backend/cups-pdf" ] || skip "the cups-pdf backend is missing (printer-driver-cups-pdf)"

. "$(dirname "$0")/../support/private_cupsd.sh"
page_checks=$(cd "$(dirname "$0")/../support" && pwd)/page_checks.awk
private_cupsd_scratch tarnwick
trap 'exit 130' INT TERM

fail() {
  echo "FAIL: $*"
  private_cupsd_diagnose "$work"
  exit 1
}

# The private cupsd.
mkdir -p "$work"/{home,runtime}
chmod 700 "$work/runtime"
export HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=offscreen TARNWICK_CODEPAGE=65001
private_cupsd_start "$work" || fail "cupsd did not come up"
echo "cupsd $private_cupsd_pid on $CUPS_SERVER"
cups_pdf_settings "$cupspdf_conf" "$work" || fail "cannot write $cupspdf_conf"

run_program() {  # FUNCTION [VAR=VALUE...]: one test function, its output in $work/program.out
  local function=$1
  shift
  if ! env "$@" timeout 45 "$program" "$function" >"$work/program.out" 2>&1; then
    cat "$work/program.out"
    fail "tst_print_cups $function"
  fi
  grep -E '^(PRINT|MEASURED) ' "$work/program.out" || true
}
field() {  # NAME LINE: the value of NAME=value in LINE
  sed -n "s/.* $1=\([^ ]*\).*/\1/p" <<<" $2"
}

echo "== no printer at all"
run_program withoutDefaultPrinterTheButtonIsOff TARNWICK_EXPECT_NO_PRINTER=1

models=$(timeout 30 lpinfo -m 2>"$work/lpinfo.err") || echo "lpinfo -m: exit $?"
model=$(awk '$1 ~ /CUPS-PDF_noopt\.ppd$/ { print $1; exit }' <<<"$models")
[ -n "$model" ] || model=$(awk '$1 ~ /CUPS-PDF.*\.ppd$/ { print $1; exit }' <<<"$models")
if [ -z "$model" ]; then
  echo "lpinfo -m listed $(grep -c . <<<"$models") models; its errors:"
  cat "$work/lpinfo.err"
  ls -l /usr/share/ppd/cups-pdf 2>&1
  grep -F 'cups-driverd' "$work/log/error_log" | tail -n 20
  fail "lpinfo -m lists no cups-pdf PPD"
fi
echo "driver: $model"
timeout 20 lpadmin -p tarnwick-pdf -v "cups-pdf:/$tag" -E -m "$model" -o Resolution=600dpi 2>"$work/lpadmin.err" ||
  { cat "$work/lpadmin.err"; fail "lpadmin could not add the queue"; }

echo "== a queue, but no default printer"
timeout 10 lpstat -d 2>&1 | grep -q "no system default" || fail "cupsd made a default printer by itself"
run_program withoutDefaultPrinterTheButtonIsOff TARNWICK_EXPECT_NO_PRINTER=1

# The second queue: the same PPD with margins where nothing prints, 9 points
# left, 36 top, 18 right and 27 bottom on its default page size.
ppd_a="$work/etc/ppd/tarnwick-pdf.ppd"
[ -f "$ppd_a" ] || fail "cupsd keeps no PPD for the queue at $ppd_a"
size_a=$(sed -n 's/^\*DefaultPageSize: *\([^ ]*\).*/\1/p' "$ppd_a" | tr -d '\r')
ppd_with_margins "$ppd_a" >"$work/margins.ppd"
grep -q "^\*ImageableArea ${size_a}[/:].*\"9 27 " "$work/margins.ppd" || fail "could not give $size_a margins in the PPD"
timeout 20 lpadmin -p tarnwick-margins -v "cups-pdf:/$tag" -E -P "$work/margins.ppd" -o Resolution=300dpi \
  2>"$work/lpadmin.err" || { cat "$work/lpadmin.err"; fail "lpadmin could not add the queue with margins"; }

completed_jobs() { timeout 10 lpstat -W completed -o "$1" 2>/dev/null | grep -c "^$1-" || true; }
no_pending_jobs() { [ -z "$(timeout 10 lpstat -W not-completed -o "$1" 2>/dev/null)" ]; }
one_pdf() { [ "$(find "$work/pdf" -name '*.pdf' | wc -l)" -eq 1 ]; }

print_on() {  # QUEUE
  local queue=$1 ppd="$work/etc/ppd/$1.ppd"
  echo "== printing on $queue"
  timeout 20 lpadmin -d "$queue" || fail "lpadmin -d $queue"
  rm -f "$work"/pdf/*.pdf
  local before
  before=$(completed_jobs "$queue")
  run_program printButtonPrintsOnTheDefaultPrinter TARNWICK_PRINT_TEXT="$text"
  local job page
  job=$(grep '^PRINT printer=' "$work/program.out") || fail "the program said nothing of the job"
  page=$(grep '^PRINT page_size=' "$work/program.out") || fail "the program said nothing of the page"
  [ "$(field printer "$job")" = "$queue" ] || fail "printed on $(field printer "$job"), not on $queue"

  job_done() { no_pending_jobs "$queue" && [ "$(completed_jobs "$queue")" -gt "$before" ]; }
  wait_until 40 job_done || fail "the job on $queue did not finish"
  [ "$(completed_jobs "$queue")" -eq $((before + 1)) ] || fail "pressing print once made more than one job"
  wait_until 10 one_pdf || fail "cups-pdf wrote no PDF (or more than one) for $queue"
  local pdf
  pdf=$(find "$work/pdf" -name '*.pdf')
  local pages
  pages=$(timeout 20 pdfinfo "$pdf" | awk '/^Pages:/ { print $2 }')
  [ "$pages" = 1 ] || fail "the PDF has $pages pages, not one"

  timeout 45 pdftoppm -r "$raster_dpi" -aa no -aaVector no -gray -png -singlefile "$pdf" "$work/page" ||
    fail "pdftoppm could not rasterise $pdf"
  local decoded
  decoded=$(timeout 45 zbarimg --nodbus --raw -q "$work/page.png") || fail "zbarimg found no symbol on the page"
  [ "$decoded" = "$text" ] || fail "zbarimg read '$decoded', not '$text'"
  run_program measurePrintedPage TARNWICK_PRINTED_PAGE="$work/page.png"
  local measured
  measured=$(grep '^MEASURED ' "$work/program.out")

  # What the driver says: its default resolution and, for its default page
  # size, the printable area (llx lly urx ury, points from the bottom left).
  local ppd_dpi page_size area paper
  ppd_dpi=$(sed -n 's/^\*DefaultResolution: *\([0-9]*\).*/\1/p' "$ppd" | head -n 1)
  page_size=$(sed -n 's/^\*DefaultPageSize: *\([^ ]*\).*/\1/p' "$ppd" | tr -d '\r' | head -n 1)
  area=$(sed -n "s/^\*ImageableArea ${page_size}[/:][^\"]*\"\([^\"]*\)\".*/\1/p" "$ppd" | head -n 1)
  paper=$(sed -n "s/^\*PaperDimension ${page_size}[/:][^\"]*\"\([^\"]*\)\".*/\1/p" "$ppd" | head -n 1)
  if [ -z "$ppd_dpi" ] || [ -z "$area" ] || [ -z "$paper" ]; then
    fail "cannot read the resolution and the page from $ppd"
  fi

  local dpi module modules
  dpi=$(field dpi "$job")
  module=$(field module "$job")
  modules=$(field modules "$job")
  [ "$dpi" = "$ppd_dpi" ] || fail "printed at $dpi dpi; the driver's default is $ppd_dpi dpi"

  local box finder
  box=$(field box "$measured")
  finder=$(field finder "$measured")
  awk -v R="$raster_dpi" -v d="$dpi" -v m="$module" -v n="$modules" -v preview="$(field preview_module "$job")" \
    -v screen="$(field screen_dpi "$job")" -v area="$area" -v paper="$paper" -v box="$box" -v finder="$finder" \
    -v size="$page_size" -v margins="$(field unprintable_margins_pt "$page")" "$(cat "$page_checks")"'
    BEGIN {
      split(area, a, " "); split(paper, p, " "); split(box, b, /[,x]/); split(finder, f, "x")
      scale = R / d                      # raster pixels per printer pixel
      tol = scale < 1 ? 1 : scale        # one printer pixel, at least one raster pixel
      want_m = half_even(d * preview / screen)
      printf "  driver: %d dpi, page %s %s pt, printable area %s pt (Qt: margins %s pt)\n", d, size, paper, area,
             margins
      printf "  module: %d screen pixels at %d dpi -> %d printer pixels (%.4f in; 1/16 in = %.4f in)\n",
             preview, screen, m, m / d, 1 / 16
      if (m != want_m) { printf "  module size %d, expected %d\n", m, want_m; bad = 1 }
      # The finder pattern is seven modules wide; the whole symbol n.
      check("finder width (raster px)", f[1], 7 * m * scale, tol)
      check("finder height (raster px)", f[2], 7 * m * scale, tol)
      check("symbol width (raster px)", b[3], n * m * scale, tol)
      check("symbol height (raster px)", b[4], n * m * scale, tol)
      # n/16 inch, off by no more than the module size rounding.
      check("symbol width (in) vs n/16", b[3] / R, n / 16, n * abs(m - d / 16) / d + tol / R)
      # The top-left module a quarter inch (d div 4 printer pixels) in from
      # the printable area: left from llx, top from the paper height less ury.
      offset = int(d / 4) * scale
      check("left edge (raster px)", b[1], a[1] / 72 * R + offset, tol)
      check("top edge (raster px)", b[2], (p[2] - a[4]) / 72 * R + offset, tol)
      check("left from printable (in)", b[1] / R - a[1] / 72, 0.25, tol / R + 0.25 - int(d / 4) / d)
      check("top from printable (in)", b[2] / R - (p[2] - a[4]) / 72, 0.25, tol / R + 0.25 - int(d / 4) / d)
      exit bad
    }' || fail "the symbol on $queue is not where or as large as it should be"
  echo "  decoded: $decoded"
}

print_on tarnwick-pdf
print_on tarnwick-margins

refused() {  # FAILURE QUEUE: the button reports the failure, and no job and no PDF come of it
  local failure=$1 queue=$2 before
  echo "== refused: $failure on $queue"
  rm -f "$work"/pdf/*.pdf
  before=$(timeout 10 lpstat -W all -o "$queue" 2>/dev/null | grep -c "^$queue-" || true)
  run_program printFailuresAreReported TARNWICK_PRINT_FAILURE="$failure"
  [ "$(grep -c '^PRINT refused=' "$work/program.out")" -eq 2 ] || fail "not reported in both languages"
  sleep 1
  [ "$(timeout 10 lpstat -W all -o "$queue" 2>/dev/null | grep -c "^$queue-" || true)" -eq "$before" ] ||
    fail "a refused print made a job"
  [ -z "$(find "$work/pdf" -name '*.pdf')" ] || fail "a refused print made a PDF"
}
refused too-large tarnwick-margins
timeout 20 cupsreject tarnwick-margins || fail "cupsreject"
refused rejected tarnwick-margins
timeout 20 cupsaccept tarnwick-margins || fail "cupsaccept"
refused gone tarnwick-margins
echo "PASS: printed through cupsd and cups-pdf in ${SECONDS}s"

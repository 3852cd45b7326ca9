#!/usr/bin/env bash
# The Qt program's batch against the tool's for the same 10,000 rows and
# options (PNG, the defaults), the median of 3 runs each; then the longest gap
# between two events of a 10 ms timer of the window while a 20,000-row batch
# runs (3 runs). Not a test: prints numbers.
#
#   bench/tool/batch_window.sh TARNWICK TASSELGRID_BATCH_BENCH [RUNS]
set -euo pipefail
tool=$(realpath "$1")
window=$(realpath "$2")
runs=${3:-3}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d /tmp/tasselgrid-batch-bench-XXXXXX)
trap 'rm -rf "$work"' EXIT
cd "$work"
export TARNWICK_CODEPAGE=65001 QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

python3 "$here/urls.py" 10000 > urls.txt
python3 "$here/urls.py" 20000 > urls20000.txt
median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

tool_rates=() window_rates=()
for run in $(seq "$runs"); do
  rm -rf out && mkdir out
  start=$(date +%s.%N)
  "$tool" --batch urls.txt -o 'out/{n:05}.png' 2>/dev/null
  end=$(date +%s.%N)
  tool_rates+=("$(echo "10000 / ($end - $start)" | bc -l)")
  rm -rf out && mkdir out
  window_rates+=("$("$window" rate urls.txt "$work/out" 2>/dev/null | awk '{ print $6 }')")
done
tool_median=$(printf '%s\n' "${tool_rates[@]}" | median)
window_median=$(printf '%s\n' "${window_rates[@]}" | median)
echo "10,000 rows to PNG, median of $runs ($(nproc) cores; load $(cut -d' ' -f1-3 /proc/loadavg)):"
printf '  tool      %8.0f rows/s  (runs: %s)\n' "$tool_median" "$(printf '%.0f ' "${tool_rates[@]}")"
printf '  window    %8.0f rows/s  (runs: %s)\n' "$window_median" "$(printf '%.0f ' "${window_rates[@]}")"
printf '  window / tool  %.2f\n' "$(echo "$window_median / $tool_median" | bc -l)"

echo "20,000 rows to PNG, the window's 10 ms timer:"
for run in $(seq "$runs"); do
  rm -rf out && mkdir out
  printf '  %s\n' "$("$window" gaps urls20000.txt "$work/out" 2>/dev/null)"
done

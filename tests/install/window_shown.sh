#!/bin/sh
# window_shown.sh OUT COMMAND...
# Run inside a virtual display (xvfb-run): starts COMMAND, waits up to 20 s
# for a viewable top-level window of class Tasselgrid, writes that window's
# xwininfo to OUT, then ends COMMAND. Fails when no such window appeared.
out=$1
shift
"$@" &
pid=$!
status=1
i=0
while [ $i -lt 100 ]; do
    id=$(xwininfo -root -children | awk '/\("Tasselgrid" "Tasselgrid"\)/ { print $1; exit }')
    if [ -n "$id" ] && xwininfo -id "$id" >"$out" 2>/dev/null && grep -q "Map State: IsViewable" "$out"; then
        status=0
        break
    fi
    kill -0 $pid 2>/dev/null || break
    sleep 0.2
    i=$((i + 1))
done
# Give the first start a moment to record itself before ending the program.
[ $status -eq 0 ] && sleep 1
kill $pid 2>/dev/null
wait $pid 2>/dev/null
exit $status

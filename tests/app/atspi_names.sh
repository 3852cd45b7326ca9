#!/bin/sh
# atspi_names.sh PROGRAM [PREVIEW_NAME [CONTENT_BUTTON]]
# Runs atspi_names.py on a virtual display of its own and a private session
# bus (which starts the accessibility bus on demand). Xvfb picks a free
# display number itself (-displayfd): "xvfb-run -a" can pick one that another
# run on the machine takes at the same moment. -noreset: the accessibility
# bus's launcher opens and closes a connection of its own, and the server
# would reset then, refusing the program's connection for a moment.
set -u
dir=$(mktemp -d) || exit 1
Xvfb -displayfd 3 -noreset -screen 0 1280x800x24 -nolisten tcp 3>"$dir/display" 2>"$dir/xvfb.log" &
xvfb=$!
i=0
while [ ! -s "$dir/display" ] && [ $i -lt 100 ] && kill -0 $xvfb 2>/dev/null; do
    sleep 0.1
    i=$((i + 1))
done
if [ ! -s "$dir/display" ]; then
    echo "Xvfb did not start:" >&2
    cat "$dir/xvfb.log" >&2
    kill $xvfb 2>/dev/null
    rm -rf "$dir"
    exit 1
fi
DISPLAY=:$(cat "$dir/display")
export DISPLAY
unset XAUTHORITY
dbus-run-session -- /usr/bin/python3 -u "$(dirname "$0")/atspi_names.py" "$@"
status=$?
kill $xvfb 2>/dev/null
wait $xvfb 2>/dev/null
rm -rf "$dir"
exit $status

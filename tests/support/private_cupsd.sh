# A private cupsd for the printing tests, sourced by them: its own
# configuration, spool, state and logs below a work folder, listening only on
# a socket in a folder that is root's alone (hence no authentication), so that
# a system cupsd and its queues are left alone; and the cups-pdf settings and
# PPD the tests print with; waiting for a condition, and what to print when
# a printing test fails.

# private_cupsd_start WORK: starts cupsd for WORK and exports CUPS_SERVER, so
# that lpadmin, lpstat, libcups and wine's spooler all reach it; fails when it
# is not up within 15 seconds (its output is in WORK/log/cupsd.out).
private_cupsd_pid=""
private_cupsd_start() {
  local work=$1
  mkdir -p "$work"/{etc,spool/tmp,cache,run,socket,log}
  chmod 700 "$work/socket"
  cat >"$work/etc/cups-files.conf" <<EOF
ServerRoot $work/etc
RequestRoot $work/spool
TempDir $work/spool/tmp
CacheDir $work/cache
StateDir $work/run
ServerBin /usr/lib/cups
ErrorLog $work/log/error_log
AccessLog $work/log/access_log
PageLog $work/log/page_log
Printcap $work/run/printcap
EOF
  # A failed job is aborted at once, not held for a retry.
  cat >"$work/etc/cupsd.conf" <<EOF
LogLevel debug
MaxLogSize 0
Listen $work/socket/cups.sock
Browsing No
WebInterface No
ErrorPolicy abort-job
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
EOF
  export CUPS_SERVER="$work/socket/cups.sock"
  # Only this server and its default decide where jobs go.
  unset PRINTER LPDEST
  cupsd -f -c "$work/etc/cupsd.conf" -s "$work/etc/cups-files.conf" >"$work/log/cupsd.out" 2>&1 &
  private_cupsd_pid=$!
  wait_until 15 private_cupsd_running
}
private_cupsd_running() { timeout 5 lpstat -r 2>/dev/null | grep -q "scheduler is running"; }

# wait_until SECONDS COMMAND...: polls COMMAND until it succeeds; false on timeout.
wait_until() {
  local end=$((SECONDS + $1))
  shift
  until "$@"; do
    [ "$SECONDS" -lt "$end" ] || return 1
    sleep 0.2
  done
}

# private_cupsd_diagnose WORK: what the spooler and cups-pdf said, for a
# failure's report.
private_cupsd_diagnose() {
  local work=$1
  echo "---- lpstat -t"
  timeout 10 lpstat -t 2>&1 || true
  echo "---- lpstat -W all -o"
  timeout 10 lpstat -W all -o 2>&1 || true
  echo "---- cupsd error_log: errors, warnings and the jobs (tail)"
  grep -E '^[EW] |\[Job ' "$work/log/error_log" 2>/dev/null | tail -n 80 || true
  echo "---- cups-pdf log (tail)"
  tail -n 30 "$work"/cups-pdf-log/* 2>/dev/null || true
  echo "---- cupsd output"
  cat "$work/log/cupsd.out" 2>/dev/null || true
}

# private_cupsd_scratch NAME: sets work, a fresh folder below /tmp that the
# filters (which run as lp) can read; tag, NAME-test-PID, the name of the
# cups-pdf device; and cupspdf_conf, that device's settings file in
# /etc/cups. All of them go, with the cupsd, when the shell exits.
private_cupsd_scratch() {
  work=$(mktemp -d "/tmp/$1-print.XXXXXX")
  chmod 755 "$work"
  tag="$1-test-$$"
  cupspdf_conf=/etc/cups/cups-pdf-$tag.conf
  trap private_cupsd_cleanup EXIT
}
private_cupsd_cleanup() {
  private_cupsd_stop
  rm -f "$cupspdf_conf"
  rm -rf "$work"
}

# private_cupsd_stop: stops the cupsd started above, if any.
private_cupsd_stop() {
  [ -n "$private_cupsd_pid" ] || return 0
  kill "$private_cupsd_pid" 2>/dev/null || true
  for _ in $(seq 50); do
    kill -0 "$private_cupsd_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -9 "$private_cupsd_pid" 2>/dev/null || true
  wait "$private_cupsd_pid" 2>/dev/null || true
  private_cupsd_pid=""
}

# cups_pdf_settings CONF WORK: cups-pdf takes its settings for the device
# cups-pdf:/NAME only from /etc/cups/cups-pdf-NAME.conf (CONF); everything it
# writes goes below WORK, the PDFs into WORK/pdf.
cups_pdf_settings() {
  mkdir -p "$2"/{pdf,cups-pdf-spool,cups-pdf-log}
  cat >"$1" <<EOF
Out $2/pdf
AnonDirName $2/pdf
Spool $2/cups-pdf-spool
GSTmp $2/cups-pdf-spool
Log $2/cups-pdf-log
LogType 3
Grp lp
EOF
}

# ppd_with_margins PPD: the PPD on standard output with margins where nothing
# prints on its default page size, 9 points left, 36 top, 18 right and 27
# bottom, unequal as real printers' are.
ppd_with_margins() {
  local size
  size=$(sed -n 's/^\*DefaultPageSize: *\([^ ]*\).*/\1/p' "$1" | tr -d '\r' | head -n 1)
  awk -v size="$size" '
    $0 ~ "^\\*PaperDimension " size "[/:]" { split($0, q, "\""); split(q[2], d, " "); w = d[1]; h = d[2] }
    { lines[NR] = $0 }
    END {
      for (i = 1; i <= NR; ++i) {
        if (lines[i] ~ "^\\*ImageableArea " size "[/:]") {
          split(lines[i], q, "\"")
          lines[i] = q[1] "\"" 9 " " 27 " " (w - 18) " " (h - 36) "\"" q[3]
        }
        print lines[i]
      }
    }' "$1"
}

#!/usr/bin/env bash
# Runs one window program on a real display for a screenshot test: under
# Xvfb, in Wine's virtual desktop, in a Wine prefix of its own under
# WORK_DIR. The program is given one argument, the Windows path of its
# report file, and writes a line starting with each STATE word when that
# state is on screen. For each STATE in turn the runner waits for that line,
# then takes the screen with xwd (WORK_DIR/NAME_STATE.xwd, kept as
# NAME_STATE.png too) and appends "taken STATE" to the report file, so that
# a program may wait for its screen to be taken before it moves on instead
# of guessing a time. At the end CHECK (a Python script) is run with the
# report file and the dumps, in the order of the states; its exit status is
# the test's. The prefix (a copy of scripts/wine-run's template) is removed
# when the test passes and kept, beside the screens, when it fails.
#
#   screenshot_run.sh SOURCE_DIR PROGRAM WORK_DIR NAME CHECK STATE...
#
# Exits 77 (skipped) when Xvfb, xwd or python3 is missing.
set -euo pipefail
if [ $# -lt 6 ]; then
  echo "usage: $0 SOURCE_DIR PROGRAM WORK_DIR NAME CHECK STATE..." >&2
  exit 2
fi
if ! command -v xvfb-run >/dev/null || ! command -v xwd >/dev/null || ! command -v python3 >/dev/null; then
  echo "Xvfb, xwd or python3 missing: skipped"
  exit 77
fi
mkdir -p "$3"
export QX_WINE_GRAPHICS=x11
exec xvfb-run -a -s "-screen 0 800x600x24" bash -c '
  set -u
  top=$1 exe=$2 work=$3 name=$4 check=$5
  shift 5
  prefix=$work/wineprefix-shot
  out=$work/${name}_report.txt
  rm -f "$out" "$work/${name}"_*.xwd "$work/${name}"_*.png
  "$top/scripts/wine-run" --prefix "$prefix" explorer "/desktop=${name}shot,640x480" \
    "$exe" "Z:${out//\//\\}" </dev/null >/dev/null 2>&1 &
  pid=$!
  dumps=()
  status=0
  for state in "$@"; do
    for i in $(seq 1 240); do grep -q "^$state\b" "$out" 2>/dev/null && break; sleep 0.5; done
    if ! grep -q "^$state\b" "$out" 2>/dev/null; then
      echo "the $name program did not report \"$state\""
      # What it did report, and whether it still ran: where the time went.
      if [ -s "$out" ]; then sed "s/^/  reported: /" "$out"; else echo "  it reported nothing"; fi
      if kill -0 "$pid" 2>/dev/null; then echo "  it still ran"; else echo "  it had ended"; fi
      [ -f "$prefix/.qx-ready" ] || echo "  its Wine prefix was not made"
      status=1
      break
    fi
    sleep 1
    dump=$work/${name}_$state.xwd
    xwd -root -silent > "$dump"
    echo "taken $state" >> "$out"
    python3 "$top/tests/support/screen_dump.py" png "$dump" "${dump%.xwd}.png"
    dumps+=("$dump")
  done
  if [ $status = 0 ]; then
    python3 "$check" "$out" "${dumps[@]}" || status=1
    echo "screens kept in $work"
  fi
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  if [ $status = 0 ]; then
    "$top/scripts/wine-run" --prefix "$prefix" --remove
  else
    "$top/scripts/wine-run" --prefix "$prefix" --stop
    echo "Wine prefix kept in $prefix"
  fi
  exit $status
' screenshot_run "$@"

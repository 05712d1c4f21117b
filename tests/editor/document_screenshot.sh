#!/usr/bin/env bash
# The document window on a real display: shown under Xvfb in Wine's virtual
# desktop, first with two documents in its bar (the bar's grey at the right
# of the two tabs), then with the start page once both are closed (no bar).
# The screens are kept as document_two.png and document_start.png.
#
#   document_screenshot.sh SOURCE_DIR PROGRAM WORK_DIR
set -euo pipefail
top=$1
exe=$2
work=$3
if ! command -v xvfb-run >/dev/null || ! command -v xwd >/dev/null || ! command -v python3 >/dev/null; then
  echo "Xvfb, xwd or python3 missing: skipped"
  exit 77
fi
mkdir -p "$work"
export QX_WINE_GRAPHICS=x11
export QX_SHOT_TOP=$top QX_SHOT_EXE=$exe QX_SHOT_WORK=$work
exec xvfb-run -a -s "-screen 0 800x600x24" bash -c '
  set -u
  prefix=$QX_SHOT_WORK/wineprefix-shot
  out=$QX_SHOT_WORK/document_states.txt
  rm -f "$out" "$QX_SHOT_WORK"/document_*.xwd
  win_out="Z:${out//\//\\}"
  "$QX_SHOT_TOP/scripts/wine-run" --prefix "$prefix" explorer /desktop=docshot,640x480 \
    "$QX_SHOT_EXE" "$win_out" </dev/null >/dev/null 2>&1 &
  pid=$!
  pixel() { python3 "$QX_SHOT_TOP/tests/window/xwd_pixel.py" "$1" "$2" "$3"; }
  shot() {  # STATE: waits for the state line, then dumps the screen
    for i in $(seq 1 240); do grep -q "^$1 " "$out" 2>/dev/null && break; sleep 0.5; done
    grep -q "^$1 " "$out" 2>/dev/null || return 1
    sleep 1
    xwd -root -silent > "$QX_SHOT_WORK/document_$1.xwd"
    python3 "$QX_SHOT_TOP/tests/editor/xwd_to_png.py" "$QX_SHOT_WORK/document_$1.xwd" "$QX_SHOT_WORK/document_$1.png"
  }
  status=0
  if shot two && shot start; then
    read -r _ left top right bottom < <(grep "^two " "$out" | tr -d "\r")
    # Two tabs of 120 pixels: the bar itself 20 pixels to the right of them.
    x=$((left + 260)); y=$((top + 11))
    p=$(pixel "$QX_SHOT_WORK/document_two.xwd" "$x" "$y")
    [ "$p" = "#D8D8D8" ] || { echo "two documents: no bar at $x,$y ($p)"; status=1; }
    p=$(pixel "$QX_SHOT_WORK/document_start.xwd" "$x" "$y")
    [ "$p" != "#D8D8D8" ] || { echo "start page: the bar is still there at $x,$y"; status=1; }
    echo "screens kept: $QX_SHOT_WORK/document_two.png, $QX_SHOT_WORK/document_start.png"
  else
    echo "the document program did not report its states"
    status=1
  fi
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  "$QX_SHOT_TOP/scripts/wine-run" --prefix "$prefix" --stop
  exit $status
'

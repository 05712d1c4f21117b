#!/usr/bin/env bash
# The own frame on a real display: a 400 x 300 window with the framework's
# frame, shown under Xvfb in Wine's virtual desktop, has a 23-pixel caption
# band of #99B4D1 (the screen taken with xwd, its pixels read from the XWD
# file).
#
#   frame_screenshot.sh SOURCE_DIR PROGRAM WORK_DIR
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
  out=$QX_SHOT_WORK/frame_caption.txt
  shot=$QX_SHOT_WORK/frame_screen.xwd
  rm -f "$out" "$shot"
  win_out="Z:${out//\//\\}"
  "$QX_SHOT_TOP/scripts/wine-run" --prefix "$prefix" explorer /desktop=frameshot,640x480 \
    "$QX_SHOT_EXE" "$win_out" </dev/null >/dev/null 2>&1 &
  pid=$!
  for i in $(seq 1 120); do [ -s "$out" ] && break; sleep 0.5; done
  status=1
  if [ -s "$out" ]; then
    sleep 2
    xwd -root -silent > "$shot"
    read -r left top right bottom < <(tr -d "\r" < "$out")
    checked=0
    pixel() { python3 "$QX_SHOT_TOP/tests/window/xwd_pixel.py" "$shot" "$1" "$2"; }
    x=$((left + 60))
    status=0
    for y in $(seq "$top" "$bottom"); do
      p=$(pixel "$x" "$y")
      if [ "$p" != "#99B4D1" ]; then echo "caption row $y at x $x: $p"; status=1; fi
      checked=$((checked + 1))
    done
    [ "$checked" -gt 0 ] || status=1
    height=$((bottom - top + 1))
    [ "$height" = 23 ] || { echo "caption height $height"; status=1; }
    below=$(pixel "$x" $((bottom + 1)))
    [ "$below" != "#99B4D1" ] || { echo "the band runs on below the caption"; status=1; }
    echo "caption $left,$top-$right,$bottom: band of $height rows"
  else
    echo "the frame program did not report its caption"
  fi
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  "$QX_SHOT_TOP/scripts/wine-run" --prefix "$prefix" --stop
  exit $status
'

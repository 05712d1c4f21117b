#!/usr/bin/env bash
# The tree on a real display: shown under Xvfb in Wine's virtual desktop,
# its collapsed branch has a plus in a square, the expanded one a connector
# down to its children, the current branch a highlight and the main branch
# its picture (the screen taken with xwd, checked by tree_shot_check.py).
#
#   tree_screenshot.sh SOURCE_DIR PROGRAM WORK_DIR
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
  out=$QX_SHOT_WORK/tree_report.txt
  shot=$QX_SHOT_WORK/tree_screen.xwd
  rm -f "$out" "$shot"
  win_out="Z:${out//\//\\}"
  "$QX_SHOT_TOP/scripts/wine-run" --prefix "$prefix" explorer /desktop=treeshot,640x480 \
    "$QX_SHOT_EXE" "$win_out" </dev/null >/dev/null 2>&1 &
  pid=$!
  for i in $(seq 1 120); do [ -s "$out" ] && break; sleep 0.5; done
  status=1
  if [ -s "$out" ]; then
    sleep 2
    xwd -root -silent > "$shot"
    python3 "$QX_SHOT_TOP/tests/stdcontrols/tree_shot_check.py" "$shot" "$out" && status=0
  else
    echo "the tree program did not report its geometry"
  fi
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  "$QX_SHOT_TOP/scripts/wine-run" --prefix "$prefix" --stop
  exit $status
'

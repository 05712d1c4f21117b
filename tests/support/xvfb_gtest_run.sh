#!/usr/bin/env bash
# Runs a GoogleTest program on a real display, for the tests that drive a
# program as a user does (real keys and clicks through SendInput, the
# activation and focus that the null driver skips): under Xvfb, with Wine's
# X11 driver, every window inside one Wine virtual desktop, in a Wine prefix
# of its own (WORK_DIR/wineprefix-drive). The test program's output is shown
# and its exit status is the runner's.
#
#   xvfb_gtest_run.sh SOURCE_DIR PROGRAM WORK_DIR [ARGUMENT...]
#
# The prefix is kept small: the program files that Wine copies into a new
# prefix are replaced by links to Wine's own copies, so that it holds little
# more than its registry. It is kept between runs.
#
# Exits 77 (skipped) when Xvfb is missing.
set -euo pipefail
if [ $# -lt 3 ]; then
  echo "usage: $0 SOURCE_DIR PROGRAM WORK_DIR [ARGUMENT...]" >&2
  exit 2
fi
if ! command -v xvfb-run >/dev/null; then
  echo "Xvfb missing: skipped"
  exit 77
fi
top=$1 program=$2 work=$3
shift 3
mkdir -p "$work"
prefix=$work/wineprefix-drive
wine_run=$top/scripts/wine-run
export QX_WINE_GRAPHICS=x11

# The size of the virtual desktop, which is the screen the programs see.
desktop=${QX_DRIVE_DESKTOP:-1024x768}

# First use: the prefix, its copied program files turned into links, and
# the virtual desktop for every program started in it.
prefix_prepare() {
  [ -f "$prefix/.qx-drive-ready" ] && return 0
  "$wine_run" --prefix "$prefix" cmd /c exit </dev/null >/dev/null 2>&1 || true
  local builtin file name
  for builtin in /usr/lib/x86_64-linux-gnu/wine/x86_64-windows /usr/lib/wine/x86_64-windows; do
    [ -d "$builtin" ] || continue
    while IFS= read -r -d '' file; do
      name=${file##*/}
      if [ -f "$builtin/$name" ] && cmp -s "$file" "$builtin/$name"; then
        ln -sf "$builtin/$name" "$file"
      fi
    done < <(find "$prefix/drive_c/windows" -type f -print0)
  done
  "$wine_run" --prefix "$prefix" reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f \
    </dev/null >/dev/null 2>&1
  "$wine_run" --prefix "$prefix" reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d "$desktop" /f \
    </dev/null >/dev/null 2>&1
  "$wine_run" --prefix "$prefix" --stop
  touch "$prefix/.qx-drive-ready"
}

# Inside the display: prepare, run, stop the prefix's server.
if [ -z "${QX_DRIVE_INSIDE:-}" ]; then
  QX_DRIVE_INSIDE=1 exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$top" "$program" "$work" "$@"
fi
prefix_prepare
status=0
"$wine_run" --prefix "$prefix" "$program" "$@" </dev/null || status=$?
"$wine_run" --prefix "$prefix" --stop
exit $status

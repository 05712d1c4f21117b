#!/usr/bin/env bash
# Starts the editor under Wine in a window (Xvfb when there is no display),
# passing its arguments on (scripts/run.sh file.csv). On a fresh clone it
# first does what the test command does to get there: installs what is
# missing (scripts/setup.sh) and builds the x86_64 program with the
# framework's shared files; both steps are cached and take a moment when
# nothing changed.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
# A file named relative to the folder the script was started in becomes the
# Windows form of its full path (drive Z: is the Unix root under Wine).
args=()
for a in "$@"; do
  if [ -f "$a" ]; then
    full=$(cd "$(dirname "$a")" && pwd)/$(basename "$a")
    args+=("Z:${full//\//\\}")
  else
    args+=("$a")
  fi
done
set -- ${args[@]+"${args[@]}"}
cd "$top"
b=build/x86_64
{
  scripts/setup.sh
  cmake -S . -B "$b" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$top/cmake/mingw-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$b" -j "$(nproc)" --target tabrellex stock_skins
} >&2
exe=$top/$b/editor/tabrellex.exe
prefix=$top/$b/wineprefix-gui
export QX_WINE_GRAPHICS=x11
run() {
  if [ -z "${DISPLAY:-}" ]; then
    xvfb-run -a "$top/scripts/wine-run" --prefix "$prefix" "$@"
  else
    "$top/scripts/wine-run" --prefix "$prefix" "$@"
  fi
}
# The framework's shared files (the skin module and the shipped skins) go
# where an installed copy has them: the 32-bit Common Files' "Quillox".
[ -f "$prefix/.qx-ready" ] || run cmd /c exit >/dev/null 2>&1 || true
shared="$prefix/drive_c/Program Files (x86)/Common Files/Quillox"
mkdir -p "$shared"
cp -f "$top/$b/shared/"* "$shared/"
run "$exe" "$@"

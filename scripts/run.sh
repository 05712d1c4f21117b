#!/usr/bin/env bash
# Starts the editor under Wine in a window (Xvfb when there is no display).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
exe=$top/build/x86_64/editor/tabrellex.exe
if [ ! -f "$exe" ]; then
  echo "The editor program is not part of this build yet: only the framework's libraries and their tests are." >&2
  exit 1
fi
export QX_WINE_GRAPHICS=x11
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a "$top/scripts/wine-run" --prefix "$top/build/x86_64/wineprefix-gui" "$exe" "$@"
fi
exec "$top/scripts/wine-run" --prefix "$top/build/x86_64/wineprefix-gui" "$exe" "$@"

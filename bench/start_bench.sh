#!/usr/bin/env bash
# Runs start_bench.exe (the program's start on the large benchmark file
# against a 4-line file) on a real display: under Xvfb, with Wine's X11
# driver, in a Wine prefix of its own under the build folder, as the tests
# that drive the program do. Build start_bench first (it builds the program).
#
#   bench/start_bench.sh [file] [rounds]
# file: the large CSV file (made when missing; default table_bench.csv in
# the current folder). Run it under `taskset -c 2-7` on a shared machine.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${QX_BUILD_DIR:-$top/build/x86_64}
file=${1:-table_bench.csv}
rounds=${2:-3}
# The file as Windows names it (drive Z: is the Unix root under Wine).
case $file in
  /*) full=$file ;;
  *) full=$(pwd)/$file ;;
esac
exec "$top/tests/support/xvfb_gtest_run.sh" "$top" "$build/bench/start_bench.exe" "$build/bench/start-bench" \
  "Z:${full//\//\\}" "$rounds"

#!/usr/bin/env bash
# The test command: installs what is missing, builds both targets (x86_64 and
# i686) and runs every test of the x86_64 build under Wine. 32-bit programs
# cannot run on these machines, so the i686 build is compiled only.
#   scripts/test.sh           everything, as CI runs it
#   scripts/test.sh --quick   x86_64 only (developer loop)
#   extra arguments after -- go to ctest (e.g. -- -R qx_core)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
quick=0
ctest_args=()
while [ $# -gt 0 ]; do
  case "$1" in
    --quick) quick=1 ;;
    --) shift; ctest_args=("$@"); break ;;
    *) echo "usage: $0 [--quick] [-- ctest arguments]" >&2; exit 2 ;;
  esac
  shift
done

start=$(date +%s)
scripts/setup.sh
scripts/check-layers

archs=(x86_64)
[ $quick = 1 ] || archs+=(i686)
for arch in "${archs[@]}"; do
  b=build/$arch
  # Configured every time: a new subsystem folder must be picked up.
  build_type=RelWithDebInfo
  [ "$arch" = i686 ] && build_type=Check
  cmake -S . -B "$b" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$top/cmake/mingw-$arch.cmake" \
    -DCMAKE_BUILD_TYPE=$build_type >/dev/null
  echo "test: building $arch"
  cmake --build "$b" -j "$(nproc)"
done

status=0
ctest --test-dir build/x86_64 -j "$(nproc)" --output-on-failure "${ctest_args[@]}" || status=$?
scripts/wine-run --prefix build/x86_64/wineprefix --stop
echo "test: finished in $(( $(date +%s) - start )) s"
exit $status

#!/usr/bin/env bash
# The test command: installs what is missing, builds both targets (x86_64 and
# i686) and runs every test of the x86_64 build under Wine. 32-bit programs
# cannot run on these machines, so the i686 build compiles the libraries and
# programs only (no test programs), while the tests run.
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
# since START: the seconds since START (a date +%s) (the phases' times
# in the output are the CI budget's figures).
since() { echo $(( $(date +%s) - $1 )); }
# The 32-bit target's libraries are built later, beside the tests (below):
# only the x86_64 ones stand before the first build.
scripts/setup.sh x86_64
echo "test: dependencies ready in $(since "$start") s"
scripts/check-layers

# configure_build ARCH: configures build/ARCH (every time: a new subsystem
# folder must be picked up) and builds it.
configure_build() {
  local arch=$1 b=build/$1 build_type=RelWithDebInfo
  [ "$arch" = i686 ] && build_type=Check
  cmake -S . -B "$b" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$top/cmake/mingw-$arch.cmake" \
    -DCMAKE_BUILD_TYPE=$build_type >/dev/null
  echo "test: building $arch"
  local t0; t0=$(date +%s)
  cmake --build "$b" -j "$(nproc)" || {
    echo "test: $arch build FAILED. An error in a Unity/unity_*.cxx file about a file-local"
    echo "  name (redefinition, conflicting declaration, ambiguous) is two files of one"
    echo "  unity group colliding: list the file named in cmake/unity-alone.txt"
    return 1
  }
  echo "test: $arch built in $(since "$t0") s"
}

configure_build x86_64

# The 32-bit target's dependencies and build (libraries and programs; its
# test programs could not run here) compile while the tests run: much of a
# test run is Wine and the peers waiting, not computing.
build_i686() {
  local t0; t0=$(date +%s)
  scripts/setup.sh i686
  echo "test: i686 dependencies ready in $(since "$t0") s"
  configure_build i686
  scripts/check-compile-alone  # each file on its own, also beside the tests
}
i686_pid=
i686_log=build/i686-build.log
if [ $quick = 0 ]; then
  mkdir -p build
  build_i686 >"$i686_log" 2>&1 &
  i686_pid=$!
fi

status=0
tests_start=$(date +%s)
# A test program that fails is run once more: under Wine on a loaded machine
# a test program has been seen to stop in its first death test (the child
# process never reported) and, in earlier runs, to wait after its last test;
# a real fault fails both runs, and both outputs are shown.
ctest --test-dir build/x86_64 -j "$(nproc)" --output-on-failure --repeat until-pass:2 \
  "${ctest_args[@]}" || status=$?
scripts/wine-run --prefix build/x86_64/wineprefix --stop
echo "test: tests ran in $(since "$tests_start") s"
if [ -n "$i686_pid" ]; then
  if wait "$i686_pid"; then
    # Its compiler warnings are shown as the x86_64 build's are.
    if grep -q 'warning:' "$i686_log"; then cat "$i686_log"; fi
    grep '^test: i686 \(built\|dependencies\)' "$i686_log" || true
    echo "test: i686 build done"
  else
    cat "$i686_log"
    echo "test: i686 build FAILED"
    status=1
  fi
fi
echo "test: finished in $(( $(date +%s) - start )) s"
exit $status

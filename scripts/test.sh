#!/usr/bin/env bash
# The test command: installs what is missing, builds both targets (x86_64 and
# i686) and runs every test of the x86_64 build under Wine. 32-bit programs
# cannot run on these machines, so the i686 build compiles the libraries and
# programs only (no test programs), while the tests run.
#   scripts/test.sh           everything, as CI runs it
#   scripts/test.sh --quick   x86_64 only (developer loop)
#   extra arguments after -- go to ctest (e.g. -- -R qx_core)
# It ends with the disk the Wine prefixes took (at the peak and left), and
# the tests that passed only when run again, with their first run's
# failing lines.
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

# Parallelism from the machine: as many jobs as cores, and as the memory
# available at the start holds. A compile job takes up to COMPILE_MB (the
# largest unity groups and the test programs' links); a test program under
# Wine with its wineserver and peers up to TEST_MB. QX_BUILD_JOBS and
# QX_TEST_JOBS set them by hand.
compile_mb=1200
test_mb=700
cores=$(nproc)
memory_mb=$(awk '/^MemAvailable:/ { print int($2 / 1024) }' /proc/meminfo)
# jobs_for MB [CORES]: the jobs of MB each that the memory and CORES allow (at least 1).
jobs_for() {
  local n=$(( memory_mb / $1 )) limit=${2:-$cores}
  [ $n -gt "$limit" ] && n=$limit
  [ $n -lt 1 ] && n=1
  echo $n
}
build_jobs=${QX_BUILD_JOBS:-$(jobs_for $compile_mb)}
test_jobs=${QX_TEST_JOBS:-$(jobs_for $test_mb)}
# The 32-bit build runs beside the tests at the lowest priority (it takes
# the time the tests leave: much of a test run is Wine and the peers
# waiting), in the memory the tests leave.
memory_mb=$(( memory_mb - test_jobs * test_mb ))
i686_jobs=${QX_BUILD_JOBS:-$(jobs_for $compile_mb)}
echo "test: $cores cores, $(( memory_mb + test_jobs * test_mb )) MB available: building with $build_jobs jobs, testing with $test_jobs, the 32-bit build beside the tests with $i686_jobs"

# since START: the seconds since START (a date +%s) (the phases' times
# in the output are the CI budget's figures).
since() { echo $(( $(date +%s) - $1 )); }
# The 32-bit target's libraries are built later, beside the tests (below):
# only the x86_64 ones stand before the first build.
QX_SETUP_JOBS=$build_jobs scripts/setup.sh x86_64
echo "test: dependencies ready in $(since "$start") s"
scripts/check-layers

# configure_build ARCH: configures build/ARCH (every time: a new subsystem
# folder must be picked up) and builds it.
configure_build() {
  local arch=$1 b=build/$1 build_type=RelWithDebInfo jobs=$2
  [ "$arch" = i686 ] && build_type=Check
  cmake -S . -B "$b" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$top/cmake/mingw-$arch.cmake" \
    -DCMAKE_BUILD_TYPE=$build_type >/dev/null
  echo "test: building $arch"
  local t0; t0=$(date +%s)
  cmake --build "$b" -j "$jobs" || {
    echo "test: $arch build FAILED. An error in a Unity/unity_*.cxx file about a file-local"
    echo "  name (redefinition, conflicting declaration, ambiguous) is two files of one"
    echo "  unity group colliding: list the file named in cmake/unity-alone.txt"
    return 1
  }
  echo "test: $arch built in $(since "$t0") s"
}

configure_build x86_64 "$build_jobs"

# The 32-bit target's dependencies and build (libraries and programs; its
# test programs could not run here) compile while the tests run: much of a
# test run is Wine and the peers waiting, not computing.
build_i686() {
  renice -n 19 -p "$BASHPID" >/dev/null
  local t0; t0=$(date +%s)
  QX_SETUP_JOBS=$i686_jobs scripts/setup.sh i686
  echo "test: i686 dependencies ready in $(since "$t0") s"
  local status=0
  configure_build i686 "$i686_jobs" || status=$?
  # Its help documents were made by the x86_64 help compiler in a prefix of
  # its own: that prefix's server goes.
  if [ -d build/i686/wineprefix ]; then scripts/wine-run --prefix build/i686/wineprefix --stop; fi
  [ $status = 0 ] || return $status
  scripts/check-compile-alone  # each file on its own, also beside the tests
}
i686_pid=
i686_log=build/i686-build.log
if [ $quick = 0 ]; then
  mkdir -p build
  build_i686 >"$i686_log" 2>&1 &
  i686_pid=$!
fi

# The disk the Wine prefixes take (every test's prefix is a copy of
# scripts/wine-run's template; a screenshot test's goes when it passes):
# sampled while the tests run, the files the copies share counted once.
templates=${QX_WINE_TEMPLATES:-$HOME/.cache/tabrellex/wine}
export QX_WINE_PREFIX_LOG=$top/build/x86_64/wine-prefixes.txt
: >"$QX_WINE_PREFIX_LOG"
prefixes_kb() {
  local dirs=() d
  while read -r d; do [ -d "$d" ] && dirs+=("$d"); done < <(
    { find "$top/build/x86_64" -maxdepth 6 -name .qx-ready -printf '%h\n' 2>/dev/null
      cat "$QX_WINE_PREFIX_LOG"; ls -d "$templates"/template-* 2>/dev/null; } | sort -u)
  if [ ${#dirs[@]} = 0 ]; then echo 0; else du -sck "${dirs[@]}" 2>/dev/null | tail -n 1 | cut -f 1; fi
}
peak_file=build/x86_64/wine-prefixes.peak
prefixes_kb >"$peak_file"
(
  while sleep 5; do
    kb=$(prefixes_kb)
    [ "$kb" -gt "$(cat "$peak_file")" ] && echo "$kb" >"$peak_file"
  done
) &
sampler_pid=$!

status=0
tests_start=$(date +%s)
# A test that fails is run once more, after the others: under Wine on a
# loaded machine a test program has been seen to stop in its first death
# test (the child process never reported) and to wait after its last test.
# A real fault fails both runs; a test that passes only when run again is
# listed at the end with its first run's failing lines, to be mended.
log_dir=build/x86_64/Testing/Temporary
ctest --test-dir build/x86_64 -j "$test_jobs" --output-on-failure "${ctest_args[@]}" || status=$?
first_failed=()
if [ $status != 0 ] && [ -f "$log_dir/LastTestsFailed.log" ] &&
   [ "$(stat -c %Y "$log_dir/LastTestsFailed.log")" -ge "$tests_start" ]; then
  mapfile -t first_failed < <(sed 's/^[0-9]*://' "$log_dir/LastTestsFailed.log")
  cp "$log_dir/LastTest.log" build/x86_64/first-run.log
  echo "test: running the ${#first_failed[@]} failed test(s) once more"
  status=0
  ctest --test-dir build/x86_64 -j "$test_jobs" --output-on-failure --rerun-failed || status=$?
fi
still_failed=()
[ $status != 0 ] && [ ${#first_failed[@]} -gt 0 ] &&
  mapfile -t still_failed < <(sed 's/^[0-9]*://' "$log_dir/LastTestsFailed.log")
passed_on_retry=()
for t in "${first_failed[@]}"; do
  case " ${still_failed[*]} " in *" $t "*) ;; *) passed_on_retry+=("$t") ;; esac
done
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
kill "$sampler_pid" 2>/dev/null || true
wait "$sampler_pid" 2>/dev/null || true
left_kb=$(prefixes_kb)
peak_kb=$(cat "$peak_file")
[ "$left_kb" -gt "$peak_kb" ] && peak_kb=$left_kb
echo "test: Wine prefixes (the template included): peak $(( peak_kb / 1024 )) MB, left $(( left_kb / 1024 )) MB"
if [ ${#passed_on_retry[@]} -gt 0 ]; then
  echo "test: passed only when run again (a fault to mend, not a pass):"
  scripts/test-report failing build/x86_64/first-run.log "${passed_on_retry[@]}"
elif [ $status = 0 ]; then
  echo "test: every test passed on its first run"
fi
echo "test: finished in $(( $(date +%s) - start )) s"
exit $status

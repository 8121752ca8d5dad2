#!/usr/bin/env bash
# Builds the tests with a sanitizer in a build tree of their own and runs them there.
#   scripts/sanitize.sh address   AddressSanitizer + UBSan (build-asan): the whole suite
#   scripts/sanitize.sh thread    ThreadSanitizer (build-tsan): the graph, notifier and navigation tests
# Any further arguments go to ctest (e.g. -R Notifier; a -R of yours replaces the thread run's own
# choice of tests). The test media are copied from build/ when it has them, else made in the new
# tree. A finding fails its test with the sanitizer's report in the test's output; the script
# fails when any test did. Suppressions (scripts/sanitizers/) cover third-party libraries only.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
kind=${1:?usage: sanitize.sh address|thread [CTEST_ARGS...]}
shift
case $kind in
  address) build=$root/build-asan ;;
  thread) build=$root/build-tsan ;;
  *) echo "sanitize.sh: address or thread, not '$kind'" >&2; exit 2 ;;
esac
supp=$root/scripts/sanitizers

"$root/scripts/setup-debian.sh"
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKESTRIN_SANITIZE="$kind" \
    -DKESTRIN_BENCH=OFF
fi
if [ -f "$root/build/test-media/.stamp" ] && [ ! -f "$build/test-media/.stamp" ]; then
  cmake --build "$build" -- dv-type1-avi
  cp -a "$root/build/test-media" "$build/"
  touch "$build/test-media/.stamp"
fi

cd "$build"
if [ "$kind" = address ]; then
  cmake --build . -- -j2
  export ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=0
  export LSAN_OPTIONS=suppressions=$supp/lsan.supp:print_suppressions=0
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  ctest --output-on-failure --timeout 1800 -j2 "$@"
else
  cmake --build . -- -j2 tests_platform_graph tests_media_functions
  # Qt, FFmpeg and SDL are not instrumented: their own locks are invisible, so the allocations they
  # make on one thread and free on another (QImage's conversion threads) would be reported as races.
  # ignore_noninstrumented_modules keeps the checks to our code. The tests run here start helper
  # programs with tests/support/RunProgram, never QProcess, whose vfork-style child corrupts the
  # sanitizer's state.
  export TSAN_OPTIONS=suppressions=$supp/tsan.supp:halt_on_error=1:second_deadlock_stack=1:ignore_noninstrumented_modules=1
  # The graph's tests, then the notifiers' (the streaming thread against the UI thread's setters
  # included) and the navigation's (the picture cache of steps back included) of the media
  # subsystem; both run even when the first fails.
  status=0
  ctest --output-on-failure --timeout 1800 -j2 -L '^tests_platform_graph$' "$@" || status=1
  ctest --output-on-failure --timeout 1800 -j2 -L '^tests_media_functions$' \
    -R '^(Notifier|NotifierThreads|NotifierInAGraph|FramesNotifier|FramesNotifierInAGraph|NavMan|NavManPreciseSeek|StepBack|GrapheMan|DVMan)\.' \
    "$@" || status=1
  exit $status
fi

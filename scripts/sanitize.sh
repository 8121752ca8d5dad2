#!/usr/bin/env bash
# Builds the tests with a sanitizer in a build tree of their own and runs them there.
#   scripts/sanitize.sh address   AddressSanitizer + UBSan (build-asan): the whole suite
#   scripts/sanitize.sh thread    ThreadSanitizer (build-tsan): the graph, notifier and navigation tests
# Any further arguments go to ctest (e.g. -R Notifier). The test media are copied from build/
# when it has them, else made in the new tree. A finding fails its test with the sanitizer's report
# in the test's output. Suppressions (scripts/sanitizers/) cover third-party libraries only.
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
  export TSAN_OPTIONS=suppressions=$supp/tsan.supp:halt_on_error=1:second_deadlock_stack=1
  # The graph's tests, then the notifiers' and the navigation's of the media subsystem.
  ctest --output-on-failure --timeout 1800 -j2 -L '^tests_platform_graph$' "$@"
  ctest --output-on-failure --timeout 1800 -j2 -L '^tests_media_functions$' \
    -R '^(Notifier|NotifierInAGraph|FramesNotifier|FramesNotifierInAGraph|NavMan|NavManPreciseSeek|GrapheMan|DVMan)\.' "$@"
fi

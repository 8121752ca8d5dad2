#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in a build tree of their own, makes their seed corpora
# and runs each for SECONDS, then prints the executions and time of every target.
# Usage: bench/fuzz/run-fuzz.sh [--no-build] SECONDS [TARGET...]
#   SECONDS 0 only builds. TARGET: fuzz_dv_packs etc. (all by default).
#   FUZZ_BUILD: the clang build tree (default build-fuzz); TEST_MEDIA: the generated test media the
#   seeds are cut from (default build/test-media; without it the seeds are only the hand-made ones).
# New inputs that reach new code are kept in FUZZ_BUILD/fuzz-corpus, crash cases in
# FUZZ_BUILD/fuzz-crashes. The exit status is 1 when a target found a fault.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(realpath -m "${FUZZ_BUILD:-$root/build-fuzz}") # absolute: the runs start inside it
media=${TEST_MEDIA:-$root/build/test-media}
all=(fuzz_dv_packs fuzz_mpeg2_header fuzz_avi_riff fuzz_scene_file fuzz_ini_file fuzz_reg_file fuzz_script
     fuzz_position_text fuzz_command_line fuzz_private_settings)

build_first=1
if [ "${1:-}" = --no-build ]; then
  build_first=0
  shift
fi
seconds=${1:?usage: run-fuzz.sh [--no-build] SECONDS [TARGET...]}
shift
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=("${all[@]}")

if [ $build_first = 1 ]; then
  if [ ! -f "$build/build.ninja" ]; then
    CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DKESTRIN_FUZZ=ON -DBUILD_TESTING=OFF -DKESTRIN_BENCH=OFF > /dev/null
  fi
  cmake --build "$build" -- -j2 "${targets[@]}"
  rm -rf "$build/fuzz-seeds"
  "$root/fuzz/make-seeds.sh" "$build/fuzz-seeds" "$( [ -d "$media" ] && echo "$media")"
fi
[ "$seconds" -gt 0 ] || exit 0

# The file readers' targets write a scratch file per input: in memory when the system allows.
[ -w /dev/shm ] && export TMPDIR=/dev/shm
found=0
printf '%-20s %12s %8s %10s  %s\n' target executions seconds exec/s result
for target in "${targets[@]}"; do
  name=${target#fuzz_}
  corpus=$build/fuzz-corpus/$name
  mkdir -p "$corpus" "$build/fuzz-crashes"
  log=$build/fuzz-crashes/$name.log
  status=0
  # -timeout: one input may take at most 10 s (a script runs a tenth of a second at most);
  # -rss_limit_mb: a reader must not need more than 2 GB whatever the input.
  (cd "$build" && "fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$build/fuzz-crashes/$name-" -print_final_stats=1 "$corpus" \
    $( [ -d "$build/fuzz-seeds/$name" ] && echo "$build/fuzz-seeds/$name")) > "$log" 2>&1 || status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  time=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$log" | tail -1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  result=clean
  if [ $status -ne 0 ]; then
    found=1
    result="FAULT (status $status): $(grep -m1 -E 'ERROR|broken promise|runtime error' "$log" || true); see $log"
  fi
  printf '%-20s %12s %8s %10s  %s\n' "$target" "${runs:-?}" "${time:-$seconds}" "${rate:-?}" "$result"
done
exit $found

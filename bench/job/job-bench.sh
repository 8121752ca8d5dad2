#!/usr/bin/env bash
# Time and peak memory of a one-grab command-line job, from process start to exit, against the
# `ffmpeg` command grabbing the same frame in the same run: kestrin opens a small clip, goes to a
# time, saves that frame as JPEG and quits; ffmpeg runs `-ss T -i clip -frames:v 1 out.jpg`. The
# two alternate RUNS times (default 10) and their medians are compared. `kestrin --help` is timed
# too, as the cost of starting the program at all.
set -euo pipefail
build=${1:?usage: job-bench.sh BUILD_DIR [CLIP] [RUNS] [SECONDS]}
clip=${2:-$build/test-media/h264_aac.mp4}
runs=${3:-10}
at=${4:-5}
program=${KESTRIN:-$build/src/app/kestrin}
[ -f "$clip" ] || { echo "missing $clip"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/k" "$work/f" "$work/config"

measure() { # prints: seconds peak_kb
  local log; log=$(mktemp)
  /usr/bin/time -v "$@" >/dev/null 2>"$log" || { echo "failed: $*" >&2; cat "$log" >&2; exit 1; }
  awk -F': ' '/Elapsed \(wall clock\)/{n=split($2,t,":"); s=0; for(i=1;i<=n;i++) s=s*60+t[i]}
              /Maximum resident/{m=$2} END{printf "%.3f %d\n", s, m}' "$log"
  rm -f "$log"
}
median() { sort -n | awk '{v[NR] = $1} END{print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
# As on a server: no display, no sound device, settings of the bench's own.
unset DISPLAY WAYLAND_DISPLAY
export QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME=$work/config

position=$(printf '0:00:%02d:00' "$at")
job=("/o=$clip" "/savfold=$work/k/" /root=K /an /dig=3 /n=1 /iex=1 /qual=90 -ci "/StrPos=$position" /g /quit)
"$program" "${job[@]}" >/dev/null 2>&1 # the settings file of the runs that follow
kt=(); km=(); ft=(); fm=(); ht=(); hm=()
for ((r = 0; r < runs; r++)); do
  rm -f "$work"/k/* "$work"/f/*
  read -r t m < <(measure "$program" "${job[@]}"); kt+=("$t"); km+=("$m")
  read -r t m < <(measure ffmpeg -v error -ss "$at" -i "$clip" -frames:v 1 -q:v 2 -y "$work/f/out.jpg"); ft+=("$t"); fm+=("$m")
  read -r t m < <(measure "$program" --help); ht+=("$t"); hm+=("$m")
done
[ -f "$work/k/K_001.jpg" ] || { echo "kestrin saved no image"; exit 1; }
echo "kestrin job runs (s):  ${kt[*]}"
echo "ffmpeg runs (s):       ${ft[*]}"
echo "kestrin --help (s):    ${ht[*]}"
awk -v kt="$(printf '%s\n' "${kt[@]}" | median)" -v km="$(printf '%s\n' "${km[@]}" | median)" \
    -v ft="$(printf '%s\n' "${ft[@]}" | median)" -v fm="$(printf '%s\n' "${fm[@]}" | median)" \
    -v ht="$(printf '%s\n' "${ht[@]}" | median)" -v hm="$(printf '%s\n' "${hm[@]}" | median)" 'BEGIN{
  printf "kestrin job, median:    %6.3f s  peak %7d kB\n", kt, km
  printf "ffmpeg, median:         %6.3f s  peak %7d kB\n", ft, fm
  printf "kestrin --help, median: %6.3f s  peak %7d kB\n", ht, hm
  printf "ratios (kestrin / ffmpeg): time %.2f  peak memory %.2f;  --help / ffmpeg job: time %.2f\n", kt / ft, km / fm, ht / ft }'

#!/usr/bin/env bash
# Time and peak memory of `kestrin /iunit=1 /idelai=N /inter /quit` on the five-minute 1080p
# H.264 clip (GOP 250, B-frames) to JPEG, every 1 s and every 10 s, against FFmpeg in the same
# run: `-vf select` on the same frame numbers and `-vf fps`. The three alternate RUNS times
# (default 3) and their medians are compared. Every kestrin image is then compared with the
# frame the select run gave for the same number (PSNR; the neighbouring frame shows the margin).
# Usage: interval-bench.sh BUILD_DIR [CLIP] [RUNS] [INTERVALS...]
set -euo pipefail
build=${1:?usage: interval-bench.sh BUILD_DIR [CLIP] [RUNS] [INTERVALS...]}
clip=${2:-$build/test-media/h264_1080p_5min.mp4}
runs=${3:-3}
shift $(($# < 3 ? $# : 3))
intervals=("$@")
[ ${#intervals[@]} -gt 0 ] || intervals=(1 10)
[ -f "$clip" ] || { echo "missing $clip: run ninja -C $build bench_media"; exit 1; }
frames=$(ffprobe -v error -count_packets -select_streams v:0 -show_entries stream=nb_read_packets -of csv=p=0 "$clip")
rate=$(ffprobe -v error -select_streams v:0 -show_entries stream=r_frame_rate -of csv=p=0 "$clip")
fps=$(( ${rate%/*} / ${rate#*/} ))
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

measure() { # prints: seconds peak_kb
  local log; log=$(mktemp)
  /usr/bin/time -v "$@" >/dev/null 2>"$log" || { cat "$log" >&2; rm -f "$log"; return 1; }
  awk -F': ' '/Elapsed \(wall clock\)/{n=split($2,t,":"); s=0; for(i=1;i<=n;i++) s=s*60+t[i]}
              /Maximum resident/{m=$2} END{printf "%.3f %d\n", s, m}' "$log"
  rm -f "$log"
}
median() { sort -n | awk '{v[NR] = $1} END{print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
psnr() { # average PSNR of two pictures
  ffmpeg -v info -nostdin -i "$1" -i "$2" -lavfi psnr -f null - 2>&1 | sed -n 's/.* average:\([0-9.inf]*\).*/\1/p'
}

for seconds in "${intervals[@]}"; do
  step=$((seconds * fps))
  # The series' frames: every step from 0, and the last frame for the target at the very end.
  mapfile -t targets < <(awk -v n="$frames" -v s="$step" 'BEGIN{for (f = 0; f < n - 1; f += s) print f;
                                                              if ((n - 1) % s == 0 || f >= n - 1) print n - 1}' | sort -nu)
  select="not(mod(n\\,$step))+eq(n\\,$((frames - 1)))"
  args=("/o=$clip" "/savfold=$work/k/" /root=K /an /dig=4 /n=1 /iex=1 /qual=90 -ci /iunit=1 "/idelai=$seconds" /inter /quit)
  mkdir -p "$work/k" "$work/s" "$work/f"
  kt=(); km=(); st=(); sm=(); ft=(); fm=()
  for ((r = 0; r < runs; r++)); do
    rm -f "$work"/k/* "$work"/s/* "$work"/f/*
    read -r t m < <(QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy measure "$build/src/app/kestrin" "${args[@]}")
    kt+=("$t"); km+=("$m")
    read -r t m < <(measure ffmpeg -v error -nostdin -i "$clip" -vf "select=$select" -fps_mode passthrough -q:v 2 -y "$work/s/%04d.jpg")
    st+=("$t"); sm+=("$m")
    read -r t m < <(measure ffmpeg -v error -nostdin -i "$clip" -vf "fps=1/$seconds" -q:v 2 -y "$work/f/%04d.jpg")
    ft+=("$t"); fm+=("$m")
  done
  saved=$(find "$work/k" -name '*.jpg' | wc -l)
  selected=$(find "$work/s" -name '*.jpg' | wc -l)
  # Exactness: kestrin's image i against the select run's image i, and against its neighbour.
  worst=inf; margin=0; checked=0
  for ((i = 1; i <= saved && i <= selected; i += (saved > 40 ? 10 : 1))); do
    same=$(psnr "$work/k/K_$(printf %04d "$i").jpg" "$work/s/$(printf %04d "$i").jpg")
    worst=$(awk -v a="$worst" -v b="$same" 'BEGIN{print (b == "inf" || (a != "inf" && a + 0 < b + 0)) ? a : b}')
    checked=$((checked + 1))
  done
  neighbour=$(ffmpeg -v error -nostdin -i "$clip" -vf "select=eq(n\\,$((step + 1)))" -frames:v 1 -q:v 2 -y "$work/n.jpg" && psnr "$work/k/K_0002.jpg" "$work/n.jpg")
  ks=$(printf '%s\n' "${kt[@]}" | median); kmm=$(printf '%s\n' "${km[@]}" | median)
  ss=$(printf '%s\n' "${st[@]}" | median); smm=$(printf '%s\n' "${sm[@]}" | median)
  fs=$(printf '%s\n' "${ft[@]}" | median); fmm=$(printf '%s\n' "${fm[@]}" | median)
  echo "== every $seconds s: ${#targets[@]} frames expected, kestrin saved $saved, select gave $selected"
  echo "kestrin runs (s):        ${kt[*]}"
  echo "ffmpeg select runs (s):  ${st[*]}"
  echo "ffmpeg fps runs (s):     ${ft[*]}"
  awk -v ks="$ks" -v km="$kmm" -v ss="$ss" -v sm="$smm" -v fs="$fs" -v fm="$fmm" 'BEGIN{
    printf "kestrin, median:        %7.2f s  peak %8d kB\n", ks, km
    printf "ffmpeg select, median:  %7.2f s  peak %8d kB\n", ss, sm
    printf "ffmpeg fps, median:     %7.2f s  peak %8d kB\n", fs, fm
    printf "ratios against select: time %.2f  peak memory %.2f\n", ks / ss, km / sm
    printf "ratios against fps:    time %.2f  peak memory %.2f\n", ks / fs, km / fm }'
  echo "exactness: lowest PSNR against the same frame over $checked images: $worst dB; image 2 against the frame after it: $neighbour dB"
done

#!/usr/bin/env bash
# Time and peak memory of a contact sheet, `kestrin /o=CLIP /sheet /quit` (4 x 4 frames, 1920
# pixels wide, PNG), against the ffmpeg command tiling the same frames in the same run:
# `-vf select='eq(n,F0)+...+eq(n,F15)',scale=TILE,tile=4x4 -frames:v 1`. Frame Fi is the one
# on show at (i + 0.5) x duration / 16, as the sheet takes it. Clips: a 20-second 720p H.264 clip
# with a 300-frame group of pictures (made here, kept in BUILD_DIR/bench-media), where the
# frames are dense in one long group, and the five-minute 1080p clip of the other benchmarks
# (`ninja bench_media`), where they are sparse; a missing one is skipped. RUNS (default 3)
# alternate runs each; the medians are compared.
# Usage: sheet-bench.sh BUILD_DIR [RUNS]
set -euo pipefail
build=${1:?usage: sheet-bench.sh BUILD_DIR [RUNS]}
runs=${2:-3}
columns=4 rows=4 width=1920
kestrin=$build/src/app/kestrin
[ -x "$kestrin" ] || { echo "missing $kestrin: run ninja -C $build kestrin"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

dense=$build/bench-media/h264_720p_20s_gop300.mp4
if [ ! -s "$dense" ]; then
  mkdir -p "$(dirname "$dense")"
  ffmpeg -v error -nostdin -y -f lavfi -i testsrc2=size=1280x720:rate=25:duration=20 \
    -f lavfi -i sine=frequency=440:sample_rate=48000:duration=20 \
    -c:v libx264 -preset veryfast -g 300 -keyint_min 300 -sc_threshold 0 -bf 3 -pix_fmt yuv420p \
    -c:a aac -b:a 96k -f mp4 "$dense.tmp"
  mv -f "$dense.tmp" "$dense"
fi
sparse=$build/test-media/h264_1080p_5min.mp4

measure() { # prints: seconds peak_kb
  local log; log=$(mktemp)
  /usr/bin/time -f '%e %M' -o "$log" "$@" >/dev/null 2>"$log.err" || { cat "$log.err" >&2; rm -f "$log" "$log.err"; return 1; }
  cat "$log"
  rm -f "$log" "$log.err"
}
psnr() { # average PSNR of the tile at (x1, y1) of picture 1 and the one at (x2, y2) of picture 2
  ffmpeg -v info -nostdin -i "$1" -i "$2" \
    -lavfi "[0]crop=$tw:$th:$3:$4[a];[1]crop=$tw:$th:$5:$6[b];[a][b]psnr" -f null - 2>&1 |
    sed -n 's/.* average:\([0-9.inf]*\).*/\1/p'
}
median() { sort -n | awk '{v[NR] = $1} END{print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

bench() {
  local clip=$1 frames w h n=$((columns * rows)) select=""
  frames=$(ffprobe -v error -count_packets -select_streams v:0 -show_entries stream=nb_read_packets -of csv=p=0 "$clip")
  IFS=, read -r w h < <(ffprobe -v error -select_streams v:0 -show_entries stream=width,height -of csv=p=0 "$clip")
  for ((i = 0; i < n; i++)); do
    select+="${select:+\+}eq(n\\,$(( (2 * i + 1) * frames / (2 * n) )))"
  done
  # The sheet's tiles: the width less 5 margins of width / 240, shared by 4, each with a line of
  # text (1.5 x width / 110) under it, below a header of three lines (no DV date).
  local margin=$((width / 240)) line=$((width / 110 * 3 / 2))
  tw=$(( (width - (columns + 1) * margin) / columns )); th=$(( (tw * h + w / 2) / w ))
  local kt=() km=() ft=() fm=() t m
  for ((r = 0; r < runs; r++)); do
    rm -rf "$work/k" && mkdir -p "$work/k"
    read -r t m < <(QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME="$work/config" \
      measure "$kestrin" "/o=$clip" "/savfold=$work/k/" /root=K /an /n=1 /ep -ci \
      "/sheetc=$columns" "/sheetr=$rows" "/sheetw=$width" /sheet /quit)
    kt+=("$t"); km+=("$m")
    read -r t m < <(measure ffmpeg -v error -nostdin -i "$clip" \
      -vf "select='$select',scale=$tw:$th,tile=${columns}x${rows}:margin=$margin:padding=$margin" \
      -frames:v 1 -y "$work/ffmpeg.png")
    ft+=("$t"); fm+=("$m")
  done
  [ -s "$work/k/K_001_sheet.png" ] || { echo "kestrin saved no sheet" >&2; return 1; }
  # Exactness: kestrin's tiles against ffmpeg's, the first and the last.
  local same=() last=$((n - 1))
  for i in 0 "$last"; do
    local c=$((i % columns)) r=$((i / columns))
    same+=("$(psnr "$work/k/K_001_sheet.png" "$work/ffmpeg.png" $((margin + c * (tw + margin))) \
      $((2 * margin + 3 * line + r * (th + line + margin))) $((margin + c * (tw + margin))) $((margin + r * (th + margin))))")
  done
  local ks kmm fs fmm
  ks=$(printf '%s\n' "${kt[@]}" | median); kmm=$(printf '%s\n' "${km[@]}" | median)
  fs=$(printf '%s\n' "${ft[@]}" | median); fmm=$(printf '%s\n' "${fm[@]}" | median)
  echo "== $(basename "$clip"): ${w}x$h, $frames frames, $n tiles of ${tw}x$th"
  echo "kestrin runs (s):  ${kt[*]}"
  echo "ffmpeg runs (s):   ${ft[*]}"
  awk -v ks="$ks" -v km="$kmm" -v fs="$fs" -v fm="$fmm" 'BEGIN{
    printf "kestrin, median:   %7.2f s  peak %8d kB\n", ks, km
    printf "ffmpeg, median:    %7.2f s  peak %8d kB\n", fs, fm
    printf "ratios (kestrin / ffmpeg): time %.2f  peak memory %.2f\n", ks / fs, km / fm }'
  # The margin: the first tile against the frame after the one it shows.
  ffmpeg -v error -nostdin -i "$clip" -vf "select=eq(n\\,$((frames / (2 * n) + 1))),scale=$tw:$th,pad=$((tw + margin)):$((th + margin)):$margin:$margin" \
    -frames:v 1 -y "$work/next.png"
  local next; next=$(psnr "$work/k/K_001_sheet.png" "$work/next.png" "$margin" $((2 * margin + 3 * line)) "$margin" "$margin")
  echo "exactness: PSNR of kestrin's first and last tiles against ffmpeg's: ${same[*]} dB;" \
    "the first against the next frame: $next dB"
}

bench "$dense"
if [ -f "$sparse" ]; then bench "$sparse"; else echo "== skipped $sparse: run ninja -C $build bench_media"; fi

#!/usr/bin/env bash
# PNG encoding time of a grab against FFmpeg's png encoder on the same picture: a 1080p frame of
# the benchmark clip (or PICTURE), encoded RUNS times (default 21) by each in one process
# (bench_png), medians compared. Run `ninja bench_media bench_png` first.
set -euo pipefail
build=${1:?usage: png-bench.sh BUILD_DIR [PICTURE] [RUNS]}
picture=${2:-}
runs=${3:-21}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if [ -z "$picture" ]; then
  clip=$build/test-media/h264_1080p_gop250.mp4
  [ -f "$clip" ] || { echo "missing $clip: run ninja -C $build bench_media"; exit 1; }
  picture=$work/frame.bmp
  ffmpeg -v error -ss 7 -i "$clip" -frames:v 1 -y "$picture"
fi
"$build/bench/png/bench_png" "$picture" "$runs"

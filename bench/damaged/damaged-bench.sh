#!/usr/bin/env bash
# Time for a job on a damaged file to end, against the `ffmpeg` command judging the same file in
# the same run. The files are made from the test clips: the video track's time scale zeroed, the
# Vorbis set-up header of an MKV broken, a type-1 DV AVI cut at 768 and 9,000 bytes, an MP4 cut
# in its media with the index in front. Kestrin opens the file, grabs at 1 s and at the end and
# quits; ffmpeg runs `-ss 1 -i file -frames:v 1 out.bmp`. Each pair runs RUNS times (default 3),
# medians compared with the bound max(2 s, 3 x ffmpeg). Run `ninja kestrin test_media` first.
set -euo pipefail
build=${1:?usage: damaged-bench.sh BUILD_DIR [RUNS]}
runs=${2:-3}
media=$build/test-media
program=${KESTRIN:-$build/src/app/kestrin}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unset DISPLAY WAYLAND_DISPLAY
export QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME=$work/config

python3 - "$media" "$work" <<'PY'
import sys
media, work = sys.argv[1:]
def damaged(source, name, damage):
    data = bytearray(open(f"{media}/{source}", "rb").read())
    data = damage(data)
    open(f"{work}/{name}", "wb").write(data)
def zero(marker, delta, length):
    def damage(data):
        at = data.find(marker) + delta
        data[at:at + length] = bytes(length)
        return data
    return damage
damaged("h264_aac.mp4", "zero-time-scale.mp4", zero(b"mdhd", 16, 4))
damaged("h264_vorbis_2997.mkv", "broken-vorbis-setup.mkv", zero(b"\x05vorbis", 7, 40))
damaged("dv_pal_16x9_type1.avi", "avi-cut-at-768.avi", lambda d: d[:768])
damaged("dv_pal_16x9_type1.avi", "avi-cut-at-9000.avi", lambda d: d[:9000])
damaged("truncated_index_first.mp4", "truncated-index-first.mp4", lambda d: d)
PY

seconds() { # prints the wall time of a command, whatever its exit status
  local start end
  start=$(date +%s.%N)
  "$@" >/dev/null 2>&1 || true
  end=$(date +%s.%N)
  echo "$end - $start" | bc
}
median() { sort -n | awk '{v[NR] = $1} END{print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

printf "%-28s %10s %10s %8s %8s\n" file kestrin ffmpeg bound within
for file in "$work"/*.{mp4,mkv,avi}; do
  ours=(); theirs=()
  for ((r = 0; r < runs; r++)); do
    rm -rf "$work/images"; mkdir -p "$work/images"
    ours+=("$(seconds "$program" "/o=$file" "/savfold=$work/images/" /root=G /n=1 /an /StrPos=0:00:01:00 /g /end /g /quit)")
    theirs+=("$(seconds ffmpeg -v quiet -y -ss 1 -i "$file" -frames:v 1 "$work/out.bmp")")
  done
  k=$(printf '%s\n' "${ours[@]}" | median)
  f=$(printf '%s\n' "${theirs[@]}" | median)
  awk -v n="$(basename "$file")" -v k="$k" -v f="$f" 'BEGIN{
    b = 3 * f; if (b < 2) b = 2
    printf "%-28s %9.2fs %9.2fs %7.2fs %8s\n", n, k, f, b, (k <= b) ? "yes" : "NO" }'
done

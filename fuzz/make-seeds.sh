#!/usr/bin/env bash
# Makes the seed corpus of every fuzz target: pieces of the test media and small inputs written
# here, one folder per target (named after the target without "fuzz_").
# Usage: fuzz/make-seeds.sh OUT_DIR [TEST_MEDIA_DIR]
set -euo pipefail
out=$1
media=${2:-}
root=$(cd "$(dirname "$0")/.." && pwd)
export LC_ALL=C

seed() { # seed TARGET NAME: the standard input becomes a seed
  mkdir -p "$out/$1"
  cat > "$out/$1/$2"
}

# DV: the first frame of every DV file, whole and cut inside its second DIF sequence.
for dv in "$root"/tests/media/dv-real/*.dv ${media:+"$media"/*.dv}; do
  [ -f "$dv" ] || continue
  name=$(basename "$dv" .dv)
  head -c 144000 "$dv" | seed dv_packs "$name"
  head -c 13000 "$dv" | seed dv_packs "$name-cut"
done

# MPEG-2: the first sequence header of the test clips, with the bytes after it.
for mpg in ${media:+"$media"/mpeg2_mp2.mpg "$media"/mpeg2_mp2.ts}; do
  [ -f "$mpg" ] || continue
  at=$(grep -m1 -obUaP '\x00\x00\x01\xb3' "$mpg" | cut -d: -f1) || continue
  dd if="$mpg" bs=1 skip="$at" count=64 status=none | seed mpeg2_header "$(basename "$mpg")"
done
printf '\x00\x00\x01\xb3\x2d\x02\x40\x33\xff\xff\xe0\x18' | seed mpeg2_header pal-16x9

# AVI: small clips from the ffmpeg command (OpenDML and legacy indexes, video and sound), and the
# head of the DV AVIs (their index then lies past the end).
if command -v ffmpeg > /dev/null; then
  tmp=$(mktemp -d)
  trap 'rm -rf "$tmp"' EXIT
  ffmpeg -v error -f lavfi -i testsrc=size=16x16:rate=5 -f lavfi -i sine=sample_rate=8000 -t 1 \
    -c:v mjpeg -c:a pcm_u8 "$tmp/mjpeg.avi"
  ffmpeg -v error -f lavfi -i testsrc=size=16x16:rate=5 -t 0.6 -c:v rawvideo -pix_fmt gray "$tmp/raw.avi"
  for avi in "$tmp"/*.avi; do seed avi_riff "$(basename "$avi")" < "$avi"; done
fi
for avi in ${media:+"$media"/*.avi}; do
  [ -f "$avi" ] && head -c 20000 "$avi" | seed avi_riff "$(basename "$avi")-head"
done

ini=$'[]\r\nVersion=3\r\n\r\n[ShowForm\\FormSave]\r\nLeft=10\r\nTop=-20\r\nMaximized=True\r\nZoom=1,5\r\n\r\n[Grab]\r\nFolder=/home/user/Pictures\r\n'
printf '%s' "$ini" | seed ini_file utf8
{ printf '\xff\xfe'; printf '%s' "$ini" | iconv -f UTF-8 -t UTF-16LE; } | seed ini_file utf16
printf '[]\n[\xe9t\xe9]\nNom=caf\xe9\n' | seed ini_file latin1

reg=$'[HKEY_CURRENT_USER\\Software\\Kestrin\\Grab]\r\n"Folder"="C:\\\\Images\\\\\\"q\\""\r\n"Count"=dword:0000002a\r\n@="default"\r\n"Bin"=hex:01,02,03,04,05,06,07,08,09,0a,0b,0c,0d,0e,0f,10,11,12,13,14,15,16,17,18,\\\r\n  19,1a\r\n"Multi"=hex(7):41,00,00,00,00,00\r\n"Gone"=-\r\n[-HKEY_CURRENT_USER\\Software\\Old]\r\n[HKEY_LOCAL_MACHINE\\Software\\Other]\r\n"x"="y"\r\n'
printf 'Windows Registry Editor Version 5.00\r\n\r\n%s' "$reg" | seed reg_file version5
{ printf '\xff\xfe'; printf 'Windows Registry Editor Version 5.00\r\n\r\n%s' "$reg" | iconv -f UTF-8 -t UTF-16LE; } |
  seed reg_file version5-utf16
printf 'REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Kestrin]\n"Name"="value"\n' | seed reg_file regedit4
for reg in "$root"/src/plugins/settings/*/*.reg; do seed private_settings "$(basename "$reg")" < "$reg"; done

seed script program <<'PAS'
program Seed;
{$DEFINE FAST}
type TKind = (kRed, kGreen, kBlue); TKinds = set of TKind;
  TPoint = record x, y: Integer; end;
const N = 10; Greeting = 'hi'#13#10'there';
var i, j: Integer; s: string; k: TKind; ks: TKinds; p: TPoint; big: Int64;
function Fib(n: Integer): Int64; begin if n < 2 then Result := n else Result := Fib(n - 1) + Fib(n - 2); end;
begin
  {$IFDEF FAST} s := ''; {$ELSE} s := 'slow'; {$ENDIF}
  for i := 1 to N do begin s := s + IntToStr(i mod 3) + Copy(Greeting, 1, 2); if Odd(i) then Continue; end;
  ks := [kRed..kGreen] + [kBlue] - [kRed];
  for k := Low(TKind) to High(TKind) do if k in ks then Inc(j);
  case j of 0: s := 'none'; 1..2: s := s + 'few'; else s := UpperCase(s) end;
  big := Fib(15) shl 3;
  try i := StrToInt('x' + s); except on E: Exception do s := E.Message; end;
  ShowMessage(Format('%s %d', [s, big]));
end.
PAS
seed script loops <<'PAS'
var a: array[0..9] of string; n: Integer; d: Double;
begin
  while n < 10 do begin a[n] := StringOfChar('*', n); n := n + 1; end;
  repeat d := Round(2.5) / 3 * -1.5e2; n := n - 1 until n = 0;
  if Pos('*', a[3]) > 0 then ShowMessage(FloatToStr(d)) else raise Exception.Create('no');
  (* comment *) // line
end.
PAS

for text in 0:00:00:00 0:00:01:12 12:34:56:24 1234567890123456:59:59:99 -1:00:00:00 1:2; do
  printf '%s' "$text" | seed position_text "$(echo "$text" | tr ':' '.')"
done

printf '/o=clip.avi\n/n=1\n/g\n/quit' | seed command_line grab
printf '+fs\n-fs\n/FS=1\n/StrPos=0:00:00:03\nbare' | seed command_line modes
printf '/idelai=10\n/iunit=1\n/inter\n/' | seed command_line interval

# A scene file: its header (one entry follows, first scene 0) and one entry (a scene at 250).
skip() { head -c "$1" /dev/zero | tr '\0' '\245'; }
int32() { printf "\\x$(printf %02x $(($1 & 255)))\\x$(printf %02x $(($1 >> 8 & 255)))\\x$(printf %02x $(($1 >> 16 & 255)))\\x$(printf %02x $(($1 >> 24 & 255)))"; }
str() { printf '\x05'; skip 5; }
{
  skip 24; str; skip 8; printf '\x01\x00'; skip 11; printf '\x00\x00'; skip 12
  str; int32 0; int32 10; skip 6; str; skip 8; int32 -1
  skip 3; printf '\x00\x00'; skip 3; str; int32 250; int32 11; skip 6; int32 -1; int32 -1; int32 -1
} | seed scene_file two-scenes

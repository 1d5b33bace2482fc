#!/usr/bin/env bash
# Makes the sample streams used by the tests, benchmarks and demos.
#   scripts/gen_samples.sh OUTDIR
# Writes H.264 and H.265 elementary streams (Annex B, no B-frames, fixed GOP,
# parameter sets before every key picture) at a main and a sub size, a short 1080p
# clip of each codec for the benchmarks, and G.711 audio (mu-law and A-law, 8 kHz
# mono). Output is deterministic; files already present are kept.
set -euo pipefail

out=${1:?usage: gen_samples.sh OUTDIR}
mkdir -p "$out"
command -v ffmpeg >/dev/null || { echo "gen_samples: ffmpeg not found" >&2; exit 1; }

# A clock overlay when the drawtext filter (and a font) is available.
overlay=""
if ffmpeg -v quiet -f lavfi -i "testsrc2=size=64x64:rate=1:duration=1,drawtext=text='%{pts\:hms}':fontsize=12" \
          -f null - 2>/dev/null; then
  overlay=",drawtext=text='%{pts\:hms}':x=16:y=16:fontsize=32:fontcolor=white:box=1:boxcolor=black@0.6"
fi

x264_opts=(-c:v libx264 -preset ultrafast -bf 0 -g 50 -keyint_min 50 -sc_threshold 0 -threads 1 -pix_fmt yuv420p)
x265_opts=(-c:v libx265 -preset ultrafast -pix_fmt yuv420p
           -x265-params "keyint=50:min-keyint=50:scenecut=0:bframes=0:open-gop=0:repeat-headers=1:pools=1:frame-threads=1:log-level=error")

video() {  # name size seconds codec
  local name=$1 size=$2 secs=$3 codec=$4 fmt opts
  [ -s "$out/$name" ] && return 0
  if [ "$codec" = h264 ]; then fmt=h264; opts=("${x264_opts[@]}"); else fmt=hevc; opts=("${x265_opts[@]}"); fi
  ffmpeg -nostdin -v error -y -f lavfi -i "testsrc2=size=$size:rate=25:duration=$secs$overlay" \
         "${opts[@]}" -bitexact -f "$fmt" "$out/$name.tmp"
  mv "$out/$name.tmp" "$out/$name"
}

audio() {  # name codec format seconds
  local name=$1 codec=$2 fmt=$3 secs=$4
  [ -s "$out/$name" ] && return 0
  ffmpeg -nostdin -v error -y -f lavfi -i "sine=frequency=440:sample_rate=8000:duration=$secs" \
         -ac 1 -c:a "$codec" -bitexact -f "$fmt" "$out/$name.tmp"
  mv "$out/$name.tmp" "$out/$name"
}

video main_h264.h264 640x360 4 h264
video main_h265.h265 640x360 4 h265
video sub_h264.h264 352x288 4 h264
video sub_h265.h265 352x288 4 h265
video bench_1080p_h264.h264 1920x1080 2 h264
video bench_1080p_h265.h265 1920x1080 2 h265
audio audio_mulaw.ul pcm_mulaw mulaw 4
audio audio_alaw.al pcm_alaw alaw 4
echo "gen_samples: samples in $out"

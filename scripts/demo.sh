#!/usr/bin/env bash
# The demo: installs the dependencies, builds the tool and the viewer (build/,
# RelWithDebInfo; `bash scripts/test.sh` builds and runs everything else), makes
# a sparse 12 GiB demo disk image (a section each for main streams, sub streams and
# pictures), records four channels of generated camera streams onto
# it through `kelvar record` (main and sub streams, H.264 and H.265, one with sound, a
# clock drawn into the pictures) with a JPEG snapshot of each channel every 10 seconds,
# lists what was recorded and the snapshots, exports one period to a video file, fetches
# one snapshot and, when a display is available, opens the image in the viewer.
#
#   DEMO_SECONDS=120  recording time (default 120 s)
#   JOBS=N            build jobs (default: all cores)
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

JOBS=${JOBS:-$(nproc)}
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
TARGETS=(kelvar_cli)
grep -q '^KELVAR_BUILD_VIEWER:BOOL=ON' build/CMakeCache.txt && TARGETS+=(Ferrowin)
cmake --build build -j "$JOBS" --target "${TARGETS[@]}"

KELVAR=build/tools/kelvar/kelvar
SECONDS_TO_RECORD=${DEMO_SECONDS:-120}
DEMO=demo
IMG=$DEMO/disk.img
SAMPLES=build/samples
mkdir -p "$DEMO"

# Camera streams: the generated samples (test pictures with a running clock), the first
# channel's main stream with G.711 sound in a Matroska file.
bash scripts/gen_samples.sh "$SAMPLES" >/dev/null
if [ ! -s "$DEMO/cam0.mkv" ]; then
  ffmpeg -nostdin -v error -y -f h264 -r 25 -i "$SAMPLES/main_h264.h264" \
         -f mulaw -ar 8000 -ac 1 -i "$SAMPLES/audio_mulaw.ul" -map 0 -map 1 -c copy "$DEMO/cam0.mkv"
fi

echo "demo: formatting $IMG (sparse, 12 GiB)"
rm -f "$IMG"
"$KELVAR" format "$IMG" --sector-len 512 --capacity 12884901888

echo
echo "demo: recording four channels for $SECONDS_TO_RECORD s"
"$KELVAR" record "$IMG" --loop --duration "$SECONDS_TO_RECORD" \
  --channel 0="$DEMO/cam0.mkv"            --sub 0="$SAMPLES/sub_h264.h264" \
  --channel 1="$SAMPLES/main_h265.h265"   --sub 1="$SAMPLES/sub_h265.h265" \
  --channel 2="$SAMPLES/main_h264.h264" \
  --channel 3="$SAMPLES/main_h265.h265" \
  --snapshot-every 10

echo
"$KELVAR" info "$IMG"
echo
echo "demo: recorded periods (main streams)"
"$KELVAR" list "$IMG" --channel 0 1 2 3
echo
echo "demo: recorded periods (sub streams)"
"$KELVAR" list "$IMG" --channel 0 1 --sub

echo
echo "demo: snapshots (JPEG pictures, one per channel every 10 s)"
"$KELVAR" pictures "$IMG"
SNAP_TIME=$("$KELVAR" pictures "$IMG" --channel 0 --json | grep -o '"time": "[^"]*"' | head -n 1 | cut -d'"' -f4)
if [ -n "$SNAP_TIME" ]; then
  "$KELVAR" picture get "$IMG" --channel 0 --time "$SNAP_TIME" -o "$DEMO/channel0.jpg"
fi

# Export the first minute of channel 0 (H.264 with sound).
START=$("$KELVAR" list "$IMG" --channel 0 --json | grep -o '"start": [0-9]*' | head -n 1 | grep -o '[0-9]*$')
OUT=$DEMO/channel0.avi
echo
"$KELVAR" export "$IMG" --channel 0 --from "$START" --to $((START + 60)) -o "$OUT"
echo "demo: exported file: $(cd "$(dirname "$OUT")" && pwd)/$(basename "$OUT")"

VIEWER=build/Ferrowin/Ferrowin
if [ -n "${DISPLAY:-}" ] && [ -x "$VIEWER" ]; then
  echo "demo: opening the viewer on $IMG; press the search button above its playlist to list the recordings"
  "$VIEWER" "$IMG" &
else
  echo "demo: no display; to browse the image in the viewer run: $VIEWER $IMG"
  echo "      (then press the search button above its playlist to list the recordings)"
fi

#!/usr/bin/env bash
# Starts the viewer under Xvfb in its screenshot mode and saves pictures of the main
# window, its menus and every dialog (settings pages, About, export, export progress,
# messages) in English, German, Russian, Japanese, Hebrew and Chinese Simplified
# (FERROWIN_SCREENSHOT_LANGUAGES="CODE ..." for others); then, from a disk that the
# playback test records from the sample streams: a playing window, full screen with and
# without its bars (with their time bar), the time bar during playback, a period that
# ended, a 2x2 grid of four windows playing, the filters with the calendar open and an
# exported file playing (forward and backward).
#   scripts/screenshots.sh [OUT_DIR] [BUILD_DIR]     (defaults: screenshots, build)
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-screenshots}")
build=$(realpath -m "${2:-build}")
program="$build/Ferrowin/Ferrowin"
if [ ! -x "$program" ]; then
  cmake -S . -B "$build" -G Ninja >/dev/null
  cmake --build "$build" --target Ferrowin -j2
fi
# Settings and log go to a scratch folder, so the build tree's files are left alone.
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
cp "$build/Ferrowin/install/play.ini" "$data/play.ini"
mkdir -p "$out"
FERROWIN_DATA_DIR="$data" QT_QPA_PLATFORM=xcb \
  timeout 120 xvfb-run -a -s "-screen 0 1440x900x24" "$program" --screenshots "$out"

# Playing, full screen, the time bar, the end of a period, the grid and a file: the
# playback test saves the screen while it plays.
player_test="$build/tests/ferrowin/ferrowin_playback_test"
if [ ! -x "$player_test" ]; then
  cmake --build "$build" --target ferrowin_playback_test kelvar_samples -j2
fi
FERROWIN_SCREENSHOTS="$out" QT_QPA_PLATFORM=xcb \
  timeout 300 xvfb-run -a -s "-screen 0 1440x900x24" "$player_test" playShowsPicturesInTimeAndStops \
  pauseStepSpeedSeekAndBackward periodEndsAndTheNextPeriodPlaysWithOneKey fourWindowsPlayAtOnceKeepingTheirShape \
  channelsBeyondTheFirstFourAreListedAndPlayTogether \
  "exportedAndRawFilesPlayWithTheSameControls:avi with G.711" >/dev/null
ls "$out"/*.png

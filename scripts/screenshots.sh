#!/usr/bin/env bash
# Starts the viewer under Xvfb in its screenshot mode and saves pictures of the main
# window, the settings dialog's pages and the About box, in English and in Chinese
# Simplified.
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
cp Ferrowin/play.ini "$data/play.ini"
mkdir -p "$out"
FERROWIN_DATA_DIR="$data" QT_QPA_PLATFORM=xcb \
  timeout 120 xvfb-run -a -s "-screen 0 1440x900x24" "$program" --screenshots "$out"
ls "$out"/*.png

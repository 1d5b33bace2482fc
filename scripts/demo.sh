#!/usr/bin/env bash
# Installs the dependencies, builds everything (build/, RelWithDebInfo), formats a sparse
# 8 GiB demo disk image and shows what the store reports about it.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

JOBS=${JOBS:-$(nproc)}
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$JOBS"

KELVAR=build/tools/kelvar/kelvar
IMG=demo/disk.img
mkdir -p demo
if [ -e "$IMG" ] && "$KELVAR" info "$IMG" --json | grep -q '"formatted": true'; then
  echo "demo: $IMG is already formatted"
else
  rm -f "$IMG"
  echo "demo: formatting $IMG (sparse, 8 GiB)"
  "$KELVAR" format "$IMG" --sector-len 512 --capacity 8589934592
fi
echo
"$KELVAR" info "$IMG"
echo
"$KELVAR" info "$IMG" --json

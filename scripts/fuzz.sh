#!/usr/bin/env bash
# Builds the libFuzzer targets with clang, ASan and UBSan in build-fuzz and runs each
# for a bounded time (KELVAR_FUZZ_SECONDS, default 60), starting from the corpus kept in
# fuzz/corpus/. Exits non-zero on a crash. To fold a run's finds into the kept corpus:
#   build-fuzz/fuzz/kelvar_disk_fuzz -merge=1 -max_len=4096 fuzz/corpus/disk build-fuzz/fuzz-disk/corpus
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${KELVAR_FUZZ_SECONDS:-60}
jobs=${KELVAR_FUZZ_JOBS:-2}
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKELVAR_FUZZ=ON -DKELVAR_SANITIZE= \
  -DKELVAR_BUILD_TESTS=OFF -DKELVAR_BUILD_BENCH=OFF -DKELVAR_BUILD_VIEWER=OFF
cmake --build build-fuzz -j"$jobs" --target kelvar_disk_fuzz kelvar_disk_fuzz_seeds

work=build-fuzz/fuzz-disk
mkdir -p "$work/corpus" "$work/seeds" "$work/artifacts"
build-fuzz/fuzz/kelvar_disk_fuzz_seeds "$work/seeds"
# The images are sparse files rebuilt for every input: keep them in memory when possible.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
set +e
# New inputs go to the working corpus (the first folder); fuzz/corpus/disk is the corpus
# kept in the repository (merged with -merge=1 from earlier runs), read as a start.
build-fuzz/fuzz/kelvar_disk_fuzz -max_total_time="$seconds" -max_len=4096 -timeout=30 -rss_limit_mb=2048 \
  -artifact_prefix="$work/artifacts/" "$work/corpus" fuzz/corpus/disk "$work/seeds"
rc=$?
set -e
if [ $rc -ne 0 ]; then
  echo "fuzz: kelvar_disk_fuzz failed (rc=$rc); reproducers in $work/artifacts" >&2
  exit 1
fi
echo "fuzz: kelvar_disk_fuzz ran ${seconds}s without a crash"

# Face frames and face files (fuzz/FaceFuzz.cpp), from the corpus kept in fuzz/corpus/face.
cmake --build build-fuzz -j"$jobs" --target kelvar_face_fuzz
face=build-fuzz/fuzz-face
mkdir -p "$face/corpus" "$face/artifacts"
set +e
build-fuzz/fuzz/kelvar_face_fuzz -max_total_time="$seconds" -max_len=1024 -timeout=30 -rss_limit_mb=2048 \
  -artifact_prefix="$face/artifacts/" "$face/corpus" fuzz/corpus/face
rc=$?
set -e
if [ $rc -ne 0 ]; then
  echo "fuzz: kelvar_face_fuzz failed (rc=$rc); reproducers in $face/artifacts" >&2
  exit 1
fi
echo "fuzz: kelvar_face_fuzz ran ${seconds}s without a crash"

#!/usr/bin/env bash
# Runs every test: installs dependencies, builds, runs the whole suite, then the
# store's tests again under AddressSanitizer + UndefinedBehaviorSanitizer and
# ThreadSanitizer, and the fuzz targets for a bounded time.
#   KELVAR_QUICK=1  skips the sanitizer and fuzz passes.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs=$(nproc)
results=()

run_ctest() {  # name, build dir, ctest args...
  local name=$1 dir=$2; shift 2
  local log="$dir/ctest-summary.log"
  set +e
  ctest --test-dir "$dir" --output-on-failure -j"$jobs" --timeout 900 "$@" 2>&1 | tee "$log"
  local rc=${PIPESTATUS[0]}
  set -e
  local line
  line=$(grep -E 'tests passed, [0-9]+ tests failed out of [0-9]+' "$log" | tail -n1 || true)
  results+=("$name: ${line:-no summary (rc=$rc)}")
  return $rc
}

status=0
# The store's include structure: every include points down its layers, no loops.
if python3 scripts/check_layers.py; then
  results+=("layers: 100% tests passed, 0 tests failed out of 1")
else
  results+=("layers: 0% tests passed, 1 tests failed out of 1"); status=1
fi
# Which lock guards which member of the store: clang's thread-safety analysis as errors.
if CC=clang CXX=clang++ cmake -S . -B build-tsa -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKELVAR_THREAD_SAFETY=ON \
     -DKELVAR_BUILD_VIEWER=OFF -DKELVAR_BUILD_BENCH=OFF -DKELVAR_BUILD_TESTS=OFF >/dev/null &&
   cmake --build build-tsa --target kelvar_objects -j"$jobs"; then
  results+=("thread-safety: 100% tests passed, 0 tests failed out of 1")
else
  results+=("thread-safety: 0% tests passed, 1 tests failed out of 1"); status=1
fi
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$jobs"
run_ctest main build || status=1

if [ "${KELVAR_QUICK:-0}" != 1 ]; then
  cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKELVAR_SANITIZE=address,undefined \
        -DKELVAR_BUILD_VIEWER=OFF -DKELVAR_BUILD_BENCH=OFF
  cmake --build build-asan -j"$jobs"
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    run_ctest asan+ubsan build-asan -L store || status=1

  cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVAR_SANITIZE=thread \
        -DKELVAR_BUILD_VIEWER=OFF -DKELVAR_BUILD_BENCH=OFF
  cmake --build build-tsan -j"$jobs"
  TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 run_ctest tsan build-tsan -L threads || status=1

  if [ -f fuzz/CMakeLists.txt ] && [ -x scripts/fuzz.sh ]; then
    bash scripts/fuzz.sh || status=1
  fi
fi

echo
echo "== summary"
passed=0; failed=0
for r in "${results[@]}"; do
  echo "$r"
  if [[ $r =~ ([0-9]+)\ tests\ failed\ out\ of\ ([0-9]+) ]]; then
    failed=$((failed + BASH_REMATCH[1])); passed=$((passed + BASH_REMATCH[2] - BASH_REMATCH[1]))
  fi
done
echo "tests: $passed passed, $failed failed"
exit $status

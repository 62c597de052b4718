#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: once as built for users,
# once under AddressSanitizer + UndefinedBehaviorSanitizer; then the fuzz targets' replay
# once more as built with clang's libFuzzer. The project's own code builds with warnings as
# errors (FOLIANT_WERROR=OFF turns that off for a local run) and with line tables only as its
# debug information, to spare disk and compile time. Each phase's time is printed at the end.
set -euo pipefail
cd "$(dirname "$0")"
jobs=${FOLIANT_JOBS:-$(nproc)}
build_options=(-DCMAKE_COMPILE_WARNING_AS_ERROR="${FOLIANT_WERROR:-ON}" -DFOLIANT_LINE_TABLES_ONLY=ON)

phase_times=()
phase() {  # phase NAME COMMAND...: runs COMMAND and keeps its time for the summary
  local name=$1 start=$SECONDS; shift
  "$@"
  phase_times+=("$(printf '%-22s %5d s' "$name" $((SECONDS - start)))")
}
trap 'printf "%s\n" "Phase times:" "${phase_times[@]}"' EXIT

phase "set-up" tools/install-packages.sh

phase "build" tools/configure-build.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo "${build_options[@]}"
phase "tests" ctest --test-dir build --output-on-failure -j "$jobs" --timeout 600
# The benchmarks are not part of the default build; built here so that they keep compiling.
phase "benchmarks build" cmake --build build -j "$jobs" --target benchmarks

phase "asan build" tools/configure-build.sh build-asan -DCMAKE_BUILD_TYPE=Debug -DFOLIANT_SANITIZE=ON \
  -DFOLIANT_BUILD_BENCH=OFF "${build_options[@]}"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:strict_string_checks=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tools/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
phase "asan tests" ctest --test-dir build-asan --output-on-failure -j "$jobs" --timeout 900 \
  --label-exclude no-sanitizer

# The fuzz targets once more with clang's libFuzzer, so that their configuration keeps
# building; their tests replay the saved inputs through libFuzzer (tools/fuzz.sh fuzzes).
if [ ! -f build-fuzz-clang/build.ninja ]; then
  CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz-clang -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DFOLIANT_FUZZ=ON -DFOLIANT_BUILD_BENCH=OFF "${build_options[@]}"
else
  cmake -S . -B build-fuzz-clang "${build_options[@]}" > /dev/null
fi
phase "fuzz build" cmake --build build-fuzz-clang -j "$jobs" --target fuzz_targets
phase "fuzz replay" ctest --test-dir build-fuzz-clang --output-on-failure -j "$jobs" --timeout 600 \
  --label-regex fuzz
echo "All tests passed."

#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: once as built for users,
# once under AddressSanitizer + UndefinedBehaviorSanitizer; then the fuzz targets' replay
# once more as built with clang's libFuzzer.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-packages.sh
jobs=${FOLIANT_JOBS:-$(nproc)}

tools/configure-build.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo
ctest --test-dir build --output-on-failure -j "$jobs" --timeout 600

tools/configure-build.sh build-asan -DCMAKE_BUILD_TYPE=Debug -DFOLIANT_SANITIZE=ON -DFOLIANT_BUILD_BENCH=OFF
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:strict_string_checks=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tools/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
ctest --test-dir build-asan --output-on-failure -j "$jobs" --timeout 900 --label-exclude no-sanitizer

# The fuzz targets once more with clang's libFuzzer, so that their configuration keeps
# building; their tests replay the saved inputs through libFuzzer (tools/fuzz.sh fuzzes).
if [ ! -f build-fuzz-clang/build.ninja ]; then
  CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz-clang -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DFOLIANT_FUZZ=ON -DFOLIANT_BUILD_BENCH=OFF
fi
cmake --build build-fuzz-clang -j "$jobs" --target fuzz_targets
ctest --test-dir build-fuzz-clang --output-on-failure -j "$jobs" --timeout 600 --label-regex fuzz
echo "All tests passed."

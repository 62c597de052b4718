#!/usr/bin/env bash
# fuzz.sh TARGET [SECONDS]: builds one libFuzzer target with clang in build-fuzz-clang and
# fuzzes it for SECONDS (default 600), starting from its seed corpus and regression inputs;
# the inputs it finds stay in build-fuzz-clang/corpus/TARGET. Targets: tests/fuzz/README.md.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
target=$1
seconds=${2:-600}
dir=$root/build-fuzz-clang
if [ ! -f "$dir/build.ninja" ]; then
  CC=clang-14 CXX=clang++-14 cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DFOLIANT_FUZZ=ON -DFOLIANT_BUILD_BENCH=OFF
fi
cmake --build "$dir" -j "${FOLIANT_JOBS:-$(nproc)}" --target "fuzz_$target"
mkdir -p "$dir/corpus/$target"
seeds=()
for kind in corpus regressions; do
  [ -d "$root/tests/fuzz/$target/$kind" ] && seeds+=("$root/tests/fuzz/$target/$kind")
done
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/tools/lsan.supp:print_suppressions=0}
cd "$dir"  # where libFuzzer writes crash-*, timeout-* and oom-* files
exec "$dir/tests/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=20 "$dir/corpus/$target" "${seeds[@]}"

#!/usr/bin/env bash
# configure-build.sh BUILD_DIR [cmake options...]: configures and builds BUILD_DIR with Ninja.
# A folder configured before keeps its cache; options given now are applied on top of it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$1; shift
if [ ! -f "$dir/build.ninja" ]; then
  cmake -S "$root" -B "$dir" -G Ninja "$@"
elif [ $# -gt 0 ]; then
  cmake -S "$root" -B "$dir" "$@" > /dev/null
fi
cmake --build "$dir" -j "${FOLIANT_JOBS:-$(nproc)}"

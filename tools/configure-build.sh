#!/usr/bin/env bash
# configure-build.sh BUILD_DIR [cmake options...]: configures (once) and builds BUILD_DIR with Ninja.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$1; shift
if [ ! -f "$dir/build.ninja" ]; then
  cmake -S "$root" -B "$dir" -G Ninja "$@"
fi
cmake --build "$dir" -j "${FOLIANT_JOBS:-$(nproc)}"

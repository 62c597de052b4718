#!/usr/bin/env bash
# Installs what is missing, builds build/ and starts FoliantPro with the given arguments.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-packages.sh
tools/configure-build.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo
exec build/foliantpro "$@"

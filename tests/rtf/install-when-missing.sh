#!/usr/bin/env bash
# install-when-missing.sh COMMAND PACKAGE: installs the Debian PACKAGE when COMMAND is not on
# the PATH. Exits non-zero when it cannot (no root, no package source).
set -euo pipefail
command=$1 package=$2
command -v "$command" >/dev/null 2>&1 && exit 0
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null 2>&1 || { echo "not root and no sudo: cannot install $package" >&2; exit 1; }
  sudo_cmd=(sudo -n)
fi
export DEBIAN_FRONTEND=noninteractive
# Other installs may hold the package lock for a while: wait for it instead of failing.
apt_opts=(-o DPkg::Lock::Timeout=900 -qq)
"${sudo_cmd[@]}" apt-get "${apt_opts[@]}" update
"${sudo_cmd[@]}" apt-get "${apt_opts[@]}" install -y --no-install-recommends "$package"
command -v "$command" >/dev/null 2>&1

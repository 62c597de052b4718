#!/usr/bin/env bash
# Installs Debian's pandoc, the outside converter the RTF benchmark compares against.
# Does nothing when pandoc is already there; exits non-zero when it cannot be installed.
set -euo pipefail
command -v pandoc >/dev/null 2>&1 && exit 0
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null 2>&1 || { echo "not root and no sudo: cannot install pandoc" >&2; exit 1; }
  sudo_cmd=(sudo -n)
fi
export DEBIAN_FRONTEND=noninteractive
apt_opts=(-o DPkg::Lock::Timeout=900 -qq)
"${sudo_cmd[@]}" apt-get "${apt_opts[@]}" update
"${sudo_cmd[@]}" apt-get "${apt_opts[@]}" install -y --no-install-recommends pandoc
command -v pandoc >/dev/null 2>&1

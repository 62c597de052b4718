#!/usr/bin/env bash
# Installs LibreOffice's Writer without a GUI (Debian libreoffice-writer-nogui), which the RTF
# reader test uses to convert our documents to ODT. Does nothing when soffice is already there.
# Exits non-zero when it cannot be installed (no root, no package source); the test then skips.
set -euo pipefail
command -v soffice >/dev/null 2>&1 && exit 0
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null 2>&1 || { echo "not root and no sudo: cannot install libreoffice-writer-nogui" >&2; exit 1; }
  sudo_cmd=(sudo -n)
fi
export DEBIAN_FRONTEND=noninteractive
# Other installs may hold the package lock for a while: wait for it instead of failing.
apt_opts=(-o DPkg::Lock::Timeout=900 -qq)
"${sudo_cmd[@]}" apt-get "${apt_opts[@]}" update
"${sudo_cmd[@]}" apt-get "${apt_opts[@]}" install -y --no-install-recommends libreoffice-writer-nogui
command -v soffice >/dev/null 2>&1

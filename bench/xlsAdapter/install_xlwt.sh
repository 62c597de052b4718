#!/bin/sh
# Installs Debian's python3-xlwt, which the grid export benchmark times against ours. Only the
# benchmark uses it, so it is not among the project's packages; the benchmark skips the
# comparison without it.
set -e
if /usr/bin/python3 -c 'import xlwt' 2>/dev/null; then
  exit 0
fi
if [ "$(id -u)" -ne 0 ]; then
  echo "python3-xlwt is missing; run this script as root to install it" >&2
  exit 1
fi
apt-get update -qq
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq python3-xlwt

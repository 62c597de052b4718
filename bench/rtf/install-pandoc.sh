#!/usr/bin/env bash
# Installs Debian's pandoc, the converter the RTF benchmark compares against, when missing.
exec "$(dirname "$0")/../../tests/rtf/install-when-missing.sh" pandoc pandoc

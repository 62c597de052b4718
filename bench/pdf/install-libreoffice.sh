#!/usr/bin/env bash
# Installs LibreOffice Calc without its GUI for the PDF report benchmark's comparison only
# (bench_pdf_report converts the same rows from CSV with soffice). Not a dependency of the
# program or its tests. Run as root.
set -euo pipefail
# soffice alone is not enough: the CSV import needs Calc.
if dpkg-query -W -f='${Status}' libreoffice-calc-nogui 2>/dev/null | grep -q "install ok installed"; then
  exit 0
fi
apt-get update
DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends libreoffice-calc-nogui

#!/usr/bin/env bash
# Installs LibreOffice's Writer without a GUI, which the RTF reader test uses to convert our
# documents to ODT, when soffice is missing.
exec "$(dirname "$0")/install-when-missing.sh" soffice libreoffice-writer-nogui

#!/usr/bin/env bash
# Fails when a library includes a header of a layer above it. Each line of the table is
# a folder and the folders its sources may not include; the window (app/) and the settings
# dialog (settings/) sit on top and may include anything below them.
set -u
cd "$1"
status=0
while read -r folder forbidden; do
  for upper in $forbidden; do
    found=$(grep -rnE "^#include \"$upper/" "$folder" --include='*.h' --include='*.cpp' || true)
    if [ -n "$found" ]; then
      echo "$folder/ must not include $upper/:"
      echo "$found"
      status=1
    fi
  done
done <<'TABLE'
platform gridout report pdf rtf xlsAdapter resources prefs output settings app
gridout report pdf rtf xlsAdapter prefs output settings app
pdf report rtf xlsAdapter prefs output settings app
report rtf xlsAdapter prefs output settings app
rtf pdf report xlsAdapter prefs output settings app
xlsAdapter pdf report rtf prefs output settings app
prefs gridout report pdf rtf xlsAdapter output settings app
output settings app
TABLE
exit $status

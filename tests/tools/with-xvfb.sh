#!/usr/bin/env bash
# with-xvfb.sh [--wm] COMMAND [ARGS...]: runs COMMAND on a private X server.
#
# Starts Xvfb on a free display (chosen by the server itself through -displayfd), and with
# --wm an openbox window manager (needed to close windows politely or list them with
# wmctrl); exports DISPLAY, runs the command, then stops everything it started. Exits with
# the command's status. FOLIANT_XVFB_SCREEN sets the screen (default 1280x1024x24).
set -euo pipefail

with_wm=0
if [ "${1:-}" = "--wm" ]; then
  with_wm=1
  shift
fi
[ $# -gt 0 ] || { echo "usage: $0 [--wm] COMMAND [ARGS...]" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/with-xvfb.XXXXXX")
xvfb_pid=""
wm_pid=""
cleanup() {
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null && wait "$wm_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT INT TERM

# Each step waits for the event that says it is ready; the deadline only stops a wait for
# an event that never comes (a busy machine may take long, so it is generous).
deadline=$((SECONDS + 120))

Xvfb -displayfd 3 -screen 0 "${FOLIANT_XVFB_SCREEN:-1280x1024x24}" -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
# The server writes its display number once it accepts clients.
until grep -q '^[0-9]\+$' "$work/display" 2>/dev/null; do
  if ! kill -0 "$xvfb_pid" 2>/dev/null || [ "$SECONDS" -ge "$deadline" ]; then
    echo "Xvfb did not start:" >&2
    cat "$work/xvfb.log" >&2
    exit 1
  fi
  sleep 0.05
done
display=$(head -n1 "$work/display")
export DISPLAY=":$display"
unset WAYLAND_DISPLAY
export QT_QPA_PLATFORM=xcb

if [ "$with_wm" = 1 ]; then
  openbox --sm-disable >"$work/wm.log" 2>&1 &
  wm_pid=$!
  # The manager is ready once it has claimed the screen's window-manager selection.
  until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
    if ! kill -0 "$wm_pid" 2>/dev/null || [ "$SECONDS" -ge "$deadline" ]; then
      echo "openbox did not start:" >&2
      cat "$work/wm.log" >&2
      exit 1
    fi
    sleep 0.05
  done
fi

status=0
"$@" || status=$?
exit "$status"

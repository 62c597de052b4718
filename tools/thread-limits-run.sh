#!/usr/bin/env bash
# thread-limits-run.sh BUILD FOLDER: runs "foliantpro /y FOLDER" with every column ticked,
# under a process limit of an ordinary user (prlimit --nproc 12, 16, 24, as nobody) and with
# threads refused after 8 and 12 (the tests' thread-refusal shim), and prints for each run
# its exit status, the seconds to the Save dialog and the rows saved. Root, on an X display
# with a window manager (tests/tools/with-xvfb.sh --wm); FOLDER must be readable by nobody.
#   tests/tools/with-xvfb.sh --wm tools/thread-limits-run.sh build /path/to/folder
set -uo pipefail
build=$(realpath "$1")
folder=$(realpath "$2")
shim="$build/tests/app/listing/libthread_refusal_shim.so"
work=$(mktemp -d /tmp/thread-limits.XXXXXX)
chmod 755 "$work"
trap 'rm -rf "$work"' EXIT

settings() {
  local lists="clbItems clb83 clbGeneral clbDocuments clbImages clbVideo clbAudio" s list i
  s='<ContextSaveType>Delimiter-Separated (CSV, TXT)</ContextSaveType>'
  for list in $lists; do
    s+="<$list><Count>999</Count>"
    for ((i = 0; i < 999; i++)); do s+="<Item$i>1</Item$i>"; done
    s+="</$list>"
  done
  echo "<?xml version=\"1.0\"?><Configuration><Form1>$s</Form1></Configuration>"
}
settings >"$work/settings.xml"

run() {
  local tag=$1 home="$work/$1" id="" pid start elapsed status rows
  shift
  mkdir -p "$home/Documents" "$home/.config/FoliantPro"
  cp "$work/settings.xml" "$home/.config/FoliantPro/FoliantPro.xml"
  chown -R nobody:nogroup "$home"
  start=$(date +%s.%N)
  env HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" XDG_CACHE_HOME="$home/.cache" \
    DBUS_SESSION_BUS_ADDRESS= QT_QPA_PLATFORM=xcb "$@" "$build/foliantpro" /y "$folder" 2>"$home/stderr.txt" &
  pid=$!
  for ((i = 0; i < 600; i++)); do
    id=$(xdotool search --onlyvisible --name '^Save As$' 2>/dev/null | head -1)
    [ -n "$id" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  elapsed=$(echo "$(date +%s.%N) - $start" | bc)
  [ -n "$id" ] && xdotool windowactivate --sync "$id" key --clearmodifiers Return
  for ((i = 0; i < 300; i++)); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$pid" 2>/dev/null; then
    echo "$tag: still running 30 s after the Save dialog's answer"
    kill -9 "$pid"
  fi
  wait "$pid"
  status=$?
  rows=$(($(cat "$home/Documents/"*.csv 2>/dev/null | wc -l) - 1))
  echo "$tag: exit $status, Save dialog after ${elapsed}s, rows saved ${rows}"
}

as_nobody="setpriv --reuid=nobody --regid=nogroup --clear-groups"
for n in 12 16 24; do run "nproc-$n" $as_nobody prlimit --nproc=$n --; done
for n in 8 12; do run "refused-after-$n" env LD_PRELOAD="$shim" FOLIANT_THREADS_ALLOWED=$n; done

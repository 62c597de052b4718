#!/usr/bin/env bash
# check-deb.sh PACKAGE.deb [CHROOT]: installs the package with apt on a clean Debian system
# and starts the installed program there: a minimal bookworm made with debootstrap in
# CHROOT (default: a new temporary folder, removed afterwards), then `apt install` of the
# package, `dpkg -s foliantpro`, the launcher and icon in place, `foliantpro --version`,
# and the launcher's command started offscreen.
# Needs root, debootstrap and a Debian mirror; a few hundred MB of downloads.
set -euo pipefail
deb=$(realpath "$1")
root=${2:-}
made=0
if [ -z "$root" ]; then
  root=$(mktemp -d "${TMPDIR:-/tmp}/foliant-clean.XXXXXX")
  made=1
fi
# debootstrap makes the device nodes apt needs: only /proc is mounted, and removed first.
cleanup() {
  if mountpoint -q "$root/proc" && ! umount "$root/proc"; then
    echo "$root/proc is still mounted: $root is left in place" >&2
    return 0
  fi
  if [ "$made" = 1 ]; then rm -rf --one-file-system "$root"; fi
  return 0
}
trap cleanup EXIT INT TERM
if [ ! -x "$root/usr/bin/apt-get" ]; then
  debootstrap --variant=minbase bookworm "$root" http://deb.debian.org/debian
fi
mount -t proc proc "$root/proc"
cp /etc/resolv.conf "$root/etc/resolv.conf"
cp "$deb" "$root/tmp/"
name=$(basename "$deb")
chroot "$root" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
chroot "$root" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "/tmp/$name"
chroot "$root" dpkg -s foliantpro
chroot "$root" test -f /usr/share/applications/foliantpro.desktop
chroot "$root" test -f /usr/share/icons/hicolor/scalable/apps/foliantpro.svg
chroot "$root" env -u DISPLAY foliantpro --version
# Started as the menu starts it: the launcher's command, offscreen, still running after a
# few seconds (timeout's 124) means the window came up; any other status is a failure.
exec_line=$(chroot "$root" sed -n 's/^Exec=//p' /usr/share/applications/foliantpro.desktop | head -n 1)
command=${exec_line%% %*}
status=0
chroot "$root" env -u DISPLAY QT_QPA_PLATFORM=offscreen HOME=/root timeout 5 $command || status=$?
if [ "$status" != 124 ]; then
  echo "the launcher's command \"$command\" ended with status $status" >&2
  exit 1
fi
echo "the launcher's command \"$command\" runs"

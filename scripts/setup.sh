#!/bin/sh
# Installs what Ostrevin needs to build, run and test on Debian 12, when it is
# missing. Safe to run again; works as root or through sudo.
#
#   scripts/setup.sh          what the build and the tests need (among them
#                             Qt's private headers, whose window-system
#                             interface the tests queue input with as the
#                             display delivers it; a virtual X server with
#                             xdotool, which clicks and types there as a
#                             user does, and with a D-Bus session and the
#                             accessibility bus, for the test that listens to
#                             the window as a screen reader does; bindfs, for
#                             the test of two roads to one folder; ntfs-3g,
#                             exfat-fuse and fusefat with the tools that make
#                             their images, for the tests on the volumes users
#                             plug in; sshfs and OpenSSH's sftp server, which
#                             serves a local folder to it as a network share,
#                             for the tests on a share; and trash-cli, which
#                             lists and restores what went into a volume's
#                             trash there)
#   scripts/setup.sh --bench  and what the benchmarks need besides: a virtual
#                             X server (xvfb-run) for the window benchmarks;
#                             for the one that measures the window from
#                             outside (with xdotool's click through the X
#                             server), the accessibility bus in a session bus
#                             of its own (at-spi2-core, dbus-run-session)
set -eu

PACKAGES="cmake ninja-build g++ qt6-base-dev qt6-base-dev-tools qt6-base-private-dev libgl1-mesa-dev
  libgtest-dev googletest libbenchmark-dev mkvtoolnix ffmpeg
  xvfb xauth xdotool dbus dbus-x11 at-spi2-core bindfs
  ntfs-3g exfatprogs exfat-fuse dosfstools fusefat sshfs openssh-sftp-server trash-cli"
if [ "${1:-}" = "--bench" ]; then
  PACKAGES="$PACKAGES xvfb xauth at-spi2-core dbus-daemon"
fi

missing=""
for p in $PACKAGES; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $p"
  fi
done

if [ -n "$missing" ]; then
  if [ "$(id -u)" -eq 0 ]; then SUDO=""; else SUDO="sudo"; fi
  echo "Installing:$missing"
  $SUDO apt-get update -qq
  # shellcheck disable=SC2086
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends $missing
fi

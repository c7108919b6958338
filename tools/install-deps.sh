#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian 12 packages the build, the tests and the desktop need,
# skipping the ones already present. Safe to run again.
set -euo pipefail

packages=(
  cmake g++ clang libclang-rt-14-dev make
  qt6-base-dev qt6-base-dev-tools qtkeychain-qt6-dev
  gnome-keyring dbus fonts-dejavu-core
  xvfb xauth xdotool x11-utils imagemagick jwm
  desktop-file-utils appstream dpkg-dev file
  # systemd-analyze checks the service units; installing systemd starts nothing.
  systemd
  # The service test boots a Debian container with a real systemd in it.
  systemd-container mmdebstrap
)
# Optional extras from the command line.
packages+=("$@")

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"

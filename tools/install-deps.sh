#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian 12 packages that are missing, and nothing else. Safe to
# run again.
#   install-deps.sh           what the build, every test and the desktop need
#   install-deps.sh --app     only what building and running the program needs
#   install-deps.sh ... PKG   and these packages too
set -euo pipefail

# Building and running the program (and its practice console).
app_packages=(
  cmake g++ make
  qt6-base-dev qt6-base-dev-tools qtkeychain-qt6-dev
  # The window loads the font configuration itself while it starts.
  libfontconfig-dev
  fonts-dejavu-core
)
# The tests and their tools on top of that.
# tests/fresh-root/fresh-root-test.sh proves in a fresh Debian root that these
# are all it takes: every command of tests/fresh-root/commands.list is there.
test_packages=(
  clang libclang-rt-14-dev
  # The style check (tools/check-style.sh).
  clang-format clang-tidy
  # The secret store in a private session; gdbus locks its keyring.
  gnome-keyring dbus libglib2.0-bin
  xvfb xauth xdotool x11-utils imagemagick jwm
  desktop-file-utils appstream dpkg-dev file
  # The documents check and the Windows smoke run's shortcut reader.
  python3
  # The Windows smoke run unpacks the download.
  unzip
  # systemd-analyze checks the service units; installing systemd starts nothing.
  systemd
  # The service test boots a Debian container with a real systemd in it.
  systemd-container mmdebstrap
)

packages=("${app_packages[@]}")
if [ "${1:-}" = "--app" ]; then
  shift
else
  packages+=("${test_packages[@]}")
fi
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

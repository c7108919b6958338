#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a command in a private D-Bus session with a fresh, unlocked gnome-keyring,
# headless. The bus and the keyring end with the command; its exit code is kept.
set -euo pipefail
XDG_DATA_HOME="$(mktemp -d)"
XDG_RUNTIME_DIR="$(mktemp -d)"
chmod 700 "$XDG_RUNTIME_DIR"
export XDG_DATA_HOME XDG_RUNTIME_DIR
trap 'rm -rf "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR"' EXIT
# With a display the keyring may prompt for a password and wait for ever.
unset DISPLAY WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS
export QT_QPA_PLATFORM=offscreen
dbus-run-session -- sh -c 'echo -n vb-test-keyring | gnome-keyring-daemon --unlock --components=secrets >/dev/null; exec "$@"' sh "$@"

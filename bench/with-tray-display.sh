#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a command on a private virtual X display (Xvfb) with a small window
# manager that has a tray (jwm, as the end-to-end test uses), so the program's
# tray icon docks as on a desktop. The display and the window manager end with
# the command; its exit code is kept.
#
#   bench/with-tray-display.sh COMMAND [ARGUMENT...]
#
# Run it inside tools/with-test-session.sh, which takes the display away
# first so that the keyring cannot prompt: the display comes afterwards.
set -euo pipefail
scratch="$(mktemp -d)"
pids=()
cleanup() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$scratch"
}
trap cleanup EXIT

exec 3>"$scratch/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >"$scratch/xvfb.log" 2>&1 &
pids+=($!)
exec 3>&-
for ((n = 0; n < 100; n++)); do [ -s "$scratch/display" ] && break; sleep 0.1; done
[ -s "$scratch/display" ] || { cat "$scratch/xvfb.log" >&2; echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -1 "$scratch/display")"
cat >"$scratch/jwmrc" <<'JWM'
<?xml version="1.0"?>
<JWM><Tray x="0" y="-1" height="24" autohide="off"><TaskList maxwidth="200"/><Dock/></Tray><Desktops width="1" height="1"/></JWM>
JWM
jwm -f "$scratch/jwmrc" >"$scratch/jwm.log" 2>&1 &
pids+=($!)
# The tray is there once jwm owns the selection of the system tray of screen 0.
for ((n = 0; n < 100; n++)); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done
sleep 0.3
unset QT_QPA_PLATFORM
status=0
"$@" || status=$?
exit "$status"

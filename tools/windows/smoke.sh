#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# The real download under Wine, as a user would start it:
#   1. the zip unpacked into a folder of its own, a fresh Wine prefix;
#   2. `VaskelBellcast.exe --headless` against the Linux practice console on
#      loopback broadcasts a message file kept in Windows-1252, and the players
#      see it in the game's code page;
#   3. with --screenshot PNG: the window under Xvfb and a window manager (jwm),
#      with the real Windows platform, comes up with its title; a picture of it.
# Usage: smoke.sh ZIP PRACTICE_CONSOLE [--screenshot PNG]
set -euo pipefail

zip=$(realpath "${1:?usage: smoke.sh ZIP PRACTICE_CONSOLE [--screenshot PNG]}")
console=$(realpath "${2:?usage: smoke.sh ZIP PRACTICE_CONSOLE [--screenshot PNG]}")
shot=""
[ "${3:-}" = --screenshot ] && shot=$(realpath -m "${4:?--screenshot needs a file}")
here=$(cd "$(dirname "$0")" && pwd)
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver64
[ -x "$wineserver" ] || wineserver=/usr/lib/wine/wineserver

scratch=$(mktemp -d "${TMPDIR:-/tmp}/vb-win-smoke.XXXXXX")
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  "$here/wine-prefix.sh" remove "$scratch/prefix" || true
  rm -rf "$scratch"
}
trap cleanup EXIT
fail() {
  echo "not ok - $*" >&2
  exit 1
}
ok() { echo "ok - $*"; }

# The real Windows platform, not the tests' offscreen one.
VB_WINE_QT_PLATFORM="" "$here/wine-prefix.sh" create "$scratch/prefix"
export WINEPREFIX="$scratch/prefix" WINEDEBUG=-all

(cd "$scratch" && unzip -q "$zip")
exe=$(find "$scratch" -name VaskelBellcast.exe | head -n1)
[ -n "$exe" ] || fail "no VaskelBellcast.exe in $zip"

# The practice console: its first line names the port.
"$console" --port 0 --password secret >"$scratch/console.log" 2>&1 &
pids+=($!)
for _ in $(seq 50); do
  port=$(sed -n 's/^listening 127.0.0.1:\([0-9]*\)$/\1/p' "$scratch/console.log")
  [ -n "$port" ] && break
  sleep 0.1
done
[ -n "$port" ] || fail "the practice console did not start"

run="$scratch/run"
mkdir -p "$run"
printf '[Login]\r\nHost-IP=127.0.0.1\r\nRCON-Port=%s\r\n[Bellcast]\r\nInterval=5 seconds\r\nMulti=1\r\n' \
  "$port" >"$run/VaskelBellcast.ini"
# A message file as the Windows program this one replaces kept it: Windows-1252.
printf 'Gr\xfc\xdfe an alle!\r\n\xa7C1001Caf\xe9 \x80 5\r\n' >"$run/VaskelBellcast_Messages.txt"
printf 'secret' >"$run/password.txt"

# 2. --headless: both lines, in the game's code page, then Ctrl+C.
(cd "$run" && exec "$wine" "$exe" --headless --password-file password.txt \
  >"$scratch/headless.log" 2>&1) &
headless=$!
pids+=("$headless")
for _ in $(seq 300); do
  [ "$(grep -c '^say ' "$scratch/console.log")" -ge 2 ] && break
  sleep 0.1
done
grep -qx 'say Grüße an alle!' "$scratch/console.log" ||
  fail "first line not seen as typed: $(cat "$scratch/console.log" "$scratch/headless.log")"
grep -qx 'say §C1001Café EUR 5' "$scratch/console.log" ||
  fail "second line not in the game's code page: $(cat "$scratch/console.log")"
ok "--headless broadcasts a Windows-1252 message file in the game's code page"

# Ctrl+C is not sent here: Wine delivers a Unix SIGINT to a console program,
# not to a Windows (GUI) program that joined its parent's console, so it would
# prove nothing about Windows. The run is ended as any process.
kill "$headless" 2>/dev/null || true
# The prefix's wineserver and desktop process started without a display; a
# window made through them fails ("CreateWindowEx failed"). They go, and the
# window below starts them again on the virtual screen.
"$wineserver" -k 2>/dev/null || true

[ -n "$shot" ] || exit 0

# 3. The window, on a virtual screen with a window manager.
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
export DISPLAY=$display
for _ in $(seq 50); do
  xdpyinfo >/dev/null 2>&1 && break
  sleep 0.1
done
jwm >/dev/null 2>&1 &
pids+=($!)
(cd "$run" && exec "$wine" "$exe" >"$scratch/window.log" 2>&1) &
pids+=($!)
window=""
for _ in $(seq 300); do
  window=$(xdotool search --name '^Vaskel-Bellcast - Version' 2>/dev/null | head -n1 || true)
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || fail "no main window: $(cat "$scratch/window.log")"
sleep 2 # let it draw
import -frame -window "$window" "$shot"
ok "the window comes up under Wine; picture in $shot"

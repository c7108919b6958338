#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# The real download under Wine in a fresh prefix, against the Linux practice
# console on loopback: --headless from a console, its three stop events, the
# window's Save and Start, the screenshot and the installer (the checks one by
# one: tests/windows/README.md). One "ok - ..." or "not ok - ..." line a check;
# the first failure ends the run. (No "| grep -q": under pipefail, grep leaving
# early can fail the writer.)
# Usage: smoke.sh ZIP PRACTICE_CONSOLE [--console-event EXE] [--screenshot PNG]
#                 [--installer EXE]
set -eEuo pipefail
# A command that fails where no check expected it still ends in a "not ok" line.
trap 'echo "not ok - line $LINENO: $BASH_COMMAND failed"' ERR

usage="usage: smoke.sh ZIP PRACTICE_CONSOLE [--console-event EXE] [--screenshot PNG] [--installer EXE]"
zip=$(realpath "${1:?$usage}")
console=$(realpath "${2:?$usage}")
shift 2
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
# shellcheck source=SCRIPTDIR/../support/shell-steps.sh
source "$repo/tests/support/shell-steps.sh"
shot="" installer=""
console_event="${VB_WIN_BUILD_DIR:-$repo/build-win}/tests/windows/console-event.exe"
while [ $# -gt 0 ]; do
  case "$1" in
  --console-event) console_event=$(realpath -m "${2:?$usage}") && shift 2 ;;
  --screenshot) shot=$(realpath -m "${2:?$usage}") && shift 2 ;;
  --installer) installer=$(realpath "${2:?$usage}") && shift 2 ;;
  *) echo "$usage" >&2 && exit 2 ;;
  esac
done
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver64
[ -x "$wineserver" ] || wineserver=/usr/lib/wine/wineserver

scratch=$(mktemp -d "${TMPDIR:-/tmp}/vb-win-smoke.XXXXXX")
pids=()
cleanup() {
  # Newest first: the programs before the window manager before the display.
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
  "$repo/tools/windows/wine-prefix.sh" remove "$scratch/prefix" || true
  rm -rf "$scratch"
}
trap cleanup EXIT
ok() { echo "ok - $*"; }
[ -f "$zip" ] || fail "no zip at $zip"
[ -x "$console" ] || fail "no practice console at $console"
[ -z "$installer" ] || [ -f "$installer" ] || fail "no installer at $installer"
[ -f "$console_event" ] ||
  fail "no console-event.exe at $console_event (the Windows build makes it; --console-event names another)"
# A Unix path as Windows sees it, on Wine's Z: drive.
to_windows() { printf 'Z:%s' "${1//\//\\}"; }
say_count() { grep -c '^say ' "$1" || true; }
says_at_least() { [ "$(say_count "$1")" -ge "$2" ]; }
gone() { [ ! -e "$1" ]; }

# The practice console: its first line names the port. Sets $port.
start_console() { # log, options...
  local log=$1
  shift
  "$console" --port 0 "$@" >"$log" 2>&1 &
  pids+=($!)
  wait_for 5 grep -q '^listening ' "$log" || fail "the practice console did not start: $(cat "$log")"
  port=$(sed -n 's/^listening 127.0.0.1:\([0-9]*\)$/\1/p' "$log")
}
# Settings for the practice console at the port. An interval that is none of
# the choices: the run keeps the timer's 5 s.
write_ini() { # file, port, multi
  printf '[Login]\r\nHost-IP=127.0.0.1\r\nRCON-Port=%s\r\n[Bellcast]\r\nInterval=5 seconds\r\nMulti=%s\r\n' \
    "$2" "$3" >"$1"
}
# A message file as the Windows program this one replaces kept it: Windows-1252.
messages_1252() { printf 'Gr\xfc\xdfe an alle!\r\n\xa7C1001Caf\xe9 \x80 5\r\n'; }

# The real Windows platform, not the tests' offscreen one.
VB_WINE_QT_PLATFORM="" "$repo/tools/windows/wine-prefix.sh" create "$scratch/prefix"
export WINEPREFIX="$scratch/prefix" WINEDEBUG=-all
# No window of the headless steps' consoles on a display the caller may have.
unset DISPLAY

unzip -q "$zip" -d "$scratch"
exe=$(find "$scratch" -name VaskelBellcast.exe | head -n1)
[ -n "$exe" ] || fail "no VaskelBellcast.exe in $zip"
ok "the zip unpacks with VaskelBellcast.exe"

# 2. and 3. --headless on a console, stopped by a console control event once
# the given number of lines went out. With two lines in multi mode, each
# stop comes in the 3 s pause before a pass's second line.
start_console "$scratch/console.log" --password secret
run="$scratch/run"
mkdir -p "$run"
write_ini "$run/VaskelBellcast.ini" "$port" 1
messages_1252 >"$run/VaskelBellcast_Messages.txt"
printf 'secret' >"$run/password.txt"

headless_until() { # event, lines before it; sets $log, $events, $status, $before, $sent
  local event=$1 lines=$2 helper
  log="$scratch/headless-$event.log" events="$scratch/headless-$event.events"
  before=$(say_count "$scratch/console.log")
  rm -f "$scratch/go"
  (cd "$run" && exec "$wine" "$console_event" "$event" "$(to_windows "$scratch/go")" \
    "$(to_windows "$exe")" --headless --password-file password.txt \
    </dev/null >"$events" 2>"$log") &
  helper=$!
  pids+=("$helper")
  wait_for 30 says_at_least "$scratch/console.log" $((before + lines)) ||
    fail "--headless sent no $lines lines: $(cat "$events" "$log" "$scratch/console.log")"
  sent=$(say_count "$scratch/console.log")
  touch "$scratch/go"
  wait_for 20 ended "$helper" || fail "--headless still runs 20 s after $event: $(headless_report)"
  status=0
  wait "$helper" || status=$?
  sleep 0.5 # the practice console prints what it read before the connection ended
}
# What the console saw, then the program's log.
headless_report() { printf '%s\n--- log (%s bytes):\n%s' "$(cat "$events")" "$(wc -c <"$log")" "$(cat "$log")"; }
stopped_cleanly() { # event
  [ "$status" -eq 0 ] ||
    fail "$1: exit status $status, not 0: $(headless_report)"
  tr -d '\r' <"$log" | grep 'vaskel.run: Stopped with exit status 0$' >/dev/null ||
    fail "$1: the log does not show the clean stop: $(headless_report)"
  [ "$(say_count "$scratch/console.log")" -eq "$sent" ] ||
    fail "$1: a line went out after the event: $(cat "$scratch/console.log")"
}

headless_until ctrl-c 3
grep -qx 'say Grüße an alle!' "$scratch/console.log" ||
  fail "first line not seen as typed: $(cat "$scratch/console.log" "$log")"
grep -qx 'say §C1001Café EUR 5' "$scratch/console.log" ||
  fail "second line not in the game's code page: $(cat "$scratch/console.log")"
ok "--headless broadcasts a Windows-1252 message file in the game's code page"
grep -q '^console-event: .*: sent ctrl-c' "$events" || fail "Ctrl+C was not sent: $(cat "$events")"
stopped_cleanly Ctrl+C
ok "Ctrl+C on its console (GenerateConsoleCtrlEvent) stops --headless cleanly: exit 0, no line after it"

# Wine 8 sends no Ctrl+Break (GenerateConsoleCtrlEvent fails for it: "not
# implemented" in its wineserver) and no close event at all (nothing in its
# source sends CTRL_CLOSE_EVENT); console-event.exe delivers them as Windows
# does, a thread at kernelbase's CtrlRoutine (see there).
headless_until ctrl-break 1
stopped_cleanly Ctrl+Break
ok "Ctrl+Break (delivered as Windows does) stops --headless cleanly: exit 0, no line after it"
headless_until close 1
stopped_cleanly "closing the console"
ok "closing its console (delivered as Windows does) stops --headless cleanly: exit 0 within Windows' 5 s"

# 3b. The display lines of --headless are measured in the system's fonts, as the
# window measures them. Qt's offscreen platform on Windows reads fonts from one
# folder only; the program points it at %SystemRoot%\Fonts, which is empty in
# a Wine prefix (Wine finds its fonts elsewhere), so the fonts the Linux program
# measures in go there. Without them a long message came out cut into seven
# chat lines instead of three.
mkdir -p "$WINEPREFIX/drive_c/windows/Fonts"
cp /usr/share/fonts/truetype/dejavu/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/" ||
  fail "no DejaVu fonts to put into the prefix (fonts-dejavu-core)"
long='Welcome to our server! Please respect the rules: no team killing, no base raping, no spawn camping, no glitching, no racism and no swearing. Have fun and good luck on the battlefield, soldiers!'
printf '%s\r\n' "$long" >"$run/VaskelBellcast_Messages.txt"
headless_until ctrl-c 3
stopped_cleanly "Ctrl+C with a long message"
cut=$(grep '^say ' "$scratch/console.log" | tail -n +$((before + 1)) | head -n 3)
[[ $(printf '%s' "$cut" | tail -n 1) == *'soldiers!' ]] ||
  fail "a long message is not cut as the window cuts it (three lines in these fonts): $cut"
ok "--headless cuts a long message into display lines measured in the system's fonts"
messages_1252 >"$run/VaskelBellcast_Messages.txt"

# The prefix's wineserver and desktop process started without a display; a
# window made through them fails ("CreateWindowEx failed"). They go, and the
# window below starts them again on the virtual screen.
"$wineserver" -k 2>/dev/null || true

# 4. The window, on a virtual screen with a window manager.
start_display "$scratch"
jwm >"$scratch/jwm.log" 2>&1 &
pids+=($!)
# Activating a window needs the window manager up, not just started.
wm_ready() { [[ $(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null) == *'window id'* ]]; }
wait_for 10 wm_ready || fail "the window manager did not start: $(cat "$scratch/jwm.log")"
# A keyboard with ü on it, so that the line typed below can hold one: Wine reads
# the keyboard once, at its start, and misses the keys xdotool adds later.
setxkbmap de || fail "no German keyboard layout for the display"

# The program's main window: visible, with its title, wider than a tray icon.
main_title='Vaskel-Bellcast - Version'
main_window() { window_named "$main_title"; }
window_gone() { [ -z "$(main_window)" ]; }
close_window() { # window
  xdotool windowactivate --sync "$1" key alt+F4
}
# The window's log without Wine's own DPI notices: Wine 8 refuses per-monitor
# (V2) DPI awareness, so Qt takes the older kind and asks for the title bar's
# scaling at every window, which Wine does not implement. Windows has both.
wine_window_log() { # log
  grep -vE 'SetProcessDpiAwarenessContext\(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2\) failed|EnableNonClientDpiScaling\(\) failed for HWND .*\(Call not implemented\.\)' "$1" || true
}
start_window() { # folder, log; sets $app and $window
  (cd "$1" && exec "$wine" "$exe") >"$2" 2>&1 &
  app=$!
  pids+=("$app")
  wait_for 60 window_shown "$main_title" || fail "no main window: $(wine_window_log "$2")"
  window=$(main_window)
  sleep 1 # the saved state loads once the window is up
}

start_console "$scratch/window-console.log" --empty-password
desk="$scratch/desk"
mkdir -p "$desk"
write_ini "$desk/VaskelBellcast.ini" "$port" 1
messages_1252 >"$desk/VaskelBellcast_Messages.txt"
cp "$desk/VaskelBellcast.ini" "$scratch/ini-before"
start_window "$desk" "$scratch/window.log"
ok "the window comes up under Wine with the real Windows platform"

# A line typed at the end of the list, then Save: the message file is written
# in Windows-1252 still, as every line fits it, and the settings file too (the
# interval that is none of the choices is saved as none).
xdotool windowactivate --sync "$window"
click_client "$window" 300 100
xdotool key ctrl+End
# xdotool reads its text in the locale's encoding: UTF-8 is always there as C.UTF-8.
LC_ALL=C.UTF-8 xdotool type --delay 40 'Viel Glück!'
xdotool key Return
click_client "$window" $((112 + 37)) $((146 + 12))
{ messages_1252 && printf 'Viel Gl\xfcck!\r\n'; } >"$scratch/messages-expected"
wait_for 10 cmp -s "$desk/VaskelBellcast_Messages.txt" "$scratch/messages-expected" ||
  fail "the message file is not the edited list in Windows-1252: $(od -c "$desk/VaskelBellcast_Messages.txt" | head -n 20)"
! cmp -s "$desk/VaskelBellcast.ini" "$scratch/ini-before" ||
  fail "Save did not write the settings file"
tr -d '\r' <"$desk/VaskelBellcast.ini" | grep -x 'Interval=' >/dev/null ||
  fail "the settings file does not hold the interval as shown: $(cat "$desk/VaskelBellcast.ini")"
tr -d '\r' <"$desk/VaskelBellcast.ini" | grep -x "RCON-Port=$port" >/dev/null ||
  fail "Save lost the login settings: $(cat "$desk/VaskelBellcast.ini")"
ok "Save writes both files; the edited message list stays in Windows-1252"

# Start: the first tick one full interval later, then every line of the pass.
click_client "$window" $((192 + 37)) $((146 + 12))
clicked=$(date +%s%N)
wait_for 15 says_at_least "$scratch/window-console.log" 1 ||
  fail "Start sent nothing: $(cat "$scratch/window-console.log"; wine_window_log "$scratch/window.log")"
elapsed_ms=$((($(date +%s%N) - clicked) / 1000000))
[ "$elapsed_ms" -ge 4500 ] || fail "the first line came ${elapsed_ms} ms after Start, before the interval"
wait_for 15 says_at_least "$scratch/window-console.log" 3 ||
  fail "the pass did not send all three lines: $(cat "$scratch/window-console.log")"
printf 'say %s\n' 'Grüße an alle!' '§C1001Café EUR 5' 'Viel Glück!' >"$scratch/says-expected"
grep -m 3 '^say ' "$scratch/window-console.log" | cmp -s - "$scratch/says-expected" ||
  fail "the pass is not the saved list in the game's code page: $(cat "$scratch/window-console.log")"
ok "Start broadcasts the saved list ${elapsed_ms} ms later, in the game's code page"

close_window "$window"
wait_for 15 ended "$app" || fail "the program still runs after its window closed"
app_status=0
wait "$app" || app_status=$?
[ "$app_status" -eq 0 ] || fail "closing the window ended the program with $app_status: $(wine_window_log "$scratch/window.log")"
ok "closing the window during the broadcast ends the program with exit status 0"

# 5. The picture of the Windows guide: a list and a real interval choice.
if [ -n "$shot" ]; then
  picture="$scratch/picture"
  mkdir -p "$picture"
  printf '[Login]\r\nHost-IP=127.0.0.1\r\nRCON-Port=4711\r\n[Bellcast]\r\nInterval=3 minutes\r\nMulti=0\r\n' \
    >"$picture/VaskelBellcast.ini"
  printf '%s\r\n' "Welcome to our server - play fair and have fun!" \
    "No spawn killing, no team killing." "Join us on voice: see the server name." \
    >"$picture/VaskelBellcast_Messages.txt"
  start_window "$picture" "$scratch/picture.log"
  sleep 1 # let it paint
  import -frame -window "$window" "$shot"
  close_window "$window"
  wait_for 15 ended "$app" || fail "the program still runs after its window closed"
  ok "picture of the window in $shot"
fi

[ -n "$installer" ] || exit 0

# 6. The installer, for this user alone, with no questions (/S).
install_status=0
"$wine" "$installer" /S || install_status=$?
[ "$install_status" -eq 0 ] || fail "the installer ended with $install_status"
# The user's folders as Windows names them, and where they are here.
folders=$("$wine" cmd /c 'echo %LOCALAPPDATA%^|%APPDATA%' | tr -d '\r')
local_win=${folders%|*} roaming_win=${folders#*|}
unix_path() { "$wine" winepath -u "$1" | tr -d '\r'; }
instdir=$(unix_path "$local_win\\Programs\\Vaskel-Bellcast")
userdir=$(unix_path "$roaming_win\\Vaskel-Bellcast")
for f in VaskelBellcast.exe Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll Qt6Network.dll \
  platforms/qwindows.dll platforms/qoffscreen.dll styles/qwindowsvistastyle.dll \
  libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll COPYING.txt README-Windows.txt \
  Uninstall.exe; do
  [ -f "$instdir/$f" ] || fail "the installer did not put $f into $instdir: $(ls -R "$instdir" 2>&1)"
done
ok "the installer puts the program into %LOCALAPPDATA%\\Programs\\Vaskel-Bellcast"
"$wine" reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Vaskel-Bellcast' \
  /v UninstallString >/dev/null 2>&1 || fail "no uninstall entry for the user"
ok "the uninstall entry is the user's (HKCU)"

menu=$(unix_path "$roaming_win\\Microsoft\\Windows\\Start Menu\\Programs")
lnk=$(find "$menu" -name Vaskel-Bellcast.lnk | head -n1)
[ -n "$lnk" ] || fail "no Start-menu entry under $menu: $(find "$menu")"
# The shortcut's target and its working folder, read from the file's own
# format (the link's LinkInfo and its string data).
read_lnk() {
  python3 - "$1" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
flags = struct.unpack_from("<I", data, 0x14)[0]
at = 0x4C
if flags & 0x1:  # HasLinkTargetIDList
    at += 2 + struct.unpack_from("<H", data, at)[0]
target = ""
if flags & 0x2:  # HasLinkInfo
    size, header, info_flags, _, base = struct.unpack_from("<IIIII", data, at)
    if info_flags & 0x1:
        if header >= 0x24:
            unicode_base = struct.unpack_from("<I", data, at + 0x1C)[0]
            end = data.index(b"\0\0", at + unicode_base)
            end += (end - at - unicode_base) % 2
            target = data[at + unicode_base:end].decode("utf-16-le")
        else:
            target = data[at + base:data.index(b"\0", at + base)].decode("cp1252", "replace")
    at += size
strings = {}
for bit, name in ((0x4, "name"), (0x8, "relative"), (0x10, "workdir"), (0x20, "args"), (0x40, "icon")):
    if flags & bit:
        count = struct.unpack_from("<H", data, at)[0]
        at += 2
        width = 2 if flags & 0x80 else 1
        raw = data[at:at + count * width]
        strings[name] = raw.decode("utf-16-le" if width == 2 else "latin-1")
        at += count * width
print("target=" + target.split("\0")[0])
print("workdir=" + strings.get("workdir", "").split("\0")[0])
PY
}
lnk_info=$(read_lnk "$lnk") || fail "cannot read the Start-menu entry $lnk"
target=$(sed -n 's/^target=//p' <<<"$lnk_info")
workdir=$(sed -n 's/^workdir=//p' <<<"$lnk_info")
[ "${target,,}" = "${local_win,,}\\programs\\vaskel-bellcast\\vaskelbellcast.exe" ] ||
  fail "the Start-menu entry starts $target"
[ "${workdir,,}" = "${roaming_win,,}\\vaskel-bellcast" ] ||
  fail "the Start-menu entry starts in $workdir, not %APPDATA%\\Vaskel-Bellcast"
[ -d "$userdir" ] || fail "the installer did not make $userdir"
ok "the Start-menu entry starts VaskelBellcast.exe in %APPDATA%\\Vaskel-Bellcast ($workdir), which the installer made"

# Started from the entry, the program works in that folder: its messages go out.
write_ini "$userdir/VaskelBellcast.ini" "$port" 0
printf 'Hallo aus dem Startmen\xfc\r\n' >"$userdir/VaskelBellcast_Messages.txt"
before=$(say_count "$scratch/window-console.log")
"$wine" start /unix "$lnk" >"$scratch/start.log" 2>&1 || fail "start cannot open the entry: $(cat "$scratch/start.log")"
wait_for 60 window_shown "$main_title" || fail "no main window from the Start-menu entry"
window=$(main_window)
sleep 1
click_client "$window" $((192 + 37)) $((146 + 12))
wait_for 15 says_at_least "$scratch/window-console.log" $((before + 1)) ||
  fail "the program started from the entry sent nothing: $(cat "$scratch/window-console.log")"
tail -n 1 "$scratch/window-console.log" | grep -x 'say Hallo aus dem Startmenü' >/dev/null ||
  fail "the program started from the entry did not send the messages of $userdir: $(tail -n 3 "$scratch/window-console.log")"
ok "started from the Start-menu entry, it broadcasts the messages in %APPDATA%\\Vaskel-Bellcast"
close_window "$window"
wait_for 15 window_gone || fail "the window from the Start-menu entry did not close"

# The uninstaller copies itself away and returns at once; the folder going is
# the sign that it is done.
"$wine" "$instdir/Uninstall.exe" /S || fail "the uninstaller did not start"
wait_for 60 gone "$instdir" || fail "the uninstaller left $(find "$instdir")"
[ ! -e "$lnk" ] || fail "the uninstaller left the Start-menu entry $lnk"
! "$wine" reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Vaskel-Bellcast' \
  >/dev/null 2>&1 || fail "the uninstaller left the uninstall entry"
[ -f "$userdir/VaskelBellcast_Messages.txt" ] || fail "the uninstaller took the user's messages"
ok "the uninstaller removes the program, its Start-menu entry and uninstall entry, and leaves the user's files"

#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
# SPDX-License-Identifier: GPL-3.0-or-later
# End-to-end run of the real program on a virtual X display with a small window
# manager that has a tray:
#   a) started in an empty directory it asks for the login settings first, also
#      with no keyring at all;
#   b) with saved settings and messages and the console password only in the
#      keyring, Start clicked with the mouse makes a practice console broadcast
#      the first message one interval later, logged in with that password, and
#      the keyring's libraries (libsecret, GIO) never load into the window: it
#      asks the keyring through a helper process of its own;
#   c) minimizing hides the window into the tray, and a double-click on the tray
#      icon brings it back;
#   d) closing the main window ends the program, with exit code 0;
#   e) Save on a full disk (a file-size limit of 0, the path a full disk takes)
#      shows exactly one "Cannot write" box and leaves both files as they were,
#      also when SIGXFSZ comes with its default action, which would kill it.
# The program runs in a private D-Bus session with its own unlocked keyring, so
# it never touches the user's secret store and no password prompt can appear.
#
# Usage: main-window.sh --app PATH --console PATH [--screenshot PNG]
#   --screenshot writes a picture of the main window (with its frame) to PNG.
set -euo pipefail
# shellcheck source=SCRIPTDIR/../support/shell-steps.sh
source "$(dirname "$0")/../support/shell-steps.sh"

app="" console="" screenshot=""
while [ $# -gt 0 ]; do
  case "$1" in
    --app) app="$2"; shift 2 ;;
    --console) console="$2"; shift 2 ;;
    --screenshot) screenshot="$2"; shift 2 ;;
    *) echo "unknown argument: $1" >&2; exit 2 ;;
  esac
done
if [ ! -x "$app" ] || [ ! -x "$console" ]; then
  echo "usage: $0 --app PATH --console PATH [--screenshot PNG]" >&2
  exit 2
fi
app="$(realpath "$app")" console="$(realpath "$console")"
[ -z "$screenshot" ] || screenshot="$(realpath -m "$screenshot")"

# Outer part: a scratch directory and a private session bus with an unlocked
# keyring, created while no display is set, so the keyring cannot prompt.
if [ -z "${VB_E2E_SCRATCH:-}" ]; then
  scratch="$(mktemp -d)"
  trap 'rm -rf "$scratch"' EXIT
  mkdir -p "$scratch/data" "$scratch/runtime"
  chmod 700 "$scratch/runtime"
  unset DISPLAY WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS QT_QPA_PLATFORM
  status=0
  VB_E2E_SCRATCH="$scratch" XDG_DATA_HOME="$scratch/data" XDG_RUNTIME_DIR="$scratch/runtime" \
    dbus-run-session -- sh -c \
      'echo -n vb-e2e-keyring | gnome-keyring-daemon --unlock --components=secrets >/dev/null; exec "$@"' \
      sh bash "$0" --app "$app" --console "$console" ${screenshot:+--screenshot "$screenshot"} \
    || status=$?
  exit "$status"
fi

scratch="$VB_E2E_SCRATCH"
pids=()
cleanup() {
  # Newest first: the program before the window manager before the display.
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
}
trap cleanup EXIT
trap 'exit 130' INT TERM

step() { echo "== $*"; }

# "Normal", "Iconic", or "Withdrawn" when the window manager does not manage the
# window any more (hidden by the program: no task-bar entry).
wm_state() { # window
  local state
  state="$(xprop -id "$1" WM_STATE 2>/dev/null | sed -n 's/.*window state: //p')"
  echo "${state:-Withdrawn}"
}

# The program's message boxes: its windows that stand over another (the main
# window carries the same title but stands over none).
box_windows() {
  local w
  for w in $(xdotool search --onlyvisible --name '^Vaskel-Bellcast - Version' 2>/dev/null); do
    if xprop -id "$w" WM_TRANSIENT_FOR 2>/dev/null | grep -q 'window id'; then echo "$w"; fi
  done
}
box_count() { box_windows | grep -c . || true; }
box_count_is() { [ "$(box_count)" -eq "$1" ]; }

map_state() { # window
  xwininfo -id "$1" | sed -n 's/.*Map State: //p'
}

# Checks for wait_for, which runs them again at every poll.
wm_state_is() { [ "$(wm_state "$1")" = "$2" ]; }
map_state_is() { [ "$(map_state "$1")" = "$2" ]; }

start_app() { # directory
  (cd "$1" && exec "$app") >"$1/app.log" 2>&1 &
  app_pid=$!
  pids+=("$app_pid")
}

stop_app() {
  kill "$app_pid" 2>/dev/null || true
  wait "$app_pid" 2>/dev/null || true
}

# The display and a window manager with a tray and a task list.
step "starting the display"
start_display "$scratch"
cat >"$scratch/jwmrc" <<'EOF'
<?xml version="1.0"?>
<JWM><Tray x="0" y="-1" height="24" autohide="off"><TaskList maxwidth="200"/><Dock/></Tray><Desktops width="1" height="1"/><Key mask="A" key="F4">close</Key></JWM>
EOF
jwm -f "$scratch/jwmrc" >"$scratch/jwm.log" 2>&1 &
pids+=($!)
sleep 0.5

# a) First start in an empty directory.
step "a) first start asks for the login settings"
first="$scratch/first"
mkdir -p "$first"
start_app "$first"
wait_for 20 window_shown 'Vaskel-Bellcast - Settings' ||
  { cat "$first/app.log" >&2; fail "no settings dialog on the first start"; }
[ ! -e "$first/VaskelBellcast.ini" ] || fail "a settings file appeared before anything was saved"
stop_app

# A desktop with no keyring at all: nothing was saved, so no word about a
# password that could not be read stands in front of the dialog.
step "a) first start with no keyring: the dialog first, no notice"
nokeyring="$scratch/no-keyring"
mkdir -p "$nokeyring"
(cd "$nokeyring" && DBUS_SESSION_BUS_ADDRESS="unix:path=$scratch/no-bus" exec "$app") \
  >"$nokeyring/app.log" 2>&1 &
app_pid=$!
pids+=("$app_pid")
wait_for 20 window_shown 'Vaskel-Bellcast - Settings' ||
  { cat "$nokeyring/app.log" >&2; fail "no settings dialog on the first start without a keyring"; }
[ "$(box_count)" -eq 0 ] || fail "a box on the first start without a keyring"
stop_app

# b) A practice console, saved settings pointing at it, and two messages.
step "b) Start broadcasts the first message one interval later"
run="$scratch/run"
mkdir -p "$run"
console_password='e2e-Pw 7;x'
"$console" --port 0 --password "$console_password" >"$scratch/console.log" 2>&1 &
pids+=($!)
wait_for 10 grep -q '^listening ' "$scratch/console.log" ||
  { cat "$scratch/console.log" >&2; fail "the practice console did not start"; }
port="$(sed -n 's/^listening .*:\([0-9]*\)$/\1/p' "$scratch/console.log" | head -1)"
# An interval that is none of the choices: the run keeps the timer's 5 s.
printf '[Login]\r\nHost-IP=127.0.0.1\r\nRCON-Port=%s\r\n[Bellcast]\r\nInterval=5 seconds\r\nMulti=0\r\n' \
  "$port" >"$run/VaskelBellcast.ini"
printf 'Welcome to the practice server\r\nNo spawn killing, please' >"$run/VaskelBellcast_Messages.txt"
# The password goes into the keyring as the settings dialog's Save puts it
# there: through the program started as its helper (each field a 4-byte
# big-endian length and its UTF-8 bytes on stdin; the answer "VBS1" "D" ...).
perl -e 'print map { pack("N", length) . $_ } @ARGV' "rcon-password/127.0.0.1:$port" \
  "$console_password" | "$app" --write-secret | head -c 5 | grep -qx 'VBS1D' ||
  fail "the helper did not store the console password"
start_app "$run"
wait_for 20 window_shown 'Vaskel-Bellcast - Version' ||
  { cat "$run/app.log" >&2; fail "the main window did not appear"; }
main="$(window_named 'Vaskel-Bellcast - Version')"
sleep 0.5 # let it settle before clicking

# The menu bar sits above the 380 x 240 client area; click the middle of Start.
click_client "$main" $((192 + 37)) $((146 + 12))
clicked=$(date +%s%N)
wait_for 20 grep -q '^say Welcome to the practice server$' "$scratch/console.log" ||
  { cat "$scratch/console.log" "$run/app.log" >&2; fail "the first message was not broadcast"; }
elapsed_ms=$((($(date +%s%N) - clicked) / 1000000))
echo "first say after ${elapsed_ms} ms"
grep -q '^login ok$' "$scratch/console.log" || fail "no login before the message"
if grep -E 'libsecret|libgio' "/proc/$app_pid/maps" >/dev/null; then
  fail "the keyring's libraries are loaded in the window"
fi
# Nothing is sent at Start: the first tick comes one full interval later.
[ "$elapsed_ms" -ge 4500 ] || fail "the first message came ${elapsed_ms} ms after Start, before the interval"

# c) Minimize into the tray, then bring the window back with a double-click on the icon.
step "c) minimize into the tray and restore from it"
xdotool windowminimize "$main"
wait_for 10 wm_state_is "$main" Withdrawn ||
  fail "minimized window still managed as $(wm_state "$main") (task-bar entry left)"
[ "$(map_state "$main")" = IsUnMapped ] || fail "minimized window still mapped"
# The icon is a small window of the program docked inside the window manager's tray.
tray="$(xwininfo -root -tree | awk '/"Vaskel-?Bellcast/ {
  if (match($0, / [0-9]+x[0-9]+\+/)) { split(substr($0, RSTART + 1, RLENGTH - 2), size, "x");
    if (size[1] >= 8 && size[1] <= 48 && size[2] <= 48) { print $1; exit } } }')"
[ -n "$tray" ] || fail "no tray icon docked"
xdotool mousemove --window "$tray" 8 8 click --repeat 2 --delay 80 1
wait_for 10 map_state_is "$main" IsViewable || fail "double-click on the tray icon did not restore"
[ "$(wm_state "$main")" = Normal ] || fail "restored window is $(wm_state "$main")"
kill -0 "$app_pid" || fail "the program ended"

# d) Closing the window through the window manager ends the program, also while
#    the broadcast runs, with exit code 0.
step "d) closing the main window ends the program"
xdotool windowactivate --sync "$main"
xdotool key alt+F4
wait_for 10 ended "$app_pid" || fail "the program still runs after its window closed"
app_status=0
wait "$app_pid" || app_status=$?
[ "$app_status" -eq 0 ] || { cat "$run/app.log" >&2; fail "the program ended with exit code $app_status"; }

# e) Save with no room on the disk. The limit applies to the program alone; its
#    log goes through a pipe, which the limit does not touch. Twice: started
#    with SIGXFSZ ignored (as from a shell that Python started), and with its
#    default action, which kills a program that has not ignored it itself.
save_on_full_disk() { # ignore | default
  local how=$1 full="$scratch/full-$1"
  step "e) Save on a full disk, SIGXFSZ $how at start: one \"Cannot write\" box, both files unchanged"
  mkdir -p "$full"
  # "01" is saved back as "1", so Save has to write the settings file.
  printf '[Login]\r\nHost-IP=127.0.0.1\r\nRCON-Port=4711\r\n[Bellcast]\r\nInterval=1 minute\r\nMulti=01\r\n' \
    >"$full/VaskelBellcast.ini"
  printf 'first message\r\nsecond message' >"$full/VaskelBellcast_Messages.txt"
  cp "$full/VaskelBellcast.ini" "$scratch/settings-before"
  cp "$full/VaskelBellcast_Messages.txt" "$scratch/messages-before"
  if [ "$how" = ignore ]; then
    (cd "$full" && trap '' XFSZ && ulimit -f 0 && exec "$app") > >(exec cat >"$full.log") 2>&1 &
  else
    (cd "$full" && ulimit -f 0 && exec env --default-signal=XFSZ "$app") > >(exec cat >"$full.log") 2>&1 &
  fi
  app_pid=$!
  pids+=("$app_pid")
  wait_for 20 window_shown 'Vaskel-Bellcast - Version' ||
    { cat "$full.log" >&2; fail "the main window did not appear"; }
  main="$(window_named 'Vaskel-Bellcast - Version')"
  sleep 0.5
  [ "$(box_count)" -eq 0 ] || fail "a box before Save was pressed"
  click_client "$main" $((112 + 37)) $((146 + 12))
  wait_for 10 box_count_is 1 || {
    cat "$full.log" >&2
    kill -0 "$app_pid" 2>/dev/null || { wait "$app_pid" || echo "exit status $?" >&2; }
    fail "no box after Save on a full disk"
  }
  sleep 1 # a second box would come now
  [ "$(box_count)" -eq 1 ] || fail "$(box_count) boxes after one Save"
  grep -q "Cannot write $full/VaskelBellcast.ini: File too large" "$full.log" ||
    { cat "$full.log" >&2; fail "the failure was not \"Cannot write\" the settings file"; }
  cmp -s "$full/VaskelBellcast.ini" "$scratch/settings-before" || fail "the settings file changed"
  cmp -s "$full/VaskelBellcast_Messages.txt" "$scratch/messages-before" || fail "the message file changed"
  leftover="$(find "$full" -mindepth 1 -maxdepth 1 ! -name VaskelBellcast.ini \
    ! -name VaskelBellcast_Messages.txt -printf '%f\n')"
  [ -z "$leftover" ] || fail "left beside the files: $leftover"
  # Answering the box ends the handler: the messages are not written after the
  # settings failed, so no second box follows.
  xdotool windowactivate --sync "$(box_windows | head -1)" key Return
  wait_for 10 box_count_is 0 || fail "the box did not close"
  sleep 1
  [ "$(box_count)" -eq 0 ] || fail "another box after the first was answered"
  [ "$(grep -c 'Cannot write' "$full.log")" -eq 1 ] || fail "more than one failed write"
  kill -0 "$app_pid" || fail "the program ended"
  stop_app
}
save_on_full_disk ignore
save_on_full_disk default

if [ -n "$screenshot" ]; then
  step "screenshot of the main window"
  shot="$scratch/shot"
  mkdir -p "$shot"
  printf '[Login]\r\nHost-IP=127.0.0.1\r\nRCON-Port=4711\r\n[Bellcast]\r\nInterval=3 minutes\r\nMulti=0\r\n' \
    >"$shot/VaskelBellcast.ini"
  printf '%s\r\n' "Welcome to our server - play fair and have fun!" \
    "No spawn killing, no team killing." "Join us on voice: see the server name." \
    >"$shot/VaskelBellcast_Messages.txt"
  start_app "$shot"
  wait_for 20 window_shown 'Vaskel-Bellcast - Version' || fail "the main window did not appear"
  sleep 1 # let it paint before looking at it
  import -frame -window "$(window_named 'Vaskel-Bellcast - Version')" "$screenshot"
  echo "screenshot: $screenshot"
  stop_app
fi
step "all passed"

# SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
#
# The steps the scripted tests share, sourced by tests/e2e/main-window.sh and
# tests/windows/smoke.sh: waiting for a state, a virtual display, finding and
# clicking the program's main window. Each script keeps its own `pids` array of
# what it started (newest last) and ends them in its own cleanup.

# A failed check: one "not ok" line, which tools/run-tests.sh counts, and the
# script ends with status 1.
fail() {
  echo "not ok - $*"
  exit 1
}

# Polls a command every 0.1 s for at most the given number of seconds.
wait_for() { # seconds, command...
  local tries=$(($1 * 10)) n
  shift
  for ((n = 0; n < tries; n++)); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

# True once the process has ended.
ended() { ! kill -0 "$1" 2>/dev/null; }

# A virtual X screen of its own (Xvfb picks a free display number and writes it
# to the file given): sets and exports DISPLAY, adds Xvfb to `pids`.
start_display() { # scratch directory
  exec 3>"$1/display"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >"$1/xvfb.log" 2>&1 &
  pids+=($!)
  exec 3>&-
  wait_for 10 test -s "$1/display" || fail "Xvfb did not start: $(cat "$1/xvfb.log")"
  DISPLAY=":$(head -n1 "$1/display")"
  export DISPLAY
  wait_for 10 xdpyinfo >/dev/null 2>&1 || fail "display $DISPLAY does not answer"
}

# The visible window at least 200 pixels wide whose title starts with the text
# (the tray icon's little window carries the program's name too); nothing when
# there is none.
window_named() { # title-prefix
  local w
  for w in $(xdotool search --onlyvisible --name "^$1" 2>/dev/null); do
    [ "$(xwininfo -id "$w" | sed -n 's/.*Width: //p')" -ge 200 ] && echo "$w" && return 0
  done
  return 0
}
window_shown() { [ -n "$(window_named "$1")" ]; }

# Clicks a point of the main window's 380 x 240 client area (below the menu bar,
# whose height differs between the platforms and styles).
click_client() { # window x y
  local height
  height=$(xdotool getwindowgeometry "$1" | sed -n 's/.*Geometry: [0-9]*x\([0-9]*\)/\1/p')
  xdotool mousemove --window "$1" "$2" $((height - 240 + $3)) click 1
}

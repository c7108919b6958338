#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks that src/ keeps its floors, each file placed by the table of rooms below:
#  1. the core includes nothing above it and no Qt Widgets or Gui header;
#  2. layout and headless include nothing of the windows and no Qt Widgets header;
#  3. no two units (a header with its source files) include each other, round any loop;
#  4. no QWidget symbol in the core's object files nor those of the libraries
#     --headless links, and neither vb_gui nor Qt Widgets among them;
#  5. every file is in a room, and a core room includes only the steps below it;
#  6. a file without _unix, _win, _linux, _mac or _other in its name holds no
#     platform #if (Q_OS_*, _WIN32, __linux__...) but a one-line guard.
# Usage: check-floors.sh <src dir> <core library> [<library --headless links>...]
set -euo pipefail
src="$1"
shift
widget_free_libs=("$@")
failed=0
fail() { printf 'floors: %s\n' "$*" >&2; failed=1; }

cd "$src"

# The one table of rooms: every file of src/ belongs to the first row whose
# pattern its path matches, a room of a floor; a core room has its step
# (rule 5: system/ and net/ know nothing of each other, the network takes its
# stop check as a parameter). The digest and the window units keep their paths
# at the top of src/ as members of rooms of their floors.
rooms='
text/*          core      text/     0
seams/*         core      seams/    0
Tmd5.*          core      text/     0
system/*        core      system/   1
net/*           core      net/      1
files/*         core      files/    2
secrets/*       core      secrets/  3
settings/*      core      settings/ 4
console/*       core      console/  5
run/*           core      run/      6
layout/*        layout    layout/   -
headless/*      headless  headless/ -
gui/*           windows   gui/      -
Unit[0-9]*      windows   gui/      -
WebAddresses.h  windows   gui/      -
main.cpp        program   program   -
'
# Prints "floor room step" of a file's row; nothing for a file in no room.
# shellcheck disable=SC2254 # the patterns of the table are patterns
place_of() {
  local pattern floor room step
  while read -r pattern floor room step; do
    [ -n "$pattern" ] || continue
    case "$1" in
    $pattern)
      printf '%s %s %s' "$floor" "$room" "$step"
      return
      ;;
    esac
  done <<<"$rooms"
}
floor_of() { local p; p=$(place_of "$1"); printf '%s' "${p%% *}"; }
is_core() { [ "$(floor_of "$1")" = core ]; }
# Below the windows but above the core: Qt Gui, never Qt Widgets.
is_widget_free() {
  case "$(floor_of "$1")" in
  layout | headless) return 0 ;;
  *) return 1 ;;
  esac
}
is_windows() { [ "$(floor_of "$1")" = windows ]; }
room_of() { local p; p=$(place_of "$1"); p="${p#* }"; printf '%s' "${p%% *}"; }
# The step of a core file's room (rule 5); empty outside the core.
room_step() {
  local p
  p=$(place_of "$1")
  [ "${p%% *}" = core ] && printf '%s' "${p##* }"
  return 0
}
is_platform_file() {
  case "$1" in
  *_unix.* | *_win.* | *_linux.* | *_mac.* | *_other.*) return 0 ;;
  *) return 1 ;;
  esac
}
# Prints "line: text" for each platform branch of a shared file (rule 6).
platform_branches() {
  awk '
    function platform(line) {
      return line ~ /(Q_OS_[A-Z0-9_]+|_WIN32|_WIN64|[^A-Z_]WIN32|__linux__|__APPLE__|__unix__|__MINGW32__|_MSC_VER)/
    }
    /^[[:space:]]*#[[:space:]]*if/ {
      if (depth > 0) { depth++; body++; next }
      if (platform($0)) { depth = 1; start = FNR; text = $0; body = 0; branched = 0 }
      next
    }
    depth > 0 && /^[[:space:]]*#[[:space:]]*(else|elif)/ {
      if (depth == 1) branched = 1
      body++
      next
    }
    depth > 0 && /^[[:space:]]*#[[:space:]]*endif/ {
      depth--
      if (depth == 0 && (branched || body != 1)) print start ": " text
      if (depth > 0) body++
      next
    }
    depth > 0 { body++ }
  ' "$1"
}
widget_headers='^[[:space:]]*#[[:space:]]*include[[:space:]]*<(QtWidgets|QWidget|QApplication|QMessageBox|QDialog|QLabel|QPlainTextEdit|QPlainTextDocumentLayout|QSystemTrayIcon|QComboBox|QLineEdit|QPushButton)[/>]'

# The unit a file belongs to: a header with its source files, so a source file
# without a header of its own belongs to the header of its folder whose name
# begins its own, the longest (Unit1Run.cpp to Unit1.h, ServiceLog_unix.cpp to
# ServiceLog.h).
unit_of() {
  local u="${1%.*}" header best=""
  if [ ! -f "$u.h" ]; then
    for header in "$(dirname "$1")"/*.h; do
      header="${header#./}"
      header="${header%.h}"
      case "${u##*/}" in
      "${header##*/}"*) [ "${#header}" -gt "${#best}" ] && best="$header" ;;
      esac
    done
    [ -n "$best" ] && u="$best"
  fi
  printf '%s' "$u"
}

edges=$(mktemp)
trap 'rm -f "$edges"' EXIT
while IFS= read -r file; do
  file="${file#./}"
  while IFS= read -r included; do
    [ -f "$included" ] || continue # a header of Qt or the system
    if is_core "$file" && ! is_core "$included"; then
      fail "$file (core) includes $included (above the core)"
    fi
    if is_core "$file" && is_core "$included" && [ "$(room_of "$file")" != "$(room_of "$included")" ]; then
      from_step=$(room_step "$file")
      to_step=$(room_step "$included")
      if [ -n "$from_step" ] && [ -n "$to_step" ] && [ "$to_step" -ge "$from_step" ]; then
        fail "$file ($(room_of "$file"), step $from_step) includes $included ($(room_of "$included"), step $to_step: not below it)"
      fi
    fi
    if is_widget_free "$file" && is_windows "$included"; then
      fail "$file (without widgets) includes $included (windows)"
    fi
    from=$(unit_of "$file")
    to=$(unit_of "$included")
    [ "$from" != "$to" ] && printf '%s %s\n' "$from" "$to" >>"$edges"
  done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
  if [ -z "$(place_of "$file")" ]; then
    fail "$file is in no room: put it in one (the table of rooms in this script)"
  fi
  if ! is_platform_file "$file"; then
    while IFS= read -r branch; do
      fail "$file:$branch: a platform branch in shared code (move it to a per-system file)"
    done < <(platform_branches "$file")
  fi
  if is_core "$file" && grep -Eq '^[[:space:]]*#[[:space:]]*include[[:space:]]*<(QtWidgets|QtGui|QWidget|QApplication|QGuiApplication|QMessageBox|QDialog|QLabel|QPlainTextEdit|QFont|QPixmap|QIcon)[/>]' "$file"; then
    fail "$file (core) includes a Qt Widgets or Gui header"
  fi
  if is_widget_free "$file" && grep -Eq "$widget_headers" "$file"; then
    fail "$file (without widgets) includes a Qt Widgets header"
  fi
done < <(find . -name '*.cpp' -o -name '*.h' | sort)

# tsort names every loop it finds on standard error.
if ! loops=$(sort -u "$edges" | tsort 2>&1 >/dev/null) || [ -n "$loops" ]; then
  fail "units include each other: $(printf '%s' "$loops" | tr '\n' ' ')"
fi

# What the build says vb_headless links (VB_HEADLESS_LINKS, from tests/CMakeLists.txt).
for lib in ${VB_HEADLESS_LINKS:-}; do
  case "$lib" in
  *Widgets* | vb_gui | vb_testsupport*) fail "--headless links $lib" ;;
  esac
done

if command -v nm >/dev/null; then
  for lib in "${widget_free_libs[@]}"; do
    # Not "x=$(nm | grep | head) && ...": under pipefail, grep finding nothing
    # or head closing the pipe early fails the pipeline, and the check with it.
    symbols=$(nm -C "$lib" 2>/dev/null || true)
    widgets=$(grep -E 'QWidget|QApplication|QPlainTextDocumentLayout' <<<"$symbols" |
      head -5 || true)
    if ! grep -q ' [TtU] ' <<<"$symbols"; then
      fail "nm read no symbols from $lib"
    elif [ -n "$widgets" ]; then
      fail "$(basename "$lib") references the windows' toolkit: $(printf '%s' "$widgets" | tr '\n' ' ')"
    fi
  done
else
  echo "floors: nm is missing; the object-file check is skipped" >&2
fi

[ "$failed" -eq 0 ] && echo "floors: core, layout, headless, windows and program look only down, each room of the core only at the steps below it; shared code holds no platform branch; $(printf '%s ' "${widget_free_libs[@]##*/}")reference no widget"
exit "$failed"

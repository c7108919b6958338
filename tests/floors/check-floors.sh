#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks that the source tree keeps its floors:
#  1. the core (every folder but gui/, layout/, headless/, the window units and
#     the entry) includes nothing above it and no Qt Widgets or Gui header;
#  2. the display-line layout (layout/) and the run without a window
#     (headless/) include nothing of the windows and no Qt Widgets header;
#  3. no two units of src/ include each other, directly or round a longer loop
#     (a unit is a header with its source files: Unit1.h, Unit1.cpp, Unit1Run.cpp);
#  4. the object files of the core and of every library that --headless links
#     reference no QWidget symbol, and (VB_HEADLESS_LINKS, the targets the build
#     links --headless with) neither vb_gui nor Qt Widgets is among them;
#  5. inside the core, each room includes only the rooms on the steps below it:
#       0  text/, seams/ and the MD5 digest (Tmd5.*): pure rules, test seams
#       1  system/ (stop request, logging, hardening, the service manager's
#          journal and notify) and net/ (the TCP client), which know nothing of
#          each other: the network takes its stop check as a parameter
#       2  files/ (bounded reads, atomic writes, flushes, the directory claim)
#       3  secrets/ (the secret store, the password file, the per-server entry)
#       4  settings/  5  console/  6  run/
#     and a file of the core outside these rooms is a fault of its own;
#  6. shared code holds no platform branch: a file of src/ whose name does not
#     end in _unix, _win, _linux, _mac or _other (before the extension) has no
#     #if, #ifdef, #ifndef or #elif on a platform macro (Q_OS_*, _WIN32, _WIN64,
#     WIN32, __linux__, __APPLE__, __unix__, __MINGW32__, _MSC_VER) except a
#     one-line guard: a conditional with no #else or #elif whose body is a
#     single line. Platform code goes to X_unix.cpp / X_win.cpp beside a shared
#     X.h, picked in src/CMakeLists.txt.
# Usage: check-floors.sh <src dir> <core library> [<library --headless links>...]
set -euo pipefail
src="$1"
shift
widget_free_libs=("$@")
failed=0
fail() { printf 'floors: %s\n' "$*" >&2; failed=1; }

cd "$src"
is_core() {
  case "$1" in
  gui/* | layout/* | headless/* | Unit[0-9]* | main.cpp | WebAddresses.h) return 1 ;;
  *) return 0 ;;
  esac
}
# Below the windows but above the core: Qt Gui, never Qt Widgets.
is_widget_free() {
  case "$1" in
  layout/* | headless/*) return 0 ;;
  *) return 1 ;;
  esac
}
is_windows() {
  case "$1" in
  gui/* | Unit[0-9]* | WebAddresses.h) return 0 ;;
  *) return 1 ;;
  esac
}
# The step of a core file's room (rule 5); empty for a file outside the rooms.
room_step() {
  case "$1" in
  text/* | seams/* | Tmd5.*) echo 0 ;;
  system/* | net/*) echo 1 ;;
  files/*) echo 2 ;;
  secrets/*) echo 3 ;;
  settings/*) echo 4 ;;
  console/*) echo 5 ;;
  run/*) echo 6 ;;
  esac
}
room_of() {
  case "$1" in
  */*) printf '%s/' "${1%%/*}" ;;
  *) printf '%s' "${1%.*}" ;; # a unit of the top folder (Tmd5.h, Tmd5.cpp)
  esac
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

# The unit a file belongs to: its path without the extension, with the part
# files of a window unit (Unit1Run.cpp, Unit1Tray.cpp) counted as the window's.
unit_of() {
  local u="${1%.*}"
  case "$u" in
  Unit[0-9]*) u="${u:0:5}" ;;
  esac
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
  if is_core "$file" && [ -z "$(room_step "$file")" ]; then
    fail "$file (core) is in no room of the core: put it in one (see the top of this script)"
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

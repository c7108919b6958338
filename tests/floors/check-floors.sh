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
#     links --headless with) neither vb_gui nor Qt Widgets is among them.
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
    if is_widget_free "$file" && is_windows "$included"; then
      fail "$file (without widgets) includes $included (windows)"
    fi
    from=$(unit_of "$file")
    to=$(unit_of "$included")
    [ "$from" != "$to" ] && printf '%s %s\n' "$from" "$to" >>"$edges"
  done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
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

[ "$failed" -eq 0 ] && echo "floors: core, layout, headless, windows and program look only down; $(printf '%s ' "${widget_free_libs[@]##*/}")reference no widget"
exit "$failed"

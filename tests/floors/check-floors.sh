#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks that the source tree keeps its floors:
#  1. the core (every folder but gui/, headless/, the window units and the
#     entry) includes nothing of the windows and no Qt Widgets or Gui header;
#  2. no two units of src/ include each other, directly or round a longer loop
#     (a unit is a header with its source files: Unit1.h, Unit1.cpp, Unit1Run.cpp);
#  3. the core library's object files reference no QWidget symbol.
# Usage: check-floors.sh <src dir> <core library file>
set -euo pipefail
src="$1"
core_lib="$2"
failed=0
fail() { printf 'floors: %s\n' "$*" >&2; failed=1; }

cd "$src"
is_core() {
  case "$1" in
  gui/* | headless/* | Unit[0-9]* | main.cpp | WebAddresses.h) return 1 ;;
  *) return 0 ;;
  esac
}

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
      fail "$file (core) includes $included (windows)"
    fi
    from=$(unit_of "$file")
    to=$(unit_of "$included")
    [ "$from" != "$to" ] && printf '%s %s\n' "$from" "$to" >>"$edges"
  done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
  if is_core "$file" && grep -Eq '^[[:space:]]*#[[:space:]]*include[[:space:]]*<(QtWidgets|QtGui|QWidget|QApplication|QGuiApplication|QMessageBox|QDialog|QLabel|QPlainTextEdit|QFont|QPixmap|QIcon)[/>]' "$file"; then
    fail "$file (core) includes a Qt Widgets or Gui header"
  fi
done < <(find . -name '*.cpp' -o -name '*.h' | sort)

# tsort names every loop it finds on standard error.
if ! loops=$(sort -u "$edges" | tsort 2>&1 >/dev/null) || [ -n "$loops" ]; then
  fail "units include each other: $(printf '%s' "$loops" | tr '\n' ' ')"
fi

if command -v nm >/dev/null; then
  if widgets=$(nm -C "$core_lib" 2>/dev/null | grep -E 'QWidget|QApplication' | head -5) && [ -n "$widgets" ]; then
    fail "the core library references the windows' toolkit: $widgets"
  fi
else
  echo "floors: nm is missing; the object-file check is skipped" >&2
fi

[ "$failed" -eq 0 ] && echo "floors: core, windows and program look only down"
exit "$failed"

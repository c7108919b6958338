#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# A fresh Wine prefix for one run of the Windows tests, and its removal.
#   wine-prefix.sh create DIR   a new prefix in DIR (whatever was there goes)
#   wine-prefix.sh remove DIR   stops its wineserver and deletes it
# A prefix that other runs have used can hold Qt settings in its registry that
# make every window fail to open, so each run starts from nothing.
#
# Wine passes no QT_* variable from the Unix environment to Windows programs;
# the prefix's own environment (HKCU\Environment) gives the tests Qt's
# offscreen platform instead.
set -euo pipefail

wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver64
[ -x "$wineserver" ] || wineserver=/usr/lib/wine/wineserver
action=${1:?usage: wine-prefix.sh create|remove DIR}
dir=${2:?usage: wine-prefix.sh create|remove DIR}
export WINEPREFIX=$dir WINEDEBUG=-all
# No Mono or Gecko download prompts: the tests need neither.
export WINEDLLOVERRIDES="mscoree,mshtml="

case "$action" in
create)
  if [ -d "$dir" ]; then
    "$wineserver" -k 2>/dev/null || true
    rm -rf "$dir"
  fi
  mkdir -p "$dir"
  "$wine" wineboot -i >/dev/null 2>&1
  platform=${VB_WINE_QT_PLATFORM-offscreen}
  if [ -n "$platform" ]; then
    "$wine" reg add 'HKCU\Environment' /v QT_QPA_PLATFORM /d "$platform" /f >/dev/null 2>&1
  fi
  # Qt's offscreen platform on Windows reads fonts only from one folder (its
  # own lib/fonts, which a Qt install does not have): the tests get the same
  # DejaVu fonts they use on Linux.
  fonts=/usr/share/fonts/truetype/dejavu
  if [ "$platform" = offscreen ] && [ -d "$fonts" ]; then
    "$wine" reg add 'HKCU\Environment' /v QT_QPA_FONTDIR /d "Z:${fonts//\//\\}" /f >/dev/null 2>&1
  fi
  # The registry reaches the disk when the wineserver ends.
  "$wineserver" -w
  ;;
remove)
  if [ -d "$dir" ]; then
    "$wineserver" -k 2>/dev/null || true
    rm -rf "$dir"
  fi
  ;;
*)
  echo "usage: wine-prefix.sh create|remove DIR" >&2
  exit 2
  ;;
esac

#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Runs one Windows program under Wine for ctest (the toolchain's emulator):
#   wine-run-test.sh PROGRAM.exe [ARGS...]
# WINEPREFIX: the run's prefix (tests/CMakeLists.txt makes a fresh one per run
# with wine-prefix.sh); without it, a temporary prefix for this one program.
# VB_WINE_DLL_DIRS: colon-separated Unix directories holding the DLLs (Qt's and
# MinGW's runtime), given to Wine as its search path.
#
# Qt Test's output down a pipe comes out empty under Wine, so a Qt Test program
# writes its results to a file (-o FILE,txt) which is printed afterwards.
set -euo pipefail

program=${1:?usage: wine-run-test.sh PROGRAM.exe [ARGS...]}
shift

wine=/usr/lib/wine/wine64
export WINEDEBUG=${WINEDEBUG:--all}

scratch=$(mktemp -d "${TMPDIR:-/tmp}/vb-wine-run.XXXXXX")
own_prefix=0
cleanup() {
  if [ "$own_prefix" = 1 ]; then
    "$(dirname "$0")/wine-prefix.sh" remove "$WINEPREFIX" || true
  fi
  rm -rf "$scratch"
}
trap cleanup EXIT

if [ -z "${WINEPREFIX:-}" ]; then
  export WINEPREFIX="$scratch/prefix"
  own_prefix=1
  "$(dirname "$0")/wine-prefix.sh" create "$WINEPREFIX"
fi

# Unix directories as Windows paths on Wine's Z: drive.
to_windows() { printf 'Z:%s' "${1//\//\\}"; }
winepath=""
IFS=: read -r -a dll_dirs <<<"${VB_WINE_DLL_DIRS:-}"
for d in "${dll_dirs[@]}"; do
  [ -n "$d" ] || continue
  winepath+="${winepath:+;}$(to_windows "$d")"
done
export WINEPATH="$winepath"

# Wine's own processes (the wineserver, services.exe, explorer.exe) can be
# started by this program and outlive it; given ctest's pipe, they would hold
# it open and ctest would wait for them until its timeout, long after the test
# passed. So the program writes to files, printed once it has ended.
results="$scratch/results.txt"
set +e
"$wine" "$program" "$@" -o "$results,txt" </dev/null >"$scratch/stdout" 2>"$scratch/stderr"
status=$?
set -e
cat "$scratch/stdout"
[ -f "$results" ] && cat "$results"
cat "$scratch/stderr" >&2
exit "$status"

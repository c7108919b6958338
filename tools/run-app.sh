#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Quick start: install what building and running the program needs, build the
# program and the practice console (no tests, benchmarks or fuzzers) in
# build-app/, and start the program.
#
# Usage: tools/run-app.sh [-j N] [--no-start] [DIRECTORY]
#   -j N       cores to build with (default: all)
#   --no-start build only (the fresh-root test stage builds this way)
#   DIRECTORY  where the program keeps its settings and messages; without it,
#              the directory the desktop menu's entry uses,
#              ${XDG_DATA_HOME:-~/.local/share}/vaskel-bellcast
# Started again later: build-app/src/vaskel-bellcast (or, for a directory of
# your own, build-app/src/VaskelBellcast started in that directory).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
usage="usage: run-app.sh [-j N] [--no-start] [DIRECTORY]"
jobs="$(nproc)"
directory=""
start=1
while [ $# -gt 0 ]; do
  case "$1" in
  -j) jobs="${2:?$usage}" && shift 2 ;;
  -j*) jobs="${1#-j}" && shift ;;
  --no-start) start=0 && shift ;;
  -h | --help) echo "$usage" && exit 0 ;;
  -*) echo "$usage" >&2 && exit 2 ;;
  *) directory="$1" && shift ;;
  esac
done

"$here/tools/install-deps.sh" --app
build="$here/build-app"
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVB_BUILD_TESTS=OFF -DVB_BENCH=OFF -DVB_FUZZ=OFF >/dev/null
cmake --build "$build" --parallel "$jobs" --target VaskelBellcast practice-console
# The desktop menu's launcher beside the program it starts, as installed.
install -m 755 "$here/packaging/vaskel-bellcast" "$build/src/vaskel-bellcast"
if [ "$start" -eq 0 ]; then
  echo "Built; start it with: $build/src/vaskel-bellcast"
  exit 0
fi

if [ -n "$directory" ]; then
  mkdir -p -- "$directory"
  cd -- "$directory"
  echo "Vaskel-Bellcast keeps its settings and messages in $(pwd)"
  exec "$build/src/VaskelBellcast"
fi
echo "Vaskel-Bellcast keeps its settings and messages in ${XDG_DATA_HOME:-$HOME/.local/share}/vaskel-bellcast"
echo "Start it again with: $build/src/vaskel-bellcast"
exec "$build/src/vaskel-bellcast"

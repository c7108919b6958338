#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Quick start: install what is missing, build, and start Vaskel-Bellcast.
# The program keeps its files in the directory it is started from: this
# script starts it in the directory you call it from.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$here/tools/install-deps.sh"
cmake -S "$here" -B "$here/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVB_BUILD_TESTS=OFF >/dev/null
cmake --build "$here/build" --parallel "$(nproc)"
exec "$here/build/src/VaskelBellcast"

#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the benchmark programs in a RelWithDebInfo tree of their own and runs
# them all, then prints every summary row as one table. Takes about 6 minutes
# after the build. Not part of the test suite: figures, not pass or fail.
#
#   bench/run-benchmarks.sh            build into build-bench/ and run everything
#   BUILD_DIR=dir bench/run-benchmarks.sh
#
# Runs offscreen in a private D-Bus session with its own unlocked keyring
# (tools/with-test-session.sh), so the program reads a real secret store at
# start-up, as on a desktop, without touching yours.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_DIR:-$here/build-bench}"

if [[ "${1:-}" != --in-session ]]; then
  echo "== Building in $build (RelWithDebInfo)"
  cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVB_BUILD_TESTS=OFF \
    -DVB_SANITIZE=OFF -DVB_BENCH=ON >/dev/null
  cmake --build "$build" --target vb-bench --parallel 2
  exec "$here/tools/with-test-session.sh" "$0" --in-session
fi

bench="$build/bench/vb-bench"
logs="$(mktemp -d)"
trap 'rm -rf "$logs"' EXIT
# Qt's offscreen platform has no window manager and no tray; these lines say only that.
noise='propagateSizeHints|systemTrayWindowChanged|XDG_RUNTIME_DIR'
show() { grep -hEv "$noise" "$@" || true; }

echo "== $(date -u '+%Y-%m-%d %H:%M UTC'), commit $(git -C "$here" rev-parse --short HEAD 2>/dev/null || echo '?'), $(nproc) cores"
echo "load before: $(uptime)"

# The timing runs spend nearly all their time asleep, so they share the
# machine's minutes: the tick timing beside the multi-mode pass and then the
# two idle minutes. The busy benchmarks come after them, one at a time.
echo "== Timing (about 160 s): ticks, beside multi then idle"
"$bench" ticks 20 >"$logs/1-ticks.txt" 2>&1 &
ticks=$!
("$bench" multi 10 >"$logs/2-multi.txt" 2>&1; "$bench" idle 2 >"$logs/3-idle.txt" 2>&1) &
others=$!
status=0
wait "$ticks" || status=1
wait "$others" || status=1
show "$logs"/1-ticks.txt "$logs"/2-multi.txt "$logs"/3-idle.txt
echo "load after timing: $(uptime)"

echo "== Busy work, one at a time"
"$bench" startup 15 offscreen >"$logs/4-startup.txt" 2>&1 || status=1
show "$logs/4-startup.txt"
# On a virtual X display with a tray as well, where the window icon and the
# tray icon cost what they cost on a desktop.
if command -v Xvfb >/dev/null && command -v jwm >/dev/null; then
  "$here/bench/with-tray-display.sh" "$bench" startup 15 xcb >"$logs/4-startup-x.txt" 2>&1 || status=1
  show "$logs/4-startup-x.txt"
else
  echo "start-up on X skipped: needs Xvfb and jwm"
fi
for name in steps memo lists rcon; do
  "$bench" "$name" >"$logs/4-$name.txt" 2>&1 || status=1
  show "$logs/4-$name.txt"
done
# Twelve programs start at once here, so this runs alone; after their start-up
# they sleep for two minutes.
echo "== Idle cost without a window (about 130 s): service"
"$bench" service 2 >"$logs/5-service.txt" 2>&1 || status=1
show "$logs/5-service.txt"
echo "load at the end: $(uptime)"

echo
echo "== Summary"
echo "| Measurement | Figure | Reference | Ratio | Goal | Verdict |"
echo "|---|---|---|---|---|---|"
cat "$logs"/*.txt | grep '^| ' || true
[[ $status == 0 ]] || echo "Some benchmark did not complete; see its lines above."
exit "$status"

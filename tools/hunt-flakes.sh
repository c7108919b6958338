#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The flake hunt: runs a built suite ROUNDS times in a row (default 5) with
# every test in parallel, once on the machine as it is and once with half the
# cores kept busy, for each build directory given (default: build and
# build-asan, which tools/run-tests.sh makes). A test that fails in any round
# is a race to mend at its cause, never a retry.
#
# Usage: tools/hunt-flakes.sh [-r ROUNDS] [BUILD_DIR...]
set -uo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
rounds=5
if [ "${1:-}" = "-r" ]; then
  rounds="${2:?usage: hunt-flakes.sh [-r ROUNDS] [BUILD_DIR...]}"
  shift 2
fi
dirs=("$@")
[ ${#dirs[@]} -gt 0 ] || dirs=("$here/build" "$here/build-asan")
cores="$(nproc)"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export LSAN_OPTIONS="suppressions=$here/tools/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

busy=()
stop_load() {
  [ ${#busy[@]} -eq 0 ] || kill "${busy[@]}" 2>/dev/null
  wait "${busy[@]}" 2>/dev/null
  busy=()
}
trap stop_load EXIT
start_load() { # half the cores, each spinning until stopped
  local n
  for ((n = 0; n < (cores + 1) / 2; n++)); do
    (while :; do :; done) &
    busy+=($!)
  done
}

failed=0
for dir in "${dirs[@]}"; do
  for load in quiet loaded; do
    [ "$load" = loaded ] && start_load
    echo "== $dir, $load: $rounds rounds, $cores tests at a time"
    started=$SECONDS
    if "$here/tools/with-test-session.sh" ctest --test-dir "$dir" --output-on-failure \
      --no-tests=error --repeat "until-fail:$rounds" --parallel "$cores"; then
      echo "== $dir, $load: passed in $((SECONDS - started)) s"
    else
      echo "== $dir, $load: FAILED after $((SECONDS - started)) s"
      failed=1
    fi
    stop_load
  done
done
exit "$failed"

#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Quick start: install what is missing, build, and run the whole test suite,
# once as a normal build and once under AddressSanitizer + UndefinedBehaviorSanitizer.
# Needs no desktop: tests run offscreen in a private D-Bus session with its own
# unlocked keyring, so the real secret store is used without touching yours.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$here/tools/install-deps.sh"
jobs="$(nproc)"

passed=0
failed=0
build_and_test() { # build-dir, extra cmake args...
  local dir="$1"; shift
  cmake -S "$here" -B "$dir" "$@" >/dev/null
  cmake --build "$dir" --parallel "$jobs"
  local log="$dir/ctest-summary.log"
  "$here/tools/with-test-session.sh" ctest --test-dir "$dir" --output-on-failure --parallel "$jobs" |
    tee "$log"
  # "100% tests passed, 0 tests failed out of 17": keep the counts for the closing line.
  local counts
  counts="$(sed -n 's/.*tests passed, \([0-9]*\) tests\{0,1\} failed out of \([0-9]*\).*/\1 \2/p' "$log")"
  passed=$((passed + ${counts#* } - ${counts% *}))
  failed=$((failed + ${counts% *}))
}

# A stage that is one check (style, the container): counted as one test; a
# failure fails the run at the end, after the other stages have had their say.
stages_failed=0
run_stage() { # command...
  if "$@"; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    stages_failed=1
  fi
}

echo "== Normal build"
build_and_test "$here/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVB_WERROR=ON

# ---- Style: format and tidy -------------------------------------------------
# clang-format over every C++ file, clang-tidy over src/ and tools/ with the
# normal build's compile_commands.json; a diff or a finding fails the stage.
echo "== Style (clang-format, clang-tidy)"
run_stage "$here/tools/check-style.sh" "$here/build"
# ---- end of style ------------------------------------------------------------

# ---- The service under a real systemd --------------------------------------------
# Boots a Debian 12 container (systemd-nspawn; its root file system is made once
# with mmdebstrap and kept in ~/.cache/vaskel-bellcast), installs the package of
# the normal build and walks the admin's path. Needs root; a container that
# cannot boot is a failure, never a skip.
echo "== The service under a real systemd (container)"
container_started=$(date +%s)
run_stage bash "$here/tests/systemd/container-test.sh" "$(command -v cpack)" "$here/build"
echo "Container test took $(($(date +%s) - container_started)) s"

# ---- Windows -------------------------------------------------------------------
# The Windows build (MinGW-w64) and its test programs under Wine, when the Qt
# for Windows is in the cache; building that Qt takes about an hour, once.
echo "== Windows build, tests under Wine"
if qt_windows="$("$here/tools/build-windows.sh" --print-qt-dir 2>/dev/null)" &&
  [ -f "$qt_windows/lib/cmake/Qt6/Qt6Config.cmake" ]; then
  "$here/tools/build-windows.sh" --no-package
  log="$here/build-win/ctest-summary.log"
  ctest --test-dir "$here/build-win" --output-on-failure --parallel "$jobs" | tee "$log"
  counts="$(sed -n 's/.*tests passed, \([0-9]*\) tests\{0,1\} failed out of \([0-9]*\).*/\1 \2/p' "$log")"
  passed=$((passed + ${counts#* } - ${counts% *}))
  failed=$((failed + ${counts% *}))
else
  echo "Windows stage skipped: no Qt for Windows in the cache (tools/build-windows.sh --qt-only builds it once, about an hour)"
fi

echo "== Sanitizer build (ASan + UBSan)"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export LSAN_OPTIONS="suppressions=$here/tools/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
build_and_test "$here/build-asan" -DCMAKE_BUILD_TYPE=Debug -DVB_SANITIZE=ON -DVB_WERROR=ON

# ---- Fuzzing ------------------------------------------------------------------
# Short runs of every fuzz target (clang + libFuzzer, build-fuzz/), FUZZ_SECONDS
# each (default 30). Longer runs: tools/run-fuzz.sh <seconds> [target...].
echo "== Fuzzing (${FUZZ_SECONDS:-30} s per target)"
"$here/tools/run-fuzz.sh" "${FUZZ_SECONDS:-30}"

echo "== All stages done"
echo "Summary: ${passed} passed, ${failed} failed"
exit "$stages_failed"

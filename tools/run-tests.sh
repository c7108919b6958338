#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds, and runs every test stage (HACKING.md's
# table: build, suite, style, container, windows-build, windows-suite,
# windows-smoke, asan-build, asan-suite, fuzz, fresh-root). Every stage runs
# whatever the others did and prints its time; the last line counts every test
# and check, the exit status says whether any failed; test-logs/<stage>.log
# keeps each output, and a failed stage's is printed too.
# Usage: tools/run-tests.sh [-j N]
#   -j N  cores to use (default: all), by every stage; with 8 or more the stages
#         after the build run side by side in lanes (VB_TEST_LANES=1: one after
#         the other).
# Needs root: the container and fresh-root stages make root file systems and
# mount into them.
set -uo pipefail # no -e: a failing stage must not end the run
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

jobs="$(nproc)"
while [ $# -gt 0 ]; do
  case "$1" in
  -j) jobs="${2:?usage: run-tests.sh [-j N]}" && shift 2 ;;
  -j*) jobs="${1#-j}" && shift ;;
  *) echo "usage: run-tests.sh [-j N]" >&2 && exit 2 ;;
  esac
done
lanes="${VB_TEST_LANES:-}"
[ -n "$lanes" ] || { [ "$jobs" -ge 8 ] && lanes=0 || lanes=1; } # 0: side by side

"$here/tools/install-deps.sh" || { echo "Summary: 0 passed, 1 failed (could not install what the tests need)"; exit 1; }

logs="$here/test-logs"
rm -rf "$logs"
mkdir -p "$logs"
results="$logs/results"
: >"$results"
run_started=$SECONDS

# ---- Counting -------------------------------------------------------------------
# Each counter reads a stage's log and prints "passed failed" through
# stage_counts, which holds the one rule for all of them: a stage that failed
# without a failed test or check counted (a crash, a build error, no tests) is
# one failure, and one that passed without anything counted is one pass.
stage_counts() { # passed, failed, status
  local passed="$1" failed="$2"
  [ "$3" -ne 0 ] && [ "$failed" -eq 0 ] && failed=1
  [ "$3" -eq 0 ] && [ "$passed" -eq 0 ] && passed=1
  echo "$passed $failed"
}
# A ctest run: the counts of its closing line.
ctest_counts() { # log, status
  local line passed=0 failed=0 total
  line="$(sed -n 's/.*tests passed, \([0-9]*\) tests\{0,1\} failed out of \([0-9]*\).*/\1 \2/p' "$1" | tail -n1)"
  if [ -n "$line" ]; then
    failed="${line% *}"
    total="${line#* }"
    passed=$((total - failed))
  fi
  stage_counts "$passed" "$failed" "$2"
}
# A script of checks ("ok - ...", "FAIL - ..." or "not ok - ..."), or a stage
# that is one check.
check_counts() { # log, status
  stage_counts "$(grep -c '^ok - ' "$1")" "$(grep -cE '^(FAIL|not ok) - ' "$1")" "$2"
}

# stage NAME COUNTER COMMAND...: runs the command with its output in the
# stage's log and records "name passed failed seconds" in the results.
stage() {
  local name="$1" counter="$2" log="$logs/$1.log" started=$SECONDS status counts
  shift 2
  echo "== $name: started"
  "$@" >"$log" 2>&1 </dev/null
  status=$?
  counts="$("$counter" "$log" "$status")"
  echo "$name $counts $((SECONDS - started))" >>"$results"
  echo "== $name: ${counts% *} passed, ${counts#* } failed in $((SECONDS - started)) s"
  if [ "${counts#* }" -ne 0 ]; then
    # Build progress lines say nothing about the failure.
    grep -vE '^\[ *[0-9]+%\]|^\[[0-9]+/[0-9]+\]|Automatic MOC|Built target' "$log" | tail -n 400 |
      sed "s/^/[$name] /"
  fi
}

# ---- The stages -------------------------------------------------------------------
build_tree() { # dir, cores, cmake args...
  local dir="$1" cores="$2"
  shift 2
  cmake -S "$here" -B "$dir" -DVB_BUILD_TESTS=ON -DVB_BENCH=ON -DVB_WERROR=ON "$@" &&
    cmake --build "$dir" --parallel "$cores"
}
suite() { # build dir, cores
  [ -f "$1/CTestTestfile.cmake" ] || { echo "no build in $1"; return 1; }
  "$here/tools/with-test-session.sh" ctest --test-dir "$1" --output-on-failure --no-tests=error \
    --parallel "$2"
}
sanitizer_suite() { # build dir, cores
  ASAN_OPTIONS="detect_leaks=1:abort_on_error=1" \
    LSAN_OPTIONS="suppressions=$here/tools/lsan.supp:print_suppressions=0" \
    UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" suite "$@"
}
windows_build() { # cores
  VB_QT_JOBS="$1" VB_WIN_BUILD_DIR="$here/build-win" "$here/tools/build-windows.sh"
}
windows_suite() { # cores
  [ -f "$here/build-win/CTestTestfile.cmake" ] || { echo "no Windows build"; return 1; }
  ctest --test-dir "$here/build-win" --output-on-failure --no-tests=error --parallel "$1"
}
windows_smoke() {
  local zip exe
  zip="$(ls "$here"/build-win/package/VaskelBellcast-*-win64.zip 2>/dev/null | head -n1)"
  exe="$(ls "$here"/build-win/package/VaskelBellcast-*-win64.exe 2>/dev/null | head -n1)"
  [ -n "$zip" ] && [ -n "$exe" ] || { echo "not ok - no Windows download was built"; return 1; }
  bash "$here/tests/windows/smoke.sh" "$zip" "$here/build/tools/practice-console/practice-console" \
    --console-event "$here/build-win/tests/windows/console-event.exe" --installer "$exe"
}
container() {
  bash "$here/tests/systemd/container-test.sh" "$(command -v cpack)" "$here/build"
}

# The lanes: each a sequence of stages; side by side they share the cores.
share=$((lanes == 0 ? (jobs + 2) / 3 : jobs))
lane_suite() { stage suite ctest_counts suite "$here/build" "$jobs"; }
lane_style() { stage style check_counts "$here/tools/check-style.sh" -j "$share" "$here/build"; }
lane_container() { stage container check_counts container; }
lane_windows() {
  stage windows-build check_counts windows_build "$share"
  stage windows-suite ctest_counts windows_suite "$jobs"
  stage windows-smoke check_counts windows_smoke
}
lane_asan() {
  stage asan-build check_counts build_tree "$here/build-asan" "$share" \
    -DCMAKE_BUILD_TYPE=Debug -DVB_SANITIZE=ON
  stage asan-suite ctest_counts sanitizer_suite "$here/build-asan" "$jobs"
}
lane_fuzz() { VB_FUZZ_JOBS="$share" stage fuzz check_counts "$here/tools/run-fuzz.sh"; }
lane_fresh_root() {
  stage fresh-root check_counts bash "$here/tests/fresh-root/fresh-root-test.sh" -j "$share"
}

echo "Running the test stages with $jobs cores ($([ "$lanes" = 0 ] && echo "side by side" || echo "one after the other"))"
stage build check_counts build_tree "$here/build" "$jobs" -DCMAKE_BUILD_TYPE=RelWithDebInfo
all_lanes=(lane_suite lane_style lane_container lane_windows lane_asan lane_fuzz lane_fresh_root)
if [ "$lanes" = 0 ]; then
  pids=()
  for lane in "${all_lanes[@]}"; do
    "$lane" &
    pids+=($!)
  done
  wait "${pids[@]}"
else
  for lane in "${all_lanes[@]}"; do "$lane"; done
fi

echo "== All stages done in $((SECONDS - run_started)) s (logs in $logs)"
printf '%-14s %7s %7s %8s\n' stage passed failed seconds
passed=0
failed=0
while read -r name p f s; do
  printf '%-14s %7d %7d %8d\n' "$name" "$p" "$f" "$s"
  passed=$((passed + p))
  failed=$((failed + f))
done <"$results"
echo "Summary: ${passed} passed, ${failed} failed"
[ "$failed" -eq 0 ]

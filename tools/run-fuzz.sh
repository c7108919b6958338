#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the libFuzzer targets with clang (build-fuzz/) and runs each for the
# given number of seconds (default 30), one after the other. The corpus each
# run grows is kept in build-fuzz/corpus/<target>/ and starts from the seeds in
# fuzz/corpus/<target>/. A crash, leak, hang or sanitizer report stops the
# script with a non-zero status; the input that caused it is saved in
# build-fuzz/artifacts/<target>/ (replay it: build-fuzz/fuzz/<target> <file>).
#
#   tools/run-fuzz.sh [seconds] [target...]
# VB_FUZZ_JOBS: cores to build with (default 2).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-30}"
shift || true
build="$here/build-fuzz"

all_targets=(fuzz_profile fuzz_profile_model fuzz_integer fuzz_messagefile fuzz_messagefile_model
  fuzz_greeting fuzz_memolines fuzz_placeholders)
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=("${all_targets[@]}")

CC=clang CXX=clang++ cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVB_FUZZ=ON -DVB_BUILD_TESTS=OFF -DVB_BENCH=OFF >/dev/null
cmake --build "$build" --parallel "${VB_FUZZ_JOBS:-2}" --target "${targets[@]}"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export LSAN_OPTIONS="suppressions=$here/tools/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export QT_QPA_PLATFORM=offscreen

# Inputs longer than the default 4096 bytes: a greeting must be able to pass
# its 4096-byte limit, and a display line its 4096-byte cut.
options_for() {
  case "$1" in
    fuzz_greeting) echo "-max_len=12000 -len_control=0" ;;
    fuzz_memolines) echo "-max_len=12000" ;;
    *) echo "-max_len=4096" ;;
  esac
}

for target in "${targets[@]}"; do
  corpus="$build/corpus/$target"
  artifacts="$build/artifacts/$target"
  mkdir -p "$corpus" "$artifacts"
  echo "== $target: ${seconds}s"
  # shellcheck disable=SC2046
  args=($(options_for "$target") -timeout=25 -print_final_stats=1
        -artifact_prefix="$artifacts/" "$corpus" "$here/fuzz/corpus/$target")
  if [ "$target" = fuzz_memolines ]; then
    # Qt's font caches grow with every new character, so libFuzzer's leak check
    # would run after nearly every input and slow the fuzzing a hundredfold.
    # Fuzz without it, then run the whole corpus once with it.
    "$build/fuzz/$target" -detect_leaks=0 -max_total_time="$seconds" "${args[@]}" 2>&1 |
      grep -vE '^#[0-9]+ +(NEW|REDUCE|pulse)|OpenType support missing'
    "$build/fuzz/$target" -detect_leaks=1 -runs=0 "${args[@]}" 2>&1 |
      grep -vE '^#[0-9]+ +(NEW|REDUCE|pulse)|OpenType support missing'
  else
    "$build/fuzz/$target" -max_total_time="$seconds" "${args[@]}" 2>&1 |
      grep -vE '^#[0-9]+ +(NEW|REDUCE|pulse)'
  fi
done
echo "== fuzzing found nothing"

#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the libFuzzer targets with clang (build-fuzz/) and runs them, in one
# of two ways. The targets are the vb_add_fuzz_target() lines of
# fuzz/CMakeLists.txt; the seeds of each are the files in fuzz/corpus/<target>/.
#
#   tools/run-fuzz.sh [target...]
#     The check the test script runs: the same tree gives the same result on
#     any machine. Each target replays every seed, then fuzzes a fixed number
#     of runs from a fixed seed, starting from its seeds alone in a fresh
#     directory. Every target runs whatever the others did; each prints
#     "ok - <target>" or "not ok - <target>" with the command that replays the
#     input it failed on.
#
#   tools/run-fuzz.sh --campaign SECONDS [target...]
#     Explores: every target at once, one process each, for SECONDS with a
#     random seed, its corpus kept in build-fuzz/campaign/<target>/ from one
#     campaign to the next. A find is minimised and written to
#     fuzz/corpus/<target>/ as found-<hash> (as found) and found-<hash>-min,
#     with the command that replays it. HACKING.md says when to run it.
# VB_FUZZ_JOBS: cores to build with, and targets of the check side by side
# (default 2).
set -uo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$here/build-fuzz"

mode=check
if [ "${1:-}" = --campaign ]; then
  mode=campaign
  seconds="${2:-}"
  [[ "$seconds" =~ ^[0-9]+$ ]] || { echo "usage: $0 --campaign SECONDS [target...]" >&2; exit 2; }
  shift 2
fi

mapfile -t all_targets < <(sed -n 's/^vb_add_fuzz_target(\([A-Za-z0-9_]*\)[ )].*/\1/p' \
  "$here/fuzz/CMakeLists.txt")
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=("${all_targets[@]}")

# The fuzzing runs of the check, per target: about 10 to 40 s of one core
# each, so that all targets take about two minutes on 2 cores. A target not
# named here runs the default; a slow one gets fewer, a fast one more.
check_runs() {
  case "$1" in
    fuzz_integer | fuzz_secretexchange | fuzz_messagefile_model) echo 1000000 ;;
    fuzz_profile) echo 200000 ;;
    fuzz_profile_model) echo 100000 ;;
    fuzz_messagefile) echo 20000 ;;
    # Laying text out goes through Qt's font caches, whose state makes the
    # same seed explore differently from run to run: the check replays its
    # seeds alone, and the campaign explores it.
    fuzz_memolines) echo 0 ;;
    *) echo 300000 ;;
  esac
}
# The one fixed seed of the check: a change that moves what it explores
# changes the tree, never the luck of the run.
check_seed=1
# What else would make a fixed seed cover other code on another run: Qt's
# hash seed, and the address-space layout (Qt's text conversions take other
# paths for other alignments of the heap). The check fixes both.
fixed_layout=()
if setarch "$(uname -m)" -R true 2>/dev/null; then fixed_layout=(setarch "$(uname -m)" -R); fi

# Inputs longer than the default 4096 bytes: a greeting must be able to pass
# its 4096-byte limit, and a display line its 4096-byte cut.
options_for() {
  case "$1" in
    fuzz_greeting) echo "-max_len=12000 -len_control=0" ;;
    fuzz_memolines) echo "-max_len=12000" ;;
    *) echo "-max_len=4096" ;;
  esac
}
# Qt's font caches grow with every new character, so libFuzzer's leak check
# would run after nearly every input of fuzz_memolines and slow it a
# hundredfold: it fuzzes without, and its corpus is run with it afterwards.
leaks_after() { [ "$1" = fuzz_memolines ]; }

if ! CC=clang CXX=clang++ cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVB_FUZZ=ON -DVB_BUILD_TESTS=OFF -DVB_BENCH=OFF >/dev/null ||
  ! cmake --build "$build" --parallel "${VB_FUZZ_JOBS:-2}" --target "${targets[@]}" >"$build/build.log" 2>&1; then
  tail -n 40 "$build/build.log" 2>/dev/null
  echo "not ok - the fuzz targets build"
  exit 1
fi

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export LSAN_OPTIONS="suppressions=$here/tools/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export QT_QPA_PLATFORM=offscreen

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# libFuzzer's progress lines, which say nothing about a failure.
quiet() { grep -vE '^#[0-9]+ +(NEW|REDUCE|pulse)|OpenType support missing|^Running: |^Executed '; }

# The input a failed run saved, from libFuzzer's own words.
saved_input() { sed -n 's/.*Test unit written to \(.*\)$/\1/p' "$1" | tail -n 1; }

# "cov: N ft: N corp: N" of a run's closing line: the same on every run of a tree.
coverage_of() {
  sed -n 's/^#\([0-9]*\)[[:space:]]*DONE[[:space:]]*cov: \([0-9]*\) ft: \([0-9]*\) corp: \([0-9]*\)\/.*/\1 runs, cov: \2 ft: \3 corpus: \4/p' \
    "$1" | tail -n 1
}

# ---- The check -----------------------------------------------------------------
# Sets the caller's locals for one target (bash functions see their caller's
# locals): its program, seeds, log, result, corpus and artifact folders, its
# options and whether libFuzzer checks for leaks; makes the two folders.
take_target() { # target, corpus
  target="$1" bin="$build/fuzz/$1" seeds="$here/fuzz/corpus/$1" corpus="$2"
  log="$work/$1.log" result="$work/$1.result" artifacts="$build/artifacts/$1" leaks=1
  # shellcheck disable=SC2207
  options=($(options_for "$1"))
  leaks_after "$1" && leaks=0
  mkdir -p "$corpus" "$artifacts"
}
check_target() { # target: writes $work/<target>.result and .log
  local started=$SECONDS
  check_one "$@"
  echo "   $1 took $((SECONDS - started)) s" >>"$work/$1.result"
}
check_one() { # target
  local target bin seeds log result corpus artifacts options leaks input
  take_target "$1" "$work/corpus-$1"
  local files=()
  [ -d "$seeds" ] && mapfile -t files < <(find "$seeds" -type f | LC_ALL=C sort)
  if [ ${#files[@]} -eq 0 ]; then
    echo "not ok - $target: no seeds in fuzz/corpus/$target/" >"$result"
    return
  fi

  # Every seed whole, as kept, the ones that once failed included.
  if ! "$bin" "${options[@]}" -timeout=25 "${files[@]}" >"$log" 2>&1; then
    input="$(grep -E '^Running: ' "$log" | tail -n 1)"
    echo "not ok - $target: a seed fails (replay: build-fuzz/fuzz/$target ${input#Running: })" >"$result"
    return
  fi

  # The seeds in sorted order, so every machine starts with the same corpus.
  (IFS=,; echo "${files[*]}") >"$work/$target.seeds"
  if ! QT_HASH_SEED=0 "${fixed_layout[@]}" "$bin" "${options[@]}" -seed="$check_seed" \
    -runs="$(check_runs "$target")" -reload=0 \
    -timeout=25 -detect_leaks="$leaks" -print_final_stats=1 -artifact_prefix="$artifacts/" \
    -seed_inputs=@"$work/$target.seeds" "$corpus" >>"$log" 2>&1; then
    input="$(saved_input "$log")"
    echo "not ok - $target: fuzzing from seed $check_seed found a fault (replay: build-fuzz/fuzz/$target $input; keep it: cp $input fuzz/corpus/$target/)" >"$result"
    return
  fi
  local coverage
  coverage="$(coverage_of "$log")"
  if [ "$leaks" = 0 ] && ! "$bin" "${options[@]}" -runs=0 -detect_leaks=1 -timeout=25 \
    -artifact_prefix="$artifacts/" "$corpus" >>"$log" 2>&1; then
    input="$(saved_input "$log")"
    echo "not ok - $target: an input of its corpus leaks (replay: build-fuzz/fuzz/$target $input)" >"$result"
    return
  fi
  echo "ok - $target: $coverage" >"$result"
}

run_check() {
  local jobs="${VB_FUZZ_JOBS:-2}" running=0 target failed=0
  echo "== fuzzing ${#targets[@]} targets from seed $check_seed, $jobs side by side"
  [ ${#fixed_layout[@]} -gt 0 ] ||
    echo "== setarch -R is not allowed here: the coverage figures may differ from run to run"
  for target in "${targets[@]}"; do
    if [ "$running" -ge "$jobs" ]; then
      wait -n
      running=$((running - 1))
    fi
    check_target "$target" &
    running=$((running + 1))
  done
  wait
  for target in "${targets[@]}"; do
    cat "$work/$target.result"
    if ! grep -q '^ok - ' "$work/$target.result"; then
      failed=1
      quiet <"$work/$target.log" | tail -n 40 | sed "s/^/[$target] /"
    fi
  done
  return "$failed"
}

# ---- The campaign --------------------------------------------------------------
campaign_target() { # target
  local target bin seeds log result corpus artifacts options leaks input
  take_target "$1" "$build/campaign/$1"
  mkdir -p "$seeds"
  local ok=1 coverage
  "$bin" "${options[@]}" -max_total_time="$seconds" -timeout=25 -detect_leaks="$leaks" \
    -print_final_stats=1 -artifact_prefix="$artifacts/" "$corpus" "$seeds" >"$log" 2>&1 || ok=0
  coverage="$(coverage_of "$log")"
  if [ "$ok" = 1 ] && [ "$leaks" = 0 ]; then
    "$bin" "${options[@]}" -runs=0 -detect_leaks=1 -timeout=25 -artifact_prefix="$artifacts/" \
      "$corpus" "$seeds" >>"$log" 2>&1 || ok=0
  fi
  if [ "$ok" = 1 ]; then
    echo "nothing - $target: seed $(sed -n 's/^INFO: Seed: //p' "$log" | head -n 1), $coverage" >"$result"
    return
  fi
  input="$(saved_input "$log")"
  if [ -z "$input" ] || [ ! -f "$input" ]; then
    echo "found - $target: the run failed without saving an input; see $artifacts/$target.log" >"$result"
    cp "$log" "$artifacts/$target.log"
    return
  fi
  cp "$log" "$artifacts/$target.log"
  local name
  name="found-$(sha1sum "$input" | cut -c1-12)"
  cp "$input" "$seeds/$name"
  if "$bin" "${options[@]}" -minimize_crash=1 -max_total_time=120 -timeout=25 \
    -exact_artifact_path="$seeds/$name-min" "$input" >"$work/$target.min.log" 2>&1 &&
    [ -f "$seeds/$name-min" ]; then
    echo "found - $target: replay: build-fuzz/fuzz/$target fuzz/corpus/$target/$name-min (as found: $name)" >"$result"
  else
    rm -f "$seeds/$name-min"
    echo "found - $target: replay: build-fuzz/fuzz/$target fuzz/corpus/$target/$name (not minimised)" >"$result"
  fi
  grep -E 'invariant broken|^SUMMARY|ERROR: ' "$log" | head -n 6 | sed "s/^/    /" >>"$result"
}

run_campaign() {
  local target found=0
  echo "== campaign: ${#targets[@]} targets side by side for $seconds s each, random seeds"
  for target in "${targets[@]}"; do campaign_target "$target" & done
  wait
  for target in "${targets[@]}"; do
    cat "$work/$target.result"
    grep -q '^found - ' "$work/$target.result" && found=1
  done
  [ "$found" = 0 ] && echo "== the campaign found nothing"
  return "$found"
}

if [ "$mode" = campaign ]; then run_campaign; else run_check; fi

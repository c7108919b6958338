#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The checks that keep the code as HACKING.md says:
#  1. every C++ file of the repository is as clang-format leaves it (.clang-format);
#  2. clang-tidy (.clang-tidy) finds nothing in src/ and tools/, run over the
#     compile_commands.json of an already built build directory, one file per
#     core in parallel.
# A file that tidy found clean is not looked at again until it, any header of
# src/ or tools/, .clang-tidy or its compile command changes (the stamps live
# in <build dir>/style-stamps), so a run after a small change takes seconds.
# Usage: check-style.sh [-j N] <build dir>   (format only: check-style.sh --format-only)
#   -j N  tidy runs at most N files at a time (default: all cores)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"
jobs="$(nproc)"
case "${1:-}" in
-j) jobs="${2:?usage: check-style.sh [-j N] <build dir>}" && shift 2 ;;
-j*) jobs="${1#-j}" && shift ;;
esac

failed=0
echo "style: clang-format"
mapfile -t sources < <(git ls-files '*.cpp' '*.h')
if ! clang-format --dry-run --Werror "${sources[@]}"; then
  echo "style: files differ from clang-format; run: clang-format -i \$(git ls-files '*.cpp' '*.h')" >&2
  failed=1
fi
if [ "${1:-}" = "--format-only" ]; then
  exit "$failed"
fi

build="${1:?usage: check-style.sh [-j N] <build dir>}"
build="$(cd "$build" && pwd)"
database="$build/compile_commands.json"
if [ ! -f "$database" ]; then
  echo "style: $database is missing: configure and build that directory first" >&2
  exit 1
fi

stamps="$build/style-stamps"
mkdir -p "$stamps"
# What every file's result depends on besides itself.
common="$(find src tools -name '*.h' -print0 | sort -z | xargs -0 cat .clang-tidy | sha256sum | cut -d' ' -f1)"

# The files of src/ and tools/ that the build compiles, each with a hash of its
# compile command.
mapfile -t entries < <(python3 - "$database" "$here" <<'PY'
import hashlib, json, sys
database, root = sys.argv[1], sys.argv[2] + "/"
seen = set()
for entry in json.load(open(database)):
    path = entry["file"]
    # A file built into two targets (the practice console shares a few) is
    # looked at once.
    if path in seen:
        continue
    seen.add(path)
    if path.startswith(root + "src/") or path.startswith(root + "tools/"):
        command = entry.get("command") or " ".join(entry.get("arguments", []))
        print(path + "\t" + hashlib.sha256(command.encode()).hexdigest())
PY
)

todo=()
for entry in "${entries[@]}"; do
  file="${entry%%$'\t'*}"
  key="$(printf '%s %s ' "$common" "${entry#*$'\t'}" | cat - "$file" | sha256sum | cut -d' ' -f1)"
  stamp="$stamps/$(printf '%s' "${file#"$here"/}" | tr '/' '_').ok"
  if [ "$(cat "$stamp" 2>/dev/null)" != "$key" ]; then
    todo+=("$file")
    printf '%s' "$key" >"$stamp.want"
  fi
done

echo "style: clang-tidy on ${#todo[@]} of ${#entries[@]} files"
if [ "${#todo[@]}" -gt 0 ]; then
  tidy_one() { # file, stamp dir, root, build
    local stamp
    stamp="$2/$(printf '%s' "${1#"$3"/}" | tr '/' '_').ok"
    if clang-tidy -p "$4" --quiet "$1" 2>/dev/null >"$stamp.log"; then
      mv "$stamp.want" "$stamp"
      rm -f "$stamp.log"
    else
      cat "$stamp.log"
      return 1
    fi
  }
  export -f tidy_one
  if ! printf '%s\0' "${todo[@]}" |
    xargs -0 -P "$jobs" -I{} bash -c 'tidy_one "$@"' _ {} "$stamps" "$here" "$build"; then
    echo "style: clang-tidy has findings (above)" >&2
    failed=1
  fi
fi

[ "$failed" -eq 0 ] && echo "style: format and tidy clean"
exit "$failed"

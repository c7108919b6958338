#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The README's two commands on a machine that has nothing: in a fresh minimal
# Debian 12 root (apt, git, sudo; made once with mmdebstrap by
# tests/systemd/make-root.sh and kept in its cache, copied for every run), a
# clone of this tree under /root, as root, as a newcomer makes it:
#
#   1. tools/run-app.sh --no-start: installs the program's packages
#      (install-deps.sh --app), builds the program and the practice console;
#   2. tools/install-deps.sh: installs what the tests need;
#   3. every command of tests/fresh-root/commands.list is there.
#
# Besides, every command that the repository's shell scripts call
# (tests/fresh-root/script-commands.py) must be in that list. One "ok -" or
# "not ok -" line per check; a missing command names its package.
#
# The packages are downloaded once: the root's apt lists and archives are kept
# beside the cached root. Needs root (chroot, mounts) and, on a first run, the
# Debian archive.
#
# Usage: fresh-root-test.sh [-j N]
set -uo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
jobs="$(nproc)"
case "${1:-}" in
-j) jobs="${2:?usage: fresh-root-test.sh [-j N]}" ;;
-j*) jobs="${1#-j}" ;;
"") ;;
*) echo "usage: fresh-root-test.sh [-j N]" >&2 && exit 2 ;;
esac
started=$SECONDS
failures=0
pass() { echo "ok - $*"; }
fail() { failures=$((failures + 1)); echo "not ok - $*"; }
fatal() { fail "$*"; echo "fresh root: stopped after $((SECONDS - started)) s"; exit 1; }

list="$here/tests/fresh-root/commands.list"
listed() { sed -e 's/#.*//' "$list" | awk 'NF == 2 { print $1 "\t" $2 }'; }

# ---- The list names every command the scripts call ------------------------------
mapfile -t scripts < <(cd "$here" && git ls-files '*.sh' .ci/run)
unlisted=0
while IFS=$'\t' read -r command script; do
  if ! listed | cut -f1 | grep -qxF -- "$command"; then
    fail "$script calls $command, which tests/fresh-root/commands.list does not name (add it with its package)"
    unlisted=$((unlisted + 1))
  fi
done < <(cd "$here" && python3 tests/fresh-root/script-commands.py "${scripts[@]}")
[ "$unlisted" -eq 0 ] && pass "tests/fresh-root/commands.list names every command of the ${#scripts[@]} scripts"

# ---- The fresh root ---------------------------------------------------------------
[ "$(id -u)" -eq 0 ] || fatal "needs root (chroot and its mounts)"
cache="${VB_CONTAINER_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/vaskel-bellcast}"
base="$(timeout 1200 bash "$here/tests/systemd/make-root.sh" fresh apt git,ca-certificates,sudo)" ||
  fatal "could not make the fresh Debian root (see above)"
echo "fresh root: base root ready after $((SECONDS - started)) s"

mkdir -p "$cache"
work="$(mktemp -d "$cache/fresh-run.XXXXXX")"
trap 'rm -rf "$work"' EXIT
trap 'exit 130' INT TERM
root="$work/root"
cp -a --reflink=auto "$base" "$root"
# The clone: the files git has (what a clone holds), owned by root, mode 700 as
# root's home is.
mkdir -p "$root/root/vaskel-bellcast"
chmod 700 "$root/root"
(cd "$here" && git ls-files -z | tar --null -T - -c) | tar -x -C "$root/root/vaskel-bellcast"
[ -f "$root/root/vaskel-bellcast/tools/run-app.sh" ] || fatal "could not copy the tree into the fresh root"
cp /etc/resolv.conf "$root/etc/resolv.conf"
# Kept from run to run, so that only the first run downloads.
apt_cache="$cache/fresh-root-apt"
mkdir -p "$apt_cache/lists/partial" "$apt_cache/archives/partial"
echo 'APT::Keep-Downloaded-Packages "true";' >"$root/etc/apt/apt.conf.d/90keep-downloads"

# in_root LOG COMMAND: a login shell's command in the root, with /proc, /sys and
# /dev as a machine has them; the mounts live in a namespace of their own, so
# they go away with it whatever happens.
in_root() {
  local log="$1"
  shift
  # shellcheck disable=SC2016 # expanded by the inner shell
  unshare --mount --propagation=private bash -c '
    root=$1 apt_cache=$2
    shift 2
    mount -t proc proc "$root/proc" &&
      mount --rbind /sys "$root/sys" &&
      mount --rbind /dev "$root/dev" &&
      mount --bind "$apt_cache/lists" "$root/var/lib/apt/lists" &&
      mount --bind "$apt_cache/archives" "$root/var/cache/apt/archives" &&
      exec chroot "$root" /usr/bin/env -i HOME=/root TERM=dumb PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        bash -lc "$*"' _ "$root" "$apt_cache" "$@" >"$log" 2>&1
}

# Everything a step said, so a failure shows its cause in the stage's log.
show_log() { sed 's/^/    /' "$1" | grep -vE '^    \[ *[0-9]+%\]|Automatic MOC|^    Selecting previously|^    Preparing to unpack|^    Unpacking|^    Setting up|^    Processing triggers' | tail -n 60; }

# A missing package shows as a build that cannot find something; its name, where
# CMake gives one, is in the line that says so.
step_started=$SECONDS
if in_root "$work/app.log" "cd /root/vaskel-bellcast && tools/run-app.sh -j $jobs --no-start"; then
  pass "tools/run-app.sh installs what it needs and builds the program and the practice console ($((SECONDS - step_started)) s)"
else
  show_log "$work/app.log"
  missing="$(grep -oE 'Could NOT find [A-Za-z0-9_]+( \(missing: [^)]*\))?' "$work/app.log" | head -n1)"
  fail "tools/run-app.sh in a fresh root: ${missing:-see above}"
fi
for program in src/VaskelBellcast tools/practice-console/practice-console; do
  if [ -x "$root/root/vaskel-bellcast/build-app/$program" ]; then
    pass "build-app/$program was built"
  else
    fail "build-app/$program was not built"
  fi
done

# Built is not yet usable: both start and answer --help with the libraries the
# root has.
if in_root "$work/help.log" "cd /root/vaskel-bellcast/build-app && QT_QPA_PLATFORM=offscreen src/VaskelBellcast --help && tools/practice-console/practice-console --help"; then
  pass "the program and the practice console start in the fresh root"
else
  show_log "$work/help.log"
  fail "the program or the practice console does not start in the fresh root (see above)"
fi

step_started=$SECONDS
if in_root "$work/deps.log" "cd /root/vaskel-bellcast && tools/install-deps.sh"; then
  pass "tools/install-deps.sh installs what the tests need ($((SECONDS - step_started)) s)"
else
  show_log "$work/deps.log"
  fail "tools/install-deps.sh in a fresh root (see above)"
fi

# ---- Every listed command is there --------------------------------------------------
# Checked in one go: one line per command, "name yes" or "name no".
listed | cut -f1 >"$root/root/commands"
# shellcheck disable=SC2016 # expanded in the root
in_root "$work/commands.log" 'while read -r c; do command -v "$c" >/dev/null && echo "$c yes" || echo "$c no"; done </root/commands'
count=0
while IFS=$'\t' read -r command package; do
  count=$((count + 1))
  if ! grep -qxF "$command yes" "$work/commands.log"; then
    fail "$command is missing after tools/install-deps.sh: add package $package to tools/install-deps.sh"
  fi
done < <(listed)
[ "$count" -gt 0 ] && ! grep -q ' no$' "$work/commands.log" &&
  pass "all $count commands of tests/fresh-root/commands.list are there after tools/install-deps.sh"

echo "fresh root: done in $((SECONDS - started)) s"
[ "$failures" -eq 0 ]

#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes (once) the root file system of a Debian 12 container with a real
# systemd, for tests/systemd/container-test.sh, and prints its path.
#
# It is built from the Debian archive with mmdebstrap, using this machine's own
# apt sources, and kept in ~/.cache/vaskel-bellcast/ (or $VB_CONTAINER_CACHE).
# It is built beside its final place and renamed into it only when complete,
# so an interrupted build is never taken for a finished one. About 3 minutes.
#
# The Qt libraries the package depends on are in it already, so installing the
# package inside the container needs no network.
#
# Usage: make-root.sh [NAME VARIANT PACKAGES]
#   another root, e.g. "fresh apt git,ca-certificates,sudo" for the fresh-root
#   stage's newcomer machine (tests/fresh-root/fresh-root-test.sh)
set -euo pipefail

cache="${VB_CONTAINER_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/vaskel-bellcast}"
name="${1:-systemd}"
variant="${2:-minbase}"
# The name changes whenever the package list or the variant does, so an old
# root is not reused.
packages="${3:-systemd,systemd-sysv,dbus,procps,iproute2,python3-minimal,\
libqt6core6,libqt6gui6,libqt6widgets6,libqt6network6,libqt6keychain1,libsecret-1-0}"
tag="$(printf '%s' "$packages" | md5sum | cut -c1-8)"
[ "$variant" = minbase ] || tag="$variant-$tag"
root="$cache/bookworm-$name-$tag"

if [ -f "$root/.complete" ]; then
  echo "$root"
  exit 0
fi

command -v mmdebstrap >/dev/null || { echo "make-root: mmdebstrap is not installed" >&2; exit 1; }
mkdir -p "$cache"
building="$(mktemp -d "$cache/building.XXXXXX")"
trap 'rm -rf "$building"' EXIT

# The binary entries of the machine's own sources, one-line form.
sources="$building.sources"
trap 'rm -rf "$building" "$sources"' EXIT
: >"$sources"
for file in /etc/apt/sources.list.d/*.sources; do
  [ -f "$file" ] && cat "$file" && echo
done >"$sources"
if [ -f /etc/apt/sources.list ]; then
  grep -E '^[[:space:]]*deb[[:space:]]' /etc/apt/sources.list >>"$sources" || true
fi
[ -s "$sources" ] || { echo "make-root: no apt sources on this machine" >&2; exit 1; }

echo "make-root: building $root (about 3 minutes)" >&2
timeout 900 mmdebstrap --quiet --variant="$variant" --include="$packages" \
  bookworm "$building/root" - <"$sources" >&2
touch "$building/root/.complete"
rm -rf "$root"
mv "$building/root" "$root"
echo "$root"

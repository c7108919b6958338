#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package from a configured build tree and checks what a user
# would get from it: the programs, the desktop entry, the icons, the AppStream
# metainfo and the systemd units in their places and valid, the library
# dependencies declared, and the launcher starting the program in the user's own
# directory.
#
# Usage: check-deb-package.sh CPACK BUILD_DIR SOURCE_DIR PROJECT_VERSION
set -euo pipefail

cpack=$1 build_dir=$2 source_dir=$3 version=$4
app_id=org.vaskelbellcast.VaskelBellcast
icon_sizes=(16 32 48 64 128 256)

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

failures=0
passes=0
pass() { passes=$((passes + 1)); echo "ok - $*"; }
fail() { failures=$((failures + 1)); echo "FAIL - $*"; }
check() { # description, command...
    local what=$1; shift
    if "$@"; then pass "$what"; else fail "$what"; fi
}
lacks() { ! grep -q -- "$1" <<<"$2"; }          # pattern, text
lacks_word() { ! grep -qiw -- "$1" <<<"$2"; }   # pattern, text

for tool in desktop-file-validate appstreamcli file; do
    command -v "$tool" >/dev/null || { echo "FAIL - $tool is missing (tools/install-deps.sh installs it)"; exit 1; }
done

# --- The package ------------------------------------------------------------
# -B keeps cpack's staging files out of the build tree.
if ! "$cpack" --config "$build_dir/CPackConfig.cmake" -G DEB -B "$scratch/out" >"$scratch/cpack.log" 2>&1; then
    cat "$scratch/cpack.log"
    echo "FAIL - cpack could not build the package"
    exit 1
fi
shopt -s nullglob
debs=("$scratch"/out/vaskel-bellcast_"$version"-1_*.deb)
shopt -u nullglob
if [ ${#debs[@]} -ne 1 ]; then
    ls -l "$scratch/out"
    echo "FAIL - expected one vaskel-bellcast_$version-1_<arch>.deb"
    exit 1
fi
deb=${debs[0]}
pass "cpack built $(basename "$deb")"

field() { dpkg-deb --field "$deb" "$1"; }
check "package name" test "$(field Package)" = vaskel-bellcast
check "package version is the project's" test "$(field Version)" = "$version-1"
check "maintainer given" test -n "$(field Maintainer)"
check "section given" test -n "$(field Section)"

# Package names in a relation field, without versions and alternatives marks.
relation_names() { sed -e 's/([^)]*)//g' -e 's/[,|]/\n/g' | sed 's/[[:space:]]//g' | grep -v '^$'; }
depends=$(field Depends | relation_names)
for lib in libqt6core6 libqt6gui6 libqt6widgets6 libqt6network6 libqt6keychain1; do
    check "Depends names $lib" grep -qx "$lib" <<<"$depends"
done
recommends=$(field Recommends | relation_names)
check "Recommends a secret store" grep -qx gnome-keyring <<<"$recommends"

# --- Files in their places ----------------------------------------------------
root=$scratch/root
dpkg-deb -x "$deb" "$root"
dpkg-deb --contents "$deb" >"$scratch/contents"
expected=(
    usr/bin/VaskelBellcast
    usr/bin/practice-console
    usr/bin/vaskel-bellcast
    "usr/share/applications/$app_id.desktop"
    "usr/share/metainfo/$app_id.metainfo.xml"
    "usr/lib/systemd/system/vaskel-bellcast@.service"
    "usr/lib/systemd/user/vaskel-bellcast@.service"
    usr/share/doc/vaskel-bellcast/README.md
    usr/share/doc/vaskel-bellcast/docs/user-guide.md
    usr/share/doc/vaskel-bellcast/docs/server-guide.md
    usr/share/doc/vaskel-bellcast/copyright
)
for path in "${expected[@]}"; do
    check "package lists /$path" grep -q " \./$path\$" "$scratch/contents"
done
check "copyright file names the licence" \
    grep -q '^License: GPL-3.0-or-later$' "$root/usr/share/doc/vaskel-bellcast/copyright"
check "metainfo names the licence" \
    grep -q '<project_license>GPL-3.0-or-later</project_license>' "$root/usr/share/metainfo/$app_id.metainfo.xml"
for program in VaskelBellcast practice-console vaskel-bellcast; do
    check "/usr/bin/$program is executable" test -x "$root/usr/bin/$program"
done
for program in VaskelBellcast practice-console; do
    check "/usr/bin/$program is a program" grep -q ELF <<<"$(file -b "$root/usr/bin/$program")"
    # A run path into the build tree would load libraries that are not there.
    check "/usr/bin/$program has no build-tree run path" \
        lacks "$build_dir" "$(readelf -d "$root/usr/bin/$program" 2>/dev/null)"
done
check "nothing outside /usr" lacks " ./[^u]" "$(cat "$scratch/contents")"

# Every size of the artwork's program icon goes into the icon theme. Until the
# artwork is in the tree there is nothing to install, and this says so.
shopt -s nullglob
artwork=("$source_dir"/resources/art/icon-*.png)
shopt -u nullglob
if [ ${#artwork[@]} -eq 0 ]; then
    echo "note - no program icon in resources/art yet: icon checks skipped"
else
    for size in "${icon_sizes[@]}"; do
        icon=$root/usr/share/icons/hicolor/${size}x${size}/apps/$app_id.png
        if [ -f "$icon" ]; then
            check "${size}x${size} icon is a ${size} x ${size} PNG" \
                grep -q "PNG image data, $size x $size," <<<"$(file -b "$icon")"
        else
            fail "${size}x${size} icon installed (resources/art/icon-$size.png)"
        fi
    done
fi

# --- Desktop entry and metainfo -----------------------------------------------
desktop=$root/usr/share/applications/$app_id.desktop
metainfo=$root/usr/share/metainfo/$app_id.metainfo.xml
validation=$(desktop-file-validate "$desktop" 2>&1) || true
[ -n "$validation" ] && echo "$validation"
# Hints are advice; errors and warnings are faults.
check "desktop-file-validate accepts the entry" lacks_word "error\|warning" "$validation"
entry() { sed -n "s/^$1=//p" "$desktop"; }
check "desktop entry starts the launcher" test "$(entry Exec)" = vaskel-bellcast
check "desktop entry's TryExec is the launcher" test "$(entry TryExec)" = vaskel-bellcast
check "desktop entry's icon is the program icon" test "$(entry Icon)" = "$app_id"
check "desktop entry does not set a directory" test -z "$(entry Path)"

check "appstreamcli validate accepts the metainfo" appstreamcli validate --no-net "$metainfo"
check "metainfo launches the desktop entry" \
    grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo"
# Software centres show the newest release: it must be this version.
check "metainfo's newest release is $version" \
    test "$(grep -o -m 1 '<release version="[^"]*"' "$metainfo")" = "<release version=\"$version\""

# --- The systemd units -----------------------------------------------------------
# The packaged files are the ones in the source tree (verify-units.sh checks
# those with systemd-analyze), the user unit under the same name as the system one.
check "system unit is packaging/vaskel-bellcast@.service" \
    cmp -s "$root/usr/lib/systemd/system/vaskel-bellcast@.service" "$source_dir/packaging/vaskel-bellcast@.service"
check "user unit is packaging/vaskel-bellcast-user@.service" \
    cmp -s "$root/usr/lib/systemd/user/vaskel-bellcast@.service" "$source_dir/packaging/vaskel-bellcast-user@.service"
for unit in system/vaskel-bellcast@.service user/vaskel-bellcast@.service; do
    check "/usr/lib/systemd/$unit is not executable" test ! -x "$root/usr/lib/systemd/$unit"
done

# --- The launcher -------------------------------------------------------------
# A stand-in program next to the launcher records where it was started, its
# umask and its arguments, then exits with a code of its own to show exec
# passed it on.
cat >"$root/usr/bin/VaskelBellcast" <<'FAKE'
#!/bin/sh
{ pwd -P; umask; printf '<%s>\n' "$@"; } >"$VB_FAKE_REPORT"
exit 7
FAKE
chmod +x "$root/usr/bin/VaskelBellcast"
launcher=$root/usr/bin/vaskel-bellcast
report=$scratch/report
home=$scratch/home
mkdir -p "$home"

launch() { # [VAR=value...] -- launcher-path args...; sets status
    local vars=()
    while [ "$1" != -- ]; do vars+=("$1"); shift; done
    shift
    rm -f "$report"
    status=0
    # Started with the usual desktop umask, which the launcher must tighten.
    (umask 022 && exec env -i PATH=/usr/bin:/bin VB_FAKE_REPORT="$report" "${vars[@]}" "$@") \
        2>"$scratch/stderr" || status=$?
}
started_in() { # expected directory
    [ "$status" -eq 7 ] && [ -f "$report" ] && [ "$(head -n 1 "$report")" = "$(cd "$1" && pwd -P)" ]
}
refused_with_message() {
    [ "$status" -ne 0 ] && [ "$status" -ne 7 ] && [ ! -e "$report" ] && [ -s "$scratch/stderr" ]
}

# shellcheck disable=SC2016 # a literal $HOME must arrive unexpanded
launch HOME="$home" -- "$launcher" "two words" "" '$HOME'
check "launcher starts the program in ~/.local/share/vaskel-bellcast" \
    started_in "$home/.local/share/vaskel-bellcast"
check "launcher passes the arguments on unchanged" \
    test "$(tail -n +3 "$report" 2>/dev/null)" = $'<two words>\n<>\n<$HOME>'
check "launcher makes the new directory private" \
    test "$(stat -c %a "$home/.local/share/vaskel-bellcast")" = 700
check "launcher runs the program with umask 077" \
    test "$(sed -n 2p "$report" 2>/dev/null)" = 0077

chmod 755 "$home/.local/share/vaskel-bellcast"
launch HOME="$home" -- "$launcher"
check "launcher makes an existing directory private" \
    test "$(stat -c %a "$home/.local/share/vaskel-bellcast")" = 700

launch HOME="$home" XDG_DATA_HOME="$scratch/data home" -- "$launcher"
check "launcher follows XDG_DATA_HOME" started_in "$scratch/data home/vaskel-bellcast"

launch HOME="$home" XDG_DATA_HOME=relative/data -- "$launcher"
check "launcher ignores a relative XDG_DATA_HOME" started_in "$home/.local/share/vaskel-bellcast"

echo "keep me" >"$home/.local/share/vaskel-bellcast/VaskelBellcast.ini"
launch HOME="$home" -- "$launcher"
check "launcher keeps the files already there" \
    grep -qx "keep me" "$home/.local/share/vaskel-bellcast/VaskelBellcast.ini"

# Started by a relative path or through a link, it still finds the program.
mkdir -p "$home/bin"
ln -s "$launcher" "$home/bin/bellcast"
launch HOME="$home" -- "$home/bin/bellcast"
check "launcher found through a symbolic link" started_in "$home/.local/share/vaskel-bellcast"
cd "$root/usr"
launch HOME="$home" -- bin/vaskel-bellcast
cd - >/dev/null
check "launcher found by a relative path" started_in "$home/.local/share/vaskel-bellcast"

# Where no directory can be made, it must not start the program somewhere else.
echo "not a directory" >"$scratch/home-file"
launch HOME="$scratch/home-file" -- "$launcher"
check "launcher refuses when the directory cannot be made" refused_with_message
launch -- "$launcher"
check "launcher refuses without HOME" refused_with_message
cd "$scratch"
launch HOME=relative/home -- "$launcher"
cd - >/dev/null
check "launcher refuses a relative HOME" refused_with_message
check "launcher made nothing under a relative HOME" test ! -e "$scratch/relative"

echo "checks: $passes ok, $failures failed"
[ "$failures" -eq 0 ]

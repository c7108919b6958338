#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks the systemd units with systemd's own checker: each template copied to
# an instance name, as "systemctl enable vaskel-bellcast@myserver" would use it,
# must pass "systemd-analyze verify" without a word. Needs no running systemd.
# The checker insists that ExecStart names an existing program, so the copy
# starts the program just built instead of /usr/bin/VaskelBellcast.
#
# Usage: verify-units.sh PROGRAM PACKAGING_DIR
# Exits 77 (skipped) where systemd-analyze is not installed.
set -euo pipefail

program=$1 packaging_dir=$2
installed_program=/usr/bin/VaskelBellcast

if ! command -v systemd-analyze >/dev/null; then
    echo "SKIP - systemd-analyze is not installed"
    exit 77
fi
[ -x "$program" ] || { echo "FAIL - $program is not a program"; exit 1; }
# systemd wants an absolute path; quoted, it may hold blanks.
program=$(realpath "$program")

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# A user's service manager needs a run-time directory even to check a unit.
mkdir -m 700 "$scratch/runtime"

failures=0
passes=0
pass() { passes=$((passes + 1)); echo "ok - $*"; }
fail() { failures=$((failures + 1)); echo "FAIL - $*"; }
check() { # description, command...
    local what=$1; shift
    if "$@"; then pass "$what"; else fail "$what"; fi
}
key() { sed -n "s/^$1=//p" "$2"; } # key, unit file: every value, one per line

verify() { # template, scope (system or user)
    local template=$packaging_dir/$1 scope=$2
    local dir=$scratch/$scope
    mkdir -p "$dir"
    local unit=$dir/vaskel-bellcast@myserver.service
    sed "s|^ExecStart=$installed_program |ExecStart=\"$program\" |" "$template" >"$unit"
    local output status=0
    if [ "$scope" = user ]; then
        output=$(XDG_RUNTIME_DIR=$scratch/runtime systemd-analyze verify --user "$unit" 2>&1) || status=$?
    else
        output=$(systemd-analyze verify "$unit" 2>&1) || status=$?
    fi
    [ -n "$output" ] && echo "$output"
    check "$1 as a $scope instance: systemd-analyze verify exits 0" test "$status" -eq 0
    check "$1 as a $scope instance: systemd-analyze verify says nothing" test -z "$output"

    check "$1 starts $installed_program --headless" \
        test "$(key ExecStart "$template")" = "$installed_program --headless"
    check "$1 reloads with SIGHUP" test "$(key ExecReload "$template")" = '/bin/kill -HUP $MAINPID'
    check "$1 restarts on failure" test "$(key Restart "$template")" = on-failure
    # 77 refused login, 78 bad settings, 2 bad command line: the admin must act.
    # 69, a server unreachable or lost, is worth another try.
    check "$1 does not restart after 2, 77 or 78, does after 69" \
        test "$(key RestartPreventExitStatus "$template")" = "2 77 78"
    check "$1 runs offscreen" grep -qx 'Environment=QT_QPA_PLATFORM=offscreen' "$template"
    check "$1 keeps new files private" test "$(key UMask "$template")" = 0077
    check "$1 writes no core dump" test "$(key LimitCORE "$template")" = 0
}

verify vaskel-bellcast@.service system
verify vaskel-bellcast-user@.service user

system_unit=$packaging_dir/vaskel-bellcast@.service
check "the service works in its own state directory" \
    test "$(key WorkingDirectory "$system_unit")" = "/var/lib/vaskel-bellcast/%i"
check "the password comes from /etc/vaskel-bellcast as a credential" \
    test "$(key LoadCredential "$system_unit")" = "rcon-password:/etc/vaskel-bellcast/%i.password"
check "the service runs as a user of its own" test "$(key DynamicUser "$system_unit")" = yes

echo "checks: $passes ok, $failures failed"
[ "$failures" -eq 0 ]

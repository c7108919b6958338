#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The service as an admin meets it, under a real systemd: boots a Debian 12
# container (systemd-nspawn, root file system from make-root.sh), installs the
# package built from this tree and walks the admin's path against practice
# consoles inside the container:
#
#   enable --now with a credential, the first line on time; start failing at
#   once with a wrong password (77, no restart); a missing password file (78,
#   one line naming it, no restart); reload after a good and after a bad edit;
#   stop within a second with exit 0 in the middle of a slow login; upgrade to
#   a newer build (running instances restarted on the new program); remove.
#
# Needs root, systemd-nspawn and the Debian archive (for the first root file
# system). Anything that keeps the container from booting is a failure with
# its reason, never a skip. Every wait is bounded; the container is always
# torn down.
#
# Usage: container-test.sh CPACK BUILD_DIR
set -euo pipefail

cpack=$1 build_dir=$2
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
started=$(date +%s)

passes=0
failures=0
pass() { passes=$((passes + 1)); echo "ok - $*"; }
fail() { failures=$((failures + 1)); echo "FAIL - $*"; }
fatal() { echo "FAIL - $*"; echo "container test: stopped early after $(($(date +%s) - started)) s"; exit 1; }
check() { # description, command...
    local what=$1; shift
    if "$@"; then pass "$what"; else fail "$what"; fi
}

[ "$(id -u)" -eq 0 ] || fatal "needs root (systemd-nspawn)"
for tool in systemd-nspawn nsenter dpkg-deb; do
    command -v "$tool" >/dev/null || fatal "$tool is missing (tools/install-deps.sh installs it)"
done

work=$(mktemp -d)
nspawn_pid=
teardown() {
    if [ -n "$nspawn_pid" ] && kill -0 "$nspawn_pid" 2>/dev/null; then
        kill -TERM "$nspawn_pid" 2>/dev/null || true
        for _ in $(seq 1 100); do kill -0 "$nspawn_pid" 2>/dev/null || break; sleep 0.1; done
        kill -KILL "$nspawn_pid" 2>/dev/null || true
        wait "$nspawn_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap teardown EXIT
trap 'exit 130' INT TERM

# --- The root file system and the packages -------------------------------------
root_cache=$(timeout 1200 bash "$here/make-root.sh") || fatal "could not make the container's root file system (see above)"

timeout 300 "$cpack" --config "$build_dir/CPackConfig.cmake" -G DEB -B "$work/pkg" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log"; fatal "cpack could not build the package"; }
deb=$(ls "$work"/pkg/*.deb | head -n1)
mkdir -p "$work/share"
cp "$deb" "$work/share/old.deb"
# The newer build: the same files under a higher version, as an upgrade brings them.
dpkg-deb -R "$deb" "$work/newer"
version=$(sed -n 's/^Version: //p' "$work/newer/DEBIAN/control")
sed -i "s/^Version: .*/Version: ${version}+1/" "$work/newer/DEBIAN/control"
dpkg-deb --root-owner-group -b "$work/newer" "$work/share/new.deb" >/dev/null

# The container writes into a copy; the cached root stays as it was made.
cp -a --reflink=auto "$root_cache" "$work/root"

# --- Boot -----------------------------------------------------------------------
timeout 900 systemd-nspawn --quiet --boot --directory="$work/root" --private-network \
    --register=no --keep-unit --console=passive --bind-ro="$work/share:/share" \
    >"$work/nspawn.log" 2>&1 &
nspawn_pid=$!
# The container's init: the descendant of systemd-nspawn that is PID 1 of its
# own PID namespace. Looked for again on every try: the first processes nspawn
# starts are gone once the container's systemd runs, so a PID caught early can
# name a process that no longer exists by the time we enter it.
container_init() {
    local nspawn child
    nspawn=$(pgrep -P "$nspawn_pid" | head -n1) || return 1
    for child in $(pgrep -P "$nspawn"); do
        if awk '/^NSpid:/ { exit !(NF > 2 && $NF == 1) }' "/proc/$child/status" 2>/dev/null; then
            echo "$child"
            return 0
        fi
    done
    return 1
}
init_pid=
in_container() { timeout 60 nsenter -t "$init_pid" -a "$@"; }
# Until systemd answers through the init found, the boot is not done: a slow
# first boot on a fresh root just takes more tries, within five minutes.
state=offline
deadline=$((SECONDS + 300))
while [ "$SECONDS" -lt "$deadline" ]; do
    kill -0 "$nspawn_pid" 2>/dev/null || break
    if init_pid=$(container_init); then
        state=$(in_container systemctl is-system-running --wait 2>&1 || true)
        case "$state" in running | degraded | maintenance | stopping) break ;; esac
    else
        state="no init yet"
    fi
    sleep 0.5
done
case "$state" in
running | degraded) pass "systemd runs in the container ($state) after $(($(date +%s) - started)) s" ;;
*) cat "$work/nspawn.log"; fatal "systemd in the container did not come up: '$state'" ;;
esac

in_container dpkg -i /share/old.deb >"$work/dpkg.log" 2>&1 ||
    { cat "$work/dpkg.log"; fatal "the package did not install in the container"; }
pass "the package installs"

# --- Helpers --------------------------------------------------------------------
unit() { echo "vaskel-bellcast@$1.service"; }
prop() { in_container systemctl show -P "$2" "$(unit "$1")"; } # instance, property
journal() { in_container journalctl --no-pager -o cat "$@"; }  # journalctl options
console_events() { journal -u "practice-$1.service"; }
says() { console_events "$1" | sed -n 's/^say //p'; }
wait_for() { # seconds, command...: true once the command succeeds
    local until=$(($(date +%s%N) + $1 * 1000000000)); shift
    while [ "$(date +%s%N)" -lt "$until" ]; do
        "$@" >/dev/null 2>&1 && return 0
        sleep 0.2
    done
    return 1
}
says_at_least() { [ "$(says "$1" | wc -l)" -ge "$2" ]; }
has_event() { console_events "$1" | grep -qx -- "$2"; }
milliseconds() { echo $(($(date +%s%N) / 1000000)); }

# A practice console as a unit of its own; its events go to the journal.
console() { # name, port, extra options...
    local name=$1 port=$2; shift 2
    in_container systemd-run --quiet --unit="practice-$name" --setenv=PRACTICE_CONSOLE_PASSWORD=console-secret \
        /usr/bin/practice-console --port "$port" "$@"
    wait_for 10 eval "console_events $name | grep -q '^listening'" ||
        fatal "the practice console '$name' did not start"
}
# Writes stdin to a file inside the container, with the mode given. Through the
# container's own view: a state directory there may be a symbolic link.
put() { in_container install -m "$2" /dev/stdin "$1"; } # path, mode
# An instance's files: settings (no interval choice: 5 s), messages, password file.
instance() { # name, port, password ("-": no password file), messages...
    local name=$1 port=$2 password=$3; shift 3
    local dir=/var/lib/vaskel-bellcast/$name
    in_container install -d -m 700 /etc/vaskel-bellcast "$dir"
    printf '[Login]\r\nHost-IP=127.0.0.1\r\nRCON-Port=%s\r\n[Bellcast]\r\nInterval=none\r\nMulti=0\r\n' \
        "$port" | put "$dir/VaskelBellcast.ini" 644
    printf '%s\r\n' "$@" | put "$dir/VaskelBellcast_Messages.txt" 644
    if [ "$password" != - ]; then
        printf '%s\n' "$password" | put "/etc/vaskel-bellcast/$name.password" 600
    fi
}
# No restart is pending or has happened: the instance stays down.
stays_down() { # instance
    sleep 2
    [ "$(prop "$1" ActiveState)" = failed ] && [ "$(prop "$1" NRestarts)" = 0 ]
}
error_lines() { journal -u "$(unit "$1")" -p err | grep -c -- "$2" || true; } # instance, text

console good 4711
console slow 4712 --silent-login

# --- enable --now: logged in when it returns, the first line on time -------------
instance good 4711 console-secret "first line" "second line"
t0=$(milliseconds)
if in_container systemctl enable --now "$(unit good)" >"$work/enable.log" 2>&1; then
    pass "enable --now succeeds"
else
    cat "$work/enable.log"; fail "enable --now succeeds"
fi
check "enable --now returns once logged in" has_event good "login ok"
check "nothing was said at start" test -z "$(says good)"
wait_for 15 says_at_least good 1 || true
first_ms=$(($(milliseconds) - t0))
check "the first line comes one interval (5 s) after the start (${first_ms} ms)" \
    test "$first_ms" -ge 4500 -a "$first_ms" -lt 9000
check "the first line is the list's first" test "$(says good | head -n1)" = "first line"
check "the unit is active" test "$(prop good ActiveState)" = active

# --- a wrong password fails the start at once: 77, no restart -------------------
instance wrong 4711 not-the-password "never sent"
t0=$(milliseconds)
in_container systemctl start "$(unit wrong)" >/dev/null 2>&1 && started_ok=yes || started_ok=no
start_ms=$(($(milliseconds) - t0))
check "start with a wrong password fails" test "$started_ok" = no
check "... within 5 s (${start_ms} ms)" test "$start_ms" -lt 5000
check "... with exit status 77" test "$(prop wrong ExecMainStatus)" = 77
check "... and stays down" stays_down wrong
check "... the reason once at error priority" test "$(error_lines wrong 'refused the login')" = 1

# --- a missing password file: 78, one line naming it, no restart -----------------
instance nofile 4711 - "never sent"
in_container systemctl start "$(unit nofile)" >/dev/null 2>&1 && started_ok=yes || started_ok=no
check "start without a password file fails" test "$started_ok" = no
check "... with exit status 78" test "$(prop nofile ExecMainStatus)" = 78
check "... and stays down (no loop)" stays_down nofile
check "... one error line names the file" \
    test "$(error_lines nofile /etc/vaskel-bellcast/nofile.password)" = 1

# --- reload after a good edit, then after a bad one -----------------------------
messages=/var/lib/vaskel-bellcast/good/VaskelBellcast_Messages.txt
pid_before=$(prop good MainPID)
printf 'new line\r\n' | put "$messages" 644
check "reload after a good edit succeeds" in_container systemctl reload "$(unit good)"
check "... the new list goes out" wait_for 12 eval 'says good | grep -qx "new line"'
count=$(says good | wc -l)
put "$messages" 644 </dev/null
check "reload after a bad edit (an empty list) returns" in_container systemctl reload "$(unit good)"
check "... the reason at error priority" \
    wait_for 5 eval "test \"\$(error_lines good 'Reload failed')\" -ge 1"
check "... the instance goes on with the list in use" wait_for 12 says_at_least good $((count + 1))
check "... and says its line" test "$(says good | tail -n1)" = "new line"
check "... the same process, active" \
    test "$(prop good MainPID)" = "$pid_before" -a "$(prop good ActiveState)" = active
# Mended, for the restarts below.
printf 'new line\r\n' | put "$messages" 644

# --- stop within a second in the middle of a slow login -------------------------
instance slow 4712 console-secret "never sent"
in_container systemctl start --no-block "$(unit slow)"
wait_for 10 eval "console_events slow | grep -qx connected" || fail "the slow instance connected"
sleep 1 # the login line is out; the console never answers it
check "the slow instance waits in its login" test "$(prop slow ActiveState)" = activating
t0=$(milliseconds)
in_container systemctl stop "$(unit slow)"
stop_ms=$(($(milliseconds) - t0))
check "stop during the login takes under 1 s (${stop_ms} ms)" test "$stop_ms" -lt 1000
check "... exit status 0" test "$(prop slow ExecMainStatus)" = 0
check "... the unit is inactive, not failed" test "$(prop slow ActiveState)" = inactive
check "... nothing was said" test -z "$(says slow)"

# --- upgrade: the running instance restarts on the new program -------------------
pid_before=$(prop good MainPID)
logins_before=$(console_events good | grep -cx "login ok")
in_container dpkg -i /share/new.deb >"$work/upgrade.log" 2>&1 ||
    { cat "$work/upgrade.log"; fail "the newer package installs"; }
pid_after=$(prop good MainPID)
if [ "$pid_after" = "$pid_before" ] || [ "$pid_after" = 0 ]; then
    cat "$work/upgrade.log"
    in_container systemctl status --no-pager "$(unit good)" || true
fi
check "upgrade restarts the running instance" test "$pid_after" != "$pid_before" -a "$pid_after" != 0
exe=$(in_container readlink "/proc/$pid_after/exe" 2>&1 || true)
check "... on the new program ($exe)" test "$exe" = /usr/bin/VaskelBellcast
check "... which is active and logged in again" \
    test "$(prop good ActiveState)" = active -a "$(console_events good | grep -cx 'login ok')" -gt "$logins_before"
check "... the unit loads cleanly" test "$(prop good LoadState)" = loaded
check "... the instances that were down stay down" test "$(prop wrong ActiveState)" = failed

# --- remove: the instances stop, systemd forgets the unit -----------------------
in_container dpkg -r vaskel-bellcast >"$work/remove.log" 2>&1 ||
    { cat "$work/remove.log"; fail "the package removes"; }
check "remove stops the running instance" test "$(prop good ActiveState)" != active
check "... no program of the package still runs" eval "! in_container pgrep -x VaskelBellcast"
check "... systemd no longer has the unit" test "$(prop good LoadState)" = not-found

echo "container test: $passes passed, $failures failed in $(($(date +%s) - started)) s"
[ "$failures" -eq 0 ]

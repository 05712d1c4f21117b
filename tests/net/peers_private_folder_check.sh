#!/usr/bin/env bash
# The network peers started from a clone inside a folder only its owner may
# enter (mode 0700, as a home folder or `mktemp -d`): dovecot, whose login and
# session processes drop their privileges, still reads its password file,
# accepts each login mechanism and relays a message to the sink; at stop its
# shared folder is gone.
#   peers_private_folder_check.sh NET_PEERS_SCRIPT
set -euo pipefail
script=$1
command -v dovecot >/dev/null || { echo "dovecot is not installed"; exit 77; }
/usr/bin/python3 -c 'import aiosmtpd' 2>/dev/null || { echo "aiosmtpd is not installed"; exit 77; }

private=$(mktemp -d /tmp/qxprivate.XXXXXX)
chmod 700 "$private"
peers=$private/clone/build/net-peers
cleanup() {
  "$private/clone/scripts/net-peers" stop "$peers" >/dev/null 2>&1 || true
  rm -rf "$private"
}
trap cleanup EXIT
mkdir -p "$private/clone/scripts"
cp "$script" "$private/clone/scripts/net-peers"
fail() { echo "peers_private_folder_check: $*"; cat "$peers"/*.log 2>/dev/null; exit 1; }

"$private/clone/scripts/net-peers" start "$peers"
grep -q '^DOVECOT_PORT=' "$peers/ports" || fail "dovecot did not start"

python3 - "$peers/ports" <<'PY' || fail "login or relay through dovecot failed"
import os, smtplib, sys, time
values = dict(line.strip().split('=', 1) for line in open(sys.argv[1]) if '=' in line)
port = int(values['DOVECOT_PORT'])
user, password = values['DOVECOT_USER'], values['DOVECOT_PASSWORD']
for mechanism in ('PLAIN', 'LOGIN', 'CRAM-MD5'):
    with smtplib.SMTP('127.0.0.1', port, timeout=20) as s:
        s.ehlo('check.test')
        s.user, s.password = user, password
        code, reply = s.auth(mechanism, getattr(s, 'auth_' + mechanism.lower().replace('-', '_')))
        if code != 235:
            sys.exit('%s login: %d %s' % (mechanism, code, reply))
subject = 'private folder check %d' % os.getpid()
with smtplib.SMTP('127.0.0.1', port, timeout=20) as s:
    s.login(user, password)
    s.sendmail('a@example.test', ['b@example.test'],
               'From: a@example.test\r\nTo: b@example.test\r\nSubject: %s\r\n\r\nbody\r\n' % subject)
new = os.path.join(values['SINK_MAILDIR'], 'new')
for _ in range(50):
    if any(subject in open(os.path.join(new, n), errors='replace').read() for n in os.listdir(new)):
        sys.exit(0)
    time.sleep(0.1)
sys.exit('the message did not reach the sink')
PY

shared=$(cat "$peers/shared")
[ "$(stat -c %a "$shared")" = 755 ] || fail "shared folder $shared is not 0755"
"$private/clone/scripts/net-peers" stop "$peers"
[ ! -e "$shared" ] || fail "shared folder $shared was not removed at stop"
[ ! -e "$peers/shared" ] || fail "$peers/shared was not removed at stop"
echo "peers_private_folder_check: passed"

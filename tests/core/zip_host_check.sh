#!/usr/bin/env bash
# Archives written by ZipWriter, read by the host's unzip and zipinfo: plain
# entries pass `unzip -t`, UTF-8 names carry flag 0x800, and a password
# archive extracts only with its password.
#   zip_host_check.sh WINE_RUN PREFIX TEST_PROGRAM
set -euo pipefail
export LC_ALL=C.UTF-8
wine_run=$1 prefix=$2 program=$3
dir=$(mktemp -d /tmp/qxziphost.XXXXXX)
trap 'rm -rf "$dir"' EXIT
QX_ZIP_HOST_DIR="Z:${dir//\//\\}" "$wine_run" --prefix "$prefix" "$program" \
  --gtest_filter='ZipWriterHost.*' >"$dir/run.log" 2>&1 || { cat "$dir/run.log"; exit 1; }
# Listings are read whole before grep looks at them: grep -q stops reading
# at its first match, and with pipefail the lister's broken pipe would fail
# the line.
fail() { echo "zip_host_check: $*"; exit 1; }
[ -f "$dir/plain.zip" ] && [ -f "$dir/locked.zip" ] || fail "archives missing"
grep -q 'No errors detected' <<<"$(unzip -t "$dir/plain.zip")" || fail "plain.zip does not test clean"
grep -qx 'plain.txt' <<<"$(unzip -Z1 "$dir/plain.zip")" || fail "entry plain.txt missing"
# zipinfo -v lists the general-purpose flag bits of each entry.
grep -qi 'version of encoding software: *3.6' <<<"$(zipinfo -v "$dir/plain.zip")" || fail "version made by is not 36"
# Names and flags from the central directory (unzip shows names of entries
# made on FAT through the OEM code page).
python3 - "$dir/plain.zip" <<'PY' || fail "UTF-8 names or flag 0x800 missing"
import struct, sys
data = open(sys.argv[1], 'rb').read()
names, ok = [], True
i = data.find(b'PK\x01\x02')
while i >= 0:
    flag = struct.unpack_from('<H', data, i + 8)[0]
    n = struct.unpack_from('<H', data, i + 28)[0]
    names.append(data[i + 46:i + 46 + n].decode('utf-8'))
    ok = ok and (flag & 0x800) != 0
    i = data.find(b'PK\x01\x02', i + 4)
sys.exit(0 if ok and names == ['plain.txt', 'docs\\caf\u00e9.txt'] else 1)
PY
grep -q 'No errors detected' <<<"$(unzip -t -P pa55word "$dir/locked.zip")" || fail "locked.zip does not open with its password"
if unzip -t -P wrong "$dir/locked.zip" >/dev/null 2>&1; then fail "locked.zip opens with a wrong password"; fi
grep -q 'file security status: *encrypted' <<<"$(zipinfo -v "$dir/locked.zip")" || fail "entries not encrypted"
mkdir "$dir/out"
unzip -q -P pa55word "$dir/locked.zip" -d "$dir/out"
cmp -s "$dir/out/plain.txt" "$dir/plain.txt" || fail "extracted bytes differ"
echo "zip_host_check: ok"

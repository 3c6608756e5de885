#!/usr/bin/env bash
# Made the ARJ and 7-Zip packs here whose names begin with arj_ and 7z_, with
# Debian's arj and p7zip-full, from a few small files of made-up art (their
# dates are the day they were made). Kept for the record: the tests read the
# packs as they are and need neither tool.
set -euo pipefail
out=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/src/ART"
cd "$work/src"
python3 - <<'PY'
import random
r = random.Random(7)
def art(n):
    out = bytearray()
    pieces = [b'\x1b[1;33m', b'\x1b[0;44m', b'\xdb\xdb\xdb', b'\xb0\xb1\xb2', b'  ', b'\r\n',
              b'\xdc\xdf', b'VORLAN ']
    while len(out) < n:
        out += r.choice(pieces)
    return bytes(out[:n])
open('ART/LOGO.ANS', 'wb').write(art(12000))
open('README.TXT', 'wb').write(b'Read me first.\r\n' * 200)
open('NOTE.NFO', 'wb').write(art(1000))
PY
printf 'A pack by the group.\r\nVisit our board.\r\n' >"$work/archive-comment"
printf 'The logo.\r\n' >"$work/file-comment"
rm -f "$out"/arj_* "$out"/7z_*
# Methods 2 and 3 (1, 4 and 0 are in the packs from unarc-rs), a folder, an
# archive comment and a file comment.
arj a -m2 -r -z"$work/archive-comment" "$out/arj_m2_comments.arj" '*' >/dev/null
arj c "$out/arj_m2_comments.arj" ART/LOGO.ANS -jz"$work/file-comment" -y >/dev/null
arj a -m3 -r "$out/arj_m3.arj" '*' >/dev/null
arj a -m4 -r "$out/arj_m4_folder.arj" '*' >/dev/null
# A garbled file (password SECRET).
arj a -m1 -gSECRET "$out/arj_garbled.arj" README.TXT >/dev/null
# Volumes of 10 KB: the first (a whole file and the start of a split one)
# and the last (the split file's end).
arj a -m0 -v10K "$work/volume.arj" NOTE.NFO ART/LOGO.ANS -y >/dev/null
cp "$work/volume.arj" "$out/arj_volume.arj"
last=$(ls "$work"/volume.a[0-9]* | sort | tail -n 1)
cp "$last" "$out/arj_volume_last.${last##*.}"
# 7-Zip with the methods 7-Zip offers for its own format, one solid block
# each; then a file encrypted (password SECRET), and one with its names too.
for method in LZMA2 PPMd BZip2 Deflate; do
  7z a -bd -m0="$method" "$out/7z_${method,,}.7z" -r . >/dev/null
done
7z a -bd -pSECRET "$out/7z_encrypted.7z" README.TXT >/dev/null
7z a -bd -pSECRET -mhe=on "$out/7z_encrypted_names.7z" README.TXT >/dev/null

#!/usr/bin/env python3
"""Parses every composed mail sample with Python's email package and opens
the password ZIP with zipfile. Argument: the samples folder."""
import email
import email.policy
import io
import pathlib
import sys
import zipfile

folder = pathlib.Path(sys.argv[1])
samples = sorted(folder.glob("*.eml"))
failures = []
if len(samples) < 8:
    failures.append(f"expected at least 8 samples in {folder}, found {len(samples)}")


def check(cond, text):
    if not cond:
        failures.append(text)


for path in samples:
    raw = path.read_bytes()
    name = path.stem
    check(b"\n" not in raw.replace(b"\r\n", b""), f"{name}: a line break that is not CR LF")
    msg = email.message_from_bytes(raw, policy=email.policy.default)
    for part in msg.walk():
        check(not part.defects, f"{name}: defects {part.defects} in {part.get_content_type()}")
    check(msg["MIME-Version"] == "1.0", f"{name}: MIME-Version")
    check(msg["Message-ID"] is not None and msg["Message-ID"].startswith("<"), f"{name}: Message-ID")
    kinds = [p.get_content_type() for p in msg.walk()]
    if name == "text_only":
        check(kinds == ["text/plain"], f"{name}: {kinds}")
        check(msg.get_content() == "Line one\r\nLine two\r\n" or msg.get_content() == "Line one\nLine two\n",
              f"{name}: body {msg.get_content()!r}")
    if name == "alternative":
        check(kinds == ["multipart/alternative", "text/plain", "text/html"], f"{name}: {kinds}")
    if name == "header_encoding":
        check(str(msg["From"]) == "Zo\u00eb Doe <zoe@x.test>", f"{name}: From {msg['From']!r}")
    if name == "constructed":
        names = [p.get_filename() for p in msg.iter_attachments()]
        check(names == ["notes.txt", "table.tsv", "blob.qqq"], f"{name}: {names}")
        notes = next(msg.iter_attachments())
        check(notes.get_content() == "hi", f"{name}: utf-16 text {notes.get_content()!r}")
    if name == "related":
        check(kinds[:2] == ["multipart/related", "text/html"], f"{name}: {kinds}")
        check(kinds.count("image/png") == 2 and "image/gif" in kinds, f"{name}: {kinds}")
    if name == "zip":
        attachments = list(msg.iter_attachments())
        check([a.get_filename() for a in attachments] == ["files.zip"], f"{name}: attachments")
        if attachments:
            archive = zipfile.ZipFile(io.BytesIO(attachments[0].get_content()))
            names = sorted(archive.namelist())
            check(names == ["made.txt", "one.txt", "two.csv"], f"{name}: entries {names}")
            try:
                archive.read("one.txt")
                failures.append(f"{name}: entries readable without the password")
            except RuntimeError:
                pass
            archive.setpassword(b"s3cret")
            check(archive.read("one.txt") == b"first file\r\n", f"{name}: one.txt")
            check(archive.read("made.txt") == b"\xef\xbb\xbfmade", f"{name}: made.txt")

for f in failures:
    print("FAIL:", f)
print(f"{len(samples)} samples checked, {len(failures)} problems")
sys.exit(1 if failures else 0)

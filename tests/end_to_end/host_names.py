#!/usr/bin/env python3
"""The tools take a module by any name the host gives it: s3m-info loads it
and s3m-render plays it under each of the names below, none of which a DOS
drive could spell (and a link out of its folder), in a scratch folder:

  host_names.py S3M_INFO S3M_RENDER MODULE

Exits 0 when every name works, 1 with a line for each that did not."""
import os
import subprocess
import sys
import tempfile

NAMES = [
    "plain.s3m",
    "UPPER.S3M",
    "ü.s3m",
    "日本語.s3m",
    "emoji 🎵.s3m",
    "with space.s3m",
    "a+b.s3m",
    "a,b.s3m",
    "a;b.s3m",
    "a=b.s3m",
    "[a].s3m",
    "a_name_far_longer_than_eight_characters.s3m",
    "many.dots.in.it.s3m",
    ".hidden.s3m",
    "no_extension",
    "quote's.s3m",
    "star*and?mark.s3m",
    "pipe|less<more>.s3m",
    "back\\slash.s3m",
    "-starts-with-a-dash.s3m",
    "link out of the folder.s3m",   # a symbolic link to the module elsewhere
]


def main():
    info, render, module = sys.argv[1:4]
    with open(module, "rb") as source:
        data = source.read()
    failures = []
    with tempfile.TemporaryDirectory(prefix="host-names-") as scratch:
        folder = os.path.join(scratch, "folder")
        elsewhere = os.path.join(scratch, "elsewhere")
        os.mkdir(folder)
        os.mkdir(elsewhere)
        with open(os.path.join(elsewhere, "far.s3m"), "wb") as far:
            far.write(data)
        for name in NAMES:
            path = os.path.join(folder, name)
            if name.startswith("link"):
                os.symlink(os.path.join(elsewhere, "far.s3m"), path)
            else:
                with open(path, "wb") as copy:
                    copy.write(data)
        for name in NAMES:
            path = os.path.join(folder, name)
            loaded = subprocess.run([info, "--", path], capture_output=True, text=True)
            if loaded.returncode != 0 or "Title:" not in loaded.stdout:
                failures.append(f"s3m-info {name!r}: exit {loaded.returncode}: {loaded.stderr.strip()}")
            wav = os.path.join(scratch, "out.wav")
            played = subprocess.run([render, "--quiet", "--seconds", "0.1", "--", path, wav], capture_output=True,
                                    text=True)
            if played.returncode != 0 or not os.path.exists(wav):
                failures.append(f"s3m-render {name!r}: exit {played.returncode}: {played.stderr.strip()}")
            elif os.path.exists(wav):
                os.remove(wav)
    if failures:
        print(f"{len(failures)} of {2 * len(NAMES)} runs failed:\n" + "\n".join(failures))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())

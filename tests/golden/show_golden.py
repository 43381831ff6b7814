#!/usr/bin/env python3
"""Golden checks of the real show: the intro runs headless with a fixed key
script; the hashes of its console text, of a few text screens and of the
pixels of a few pictures must be the ones in show.sha256 beside this file.

  show_golden.py INTRO           check (what ctest runs)
  show_golden.py --update INTRO  write show.sha256 anew after an intended change

A change to the show's output (music, scenes) changes them on purpose:
regenerate with `cmake --build build --target regenerate-goldens`, look at
the pictures it leaves in build/golden, and commit show.sha256 with the change.
Each line of show.sha256 is a value and its name; exit_code is the code itself."""
import hashlib
import pathlib
import struct
import subprocess
import sys
import zlib

HERE = pathlib.Path(__file__).resolve().parent
GOLDEN = HERE / "show.sha256"
DRIVE = HERE.parent.parent / "music"
KEYS = "1"          # autodetect the card, then the show
UNTIL = "30"        # virtual seconds
PICTURES = {"scene_a_5s": "5", "scene_a_12s": "12", "scene_a_25s": "25"}
TEXT_SCREENS = {"text_3s": "3"}   # the menu with the loader's line under it


def png_pixels(data):
    """The image data of a PNG (its IDAT chunks inflated): the pixels without
    the compressor's choices, which may differ between zlib builds."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    at, idat, header = 8, b"", b""
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            header = body
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    return header + zlib.decompress(idat)


def run_show(intro, out):
    out.mkdir(parents=True, exist_ok=True)
    command = [str(intro), "--headless", "--drive", str(DRIVE), "--keys", KEYS, "--until", UNTIL]
    for name, at in PICTURES.items():
        command += ["--shot", f"{at}={out / (name + '.png')}"]
    for name, at in TEXT_SCREENS.items():
        command += ["--text-shot", f"{at}={out / (name + '.txt')}"]
    run = subprocess.run(command, capture_output=True, timeout=600)
    (out / "console.txt").write_bytes(run.stdout)
    hashes = {"exit_code": str(run.returncode), "console": hashlib.sha256(run.stdout).hexdigest()}
    for name in TEXT_SCREENS:
        hashes[name] = hashlib.sha256((out / (name + ".txt")).read_bytes()).hexdigest()
    for name in PICTURES:
        hashes[name] = hashlib.sha256(png_pixels((out / (name + ".png")).read_bytes())).hexdigest()
    if run.returncode != 0:
        sys.stderr.write(run.stderr.decode(errors="replace"))
    return hashes


def main(argv):
    update = "--update" in argv
    args = [a for a in argv if a != "--update"]
    if len(args) != 1:
        sys.exit(__doc__)
    intro = pathlib.Path(args[0])
    out = intro.parent.parent.parent / "golden"   # build/golden beside build/src/host/intro
    hashes = run_show(intro, out)
    lines = "".join(f"{value}  {name}\n" for name, value in hashes.items())
    if update:
        GOLDEN.write_text(lines)
        print(f"wrote {GOLDEN}; the pictures and texts are in {out}")
        return 0
    expected = {}
    for line in GOLDEN.read_text().splitlines():
        value, name = line.split()
        expected[name] = value
    differing = [name for name in sorted(set(expected) | set(hashes)) if expected.get(name) != hashes.get(name)]
    if differing:
        print("the show's output changed: " + ", ".join(differing))
        print(f"what it made now is in {out}. If the change is intended, regenerate with")
        print("  cmake --build build --target regenerate-goldens")
        print("and commit tests/golden/show.sha256 with it.")
        return 1
    print("the show matches its golden hashes")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

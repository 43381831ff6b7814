#!/usr/bin/env python3
"""Golden checks of the real show: the intro runs the whole show headless
with a fixed key script; the hashes of its console text, of its sound (the
WAV), of every palette write (a trace of the DAC's ports, which also holds the
interrupts and DMA blocks), of a few text screens and of the pixels of two or
three pictures of each scene must be the ones in show.sha256 beside this file.

  show_golden.py INTRO           check (what ctest runs)
  show_golden.py --update INTRO  write show.sha256 anew after an intended change

A change to the show's output (music, scenes) changes them on purpose:
regenerate with `cmake --build build --target regenerate-goldens`, look at
the pictures it leaves in build/golden, and commit show.sha256 with the change.
Each line of show.sha256 is a value and its name; exit_code is the code itself."""
import hashlib
import os
import pathlib
import struct
import subprocess
import sys
import threading
import zlib

HERE = pathlib.Path(__file__).resolve().parent
GOLDEN = HERE / "show.sha256"
DRIVE = HERE.parent.parent / "music"
KEYS = "1"          # autodetect the card, then the show to its end (about 161 s)
# Virtual seconds. The music's order positions start the scenes: A runs to
# position 4 (27.4 s), B to 15 (106.3 s), a black screen to 16, C from there
# (109.3 s) to its fade-out after 23 (159 s). The times catch things in motion, where a fault in a
# speed shows: B's heading as it drops in (35.7) and the first group as it
# slides away past lit firs (60); C's heading as it unrolls (117.22), the
# names sliding in between the red and the purple ball (129.5) and the last
# line rolling up beside the yellow one (154.5). A picture shows only the
# colours on screen; the palette trace holds every one the show ever set.
PICTURES = {"scene_a_5s": "5", "scene_a_12s": "12", "scene_a_25s": "25",
            "scene_b_35.7s": "35.7", "scene_b_60s": "60",
            "scene_c_117.22s": "117.22", "scene_c_129.5s": "129.5",
            "scene_c_154.5s": "154.5"}
TEXT_SCREENS = {"text_3s": "3",   # the menu with the loader's line under it
                "credit": "170"}  # after the end: the screen the show ends on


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


def file_hash(path, content=lambda data: data):
    """The hash of a file's content, or "missing" when the run wrote none."""
    return hashlib.sha256(content(path.read_bytes())).hexdigest() if path.exists() else "missing"


def hash_stream(fd, into):
    while block := os.read(fd, 1 << 16):
        into.update(block)


def run_show(intro, out):
    out.mkdir(parents=True, exist_ok=True)
    wav = out / "show.wav"
    pictures = {name: out / (name + ".png") for name in PICTURES}
    texts = {name: out / (name + ".txt") for name in TEXT_SCREENS}
    for old in [wav, *pictures.values(), *texts.values()]:   # nothing of an earlier run is hashed
        old.unlink(missing_ok=True)
    # The trace goes through a pipe into its hash: the whole show's is 100 MB.
    trace_read, trace_write = os.pipe()
    command = [str(intro), "--headless", "--drive", str(DRIVE), "--keys", KEYS, "--wav", str(wav),
               "--trace", f"/dev/fd/{trace_write}", "--trace-ports", "3C8-3C9"]
    for name, at in PICTURES.items():
        command += ["--shot", f"{at}={pictures[name]}"]
    for name, at in TEXT_SCREENS.items():
        command += ["--text-shot", f"{at}={texts[name]}"]
    show = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, pass_fds=(trace_write,))
    os.close(trace_write)
    trace = hashlib.sha256()
    reader = threading.Thread(target=hash_stream, args=(trace_read, trace))
    reader.start()
    try:
        stdout, stderr = show.communicate(timeout=600)
    finally:
        show.kill()
        reader.join()
        os.close(trace_read)
    (out / "console.txt").write_bytes(stdout)
    hashes = {"exit_code": str(show.returncode), "console": hashlib.sha256(stdout).hexdigest(),
              "sound": file_hash(wav), "palette_trace": trace.hexdigest()}
    for name, path in texts.items():
        hashes[name] = file_hash(path)
    for name, path in pictures.items():
        hashes[name] = file_hash(path, png_pixels)
    if show.returncode != 0:
        sys.stderr.write(stderr.decode(errors="replace"))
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

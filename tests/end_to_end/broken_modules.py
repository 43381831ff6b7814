#!/usr/bin/env python3
"""Writes the broken modules of the fault cases, each as kelm_m12.s3m in a
folder of its own (a drive for the intro; the file itself for the tools):

  broken_modules.py SOURCE.s3m OUT_DIR

  empty     no bytes at all
  header    cut inside the 96-byte header
  pattern   cut inside the first pattern the file holds
  sample    cut inside the first sample's bytes
  directory a folder where the file should be

Offsets come from SOURCE's own parapointers, so the cuts stay inside what
they name when the music is composed anew."""
import pathlib
import struct
import sys

NAME = "kelm_m12.s3m"


def cuts(data):
    orders, instruments, patterns = struct.unpack_from("<3H", data, 0x20)
    pointers = 0x60 + orders
    instrument_at = [16 * p for p in struct.unpack_from(f"<{instruments}H", data, pointers)]
    pattern_at = [16 * p for p in struct.unpack_from(f"<{patterns}H", data, pointers + 2 * instruments) if p]
    samples = []
    for at in instrument_at:
        if data[at] != 1:   # not a sample instrument
            continue
        high, low, length = data[at + 0x0D], struct.unpack_from("<H", data, at + 0x0E)[0], struct.unpack_from("<I", data, at + 0x10)[0]
        if length > 64:
            samples.append(16 * ((high << 16) | low) + length // 2)
    first_pattern = min(pattern_at)
    packed = struct.unpack_from("<H", data, first_pattern)[0]
    return {"header": 48, "pattern": first_pattern + packed // 2, "sample": min(samples)}


def main():
    source, out = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    data = source.read_bytes()
    variants = {"empty": b""}
    variants.update({name: data[:at] for name, at in cuts(data).items()})
    for name, content in variants.items():
        folder = out / name
        folder.mkdir(parents=True, exist_ok=True)
        target = folder / NAME
        if not target.exists() or target.read_bytes() != content:
            target.write_bytes(content)
    (out / "directory" / NAME).mkdir(parents=True, exist_ok=True)


if __name__ == "__main__":
    main()

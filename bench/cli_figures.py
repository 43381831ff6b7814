#!/usr/bin/env python3
"""Whole processes side by side: s3m-render, xmp and openmpt123 writing a WAV
of each real module (the ones scripts/fetch-modules gathers) at 45454 Hz
without interpolation, each run PROCESSES times in turn; prints each one's
median processor time (user + system), the music it wrote in times real time,
and how many times faster s3m-render is than each peer.

  bench/cli_figures.py S3M_RENDER [--modules DIR] [--processes N] [--ems|--no-ems] [MODULE...]
"""
import argparse
import os
import resource
import shutil
import statistics
import struct
import subprocess
import sys
import tempfile
from pathlib import Path

SOURCE_DIR = Path(__file__).resolve().parents[1]
RATE = 45454


def wav_seconds(path):
    data = path.read_bytes()
    at, rate, byte_rate = 12, 0, 0
    while at + 8 <= len(data):
        chunk, size = data[at:at + 4], struct.unpack_from("<I", data, at + 4)[0]
        if chunk == b"fmt ":
            rate, byte_rate = struct.unpack_from("<II", data, at + 12)
        elif chunk == b"data":
            return min(size, len(data) - at - 8) / byte_rate if byte_rate else 0.0
        at += 8 + size + (size & 1)
    return 0.0


def cpu_seconds(command, cwd):
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    result = subprocess.run(command, cwd=cwd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    used = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    return result.returncode, used


def commands(render, ems, module, out):
    return {
        "s3m-render": [str(Path(render).resolve())] + ([] if ems else ["--no-ems"]) + [str(module.resolve()), str(out)],
        "xmp": ["xmp", "--norc", "-q", "-i", "nearest", "-f", str(RATE), "-b", "8", "-u", "-o", str(out), str(module.resolve())],
        "openmpt123": ["openmpt123", "--batch", "--quiet", "--samplerate", str(RATE), "--filter", "1",
                       "--no-float", "--force", "-o", str(out), str(module.resolve())],
    }


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("render")
    parser.add_argument("--modules", type=Path)
    parser.add_argument("--processes", type=int, default=5)
    parser.add_argument("--no-ems", action="store_true")
    parser.add_argument("files", nargs="*", type=Path)
    args = parser.parse_intermixed_args()
    if args.files:
        modules = args.files
    else:
        folder = args.modules or Path(subprocess.run([str(SOURCE_DIR / "scripts" / "fetch-modules"), "--where"],
                                                     capture_output=True, text=True, check=True).stdout.strip())
        modules = sorted(p for p in folder.rglob("*") if p.is_file() and p.suffix.lower() == ".s3m")
    for tool in ("xmp", "openmpt123"):
        if shutil.which(tool) is None:
            sys.exit(f"cli_figures: {tool} is not installed (scripts/setup installs it)")
    names = ["s3m-render", "xmp", "openmpt123"]
    print(f"{'module':32} " + " ".join(f"{n + ' x rt':>16}" for n in names) + f" {'/xmp':>7} {'/openmpt':>9}")
    with tempfile.TemporaryDirectory() as work:
        for module in modules:
            times = {n: [] for n in names}
            seconds = {}
            ok = True
            for _ in range(args.processes):
                for name, command in commands(args.render, not args.no_ems, module, Path(work) / "out.wav").items():
                    out = Path(work) / "out.wav"
                    code, used = cpu_seconds(command, work)
                    if code != 0 or not out.exists():
                        ok = False
                        continue
                    seconds[name] = wav_seconds(out)
                    times[name].append(used)
                    out.unlink()
            if not ok or any(not times[n] for n in names):
                print(f"{module.parent.name + '/' + module.name:32} (a program refused it)")
                continue
            speed = {n: seconds[n] / statistics.median(times[n]) for n in names}
            print(f"{module.parent.name + '/' + module.name:32} " +
                  " ".join(f"{speed[n]:16.0f}" for n in names) +
                  f" {speed['s3m-render'] / speed['xmp']:7.2f} {speed['s3m-render'] / speed['openmpt123']:9.2f}")


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Song lengths of our player beside a general module player's (libxmp,
through its shared library): for each S3M file, the time until the song ends
or first jumps back to a part it has played, as our sequencer steps it
(s3m-info --ticks) and as libxmp's scan of the song reckons it.

  compare_song_lengths.py --info build/src/s3m-info [--modules DIR]

DIR defaults to the folder scripts/fetch-modules fills. Prints a table.

The two agree within a few tenths of a second (their ticks round apart),
except where a module meets a difference of rule:
- an end marker (255) before the order list's last pattern, as in pachi's
  credits.s3m and stage4.s3m: the intro's song-end rule plays on to the last
  entry that names a pattern, libxmp ends at the marker (ours 10.09 s longer);
- packed patterns whose data end before their last rows' terminators, with
  stray bytes between them and the next item, as in pachi's menu.s3m: our
  loader reads each pattern's stated length and no further, libxmp reads on
  into those bytes and the next pattern's length word (a speed of 32 on row
  63 of pattern 12, a speed of 8 through orders 36 and 37), 5.19 s longer.
"""
import argparse
import ctypes
import ctypes.util
import subprocess
import sys
from pathlib import Path

from real_world_modules import default_modules_dir, find_modules

MIX_RATE = 45454
MAX_TICKS = 200000


def our_length(info, module):
    """Seconds until the song ends, or until the end of the row that first
    jumps back to an earlier order; and how it ended."""
    done = subprocess.run([info, "--ticks", str(MAX_TICKS), module], capture_output=True, text=True)
    if done.returncode != 0:
        return None, done.stderr.strip().split(": ")[-1]
    frames, last_tick, last_order = 0, -1, 0
    for line in done.stdout.splitlines()[1:]:
        fields = line.split("\t")
        tick, order, speed, tick_frames = int(fields[0]), int(fields[1]), int(fields[3]), int(fields[5])
        if tick == last_tick:
            continue
        last_tick = tick
        if order < last_order:
            return (frames + speed * tick_frames) / MIX_RATE, "jumps back"
        last_order = order
        frames += tick_frames
    return frames / MIX_RATE, "ends" if last_tick + 1 < MAX_TICKS else "no end found"


class Xmp:
    def __init__(self):
        name = ctypes.util.find_library("xmp")
        if not name:
            sys.exit("libxmp is not installed (apt-get install libxmp-dev)")
        self.lib = ctypes.CDLL(name)
        self.lib.xmp_create_context.restype = ctypes.c_void_p
        for function in ("xmp_load_module", "xmp_start_player", "xmp_get_frame_info", "xmp_end_player",
                         "xmp_release_module", "xmp_free_context"):
            getattr(self.lib, function).argtypes = [ctypes.c_void_p]
        self.lib.xmp_load_module.argtypes = [ctypes.c_void_p, ctypes.c_char_p]
        self.lib.xmp_start_player.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
        self.lib.xmp_get_frame_info.argtypes = [ctypes.c_void_p, ctypes.c_void_p]

    def length(self, module):
        """Seconds of the song's first sequence, as libxmp's scan gives it."""
        context = self.lib.xmp_create_context()
        try:
            if self.lib.xmp_load_module(context, str(module).encode()) != 0:
                return None
            self.lib.xmp_start_player(context, MIX_RATE, 0)
            # struct xmp_frame_info begins with nine ints; total_time (ms) is the ninth.
            info = (ctypes.c_int * 4096)()
            self.lib.xmp_get_frame_info(context, info)
            total_ms = info[8]
            self.lib.xmp_end_player(context)
            self.lib.xmp_release_module(context)
            return total_ms / 1000
        finally:
            self.lib.xmp_free_context(context)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--info", required=True)
    parser.add_argument("--modules", type=Path)
    args = parser.parse_args()
    folder = args.modules or default_modules_dir()
    modules = find_modules(folder)
    xmp = Xmp()
    print(f"{'module':<34} {'ours s':>9} {'libxmp s':>9} {'diff s':>8}  how ours ends")
    for module in modules:
        ours, how = our_length(args.info, module)
        theirs = xmp.length(module)
        name = str(module.relative_to(folder))
        if ours is None:
            print(f"{name:<34} {'refused':>9} {theirs if theirs is not None else '-':>9}  {how}")
            continue
        shown = f"{theirs:9.2f} {ours - theirs:8.2f}" if theirs is not None else f"{'-':>9} {'-':>8}"
        print(f"{name:<34} {ours:9.2f} {shown}  {how}")


if __name__ == "__main__":
    main()

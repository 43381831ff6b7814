#!/usr/bin/env python3
"""Song lengths of our player held to a general module player's (libxmp,
through its shared library): for each S3M file, the time until the song ends
or first jumps back to a part it has played, as song_lengths.py beside this
file holds it for our sequencer (the RealWorldModules tests hold the player to
that table) and as libxmp's scan of the song reckons it.

  compare_song_lengths.py [--modules DIR]

DIR defaults to the folder scripts/fetch-modules fills; with no module there
the test is skipped (exit code 77). Prints a table; fails (exit code 1) where
the two differ by more than song_lengths.LIBXMP_TOLERANCE beyond a known
difference of rule (song_lengths.LIBXMP_DIFFERS, which says why), where
libxmp cannot read a module, or where a module has no length in the table.
"""
import argparse
import ctypes
import ctypes.util
import sys
from pathlib import Path

from real_world_modules import SKIPPED, default_modules_dir, find_modules
from song_lengths import LIBXMP_DIFFERS, LIBXMP_TOLERANCE, SECONDS

MIX_RATE = 45454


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
    parser.add_argument("--modules", type=Path)
    args = parser.parse_args()
    folder = args.modules or default_modules_dir()
    modules = find_modules(folder)
    if not modules:
        print(f"no S3M modules in {folder}: run scripts/fetch-modules first; skipped")
        return SKIPPED
    xmp = Xmp()
    failures = []
    print(f"{'module':<34} {'ours s':>9} {'libxmp s':>9} {'diff s':>8}")
    for module in modules:
        name = module.relative_to(folder).as_posix()
        ours, theirs = SECONDS.get(name), xmp.length(module)
        if ours is None or theirs is None:
            print(f"{name:<34} {ours or '-':>9} {theirs or '-':>9}")
            failures.append(f"{name}: " + ("no length in song_lengths.py" if ours is None else "libxmp cannot read it"))
            continue
        difference = ours - theirs
        known, why = LIBXMP_DIFFERS.get(name, (0, None))
        print(f"{name:<34} {ours:9.2f} {theirs:9.2f} {difference:8.2f}" + (f"  known: {why}" if why else ""))
        if abs(difference - known) > LIBXMP_TOLERANCE:
            failures.append(f"{name}: ours {ours:.2f} s, libxmp's {theirs:.2f} s: {difference:+.2f} s"
                            + (f", not the known {known:+.2f} s" if why else ""))
    for failure in failures:
        print(f"FAILED: {failure}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

"""The song length of each module scripts/fetch-modules gathers: the seconds
until the song ends, or until its first jump back to an earlier order with
the row it lands on, as the intro's sequencer steps it at 45454 Hz (s3m-info
--ticks). The RealWorldModules tests hold our player to these;
compare_song_lengths.py holds libxmp's lengths to them, which agree within
LIBXMP_TOLERANCE but where a module meets a difference of rule
(LIBXMP_DIFFERS)."""

SECONDS = {
    "bb/bb.s3m": 287.52,
    "bb/bb2.s3m": 111.21,
    "bb/bb3.s3m": 278.60,
    "gl-117-data/ambient.s3m": 46.04,
    "gl-117-data/dark.s3m": 84.83,
    "gl-117-data/electro.s3m": 56.47,
    "gl-117-data/loser.s3m": 25.52,
    "gl-117-data/softtec.s3m": 53.28,
    "gl-117-data/standby.s3m": 92.05,
    "gl-117-data/stars.s3m": 122.77,
    "gl-117-data/winner.s3m": 31.92,
    "gweled/autonom.s3m": 115.19,
    "madbomber-data/fdn-arab.s3m": 138.17,
    "monsterz-data/music.s3m": 177.94,
    "njam-data/ritam.s3m": 130.45,
    "pachi-data/credits.s3m": 142.07,
    "pachi-data/menu.s3m": 333.65,
    "pachi-data/stage1.s3m": 46.64,
    "pachi-data/stage3.s3m": 460.30,
    "pachi-data/stage4.s3m": 153.45,
    "pathogen/music.s3m": 95.97,
    "penguin-command/datajack.s3m": 245.30,
    "penguin-command/icefront.s3m": 126.57,
    "penguin-command/ramagard.s3m": 286.05,
    "pingus-data/gd-giirm.s3m": 51.80,
    "vectoroids/decision.s3m": 279.35,
}

# Our lengths are whole mixing frames, written here to a hundredth.
TOLERANCE = 0.006

# libxmp reckons time in its own ticks, rounded apart from our whole frames:
# up to 0.38 s over a song of 460 s.
LIBXMP_TOLERANCE = 0.5

# Ours minus libxmp's, in seconds, and why.
LIBXMP_DIFFERS = {
    "pachi-data/credits.s3m": (10.09, "an end marker (255) before the order list's last pattern: the intro's "
                                      "song-end rule plays on to the last entry that names a pattern, libxmp "
                                      "ends at the marker"),
    "pachi-data/stage4.s3m": (10.09, "the same end marker before the last pattern"),
    "pachi-data/menu.s3m": (-5.19, "packed patterns whose data end before their last rows' terminators, with "
                                   "stray bytes before the next item: our loader reads each pattern's stated "
                                   "length and no further, libxmp reads on into those bytes and the next "
                                   "pattern's length word (a speed of 32 on row 63 of pattern 12, a speed of 8 "
                                   "through orders 36 and 37)"),
}


def differs(name, seconds, how):
    """Why a module's song length is not the table's, or None when it is (a
    song cut short by the ticks asked must only not have ended before it)."""
    if name not in SECONDS:
        return f"no song length in tests/realworld/song_lengths.py (this run gave {seconds:.2f} s)"
    expected = SECONDS[name]
    if how is None:
        return None if seconds < expected + TOLERANCE else f"no end after {seconds:.2f} s; the table says {expected:.2f} s"
    if abs(seconds - expected) > TOLERANCE:
        return f"a song of {seconds:.2f} s ({how}), not the {expected:.2f} s of tests/realworld/song_lengths.py"
    return None

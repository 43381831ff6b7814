#!/usr/bin/env python3
"""Real modules, as users have them: every S3M file that scripts/fetch-modules
gathered is loaded by s3m-info (with expanded memory and without), its song
stepped by s3m-info --ticks, and played by s3m-render (to its end, and for two
seconds without expanded memory). Each must either play
(exit 0, the song's ticks, a WAV of what the card played) or be refused by
all three with one loader code; no run may crash, hang or leave a sanitizer
report. A song that plays must last as long as song_lengths.py beside this
file says. Prints one line per module: what it gave and how long its song is.

  real_world_modules.py --info S3M_INFO --render S3M_RENDER --shard K/N
                        [--modules DIR] [--ticks T] [--seconds S]

DIR defaults to the folder scripts/fetch-modules fills. With no module there
the test is skipped (exit code 77). --ticks bounds the stepping and --seconds
the render (default: to the song's end), for the slower sanitizer build.
"""
import argparse
import os
import re
import struct
import subprocess
import sys
import tempfile
from pathlib import Path

from song_lengths import differs

SKIPPED = 77
MIX_RATE = 45454   # s3m-info --ticks' default
SOURCE_DIR = Path(__file__).resolve().parents[2]
TIMEOUT_SECONDS = 900

# A sanitizer's report ends the run with this code (and its text is looked for too).
SANITIZER_EXIT = 86
SANITIZER_TEXT = re.compile(r"ERROR: (Address|Leak)Sanitizer|runtime error:|SUMMARY: \w+Sanitizer")
REFUSED_CODE = re.compile(r"code (-\d+)")


def sanitizer_environment():
    env = dict(os.environ)
    for name in ("ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"):
        options = env.get(name, "")
        env[name] = (options + ":" if options else "") + f"exitcode={SANITIZER_EXIT}"
    return env


def default_modules_dir():
    where = subprocess.run([str(SOURCE_DIR / "scripts" / "fetch-modules"), "--where"],
                           capture_output=True, text=True, check=True)
    return Path(where.stdout.strip())


def find_modules(folder):
    if not folder.is_dir():
        return []
    return sorted(p for p in folder.rglob("*") if p.is_file() and p.suffix.lower() == ".s3m")


class Failure(Exception):
    pass


def run(command, env, stdout=subprocess.PIPE):
    """Runs one command; returns (exit code, standard output or None, standard error)."""
    try:
        done = subprocess.run(command, stdout=stdout, stderr=subprocess.PIPE, env=env,
                              timeout=TIMEOUT_SECONDS)
    except subprocess.TimeoutExpired:
        raise Failure(f"{' '.join(map(str, command))}: still running after {TIMEOUT_SECONDS} s")
    err = done.stderr.decode("utf-8", "replace")
    out = done.stdout.decode("utf-8", "replace") if isinstance(done.stdout, bytes) else None
    if done.returncode == SANITIZER_EXIT or SANITIZER_TEXT.search(err):
        raise Failure(f"{' '.join(map(str, command))}: sanitizer report\n{err[-4000:]}")
    if done.returncode < 0:
        raise Failure(f"{' '.join(map(str, command))}: killed by signal {-done.returncode}\n{err[-2000:]}")
    return done.returncode, out, err


def refused_code(err, what):
    found = REFUSED_CODE.search(err)
    if not found:
        raise Failure(f"{what}: refused without a loader code: {err.strip()}")
    return int(found.group(1))


def check_load(info, module, env, extra):
    """s3m-info: 0 and the module's values, or 1 and the loader's code."""
    code, out, err = run([info, *extra, module], env)
    if code == 0:
        if "ChannelCount:" not in out:
            raise Failure(f"s3m-info {' '.join(extra)}: loaded but showed no values")
        return None
    if code == 1:
        return refused_code(err, "s3m-info")
    raise Failure(f"s3m-info {' '.join(extra)}: exit code {code}: {err.strip()}")


def song_length(lines, asked):
    """From s3m-info --ticks ASKED's lines after the header (one a tick and
    played channel): (ticks stepped, the song's length in seconds, how it
    ended: "ends", "jumps back" or None when the ticks stopped before
    either). The length runs to the song's end, or to its first jump back
    to an earlier order with the row it lands on."""
    stepped, frames, last_order, back, last = 0, 0, 0, None, None
    for line in lines:
        tick = line[:line.index(b"\t")]
        if tick == last:
            continue
        last = tick
        fields = line.split(b"\t", 6)
        if int(tick) != stepped:
            raise Failure(f"s3m-info --ticks: tick {int(tick)} follows {stepped - 1}")
        stepped += 1
        order, speed, tick_frames = int(fields[1]), int(fields[3]), int(fields[5])
        if back is not None:
            continue
        if order < last_order:
            back = (frames + speed * tick_frames) / MIX_RATE
        else:
            last_order = order
            frames += tick_frames
    if back is not None:
        return stepped, back, "jumps back"
    return stepped, frames / MIX_RATE, "ends" if stepped < asked else None


def check_ticks(info, module, ticks, env, refused):
    """s3m-info --ticks: the header, then lines of consecutive ticks; returns
    song_length's (ticks stepped, seconds, how the song ended)."""
    with tempfile.TemporaryFile() as out:
        code, _, err = run([info, "--ticks", str(ticks), module], env, stdout=out)
        if refused is not None:
            if code != 1 or refused_code(err, "s3m-info --ticks") != refused:
                raise Failure(f"s3m-info --ticks: exit code {code}, not the refusal {refused}: {err.strip()}")
            return 0, 0, None
        if code != 0:
            raise Failure(f"s3m-info --ticks: exit code {code}: {err.strip()}")
        out.seek(0)
        header = out.readline()
        if not header.startswith(b"tick\torder\trow\t"):
            raise Failure("s3m-info --ticks: no header line")
        return song_length(out, ticks)


def check_render(render, module, seconds, env, refused, scratch):
    """s3m-render: a WAV of the card's bytes, or exit 2 with the loader's
    message and no file left; returns (seconds played, whether it was cut as
    endless)."""
    wav = scratch / (module.stem + ".wav")
    command = [render, *(["--seconds", str(seconds)] if seconds else []), module, wav]
    code, _, err = run(command, env)
    if refused is not None:
        if code != 2 or wav.exists():
            raise Failure(f"s3m-render: exit code {code} for a refused module, file left: {wav.exists()}")
        return 0, False
    if code != 0:
        raise Failure(f"s3m-render: exit code {code}: {err.strip()}")
    with open(wav, "rb") as f:
        head = f.read(44)
        size = os.fstat(f.fileno()).st_size
    wav.unlink()
    if len(head) < 44 or head[:4] != b"RIFF" or head[8:16] != b"WAVEfmt ":
        raise Failure("s3m-render: the output is no WAV file")
    channels, rate = struct.unpack_from("<HI", head, 22)
    data_bytes = struct.unpack_from("<I", head, 40)[0]
    if data_bytes != size - 44 or data_bytes == 0:
        raise Failure(f"s3m-render: WAV data of {data_bytes} bytes in a file of {size}")
    played = data_bytes / (channels * rate)
    if seconds and abs(played - seconds) > 1 / rate * 2:
        raise Failure(f"s3m-render: {played:.3f} seconds played of {seconds}")
    return played, "does not end by itself" in err


def check_render_without_ems(render, module, env, refused, scratch):
    """s3m-render --no-ems, briefly: it plays, or is refused as s3m-info
    --no-ems refused it, or the module leaves DOS no room for the output."""
    wav = scratch / (module.stem + "_dos.wav")
    code, _, err = run([render, "--no-ems", "--seconds", "2", module, wav], env)
    if code == 0 and refused is None:
        wav.unlink()
        return "plays"
    if code != 2 or wav.exists():
        raise Failure(f"s3m-render --no-ems: exit code {code}: {err.strip()}")
    if refused is not None:
        return f"refused with code {refused}"
    if "Not enough memory for DMA buffer!" not in err:
        raise Failure(f"s3m-render --no-ems: refused a module that loads: {err.strip()}")
    return "loads, no room for the output"


def check_module(args, module, name, env, scratch):
    refused = check_load(args.info, module, env, [])
    without_ems = check_load(args.info, module, env, ["--no-ems"])
    ticks, seconds, how = check_ticks(args.info, module, args.ticks, env, refused)
    played, endless = check_render(args.render, module, args.seconds, env, refused, scratch)
    dos = check_render_without_ems(args.render, module, env, without_ems, scratch)
    if refused is not None:
        return f"refused, code {refused}; without EMS {dos}"
    wrong_length = differs(name, seconds, how)
    if wrong_length:
        raise Failure(wrong_length)
    song = f"{seconds:.2f} s in {ticks} ticks ({how or 'goes on'})"
    render = f"rendered {played:.2f} s" + (", cut: the song does not end" if endless else "")
    return f"loaded; song {song}; {render}; without EMS {dos}"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--info", required=True)
    parser.add_argument("--render", required=True)
    parser.add_argument("--shard", default="1/1")
    parser.add_argument("--modules", type=Path)
    parser.add_argument("--ticks", type=int, default=100000)
    parser.add_argument("--seconds", type=float)
    args = parser.parse_args()
    shard, shards = (int(n) for n in args.shard.split("/"))

    folder = args.modules or default_modules_dir()
    modules = find_modules(folder)
    if not modules:
        print(f"no S3M modules in {folder}: run scripts/fetch-modules first; skipped")
        return SKIPPED
    mine = modules[shard - 1::shards]
    env = sanitizer_environment()
    failures = 0
    with tempfile.TemporaryDirectory(prefix="real_world_modules_") as scratch:
        for module in mine:
            name = module.relative_to(folder).as_posix()
            try:
                print(f"{name}: {check_module(args, module, name, env, Path(scratch))}", flush=True)
            except Failure as failure:
                failures += 1
                print(f"{name}: FAILED: {failure}", flush=True)
    print(f"{len(mine) - failures} of {len(mine)} modules passed (shard {shard} of {shards}, {len(modules)} in all)")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""s3m-play as a person runs it: in a terminal of tmux's (send-keys types,
capture-pane reads the screen), with SDL's disk audio driver writing what
the device played to a file, which is held to the library's own render of
the same module (read through libsnowplay's C calls with ctypes).

  play_case.py --play S3M_PLAY --library LIBSNOWPLAY.so [--preload LIBS] CASE [args...]

Cases:
  to-the-end FILE [OPTION...]   plays FILE to its end (the disk driver as fast
                                as it goes): the device's bytes are the
                                library's render, the last line names the file
  keys FILE FILE                in real time: space pauses (the time stops)
                                and goes on, right and left step the order,
                                1 mutes channel 1, + and - the volume, n and p
                                the next and previous file, q quits
  signal INT|TERM|HUP FILE      the signal ends it with 128+N
  stdout FILE [OPTION...]       --stdout's bytes are the library's render

Every terminal case checks that the terminal is left as it was found: its
modes (stty -g before and after) and the cursor shown. The disk driver writes
silence before the first buffer the device asks for and after the last, and
while the device is paused: the music is what lies between."""
import argparse
import ctypes
import os
import re
import shlex
import shutil
import signal as signals
import subprocess
import sys
import tempfile
import time

SKIPPED = 77
FRAME = 4   # signed 16-bit stereo
TIME = re.compile(r"(\d\d):(\d\d)\.(\d) / ")
ORDER = re.compile(r"Order (\d{3})/")


class Settings(ctypes.Structure):
    _fields_ = [("card_rate", ctypes.c_int), ("card_mono", ctypes.c_int), ("no_ems", ctypes.c_int),
                ("repeat_count", ctypes.c_int)]


def library_render(library, module, rate=0, loops=0, preload=None):
    """The library's frames of the whole song at the card's rate, 16-bit
    stereo, rendered by this script in a process of its own (with the
    sanitizers' run-time preloaded there for a sanitized library)."""
    environment = dict(os.environ)
    if preload:
        environment.update(LD_PRELOAD=preload, ASAN_OPTIONS="detect_leaks=0")
    done = subprocess.run([sys.executable, os.path.abspath(__file__), "reference", library, module, str(rate), str(loops)],
                          capture_output=True, env=environment, timeout=300)
    if done.returncode != 0:
        raise Failure(f"the library's render failed: {done.stderr.decode(errors='replace')}")
    return done.stdout


def reference(library, module, rate, loops):
    """Writes the library's render to standard output."""
    lib = ctypes.CDLL(library)
    lib.snowplay_render.restype = ctypes.c_long
    lib.snowplay_error_message.restype = ctypes.c_char_p
    ctx = ctypes.c_void_p()
    settings = Settings(int(rate), 0, 0, int(loops))
    if lib.snowplay_open_file(ctypes.byref(ctx), module.encode(), ctypes.byref(settings)) != 0:
        sys.exit(f"the library refused {module}: {lib.snowplay_error_message(ctx).decode()}")
    card_rate, channels = ctypes.c_int(), ctypes.c_int()
    lib.snowplay_get_card_format(ctx, ctypes.byref(card_rate), ctypes.byref(channels))
    lib.snowplay_set_output(ctx, card_rate, 2, 1)
    frames = 8192
    buffer = ctypes.create_string_buffer(frames * FRAME)
    while (got := lib.snowplay_render(ctx, buffer, frames)) > 0:
        sys.stdout.buffer.write(buffer.raw[:got * FRAME])
    lib.snowplay_destroy(ctx)
    return 0


def strip_silence(data):
    """The bytes from the first frame that is not silent."""
    at = 0
    while at + FRAME <= len(data) and data[at:at + FRAME] == b"\0" * FRAME:
        at += FRAME
    return data[at:]


def music_problems(played, render):
    """The device played the render, with only silence around it."""
    music, wanted = strip_silence(played), strip_silence(render)
    if not wanted:
        return ["the library rendered silence only"]
    if not music.startswith(wanted):
        same = next((i for i in range(min(len(music), len(wanted))) if music[i] != wanted[i]), None)
        return [f"the device played {len(music)} bytes from its first sound, the render has {len(wanted)};"
                f" they differ from byte {same}"]
    if music[len(wanted):].strip(b"\0"):
        return ["the device played sound after the render's end"]
    return []


class Screen:
    """s3m-play in a tmux terminal of its own (a server on a socket of the case's)."""

    def __init__(self, scratch, command, environment, columns=120, lines=40):
        self.scratch = scratch
        self.socket = os.path.join(scratch, "tmux.socket")
        script = os.path.join(scratch, "run.sh")
        exports = " ".join(f"{name}={shlex.quote(value)}" for name, value in environment.items())
        with open(script, "w") as out:
            out.write(f"cd {shlex.quote(scratch)}\n"
                      "stty -g > stty.before\n"
                      f"env {exports} {' '.join(shlex.quote(arg) for arg in command)} 2> stderr.txt\n"
                      "echo $? > exit.code.part && mv exit.code.part exit.code\n"
                      "stty -g > stty.after.part && mv stty.after.part stty.after\n"
                      "exec sleep 600\n")
        self.tmux("new-session", "-d", "-x", str(columns), "-y", str(lines), "bash --norc --noprofile " + shlex.quote(script))

    def tmux(self, *args):
        return subprocess.run(["tmux", "-S", self.socket, "-f", "/dev/null", *args], capture_output=True, text=True,
                              check=False).stdout

    def text(self):
        return self.tmux("capture-pane", "-p", "-J")

    def keys(self, *keys):
        self.tmux("send-keys", *keys)

    def wait_for(self, pattern, seconds=20):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            screen = self.text()
            found = re.search(pattern, screen)
            if found:
                return found
            if self.exit_code() is not None:
                break
            time.sleep(0.05)
        raise Failure(f"the screen never showed /{pattern}/:\n{self.text()}")

    def exit_code(self):
        path = os.path.join(self.scratch, "exit.code")
        return int(open(path).read()) if os.path.exists(path) else None

    def wait_for_end(self, seconds=60):
        deadline = time.monotonic() + seconds
        while self.exit_code() is None:
            if time.monotonic() > deadline:
                raise Failure(f"s3m-play did not end:\n{self.text()}")
            time.sleep(0.05)
        while not os.path.exists(os.path.join(self.scratch, "stty.after")):
            time.sleep(0.02)
        return self.exit_code()

    def program_pid(self):
        """s3m-play's process: the child of the pane's shell that runs it."""
        shell = self.tmux("display", "-p", "#{pane_pid}").strip()
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline:
            for task in os.listdir(f"/proc/{shell}/task"):
                for child in open(f"/proc/{shell}/task/{task}/children").read().split():
                    if "s3m-play" in open(f"/proc/{child}/cmdline", "rb").read().decode(errors="replace"):
                        return int(child)
            time.sleep(0.05)
        raise Failure("s3m-play is not running")

    def terminal_problems(self):
        problems = []
        before = open(os.path.join(self.scratch, "stty.before")).read()
        after = open(os.path.join(self.scratch, "stty.after")).read()
        if before != after:
            problems.append(f"the terminal's modes were {before.strip()} and are {after.strip()}")
        if self.tmux("display", "-p", "#{cursor_flag}").strip() != "1":
            problems.append("the cursor was left hidden")
        return problems

    def close(self):
        self.tmux("kill-server")


class Failure(Exception):
    pass


def shown_time(screen):
    found = TIME.search(screen.text())
    if not found:
        raise Failure(f"no time on the screen:\n{screen.text()}")
    minutes, seconds, tenths = map(int, found.groups())
    return minutes * 60 + seconds + tenths / 10


def shown_order(screen):
    return int(screen.wait_for(ORDER.pattern).group(1))


def disk(scratch, real_time):
    environment = {"SDL_AUDIODRIVER": "disk", "SDL_DISKAUDIOFILE": os.path.join(scratch, "disk.raw")}
    if not real_time:
        environment["SDL_DISKAUDIODELAY"] = "0"   # the device asks for buffers as fast as they come
    return environment


def to_the_end(run, scratch, files, options):
    screen = Screen(scratch, [run.play, *options, *files], disk(scratch, real_time=False))
    try:
        code = screen.wait_for_end(120)
        problems = [] if code == 0 else [f"exit code {code}, wanted 0"]
        name = re.escape(os.path.basename(files[0]))
        if not re.search(rf"Playing 1/1: \S*{name}: \".*\" \(.*, \d+ channels, \d\d:\d\d\.\d\)\n", screen.text()):
            problems.append(f"the file's line is not on the screen:\n{screen.text()}")
        loops = int(options[options.index("--loop") + 1]) if "--loop" in options else 0
        with open(os.path.join(scratch, "disk.raw"), "rb") as played:
            problems += music_problems(played.read(), library_render(run.library, files[0], loops=loops, preload=run.preload))
        return problems + screen.terminal_problems()
    finally:
        screen.close()


def keys(run, scratch, files, options):
    screen = Screen(scratch, [run.play, *files], disk(scratch, real_time=True))
    problems = []
    try:
        screen.wait_for(r"Playing 1/2: .*\n.*Title")
        screen.wait_for(r"00:01\.\d / ")
        screen.keys("Space")
        screen.wait_for(r"Paused")
        paused_at = shown_time(screen)
        time.sleep(1.0)
        if shown_time(screen) != paused_at:
            problems.append(f"paused at {paused_at} s, the time went on to {shown_time(screen)} s")
        screen.keys("Space")
        time.sleep(1.0)
        if "Paused" in screen.text() or shown_time(screen) < paused_at + 0.5:
            problems.append(f"space did not go on: {shown_time(screen)} s after {paused_at} s")
        order = shown_order(screen)
        screen.keys("Right")
        screen.wait_for(rf"Order {order + 1:03d}/")
        screen.keys("Left")
        screen.wait_for(rf"Order {order:03d}/")
        screen.keys("1")
        screen.wait_for(r"(?m)^01 muted ")
        screen.keys("1")
        screen.wait_for(r"(?m)^01 [#.]{12} ")
        screen.keys("+")
        screen.wait_for(r"Volume 110%")
        screen.keys("-", "-")
        screen.wait_for(r"Volume 90%")
        screen.keys("n")
        screen.wait_for(r"Playing 2/2: ")
        if not re.search(r"Playing 1/2: .*: \".*\" \(", screen.text()):
            problems.append(f"the first file's line was not left behind:\n{screen.text()}")
        screen.keys("p")
        screen.wait_for(r"Playing 1/2: \S+\n")
        screen.keys("q")
        code = screen.wait_for_end()
        if code != 0:
            problems.append(f"q: exit code {code}, wanted 0")
        return problems + screen.terminal_problems()
    finally:
        screen.close()


def signal(run, scratch, args, options):
    name, files = args[0], args[1:]
    screen = Screen(scratch, [run.play, *files], disk(scratch, real_time=True))
    try:
        screen.wait_for(r"00:00\.[1-9] / ")
        number = getattr(signals, "SIG" + name)
        if name == "INT":
            screen.keys("C-c")   # as a person types it: the terminal sends it
        else:
            os.kill(screen.program_pid(), number)
        code = screen.wait_for_end()
        problems = [] if code == 128 + number else [f"exit code {code}, wanted {128 + number}"]
        return problems + screen.terminal_problems()
    finally:
        screen.close()


def stdout(run, scratch, files, options):
    done = subprocess.run([run.play, "--stdout", *options, *files], capture_output=True, cwd=scratch, timeout=120)
    problems = [] if done.returncode == 0 else [f"exit code {done.returncode}, wanted 0"]
    rate = int(options[options.index("--rate") + 1]) if "--rate" in options else 0
    loops = int(options[options.index("--loop") + 1]) if "--loop" in options else 0
    if done.stdout != library_render(run.library, files[0], rate, loops, run.preload):
        problems.append(f"standard output's {len(done.stdout)} bytes are not the library's render")
    if not re.fullmatch(rb"Playing 1/1: .*\n", done.stderr):
        problems.append(f"standard error is not the file's one line: {done.stderr!r}")
    return problems


CASES = {"to-the-end": to_the_end, "keys": keys, "signal": signal, "stdout": stdout}


def main():
    if sys.argv[1:2] == ["reference"]:
        return reference(*sys.argv[2:6])
    parser = argparse.ArgumentParser()
    parser.add_argument("--play", required=True)
    parser.add_argument("--library", required=True)
    parser.add_argument("--preload", help="the sanitizers' run-time libraries, for a sanitized library")
    parser.add_argument("--modules", help="the folder of scripts/fetch-modules: FILE names under it start with @")
    parser.add_argument("case", choices=CASES)
    parser.add_argument("args", nargs=argparse.REMAINDER)
    run = parser.parse_args()
    run.play, run.library = os.path.abspath(run.play), os.path.abspath(run.library)
    if run.case != "stdout" and not shutil.which("tmux"):
        print("skipped: no tmux to run the player in (scripts/setup installs it)")
        return SKIPPED
    if run.modules is None:
        fetch = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "fetch-modules")
        run.modules = subprocess.run([fetch, "--where"], capture_output=True, text=True).stdout.strip()
    args = []
    for arg in run.args:
        if arg.startswith("@"):
            path = os.path.join(run.modules, arg[1:])
            if not os.path.exists(path):
                print(f"skipped: {path} is not there (scripts/fetch-modules fetches it)")
                return SKIPPED
            arg = path
        args.append(os.path.abspath(arg) if os.path.exists(arg) else arg)
    split = next((i for i, arg in enumerate(args) if arg.startswith("--")), len(args))
    files, options = args[:split], args[split:]
    scratch = tempfile.mkdtemp(prefix="play-case-")
    try:
        problems = CASES[run.case](run, scratch, files, options)
    except Failure as failure:
        problems = [str(failure)]
    finally:
        errors = open(os.path.join(scratch, "stderr.txt")).read() if os.path.exists(os.path.join(scratch, "stderr.txt")) else ""
        shutil.rmtree(scratch, ignore_errors=True)
    if problems:
        print("\n".join(problems))
        if errors:
            print("--- s3m-play's standard error:\n" + errors)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())

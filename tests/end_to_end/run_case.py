#!/usr/bin/env python3
"""One end-to-end case: runs the command after "--" as a user runs it and
checks how it ended (the rows are in CMakeLists.txt beside this file).

  run_case.py --exit N [checks...] -- command args...

The command runs in a scratch folder of its own, which is also its TMPDIR's
parent; "{scratch}" in an argument names that folder. Checks:

  --stdout RE, --stderr RE   the whole stream holds a match ("." matches line
                             ends; a final "$" is the very end)
  --named PROGRAM            every line on standard error starts "PROGRAM: "
  --file PATH [--file-regex RE]   PATH exists afterwards (and holds a match)
  --no-file PATH             PATH does not exist afterwards
  --leaves NAME              the scratch folder holds NAME afterwards; it
                             holds nothing else, and TMPDIR nothing at all
  --signal TERM|INT --at WHEN     send the signal when the run reaches WHEN
  --twice                    send the signal a second time at once: the
                             program ends by it, without its exit chain
  --signal ... --at-file NAME:BYTES   or when the scratch folder's NAME holds
                             BYTES (an export under way, for a program
                             without a trace)
  --machine-restored         the emulated DOS time, timer and clock vector
                             are back as they were when the run ended
  --ends-by T                the run's last traced event comes before virtual
                             time T: the signal landed in the phase meant
  --trace-ports LIST         the ports the trace keeps (default 40-43)
  --unprivileged             run as a user the case's folders forbid things
                             to: as root, who may read and write anything,
                             the command runs as nobody (through setpriv;
                             skipped without it)
  --namespaces               skip (exit 77) where no user and mount namespace
                             can be had (the case mounts a folder of its own)
  --display                  run on an X server of the case's own (Xvfb;
                             skip without it) and check that the screen's
                             size is the same afterwards
  --close-window HELPER --at WHEN   at WHEN, ask the program's window to
                             close, with the helper built beside the tests
  --lose-display --at WHEN   at WHEN, end the case's X server under the window

WHEN is a virtual time in seconds ("10"), or "/RE/" for the first trace line
that matches RE. --at and --machine-restored watch the run through its trace,
written to a FIFO in the scratch folder, which the program writes in place.
Reading it is the gate: when WHEN comes, the case stops reading, so the
program soon waits on its next line, gets the signal there, and takes it at
its next input poll; where it ends is thus fixed by what it traced, not by
how fast the machine runs."""
import argparse
import atexit
import fcntl
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

SKIPPED = 77
PIPE_SIZE = 4096
F_SETPIPE_SZ = getattr(fcntl, "F_SETPIPE_SZ", 1031)
# Long enough for the program to fill the pipe and wait on it.
SETTLE_SECONDS = 0.2


def parse():
    parser = argparse.ArgumentParser()
    parser.add_argument("--exit", type=int, required=True)
    parser.add_argument("--stdout")
    parser.add_argument("--stderr")
    parser.add_argument("--named")
    parser.add_argument("--file")
    parser.add_argument("--file-regex")
    parser.add_argument("--no-file", action="append", default=[])
    parser.add_argument("--leaves", action="append", default=[])
    parser.add_argument("--signal", choices=["TERM", "INT"])
    parser.add_argument("--at")
    parser.add_argument("--at-file")
    parser.add_argument("--twice", action="store_true")
    parser.add_argument("--machine-restored", action="store_true")
    parser.add_argument("--trace-ports", default="40-43")
    parser.add_argument("--ends-by", type=float)
    parser.add_argument("--unprivileged", action="store_true")
    parser.add_argument("--namespaces", action="store_true")
    parser.add_argument("--display", action="store_true")
    parser.add_argument("--close-window")
    parser.add_argument("--lose-display", action="store_true")
    argv = sys.argv[1:]
    if "--" not in argv:
        sys.exit("run_case.py: no command after --")
    split = argv.index("--")
    options = parser.parse_args(argv[:split])
    return options, argv[split + 1:]


def search(pattern, text):
    """CMake's sense of a pattern: "." takes line ends, "$" at its end is the very end."""
    if pattern.endswith("$") and not pattern.endswith("\\$"):
        pattern = pattern[:-1] + r"\Z"
    return re.search(pattern, text, re.DOTALL) is not None


class TraceGate:
    """Reads the program's trace from a FIFO; at WHEN sends the signal (with
    the reading stopped a moment, when gated), then reads on to the end."""

    def __init__(self, fifo, when, send, gated):
        self.fifo, self.when, self.send, self.gated = fifo, when, send, gated
        self.lines = []
        self.reached = None      # the trace line at which the signal went
        # The pipe is made small before the program can write a byte: an end
        # of our own holds it open, with its size set, until the program's
        # first bytes come (or the program ends without any).
        self.holder = os.open(fifo, os.O_RDWR)
        try:
            fcntl.fcntl(self.holder, F_SETPIPE_SZ, PIPE_SIZE)
        except OSError:
            pass
        self.reader = os.open(fifo, os.O_RDONLY)
        self.held = threading.Lock()
        self.thread = threading.Thread(target=self.run, daemon=True)

    def due(self, line):
        if self.when is None or self.reached is not None:
            return False
        if self.when.startswith("/") and self.when.endswith("/"):
            return re.search(self.when[1:-1], line) is not None
        stamp = line.split("\t", 1)[0]
        return stamp.isdigit() and int(stamp) >= float(self.when) * 1e9

    def let_go(self):
        with self.held:
            if self.holder is not None:
                os.close(self.holder)
                self.holder = None

    def run(self):
        rest = b""
        with os.fdopen(self.reader, "rb", buffering=0) as stream:
            while True:
                chunk = stream.read(PIPE_SIZE)
                if not chunk:
                    break
                self.let_go()   # the program writes: its end keeps the pipe now
                rest += chunk
                *whole, rest = rest.split(b"\n")
                for raw in whole:
                    line = raw.decode()
                    self.lines.append(line)
                    if self.due(line):
                        self.reached = line
                        if self.gated:
                            time.sleep(SETTLE_SECONDS)
                            self.send()
                            time.sleep(SETTLE_SECONDS)
                        else:
                            threading.Thread(target=self.send, daemon=True).start()

    def release(self):
        """The program has ended: the reader sees the end of the trace."""
        self.let_go()


def machine_problems(lines):
    """The clock as the program found it: the show's 00:01:00 (CX=0001 DX=0000)
    set back to the saved time, counter 0 back at the BIOS's rate, and the
    clock vector (int 21h, 2508h) taken back as often as it was taken."""
    problems = []
    events = [line.split("\t") for line in lines if line]
    set_times = [e[3] for e in events if len(e) > 3 and e[1] == "int" and e[2] == "21" and e[3].startswith("AX=2D")]
    if any("CX=0001 DX=0000" in t for t in set_times) and "CX=0001 DX=0000" in set_times[-1]:
        problems.append("the DOS time was left at the show's 00:01:00")
    clock_vectors = sum(1 for e in events if len(e) > 3 and e[1] == "int" and e[2] == "21" and e[3].startswith("AX=2508"))
    if clock_vectors % 2:
        problems.append("the clock interrupt's vector was taken and not given back")
    writes = [(e[2], e[3]) for e in events if len(e) > 3 and e[1] == "out" and e[2] in ("0040", "0043")]
    for at in range(len(writes) - 1, -1, -1):
        if writes[at] == ("0043", "36"):
            divisor = [value for port, value in writes[at + 1:at + 3] if port == "0040"]
            if divisor != ["FF", "FF"]:
                problems.append(f"counter 0 was left at divisor {''.join(reversed(divisor))}h, not the BIOS's")
            break
    return problems


def start_display(scratch):
    """Xvfb at 1280x1024 on the first free display; its number comes back on a pipe."""
    read, write = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                              pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, cwd=scratch)
    os.close(write)
    with os.fdopen(read) as number:
        display = number.readline().strip()
    if not display:   # installed but broken: a failure, not a skip
        server.wait()
        sys.exit(f"Xvfb did not start (exit code {server.returncode})")
    return server, ":" + display


def display_geometry(environment):
    return subprocess.run(["xdotool", "getdisplaygeometry"], env=environment, capture_output=True,
                          text=True).stdout.strip()


def close_window(helper, environment):
    found = subprocess.run(["xdotool", "search", "--sync", "--name", "^SNOW$"], env=environment,
                           capture_output=True, text=True, timeout=20).stdout.split()
    if found:
        subprocess.run([helper, found[0]], env=environment, timeout=20)


def reachable_by_others(path):
    folder = os.path.dirname(os.path.abspath(path))
    while True:
        if not os.stat(folder).st_mode & 0o001:
            return False
        parent = os.path.dirname(folder)
        if parent == folder:
            return True
        folder = parent


def within_reach_of_nobody(arg):
    """A checkout under a private folder (a home, a mktemp -d) is out of
    nobody's reach, and a module there would look missing rather than
    forbidden: such a path is copied, with its modes and its folder's name,
    into a folder nobody can walk into."""
    if not os.path.exists(arg) or reachable_by_others(arg):
        return arg
    copies = tempfile.mkdtemp(prefix="end-to-end-reach-")
    os.chmod(copies, 0o755)
    atexit.register(shutil.rmtree, copies, True)
    folder = arg if os.path.isdir(arg) else os.path.dirname(os.path.abspath(arg))
    copy = os.path.join(copies, os.path.basename(folder.rstrip("/")))
    shutil.copytree(folder, copy)
    os.chmod(copy, 0o755)
    return copy if os.path.isdir(arg) else os.path.join(copy, os.path.basename(arg))


def main():
    options, command = parse()
    as_nobody = options.unprivileged and os.geteuid() == 0
    if as_nobody and not shutil.which("setpriv"):
        print("skipped: run as root, and no setpriv to run the case as nobody, whom files can be forbidden")
        return SKIPPED
    if options.namespaces and subprocess.run(["unshare", "-rm", "true"], capture_output=True).returncode != 0:
        print("skipped: no user and mount namespace here to mount a small or read-only folder in")
        return SKIPPED
    if options.display and not (shutil.which("Xvfb") and shutil.which("xdotool")):
        print("skipped: no X server to test the window on (scripts/setup installs xvfb and xdotool)")
        return SKIPPED
    scratch = tempfile.mkdtemp(prefix="end-to-end-")
    atexit.register(shutil.rmtree, scratch, True)   # also when the case itself fails
    temporary = os.path.join(scratch, ".tmp")
    os.mkdir(temporary)
    command = [arg.replace("{scratch}", scratch) for arg in command]
    if as_nobody:
        os.chmod(scratch, 0o777)
        os.chmod(temporary, 0o777)
        command = [command[0]] + [within_reach_of_nobody(arg) for arg in command[1:]]
        command = ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"] + command
    options.no_file = [path.replace("{scratch}", scratch) for path in options.no_file]
    if options.file:
        options.file = options.file.replace("{scratch}", scratch)
    environment = dict(os.environ, TMPDIR=temporary)
    for path in options.no_file:
        shutil.rmtree(path, ignore_errors=True) if os.path.isdir(path) else os.path.exists(path) and os.remove(path)
    if options.file and os.path.exists(options.file):
        os.remove(options.file)

    server = None
    if options.display:
        server, environment["DISPLAY"] = start_display(scratch)
        geometry_before = display_geometry(environment)
    gate = None
    watched = options.at is not None or options.machine_restored or options.ends_by is not None
    if watched:
        fifo = os.path.join(scratch, "trace.fifo")
        os.mkfifo(fifo, 0o666)
        os.chmod(fifo, 0o666)   # whoever the program runs as writes it
        command += ["--trace", fifo, "--trace-ports", options.trace_ports]
    process = None
    if options.signal:
        def send():
            process.send_signal(getattr(signal, "SIG" + options.signal))
            if options.twice:
                time.sleep(0.05)
                process.send_signal(getattr(signal, "SIG" + options.signal))
    elif options.close_window:
        def send():
            close_window(options.close_window, environment)
    elif options.lose_display:
        def send():
            server.kill()
    else:
        def send():
            pass
    if watched:
        # A signal waits for the program to wait on its trace. A window closes
        # through the X server and the window's own thread, in real time: the
        # machine must go on meanwhile, or it would race to catch up after.
        gate = TraceGate(fifo, options.at, send, gated=options.close_window is None and not options.lose_display)
        gate.thread.start()
    process = subprocess.Popen(command, cwd=scratch, env=environment, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    reached_file = None
    if options.at_file:
        name, size = options.at_file.rsplit(":", 1)
        path = os.path.join(scratch, name)
        while process.poll() is None:
            if os.path.exists(path) and os.path.getsize(path) >= int(size):
                reached_file = path
                send()
                break
            time.sleep(0.001)
    out, err = process.communicate(timeout=240)
    if gate:
        gate.release()
        gate.thread.join(timeout=60)
    out, err = out.decode(errors="replace"), err.decode(errors="replace")
    # A display the case took away has no screen left to compare.
    screen_kept = server is not None and not options.lose_display
    geometry_after = display_geometry(environment) if screen_kept else None
    if server:
        server.kill()
        server.wait()

    failures = []
    if process.returncode != options.exit:
        failures.append(f"exit code {process.returncode}, wanted {options.exit} (-N: ended by signal N)")
    if options.stdout is not None and not search(options.stdout, out):
        failures.append(f"standard output does not match: {options.stdout}")
    if options.stderr is not None and not search(options.stderr, err):
        failures.append(f"standard error does not match: {options.stderr}")
    if options.named:
        for line in err.splitlines():
            if line and not line.startswith(options.named + ": "):
                failures.append(f"a line on standard error does not start with '{options.named}: ': {line}")
    if options.file:
        if not os.path.exists(options.file):
            failures.append(f"{options.file} was not written")
        elif options.file_regex is not None:
            with open(options.file, encoding="utf-8", errors="replace") as written:
                if not search(options.file_regex, written.read()):
                    failures.append(f"{options.file} does not match: {options.file_regex}")
    for path in options.no_file:
        if os.path.exists(path):
            failures.append(f"{path} was written")
    if options.at is not None and gate.reached is None:
        failures.append(f"the run ended before {options.at}")
    if options.at_file and reached_file is None:
        failures.append(f"the run ended before {options.at_file}")
    if options.machine_restored:
        failures += machine_problems(gate.lines)
    if options.ends_by is not None:
        stamps = [int(line.split("\t", 1)[0]) for line in gate.lines if line[:1].isdigit()]
        if not stamps or stamps[-1] >= options.ends_by * 1e9:
            failures.append(f"the run went on to {stamps[-1] / 1e9 if stamps else '?'} s, not ending by {options.ends_by} s")
    if screen_kept and geometry_after != geometry_before:
        failures.append(f"the screen was {geometry_before} and is {geometry_after} now")
    left = sorted(set(os.listdir(scratch)) - {".tmp", "trace.fifo"} - set(options.leaves))
    if left:
        failures.append("left behind in the working folder: " + ", ".join(left))
    for name in options.leaves:
        if not os.path.exists(os.path.join(scratch, name)):
            failures.append(f"{name} was not written")
    if os.listdir(temporary):
        failures.append("left behind in TMPDIR: " + ", ".join(sorted(os.listdir(temporary))))
    shutil.rmtree(scratch, ignore_errors=True)

    if failures:
        print("\n  ".join(failures))
        if gate and gate.reached:
            print(f"--- the signal went at trace line: {gate.reached}")
        print(f"--- command: {' '.join(command)}\n--- standard output:\n{out}\n--- standard error:\n{err}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())

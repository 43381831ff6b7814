#!/usr/bin/env python3
"""The headless run's progress line, on a terminal of the case's own (a pty
for standard error, standard output to a pipe):

  progress_case.py shown|quiet INTRO DRIVE

shown: the whole show with --wav draws the line ("intro: 12.3 s, 6.1x real
time"), redrawn in place (a carriage return before each) and removed at the
end, so that the terminal is left as it was; quiet: --quiet draws nothing.
Exits 0 when the case holds, 1 with what differed."""
import os
import pty
import re
import subprocess
import sys
import tempfile


def main():
    case, intro, drive = sys.argv[1:4]
    with tempfile.TemporaryDirectory(prefix="progress-") as scratch:
        command = [intro, "--headless", "--drive", drive, "--keys", "1", "--wav", os.path.join(scratch, "show.wav")]
        if case == "quiet":
            command.append("--quiet")
        master, slave = pty.openpty()
        process = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=slave, cwd=scratch)
        os.close(slave)
        err = b""
        while True:
            try:
                chunk = os.read(master, 4096)
            except OSError:   # the terminal's other side is gone: the program ended
                break
            if not chunk:
                break
            err += chunk
        process.communicate(timeout=240)
        os.close(master)
        text = err.decode(errors="replace")
        failures = []
        if process.returncode != 0:
            failures.append(f"exit code {process.returncode}")
        drawings = re.findall(r"\rintro: [0-9.]+ s, [0-9.]+x real time\x1b\[K", text)
        if case == "shown":
            if len(drawings) < 2:
                failures.append(f"the line was drawn {len(drawings)} times, not redrawn")
            if not text.endswith("\r\x1b[K"):
                failures.append("the line was not removed at the end")
        elif "\r" in text or drawings:
            failures.append("--quiet, and a line was drawn")
        if failures:
            print("\n".join(failures) + "\n--- standard error:\n" + repr(text))
            return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())

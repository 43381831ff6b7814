#!/usr/bin/env python3
"""s3m-render's progress line, with standard error on a terminal of the
case's own (a pty) or on a pipe:

  render_progress_case.py shown|quiet|piped S3M_RENDER MODULE

shown: a render of several seconds of host time draws the line
("s3m-render: 12.3 s, 500x real time"), redrawn in place (a
carriage return before each), removed before the one line that says what was
written; quiet: --quiet says nothing at all; piped: standard error is no
terminal, and only the line of what was written comes. Exits 0 when the case
holds, 1 with what differed."""
import os
import re
import subprocess
import sys
import tempfile

from terminal import run_with_stderr_on_a_terminal, verdict

DRAWING = r"\rs3m-render: [0-9.]+ s, [0-9.]+x real time\x1b\[K"
WRITTEN = r"s3m-render: wrote [^\n]*/out\.wav: [0-9.]+ s, 45454 Hz 8-bit stereo WAV\n"


def main():
    case, render, module = sys.argv[1:4]
    with tempfile.TemporaryDirectory(prefix="render-progress-") as scratch:
        # Long enough on any machine to take more than a second of host time:
        # the song 31 times, of a length not known in advance.
        command = [render, "--loop", "30", module, os.path.join(scratch, "out.wav")]
        if case == "quiet":
            command.insert(1, "--quiet")
        if case == "piped":
            done = subprocess.run(command, capture_output=True, timeout=240)
            code, text = done.returncode, done.stderr.decode(errors="replace")
        else:
            code, text, _ = run_with_stderr_on_a_terminal(command)
            text = text.replace("\r\n", "\n")
        failures = []
        if code != 0:
            failures.append(f"exit code {code}")
        drawings = re.findall(DRAWING, text)
        if case == "shown":
            if len(drawings) < 2:
                failures.append(f"the line was drawn {len(drawings)} times, not redrawn")
            if not re.fullmatch(f"({DRAWING})+\\r\\x1b\\[K{WRITTEN}", text):
                failures.append("not the drawings, the line removed, then what was written")
        elif case == "quiet" and text:
            failures.append("--quiet, and something was said")
        elif case == "piped" and not re.fullmatch(WRITTEN, text):
            failures.append("not a terminal, and more than what was written was said")
        return verdict(failures, text)


if __name__ == "__main__":
    sys.exit(main())

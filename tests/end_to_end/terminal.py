"""A program run with standard error on a terminal of its own (a pty) and
standard output on a pipe, for the cases of the progress lines."""
import os
import pty
import subprocess


def run_with_stderr_on_a_terminal(command, cwd=None, timeout=240):
    """Returns (exit code, standard error as text, standard output as bytes)."""
    master, slave = pty.openpty()
    process = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=slave, cwd=cwd)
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
    out, _ = process.communicate(timeout=timeout)
    os.close(master)
    return process.returncode, err.decode(errors="replace"), out


def verdict(failures, err):
    """The case's exit code: 0 when nothing failed, else 1 after what did and what the program said."""
    if not failures:
        return 0
    print("\n".join(failures) + "\n--- standard error:\n" + repr(err))
    return 1

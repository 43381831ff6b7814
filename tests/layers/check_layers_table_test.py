#!/usr/bin/env python3
"""scripts/check-layers and its table, on small trees of its own: it passes a
tree that keeps to the layers of HACKING.md's "## Layout" table, and refuses,
with a line and exit code 1 rather than a traceback, a folder of src the
table lacks and a HACKING.md without the table. (The includes it refuses
are tried on the real tree by check_layers_test.py.)"""
import pathlib
import shutil
import subprocess
import sys
import tempfile

SCRIPT = pathlib.Path(__file__).resolve().parents[2] / "scripts" / "check-layers"

LAYOUT = """# Working on it

## Layout

| folder | what it holds |
|---|---|
| `src/top` | the upper layer |
| `src/low` | the lower layer |

## Tests
"""


def run(files):
    """Runs a copy of check-layers in a tree of {path: text}; (code, output)."""
    with tempfile.TemporaryDirectory() as root:
        root = pathlib.Path(root)
        (root / "scripts").mkdir()
        shutil.copy(SCRIPT, root / "scripts" / "check-layers")
        for path, text in files.items():
            (root / path).parent.mkdir(parents=True, exist_ok=True)
            (root / path).write_text(text, encoding="utf-8")
        done = subprocess.run([sys.executable, str(root / "scripts" / "check-layers")],
                              capture_output=True, text=True, timeout=60)
        return done.returncode, done.stdout + done.stderr


GOOD = {
    "HACKING.md": LAYOUT,
    "src/top/top.cpp": '#include "low/low.h"\n',
    "src/low/low.h": "#pragma once\n",
}

CASES = [
    ("a tree that keeps to its layers", GOOD, 0, "every include keeps to the layers"),
    ("a folder the table lacks", {**GOOD, "src/new/new.cpp": '#include "low/low.h"\n'},
     1, "src/new: not in the layout table of HACKING.md"),
    ("no layout table", {**GOOD, "HACKING.md": "# Working on it\n"},
     1, "HACKING.md has no '## Layout' section"),
]


def main():
    failures = 0
    for what, files, code, said in CASES:
        got, output = run(files)
        if got != code or said not in output or "Traceback" in output:
            failures += 1
            print(f"FAIL {what}: exit {got} (want {code}), output:\n{output}")
        else:
            print(f"ok   {what}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

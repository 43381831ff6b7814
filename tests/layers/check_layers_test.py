#!/usr/bin/env python3
"""The layer check refuses what it is there to refuse: on a copy of the
source tree, an include from the layer right above is planted into a folder
of every row of the layout table but the top one, and an include of each
private folder into a folder of src that does not own it; each must make
scripts/check-layers fail naming the plant, and the untouched copy pass."""
import importlib.machinery
import importlib.util
import pathlib
import shutil
import subprocess
import sys
import tempfile

ROOT = pathlib.Path(__file__).resolve().parents[2]
PROBE = "zz_layer_probe.cpp"


def load_checker(root):
    path = root / "scripts" / "check-layers"
    loader = importlib.machinery.SourceFileLoader("check_layers", str(path))
    spec = importlib.util.spec_from_loader("check_layers", loader)
    module = importlib.util.module_from_spec(spec)
    loader.exec_module(module)
    return module


def run(root):
    result = subprocess.run([sys.executable, str(root / "scripts" / "check-layers")],
                            capture_output=True, text=True)
    return result.returncode, result.stdout + result.stderr


def a_header_of(root, folder):
    """A header lying directly in src/FOLDER (not in a folder below it that
    is a row of its own), or None."""
    for header in sorted((root / "src" / folder).glob("*.h")):
        return f"{folder}/{header.name}"
    return None


def planted(root, folder, include):
    probe = root / "src" / folder / PROBE
    probe.write_text(f'// probe\n#include "{include}"\n', encoding="utf-8")
    try:
        return run(root)
    finally:
        probe.unlink()


def main():
    failures = []
    with tempfile.TemporaryDirectory() as scratch:
        copy = pathlib.Path(scratch)
        shutil.copytree(ROOT / "src", copy / "src")
        shutil.copytree(ROOT / "scripts", copy / "scripts")
        for doc in ("README.md", "HACKING.md", "docs"):
            source = ROOT / doc
            if source.is_dir():
                shutil.copytree(source, copy / doc)
            elif source.is_file():
                shutil.copy(source, copy / doc)

        code, said = run(copy)
        if code != 0:
            failures.append(f"the untouched copy fails:\n{said}")

        layers = load_checker(copy).layers_from_readme()
        by_rank = {}
        for folder, rank in layers.items():
            by_rank.setdefault(rank, []).append(folder)
        rows_tried = 0
        for rank in sorted(by_rank):
            if rank == 0:
                continue
            above = [h for f in sorted(by_rank[rank - 1]) if (h := a_header_of(copy, f))]
            if not above:
                continue
            for folder in sorted(by_rank[rank]):
                if not (copy / "src" / folder).is_dir():
                    continue
                code, said = planted(copy, folder, above[0])
                rows_tried += 1
                if code == 0 or PROBE not in said or "a layer above" not in said:
                    failures.append(f"src/{folder} including {above[0]} was not refused:\n{said}")
        if rows_tried == 0:
            failures.append("no row of the layout table was tried")

        for internal in sorted((copy / "src").glob("*/internal")):
            owner = internal.parent.name
            header = next(iter(sorted(internal.glob("*.h"))), None)
            if header is None:
                continue
            stranger = next(f for f in sorted(layers) if f.split("/")[0] != owner and (copy / "src" / f).is_dir())
            code, said = planted(copy, stranger, f"{owner}/internal/{header.name}")
            if code == 0 or "private header" not in said:
                failures.append(f"src/{stranger} including {owner}/internal/{header.name} was not refused:\n{said}")

    for failure in failures:
        print(failure)
    print("check-layers refuses every planted include" if not failures else f"{len(failures)} plant(s) not refused")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

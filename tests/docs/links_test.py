#!/usr/bin/env python3
"""The links of the documentation lead somewhere: every relative link and
picture of the Markdown files at the top of the tree (and of the two
READMEs below) names a file of the tree, and every #anchor a heading of the file it points into
(GitHub's anchors: the heading in lower case, punctuation dropped, spaces as
hyphens)."""
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parents[2]
LINK = re.compile(r"\[[^\]]*\]\(([^)\s]+)\)|<img\s[^>]*src=\"([^\"]+)\"")
HEADING = re.compile(r"^#{1,6}\s+(.*?)\s*#*\s*$")
FENCE = re.compile(r"^(```|~~~)")


def anchors(path):
    found = set()
    fenced = False
    for line in path.read_text(encoding="utf-8").splitlines():
        if FENCE.match(line):
            fenced = not fenced
        match = None if fenced else HEADING.match(line)
        if match:
            text = re.sub(r"[^\w\- ]", "", match.group(1).lower().replace("`", ""))
            found.add(text.replace(" ", "-"))
    return found


def problems_of(doc):
    problems = []
    text = doc.read_text(encoding="utf-8")
    for match in LINK.finditer(text):
        target = match.group(1) or match.group(2)
        if re.match(r"^[a-z]+:", target):   # http:, https:, mailto:
            continue
        name, _, anchor = target.partition("#")
        path = (doc.parent / name).resolve() if name else doc
        where = f"{doc.relative_to(ROOT)}: {target}"
        if not path.exists():
            problems.append(f"{where}: no such file")
        elif anchor and path.suffix == ".md" and anchor not in anchors(path):
            problems.append(f"{where}: no heading #{anchor}")
    return problems


def main():
    docs = sorted(ROOT.glob("*.md")) + [
        ROOT / "tools" / "music" / "README.md", ROOT / "src" / "pc" / "README.md"]
    problems = [p for doc in docs if doc.exists() for p in problems_of(doc)]
    for problem in problems:
        print(problem)
    print(f"links: {len(problems)} broken" if problems else "links: every link leads somewhere")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())

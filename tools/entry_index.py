#!/usr/bin/env python3
"""Checks docs/entry-points.md against the entry points the library defines.

    tools/entry_index.py --check [--library build/lib/libKRTIWJX.so]

The entry points are the C-linkage gateways of krti/mex/<Name>/<Name>Mex.cpp and, when a
library is given, the symbols ending in "Mex" that it exports. Every one must be linked
from the index to its source; every link must name an entry point and an existing file.
Exits 1 and lists what disagrees otherwise.
"""
import argparse
import pathlib
import re
import subprocess
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
INDEX = ROOT / "docs" / "entry-points.md"
GATEWAY = re.compile(r'extern\s+"C"\s+void\s+([A-Za-z0-9_]+Mex)\s*\(')
LINK = re.compile(r"\[([A-Za-z0-9_]+Mex)\]\(([^)]+)\)")


def source_entry_points():
    found = {}
    for path in sorted((ROOT / "krti" / "mex").glob("*/*.cpp")):
        for name in GATEWAY.findall(path.read_text(errors="replace")):
            found[name] = path
    return found


def exported_entry_points(library):
    out = subprocess.run(["nm", "-D", "--defined-only", str(library)], check=True,
                         capture_output=True, text=True).stdout
    return {line.split()[-1] for line in out.splitlines()
            if line.split() and line.split()[-1].endswith("Mex")}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true", required=True)
    parser.add_argument("--library", type=pathlib.Path)
    args = parser.parse_args()

    sources = source_entry_points()
    names = set(sources)
    problems = []
    if args.library:
        exported = exported_entry_points(args.library)
        problems += [f"{n}: exported but not defined under krti/mex" for n in sorted(exported - names)]
        names |= exported

    links = {}
    for name, target in LINK.findall(INDEX.read_text()):
        if name in links:
            problems.append(f"{name}: listed twice")
        links[name] = (INDEX.parent / target).resolve()

    for name in sorted(names - links.keys()):
        problems.append(f"{name}: missing from docs/entry-points.md")
    for name in sorted(links.keys() - names):
        problems.append(f"{name}: listed but no such entry point")
    for name, target in sorted(links.items()):
        if not target.is_file():
            problems.append(f"{name}: link to a missing file {target}")
        elif name in sources and target != sources[name].resolve():
            problems.append(f"{name}: links to {target}, defined in {sources[name]}")

    for p in problems:
        print(p, file=sys.stderr)
    print(f"entry points: {len(names)}, listed: {len(links)}, problems: {len(problems)}")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())

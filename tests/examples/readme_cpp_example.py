#!/usr/bin/env python3
"""readme_cpp_example.py <README.md> <source folder> <library folder> [<page.md> ...]

The C++ and C examples of the README, and of the pages after it (docs/usage.md), as a user
meets them: each whole program (a C++ or C
block with a main, followed by its compile and run lines and by its output) is written to a
fresh folder, compiled there with the README's own compile line (run unchanged through the
shell, in a folder that stands for the repository root: platform/ is the source tree's and
build/lib the library folder) without a compiler warning, then run from a second folder with the
library's full path. Its output must be the one the README shows. Run without the path
from that folder, it must fail to load the library with the message "Cannot load <path>:
<reason>"; given the host's own library, which exports no entry point, it must fail with
the message that says so. The README must hold at least one program of each language.
"""
import os
import pathlib
import re
import subprocess
import sys
import tempfile


def blocks(text):
    """The fenced blocks of a Markdown text: (info word, body) in order."""
    return [(m.group(1), m.group(2)) for m in re.finditer(r"^```(\w*)\n(.*?)^```$", text, re.M | re.S)]


def fail(message):
    print(message, file=sys.stderr)
    sys.exit(1)


# Block word: (language, source suffix, compilers its compile line may start with).
LANGUAGES = {"cpp": ("C++", ".cpp", ("g++", "c++", "clang++")), "c": ("C", ".c", ("gcc", "cc", "clang"))}


def programs(found, page, required):
    """(program, compile line, run line, expected output, source suffix) of each program
    of a page; required: at least one of each language."""
    result = []
    for at, (word, body) in enumerate(found):
        if word not in LANGUAGES or "int main(" not in body:
            continue
        language, suffix, compilers = LANGUAGES[word]
        if at + 2 >= len(found):
            fail(f"{page}: a {language} program not followed by its compile line and its output")
        commands = [line for line in found[at + 1][1].splitlines() if line.strip()]
        compile_line = next((c for c in commands if c.split()[0] in compilers), None)
        run_line = next((c for c in commands if c.startswith("./")), None)
        if compile_line is None or run_line is None:
            fail(f"{page}: the block after a {language} program has no compile and run line:\n{found[at + 1][1]}")
        result.append((body, compile_line, run_line, found[at + 2][1], suffix))
    for language, suffix, _ in LANGUAGES.values():
        if required and not any(p[4] == suffix for p in result):
            fail(f"{page}: no {language} program followed by its compile line and its output")
    return result


def check(page, program, compile_line, run_line, expected, suffix, source_dir, lib_dir):
    sources = [w for w in compile_line.split() if w.endswith(suffix)]
    outputs = re.findall(r"-o\s+(\S+)", compile_line)
    if len(sources) != 1 or len(outputs) != 1:
        fail(f"{page}: cannot tell the source and the program from: {compile_line}")

    # The sanitizer runtime that may be preloaded for the program is not the compiler's.
    compile_env = {k: v for k, v in os.environ.items() if k != "LD_PRELOAD"}
    with tempfile.TemporaryDirectory() as root, tempfile.TemporaryDirectory() as elsewhere:
        root = pathlib.Path(root)
        (root / "platform").symlink_to(source_dir / "platform")
        (root / "build").mkdir()
        (root / "build" / "lib").symlink_to(lib_dir)
        (root / sources[0]).write_text(program)
        built = subprocess.run(["/bin/bash", "-c", compile_line], cwd=root, env=compile_env,
                               capture_output=True, text=True)
        # The compiler's warnings on the program fail it; the linker's notes (the sanitizer
        # runtime's, in a sanitizer build) do not.
        warned = re.search(rf"^{re.escape(sources[0])}:\d+:\d+: warning:", built.stderr, re.M)
        if built.returncode != 0 or warned:
            fail(f"{compile_line}\n{built.stdout}{built.stderr}")

        executable = str(root / outputs[0])
        library = str(lib_dir / "libKRTIWJX.so")
        ran = subprocess.run([executable, library], cwd=elsewhere, capture_output=True, text=True)
        if ran.returncode != 0 or ran.stdout != expected:
            fail(f"{run_line} (from {elsewhere}) gave status {ran.returncode}:\n{ran.stdout}{ran.stderr}"
                 f"\n{page} shows:\n{expected}")
        # Without a path the program looks for build/lib/libKRTIWJX.so in the working folder.
        lost = subprocess.run([executable], cwd=elsewhere, capture_output=True, text=True)
        if lost.returncode != 1 or not lost.stderr.startswith("Cannot load build/lib/libKRTIWJX.so"):
            fail(f"{executable} without the library's path gave status {lost.returncode}:\n{lost.stderr}")
        # A library that loads but holds no entry point is refused with its reason.
        host = str(lib_dir / "libMexLinkWJX.so")
        wrong = subprocess.run([executable, host], cwd=elsewhere, capture_output=True, text=True)
        reason = f'Cannot load {host}: the library exports no entry point (no function whose name ends in "Mex")\n'
        if wrong.returncode != 1 or wrong.stderr != reason:
            fail(f"{executable} {host} gave status {wrong.returncode}:\n{wrong.stderr}")
    print(f"{page} example {sources[0]}: compiled with\n  {compile_line}\nand run from another folder; output as shown")


def main():
    if len(sys.argv) < 4:
        fail(__doc__.splitlines()[0])
    readme, source_dir, lib_dir = (pathlib.Path(a).resolve() for a in sys.argv[1:4])
    pages = [readme] + [pathlib.Path(a).resolve() for a in sys.argv[4:]]
    for page in pages:
        for program in programs(blocks(page.read_text()), page.name, page == readme):
            check(page.name, *program, source_dir, lib_dir)


if __name__ == "__main__":
    main()

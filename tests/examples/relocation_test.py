#!/usr/bin/env python3
"""relocation_test.py <README.md> <source folder> <library folder> [<page.md> ...]

The libraries where a user puts them, as the README and the pages after it (docs/usage.md)
tell; the sections and programs below are looked for in them in that order.
- A copy ("Using the libraries elsewhere"): the files its list names, copied alone into a
  fresh folder, carry no absolute run path (each library's RUNPATH is $ORIGIN); the
  README's C program, compiled against the copy with the README's own line, prints what
  the README shows, and the copy reads DICOM files (from four threads at once, the reading
  worker's blocks included) and makes the CMYK colour forms. Without the data file or the
  worker, the copy's calls fail with the README's messages.
- An installation ("Installing"): the README's install line into a temporary prefix puts
  there the files the README names and nothing else; the README's median.cpp built
  through find_package with its CMakeLists.txt and its median.c through pkg-config with
  its lines, against the installed tree alone, print what the README shows
  ($<TARGET_FILE:KRT::KRTIWJX> names the installed entry-point library), and the
  installed libraries read DICOM files. After the prefix is moved, the programs built
  before no longer start, and run with LD_LIBRARY_PATH naming the moved lib/; built again,
  the same as before the move.
Both run in a mount namespace of their own (unshare) where the build folder, the source
tree's platform/ (the headers) and /dev/shm (the worker needs none) are hidden under
empty file systems. The test is skipped (status 77) where no mount namespace can be made.
"""
import json
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile

import numpy as np

SKIP = 77


def fail(message):
    print(message, file=sys.stderr)
    sys.exit(1)


def blocks(text):
    """The fenced blocks of a Markdown text: (info word, body) in order."""
    return [(m.group(1), m.group(2)) for m in re.finditer(r"^```(\w*)\n(.*?)^```$", text, re.M | re.S)]


def section(text, title):
    found = re.search(r"^#+ " + re.escape(title) + r"\n(.*?)(?=^#+ )", text, re.M | re.S)
    if found is None:
        fail(f"README.md and its pages: no section '{title}'")
    return found.group(1)


def program(text, word, name):
    """A program of the README (the block of language `word` whose first line names
    `name`) and the output it shows (the block after its compile line)."""
    found = blocks(text)
    for at, (w, body) in enumerate(found):
        if w == word and "int main(" in body and body.split("\n", 1)[0].split()[1] == name + ":":
            return body, found[at + 2][1]
    fail(f"README.md and its pages: no program {name}")


def command_lines(body):
    return [line for line in body.splitlines() if line.strip()]


def copy_plan(text, lib_dir):
    """The files a copy must hold (the list of the section), and its copy block: the
    folder it copies to, its compile and run lines."""
    part = section(text, "Using the libraries elsewhere")
    listed = re.search(r"A copy must hold.*?\n\n(.*?)\n\n", part, re.S)
    if listed is None:
        fail("README.md: no list of the files a copy must hold")
    names = []
    for item in re.split(r"^- ", listed.group(1), flags=re.M)[1:]:
        # The files an item names stand before its first colon.
        names += re.findall(r"`([^`\s()]+)`", item.split("`:", 1)[0] + "`")
    missing = [n for n in names if not (lib_dir / n).is_file()]
    if not names or missing:
        fail(f"README.md names files {names} a copy must hold; not in {lib_dir}: {missing}")
    copies = [b for w, b in blocks(part) if w == "" and b.startswith("cp ")]
    lines = command_lines(copies[0]) if len(copies) == 1 else []
    copy = re.fullmatch(r"cp -r build/lib (\S+)", lines[0]) if lines else None
    if copy is None or len(lines) != 3 or not lines[2].startswith("./"):
        fail(f"README.md: no block of a cp, a compile and a run line in 'Using the libraries elsewhere'")
    return names, copy.group(1), lines[1:]


def install_plan(text):
    """The install line and its prefix, the CMakeLists.txt, and the find_package and
    pkg-config blocks of the section "Installing"."""
    part = section(text, "Installing")
    found = blocks(part)
    install = [b for w, b in found if b.startswith("cmake --install ")]
    line = re.fullmatch(r"cmake --install build --prefix (\S+)\n", install[0]) if len(install) == 1 else None
    lists = [b for w, b in found if w == "cmake"]
    by_cmake = [b for w, b in found if w == "" and "-DCMAKE_PREFIX_PATH=" in b]
    by_pc = [b for w, b in found if w == "" and "pkg-config" in b]
    if line is None or len(lists) != 1 or len(by_cmake) != 1 or len(by_pc) != 1:
        fail("README.md: 'Installing' needs an install line, a CMakeLists.txt, its build lines and pkg-config lines")
    return line.group(1), lists[0], command_lines(by_cmake[0]), command_lines(by_pc[0])


def run_paths(path):
    """The RUNPATH and RPATH entries of an ELF file, and the libraries it needs."""
    out = subprocess.run(["readelf", "-d", str(path)], capture_output=True, text=True, check=True).stdout
    entries = []
    for value in re.findall(r"\((?:RUNPATH|RPATH)\).*\[(.*)\]", out):
        entries += value.split(":")
    return entries, re.findall(r"\(NEEDED\).*\[(.*)\]", out)


def check_run_paths(folder, names):
    """Every ELF file of ours in folder finds the others through $ORIGIN alone."""
    for name in names:
        path = folder / name
        if path.read_bytes()[:4] != b"\x7fELF":
            continue
        entries, needed = run_paths(path)
        absolute = [e for e in entries if not e.startswith("$ORIGIN")]
        ours = [n for n in needed if n in names]
        if absolute or (ours and not entries):
            fail(f"{path}: run path {entries} (needs {ours} of ours): not found through $ORIGIN alone")


def write_dicom(path):
    """A 4-frame 512 x 512 uint16 image written by pydicom."""
    import pydicom
    from pydicom.dataset import Dataset, FileMetaDataset
    frames = (np.arange(4 * 512 * 512, dtype=np.uint64) * 2654435761 % 65536).astype(np.uint16).reshape(4, 512, 512)
    meta = FileMetaDataset()
    meta.MediaStorageSOPClassUID = "1.2.840.10008.5.1.4.1.1.7.3"  # multi-frame grey word secondary capture
    meta.MediaStorageSOPInstanceUID = pydicom.uid.generate_uid()
    meta.TransferSyntaxUID = pydicom.uid.ExplicitVRLittleEndian
    ds = Dataset()
    ds.file_meta = meta
    ds.is_little_endian, ds.is_implicit_VR = True, False
    ds.SOPClassUID, ds.SOPInstanceUID = meta.MediaStorageSOPClassUID, meta.MediaStorageSOPInstanceUID
    ds.Modality = "OT"
    ds.NumberOfFrames = 4
    ds.Rows = ds.Columns = 512
    ds.SamplesPerPixel = 1
    ds.PhotometricInterpretation = "MONOCHROME2"
    ds.BitsAllocated = ds.BitsStored = 16
    ds.HighBit = 15
    ds.PixelRepresentation = 0
    ds.PixelData = frames.tobytes()
    ds.save_as(str(path), write_like_original=False)


# Run in a fresh interpreter: the libraries of a folder loaded by the README's Python
# Host, DICOM reads on four threads at once (pydicom's frames the reference), a colour
# form, and where every library of ours was mapped from.
READS = r"""
import concurrent.futures, gc, json, sys
import numpy as np
sys.path.insert(0, sys.argv[1])
import krt_demo
folder, dicom, want, names = sys.argv[2], sys.argv[3], np.load(sys.argv[4]), json.loads(sys.argv[5])
host = krt_demo.Host(folder)
live = host.live_arrays()
def read(k):
    return host.call("DicomReadMex", 1, dicom, "Frames", np.array([[float(1 + k % 4)]]))
with concurrent.futures.ThreadPoolExecutor(4) as pool:
    got = list(pool.map(read, range(12)))
for k, frame in enumerate(got):
    assert frame.size == 512 * 512 and frame.dtype == np.uint16, (frame.shape, frame.dtype)
    assert np.array_equal(frame.reshape(512, 512), want[k % 4]), f"frame {1 + k % 4} differs"
form = host.call("MakeCFormMex", 1, "srgb2cmyk")
cmyk = host.call("ApplyCFormMex", 1, np.array([[[1.0, 1.0, 1.0]]]), form)
assert cmyk.size == 4, cmyk.shape
del form
gc.collect()
assert host.live_arrays() == live, "host arrays were left behind"
ours = set()
for line in open("/proc/self/maps"):
    path = line.split()[-1] if len(line.split()) >= 6 else ""
    if path.rsplit("/", 1)[-1] in names:
        ours.add(path)
print(json.dumps(sorted(ours)))
"""

# One call by a folder's Host whose refusal is printed.
REFUSED = r"""
import sys
sys.path.insert(0, sys.argv[1])
import krt_demo
host = krt_demo.Host(sys.argv[2])
try:
    host.call(sys.argv[3], 1, *sys.argv[4:])
    print("done")
except krt_demo.HostError as e:
    print(e)
"""


class Inside:
    """In the mount namespace, where the build folder, the source tree's platform/ and
    /dev/shm are hidden."""

    def __init__(self, plan):
        self.plan = plan
        # The sanitizer runtime that may be preloaded for our libraries is not the compiler's.
        self.run_env = {k: v for k, v in os.environ.items() if k != "LD_LIBRARY_PATH"}
        self.build_env = {k: v for k, v in self.run_env.items() if k != "LD_PRELOAD"}

    def hide(self):
        for target, options in [(self.plan["build"], "size=1m"), (self.plan["platform"], "size=1m"),
                                ("/dev/shm", "ro")]:
            mounted = subprocess.run(["mount", "-t", "tmpfs", "-o", options, "krt-hidden", target],
                                     capture_output=True, text=True)
            if mounted.returncode != 0:
                print(f"skipped: cannot mount over {target}: {mounted.stderr.strip()}")
                sys.exit(SKIP)
        if os.listdir(self.plan["build"]) or os.listdir(self.plan["platform"]) or os.listdir("/dev/shm"):
            fail("the build folder, platform/ or /dev/shm is still seen")

    def lines(self, lines, cwd, expected, source):
        """Runs a README block line by line through the shell: its exports kept for the
        lines after them, its build lines without a compiler warning on source, its
        run line (./...) printing what the README shows."""
        build_env, run_env = dict(self.build_env), dict(self.run_env)
        for line in lines:
            export = re.fullmatch(r"export (\w+)=(\S+)", line)
            if export:
                build_env[export.group(1)] = run_env[export.group(1)] = export.group(2)
                continue
            runs = line.startswith("./")
            done = subprocess.run(["/bin/bash", "-c", line], cwd=cwd, env=run_env if runs else build_env,
                                  capture_output=True, text=True, timeout=300)
            warned = re.search(rf"{re.escape(source)}:\d+:\d+: warning:", done.stderr)
            if done.returncode != 0 or warned or (runs and done.stdout != expected):
                fail(f"{line} (in {cwd}) gave status {done.returncode}:\n{done.stdout}{done.stderr}"
                     + (f"\nREADME.md shows:\n{expected}" if runs else ""))

    def python(self, script, *args):
        return subprocess.run([sys.executable, "-c", script, self.plan["examples"], *args], cwd=self.plan["top"],
                              env=self.run_env, capture_output=True, text=True, timeout=300)

    def reads(self, folder):
        """The DICOM reads and the colour form from folder's libraries: every library of
        ours mapped from there."""
        read = self.python(READS, str(folder), self.plan["dicom"], self.plan["frames"], json.dumps(self.plan["names"]))
        if read.returncode != 0:
            fail(f"the DICOM reads and colour form of {folder} failed:\n{read.stdout}{read.stderr}")
        mapped = json.loads(read.stdout)
        if any(pathlib.Path(p).parent != folder for p in mapped) or not any(p.endswith("/libKRTIWJX.so") for p in mapped):
            fail(f"libraries mapped from elsewhere than {folder}: {mapped}")

    def refusal(self, folder, *call):
        out = self.python(REFUSED, str(folder), *call)
        if out.returncode != 0:
            fail(f"{call}: {out.stderr}")
        return out.stdout.rstrip("\n")

    def copy(self):
        plan = self.plan
        copy = pathlib.Path(plan["copy"])
        # Compiled before (against the source tree's headers), run here.
        self.lines(plan["copy_lines"][1:], plan["root"], plan["c_output"], "median.c")
        self.reads(copy)
        # Without the data file, and without the worker.
        (copy / "cmyklut.dat").unlink()
        said = self.refusal(copy, "MakeCFormMex", "srgb2cmyk")
        if said != "Error Message: Unable to read file: cmyklut.dat":
            fail(f"MakeCFormMex without cmyklut.dat: {said}")
        worker = copy / plan["worker"]
        worker.unlink()
        said = self.refusal(copy, "DicomReadMex", plan["dicom"])
        if said != f"Error Message: The file reading program is missing: {worker}":
            fail(f"DicomReadMex without {plan['worker']}: {said}")

    def installed(self, prefix):
        plan = self.plan
        app = pathlib.Path(plan["app"])
        shutil.rmtree(app / "out", ignore_errors=True)
        at = lambda lines: [line.replace(plan["prefix_word"], str(prefix)) for line in lines]
        self.lines(at(plan["cmake_lines"]), app, plan["cpp_output"], "median.cpp")
        cache = (app / "out" / "CMakeCache.txt").read_text()
        found = re.search(r"^KRT_DIR:PATH=(.*)$", cache, re.M)
        if found is None or pathlib.Path(found.group(1)).resolve() != prefix / "lib" / "cmake" / "KRT":
            fail(f"find_package(KRT) found {found.group(1) if found else 'nothing'}, not the prefix {prefix}")
        named = (app / "out" / "entry_points.txt").read_text()
        if named != str(prefix / "lib" / "libKRTIWJX.so"):
            fail(f"$<TARGET_FILE:KRT::KRTIWJX> is {named}, not the installed library under {prefix}")
        self.lines(at(plan["pc_lines"]), app, plan["c_output"], "median.c")
        self.reads(prefix / "lib")

    def moved_away(self, moved):
        """The two programs built against the prefix before it moved: they no longer start,
        and run with LD_LIBRARY_PATH naming the moved tree's lib/."""
        app = pathlib.Path(self.plan["app"])
        library = str(moved / "lib" / "libKRTIWJX.so")
        for program, expected in [(app / "out" / "median", self.plan["cpp_output"]),
                                  (app / "median_c", self.plan["c_output"])]:
            alone = subprocess.run([str(program), library], cwd=app, env=self.run_env, capture_output=True,
                                   text=True, timeout=300)
            if alone.returncode == 0 or "libMexLinkWJX.so: cannot open shared object file" not in alone.stderr:
                fail(f"{program} built before the move gave status {alone.returncode}:\n{alone.stdout}{alone.stderr}")
            env = dict(self.run_env, LD_LIBRARY_PATH=str(moved / "lib"))
            found = subprocess.run([str(program), library], cwd=app, env=env, capture_output=True, text=True,
                                   timeout=300)
            if found.returncode != 0 or found.stdout != expected:
                fail(f"{program} with LD_LIBRARY_PATH={moved / 'lib'} gave status {found.returncode}:\n"
                     f"{found.stdout}{found.stderr}\nREADME.md shows:\n{expected}")


def inside(plan):
    ran = Inside(plan)
    ran.hide()
    ran.copy()
    prefix, moved = pathlib.Path(plan["prefix"]), pathlib.Path(plan["moved"])
    ran.installed(prefix)
    prefix.rename(moved)
    ran.moved_away(moved)
    ran.installed(moved)
    print("with the build folder, platform/ and /dev/shm hidden: the copy of the listed files and the "
          "installed tree, from its prefix and moved, gave the README's outputs, four-thread DICOM reads "
          "and the CMYK form, every library mapped from its own folder")


def installed_files(prefix):
    return sorted(str(p.relative_to(prefix)) for p in prefix.rglob("*") if p.is_file() or p.is_symlink())


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "--inside":
        inside(json.loads(sys.argv[2]))
        return
    if len(sys.argv) < 4:
        fail(__doc__.splitlines()[0])
    readme, source_dir, lib_dir = (pathlib.Path(a).resolve() for a in sys.argv[1:4])
    # One text, the README first: each page ends before the next one's title.
    text = "".join(pathlib.Path(a).resolve().read_text() for a in [readme] + sys.argv[4:])
    median_c, c_output = program(text, "c", "median.c")
    median_cpp, cpp_output = program(text, "cpp", "median.cpp")
    names, folder, copy_lines = copy_plan(text, lib_dir)
    prefix_word, cmake_lists, cmake_lines, pc_lines = install_plan(text)
    workers = [n for n in names if not n.endswith((".so", ".dat")) and os.access(lib_dir / n, os.X_OK)]
    if len(workers) != 1 or "cmyklut.dat" not in names:
        fail(f"README.md: the list names no worker program or no cmyklut.dat: {names}")
    probe = ["unshare", "-m"] + ([] if os.geteuid() == 0 else ["-r"])
    tried = subprocess.run(probe + ["true"], capture_output=True, text=True)
    if tried.returncode != 0:
        print(f"skipped: no mount namespace ({tried.stderr.strip()})")
        sys.exit(SKIP)

    build_env = {k: v for k, v in os.environ.items() if k != "LD_PRELOAD"}
    with tempfile.TemporaryDirectory() as top:
        top = pathlib.Path(top)
        root, copy, app, prefix = top / "root", top / "krt", top / "app", top / "prefix"
        for folder_ in (root, copy, app):
            folder_.mkdir()
        (root / "platform").symlink_to(source_dir / "platform")
        (root / "build").symlink_to(lib_dir.parent)
        (root / "median.c").write_text(median_c)
        # The copy: the files the README lists, and nothing else.
        for name in names:
            shutil.copy2(lib_dir / name, copy / name)
        check_run_paths(copy, names)
        copy_lines = [line.replace(folder, str(copy)) for line in copy_lines]
        built = subprocess.run(["/bin/bash", "-c", copy_lines[0]], cwd=root, env=build_env, capture_output=True,
                               text=True)
        if built.returncode != 0 or re.search(r"median\.c:\d+:\d+: warning:", built.stderr):
            fail(f"{copy_lines[0]}\n{built.stdout}{built.stderr}")

        # The installation: the README's line, from the repository root's stand-in.
        line = f"cmake --install build --prefix {prefix}"
        done = subprocess.run(["/bin/bash", "-c", line], cwd=root, env=build_env, capture_output=True, text=True)
        if done.returncode != 0:
            fail(f"{line}:\n{done.stdout}{done.stderr}")
        have = installed_files(prefix)
        want = sorted([f"lib/{n}" for n in names] + ["lib/libKRTAction.so", "bin/SetKRTPath"]
                      + [f"include/krt/{h}" for h in ("mexlink.h", "zoraru.h", "zoraru.hpp")]
                      + ["lib/cmake/KRT/KRTConfig.cmake", "lib/cmake/KRT/KRTConfigVersion.cmake",
                         "lib/pkgconfig/krt.pc"])
        if have != want:
            fail(f"installed {have}\nwhere the README names {want}")
        check_run_paths(prefix / "lib", names)
        # The README's CMakeLists.txt, and the path KRT::KRTIWJX names written out.
        (app / "CMakeLists.txt").write_text(
            cmake_lists + 'file(GENERATE OUTPUT entry_points.txt CONTENT "$<TARGET_FILE:KRT::KRTIWJX>")\n')
        (app / "median.cpp").write_text(median_cpp)
        (app / "median.c").write_text(median_c)

        dicom, frames = top / "frames.dcm", top / "frames.npy"
        write_dicom(dicom)
        import pydicom
        np.save(frames, pydicom.dcmread(str(dicom)).pixel_array)
        plan = {"build": str(lib_dir.parent), "platform": str(source_dir / "platform"), "top": str(top),
                "root": str(root), "copy": str(copy), "copy_lines": copy_lines, "app": str(app),
                "prefix": str(prefix), "moved": str(top / "moved" / "krt"), "prefix_word": prefix_word,
                "cmake_lines": cmake_lines, "pc_lines": pc_lines, "c_output": c_output,
                "cpp_output": cpp_output, "names": names, "worker": workers[0], "dicom": str(dicom),
                "frames": str(frames), "examples": str(source_dir / "examples")}
        (top / "moved").mkdir()
        hidden = subprocess.run(probe + ["--propagation", "private", sys.executable, __file__, "--inside",
                                         json.dumps(plan)], capture_output=True, text=True, timeout=900)
        print(hidden.stdout, end="")
        print(hidden.stderr, end="", file=sys.stderr)
        sys.exit(hidden.returncode)


if __name__ == "__main__":
    main()

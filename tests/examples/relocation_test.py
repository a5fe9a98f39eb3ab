#!/usr/bin/env python3
"""relocation_test.py <README.md> <source folder> <library folder>

The libraries where a user puts them, as the README's "Using the libraries elsewhere"
tells: the files its list names, copied alone into a fresh folder, carry no absolute run
path (each library's RUNPATH is $ORIGIN); its C program, compiled against the copy with
the README's own line, prints what the README shows, and the copy reads DICOM files (from
four threads at once, the reading worker's blocks included) and makes the CMYK colour
forms. These run in a mount namespace of their own (unshare) where the build folder is
hidden under an empty file system, and /dev/shm too (the worker needs none). Without the
data file or the worker, the copy's calls fail with the README's messages. The test is
skipped (status 77) where no mount namespace can be made.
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
    """The fenced blocks of a Markdown text: (info word, body, offset) in order."""
    return [(m.group(1), m.group(2), m.start())
            for m in re.finditer(r"^```(\w*)\n(.*?)^```$", text, re.M | re.S)]


def section(text, title):
    found = re.search(r"^#+ " + re.escape(title) + r"\n(.*?)(?=^#+ )", text, re.M | re.S)
    if found is None:
        fail(f"README.md: no section '{title}'")
    return found.group(1)


def c_program(text):
    """The README's C program and the output it shows (the block after its compile line)."""
    found = blocks(text)
    for at, (word, body, _) in enumerate(found):
        if word == "c" and "int main(" in body:
            return body, found[at + 2][1]
    fail("README.md: no C program")


def copy_plan(text, lib_dir):
    """The files a copy must hold (the list of the section), and its copy, compile and run
    lines with the folder they copy to."""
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
    commands = [b for w, b, at in blocks(text) if w == "" and "cp " in b and part.find(b) >= 0]
    if len(commands) != 1:
        fail("README.md: no block that copies build/lib in 'Using the libraries elsewhere'")
    lines = [line for line in commands[0].splitlines() if line.strip()]
    copy = re.fullmatch(r"cp -r build/lib (\S+)", lines[0])
    if copy is None or len(lines) != 3 or not lines[2].startswith("./"):
        fail(f"README.md: the copy block is not a cp, a compile and a run line:\n{commands[0]}")
    return names, copy.group(1), lines[1], lines[2]


def run_paths(path):
    """The RUNPATH and RPATH entries of an ELF file."""
    out = subprocess.run(["readelf", "-d", str(path)], capture_output=True, text=True, check=True).stdout
    entries = []
    for value in re.findall(r"\((?:RUNPATH|RPATH)\).*\[(.*)\]", out):
        entries += value.split(":")
    return entries, re.findall(r"\(NEEDED\).*\[(.*)\]", out)


def write_dicom(path):
    """A 4-frame 512 x 512 uint16 image written by pydicom; its frames as numpy holds them."""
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


# Run in a fresh interpreter inside the namespace: the copy's libraries loaded by the
# README's Python Host, DICOM reads on four threads at once, a colour form, and where
# every library of ours was mapped from.
READS = r"""
import concurrent.futures, gc, json, sys
import numpy as np
sys.path.insert(0, sys.argv[1])
import krt_demo
copy, dicom, want, names = sys.argv[2], sys.argv[3], np.load(sys.argv[4]), json.loads(sys.argv[5])
host = krt_demo.Host(copy)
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

# One call by the copy's Host whose refusal is printed.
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


def inside(plan):
    """In the mount namespace: hide the build folder and /dev/shm, then run the copy."""
    build, copy = pathlib.Path(plan["build"]), pathlib.Path(plan["copy"])
    for target, options in [(build, "size=1m"), ("/dev/shm", "ro")]:
        mounted = subprocess.run(["mount", "-t", "tmpfs", "-o", options, "krt-hidden", str(target)],
                                 capture_output=True, text=True)
        if mounted.returncode != 0:
            print(f"skipped: cannot mount over {target}: {mounted.stderr.strip()}")
            sys.exit(SKIP)
    if (pathlib.Path(plan["lib"]) / "libKRTIWJX.so").exists() or os.listdir("/dev/shm"):
        fail("the build folder or /dev/shm is still seen")
    env = {k: v for k, v in os.environ.items() if k != "LD_LIBRARY_PATH"}
    with tempfile.TemporaryDirectory() as elsewhere:
        # The README's run line, from another folder.
        ran = subprocess.run(plan["run"], shell=True, cwd=plan["root"], env=env, capture_output=True, text=True)
        if ran.returncode != 0 or ran.stdout != plan["expected"]:
            fail(f"{plan['run']} gave status {ran.returncode}:\n{ran.stdout}{ran.stderr}\n"
                 f"README.md shows:\n{plan['expected']}")
        python = [sys.executable, "-c"]
        read = subprocess.run(python + [READS, plan["examples"], str(copy), plan["dicom"], plan["frames"],
                                        json.dumps(plan["names"])],
                              cwd=elsewhere, env=env, capture_output=True, text=True, timeout=300)
        if read.returncode != 0:
            fail(f"the copy's DICOM reads and colour form failed:\n{read.stdout}{read.stderr}")
        mapped = json.loads(read.stdout)
        stray = [p for p in mapped if pathlib.Path(p).parent != copy]
        if stray or not any(p.endswith("/libKRTIWJX.so") for p in mapped):
            fail(f"libraries mapped from elsewhere than the copy: {mapped}")

        # Without the data file, and without the worker.
        def refusal(*call):
            out = subprocess.run(python + [REFUSED, plan["examples"], str(copy), *call], cwd=elsewhere,
                                 env=env, capture_output=True, text=True, timeout=120)
            if out.returncode != 0:
                fail(f"{call}: {out.stderr}")
            return out.stdout.rstrip("\n")
        (copy / "cmyklut.dat").unlink()
        said = refusal("MakeCFormMex", "srgb2cmyk")
        if said != "Error Message: Unable to read file: cmyklut.dat":
            fail(f"MakeCFormMex without cmyklut.dat: {said}")
        worker = copy / plan["worker"]
        worker.unlink()
        said = refusal("DicomReadMex", plan["dicom"])
        if said != f"Error Message: The DICOM reading program is missing: {worker}":
            fail(f"DicomReadMex without {plan['worker']}: {said}")
    print(f"the copy in {copy} ran with the build folder and /dev/shm hidden: {len(mapped)} libraries "
          "mapped from it, the README's output, four-thread DICOM reads, the CMYK form")


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "--inside":
        inside(json.loads(sys.argv[2]))
        return
    if len(sys.argv) != 4:
        fail(__doc__.splitlines()[0])
    readme, source_dir, lib_dir = (pathlib.Path(a).resolve() for a in sys.argv[1:])
    text = readme.read_text()
    program, expected = c_program(text)
    names, folder, compile_line, run_line = copy_plan(text, lib_dir)
    workers = [n for n in names if not n.endswith((".so", ".dat")) and os.access(lib_dir / n, os.X_OK)]
    if len(workers) != 1 or "cmyklut.dat" not in names:
        fail(f"README.md: the list names no worker program or no cmyklut.dat: {names}")
    probe = ["unshare", "-m"] + ([] if os.geteuid() == 0 else ["-r"])
    tried = subprocess.run(probe + ["true"], capture_output=True, text=True)
    if tried.returncode != 0:
        print(f"skipped: no mount namespace ({tried.stderr.strip()})")
        sys.exit(SKIP)

    compile_env = {k: v for k, v in os.environ.items() if k != "LD_PRELOAD"}
    with tempfile.TemporaryDirectory() as top:
        top = pathlib.Path(top)
        root, copy = top / "root", top / "krt"
        root.mkdir()
        (root / "platform").symlink_to(source_dir / "platform")
        (root / "build").symlink_to(lib_dir.parent)
        (root / "median.c").write_text(program)
        # The files the README lists, and nothing else.
        copy.mkdir()
        for name in names:
            shutil.copy2(lib_dir / name, copy / name)
        for name in names:
            if name.endswith(".dat"):
                continue
            entries, needed = run_paths(copy / name)
            absolute = [e for e in entries if not e.startswith("$ORIGIN")]
            ours = [n for n in needed if n in names]
            if absolute or (ours and not entries):
                fail(f"{name}: run path {entries} (needs {ours} of ours): not found through $ORIGIN alone")
        built = subprocess.run(compile_line.replace(folder, str(copy)), shell=True, cwd=root, env=compile_env,
                               capture_output=True, text=True)
        if built.returncode != 0 or re.search(r"^median\.c:\d+:\d+: warning:", built.stderr, re.M):
            fail(f"{compile_line}\n{built.stdout}{built.stderr}")

        dicom, frames = top / "frames.dcm", top / "frames.npy"
        write_dicom(dicom)
        import pydicom
        np.save(frames, pydicom.dcmread(str(dicom)).pixel_array)
        plan = {"build": str(lib_dir.parent), "lib": str(lib_dir), "copy": str(copy), "root": str(root),
                "run": run_line.replace(folder, str(copy)), "expected": expected, "names": names,
                "worker": workers[0], "dicom": str(dicom), "frames": str(frames),
                "examples": str(source_dir / "examples")}
        hidden = subprocess.run(probe + ["--propagation", "private", sys.executable, __file__, "--inside",
                                         json.dumps(plan)], capture_output=True, text=True, timeout=600)
        print(hidden.stdout, end="")
        print(hidden.stderr, end="", file=sys.stderr)
        sys.exit(hidden.returncode)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""krt_demo.py <folder of libMexLinkWJX.so and libKRTIWJX.so>

The library called from Python through ctypes and numpy: the embedded host's C interface
(zoraru.h for calls, mexlink.h for arrays) loaded from the build's library folder, a small
Host class that turns numpy arrays into host arrays and back, and a few of the demo's
calls. Host arrays are column-major like Fortran: an M x N host matrix is a numpy array of
shape (M, N) stored with order="F", so element (i, j) means row i, column j on both sides.

Inputs go in as host arrays: numpy arrays and numbers as numeric or logical arrays of
their dtype, a str as a char row, a dict as a 1 x 1 struct, a list of dicts as a 1 x N
struct array (the fields of all its dicts; a field a dict lacks holds nothing), any other
list as a 1 x N cell, a Cell (a list) always as a 1 x N cell, so that a cell of structs
goes back in as one, a FunctionHandle as itself; None stands for a field or cell that
holds nothing.

Outputs come back as Python values: real numeric and logical arrays as numpy arrays, char
arrays as str, cell arrays as Cell lists, a 1 x 1 struct as a dict and a struct array as a
list of dicts (field name -> value, converted the same way), a field or cell that holds
nothing as None, and a function handle (for instance the conversion inside the struct
MakeCFormMex returns) as a FunctionHandle: an opaque object that can only be passed in
again and that holds its own host array until Python drops it. Sparse matrices and complex
arrays are not converted: the call raises TypeError. Every host array a call makes (its
inputs and all its outputs) is destroyed before it returns or raises.

Run it with Debian's python3 and python3-numpy, after building (./krt test or ./krt demo):
    python3 examples/krt_demo.py build/lib
"""
import ctypes
import math
import pathlib
import sys
import weakref

import numpy as np

# Class numbers of the host (mexlink.h) for the numpy element types they hold.
CLASS_OF_DTYPE = {
    np.dtype(np.bool_): 3, np.dtype(np.float64): 6, np.dtype(np.float32): 7,
    np.dtype(np.int8): 8, np.dtype(np.uint8): 9, np.dtype(np.int16): 10,
    np.dtype(np.uint16): 11, np.dtype(np.int32): 12, np.dtype(np.uint32): 13,
    np.dtype(np.int64): 14, np.dtype(np.uint64): 15,
}
DTYPE_OF_CLASS = {c: d for d, c in CLASS_OF_DTYPE.items()}
CELL_CLASS, STRUCT_CLASS, CHAR_CLASS, FUNCTION_CLASS = 1, 2, 4, 16


class HostError(RuntimeError):
    """A call the library refused: the text is the library's message."""


class Cell(list):
    """A host cell array as a Python list. Cells come back as Cell, and a Cell goes in as a
    cell even when it holds only dicts (a plain list of dicts goes in as a struct array)."""


class FunctionHandle:
    """A host function handle that Python holds: opaque, it can only be passed in again.
    It owns a host array of its own, destroyed when the object is dropped (or released)."""

    __slots__ = ("_handle", "_finalizer", "__weakref__")

    def __init__(self, lib, handle):
        self._handle = handle
        self._finalizer = weakref.finalize(self, lib._mx2qv_DestroyArray, handle)

    def release(self):
        """Destroys the host array now; the object cannot be passed in afterwards."""
        self._finalizer()

    def handle(self):
        if not self._finalizer.alive:
            raise ValueError("this function handle was released")
        return self._handle

    def __repr__(self):
        return "<host function handle>" if self._finalizer.alive else "<released host function handle>"


class Host:
    """The embedded host with the image library loaded into it."""

    def __init__(self, libdir):
        libdir = pathlib.Path(libdir)
        # RTLD_GLOBAL: the image library finds the bridge functions in this library.
        lib = ctypes.CDLL(str(libdir / "libMexLinkWJX.so"), mode=ctypes.RTLD_GLOBAL)
        handle, handles = ctypes.c_void_p, ctypes.POINTER(ctypes.c_void_p)
        for name, res, args in [
            ("zoraru_load", ctypes.c_int, [ctypes.c_char_p]),
            ("zoraru_call", ctypes.c_int, [ctypes.c_char_p, ctypes.c_int, handles, ctypes.c_int, handles]),
            ("zoraru_last_error", ctypes.c_char_p, []),
            ("zoraru_live_arrays", ctypes.c_long, []),
            ("_mx2qv_CreateNumericArray", handle,
             [ctypes.c_int, ctypes.POINTER(ctypes.c_uint), ctypes.c_int, ctypes.c_ubyte]),
            ("_mx2qv_CreateString", handle, [ctypes.c_char_p]),
            ("_mx2qv_CreateStructArray", handle,
             [ctypes.c_int, ctypes.POINTER(ctypes.c_uint), ctypes.c_int, ctypes.POINTER(ctypes.c_char_p)]),
            ("_mx2qv_CreateCellArray", handle, [ctypes.c_int, ctypes.POINTER(ctypes.c_uint)]),
            ("_mx2qv_DuplicateArray", handle, [handle]),
            ("_mx2qv_SetFieldByNumber", None, [handle, ctypes.c_int, ctypes.c_int, handle]),
            ("_mx2qv_SetCell", None, [handle, ctypes.c_int, handle]),
            ("_mx2qv_DestroyArray", None, [handle]),
            ("_mx2qv_GetClassID", ctypes.c_int, [handle]),
            ("_mx2qv_GetNumberOfDimensions", ctypes.c_int, [handle]),
            ("_mx2qv_GetDimensions", ctypes.POINTER(ctypes.c_uint), [handle]),
            ("_mx2qv_GetPr", ctypes.c_void_p, [handle]),
            ("_mx2qv_IsComplex", ctypes.c_ubyte, [handle]),
            ("_mx2qv_IsSparse", ctypes.c_ubyte, [handle]),
            ("_mx2qv_GetNumberOfFields", ctypes.c_int, [handle]),
            ("_mx2qv_GetFieldNameByNumber", ctypes.c_char_p, [handle, ctypes.c_int]),
            ("_mx2qv_GetFieldByNumber", handle, [handle, ctypes.c_int, ctypes.c_int]),
            ("_mx2qv_GetCell", handle, [handle, ctypes.c_int]),
        ]:
            f = getattr(lib, name)
            f.restype, f.argtypes = res, args
        self.lib = lib
        if lib.zoraru_load(str(libdir / "libKRTIWJX.so").encode()) != 0:
            raise HostError(lib.zoraru_last_error().decode())

    def live_arrays(self):
        return self.lib.zoraru_live_arrays()

    def _made(self, h, what):
        if not h:
            raise HostError(f"the host cannot hold {what}")
        return h

    def _filled(self, h, slots, store):
        """Stores a new host array of each (slot, value) into the new container h, which
        takes it over; None leaves its slot empty. Destroys h if a value cannot go in."""
        try:
            for slot, v in slots:
                if v is not None:
                    store(h, slot, self.to_host(v))
        except BaseException:
            self.lib._mx2qv_DestroyArray(h)
            raise
        return h

    def _struct(self, items):
        names = []
        for d in items:
            for name in d:
                if not isinstance(name, str):
                    raise TypeError(f"a struct field name must be a str, not {name!r}")
                if name not in names:
                    names.append(name)
        dims = (ctypes.c_uint * 2)(1, len(items))
        encoded = (ctypes.c_char_p * max(1, len(names)))(*[n.encode() for n in names])
        h = self._made(self.lib._mx2qv_CreateStructArray(2, dims, len(names), encoded),
                       f"a struct of the fields {names}")
        slots = [((k, f), d.get(name)) for k, d in enumerate(items) for f, name in enumerate(names)]
        return self._filled(h, slots, lambda s, kf, v: self.lib._mx2qv_SetFieldByNumber(s, kf[0], kf[1], v))

    def _cell(self, items):
        dims = (ctypes.c_uint * 2)(1, len(items))
        h = self._made(self.lib._mx2qv_CreateCellArray(2, dims), f"a cell of {len(items)} elements")
        return self._filled(h, enumerate(items), self.lib._mx2qv_SetCell)

    def to_host(self, value):
        """A new host array (owned by the caller) holding a Python value (see the module's
        text)."""
        if isinstance(value, FunctionHandle):
            return self._made(self.lib._mx2qv_DuplicateArray(value.handle()), "a function handle")
        if isinstance(value, str):
            return self._made(self.lib._mx2qv_CreateString(value.encode()), "this text")
        if isinstance(value, dict):
            return self._struct([value])
        if isinstance(value, list):
            if not isinstance(value, Cell) and value and all(isinstance(v, dict) for v in value):
                return self._struct(value)
            return self._cell(value)
        if value is None:
            raise TypeError("None stands only for an empty field or cell, not for an input")
        a = np.asarray(value)
        if a.dtype not in CLASS_OF_DTYPE:
            raise TypeError(f"no host class for {a.dtype}")
        shape = a.shape + (1,) * (2 - a.ndim) if a.ndim < 2 else a.shape
        dims = (ctypes.c_uint * len(shape))(*shape)
        h = self.lib._mx2qv_CreateNumericArray(len(shape), dims, CLASS_OF_DTYPE[a.dtype], 0)
        if not h:
            raise HostError(f"the host cannot hold an array of shape {shape}")
        data = np.asfortranarray(a).tobytes(order="F")
        ctypes.memmove(self.lib._mx2qv_GetPr(h), data, len(data))
        return h

    def shape_of(self, h):
        ndim = self.lib._mx2qv_GetNumberOfDimensions(h)
        return tuple(self.lib._mx2qv_GetDimensions(h)[k] for k in range(ndim))

    def to_numpy(self, h):
        """A numpy copy of a real numeric or logical host array."""
        cls = self.lib._mx2qv_GetClassID(h)
        if cls not in DTYPE_OF_CLASS or self.lib._mx2qv_IsComplex(h) or self.lib._mx2qv_IsSparse(h):
            raise TypeError(f"host class {cls} is not a real dense numeric or logical array")
        shape = self.shape_of(h)
        dtype = DTYPE_OF_CLASS[cls]
        count = math.prod(shape)
        raw = ctypes.string_at(self.lib._mx2qv_GetPr(h), count * dtype.itemsize)
        return np.frombuffer(raw, dtype=dtype).reshape(shape, order="F").copy()

    def to_python(self, h, handles=None):
        """A Python copy of a host array (see the module's text); the array stays the
        host's. An empty cell or field (no array) gives None. Each FunctionHandle made is
        also appended to handles when given."""
        if not h:
            return None
        cls = self.lib._mx2qv_GetClassID(h)
        if cls == FUNCTION_CLASS:
            f = FunctionHandle(self.lib, self._made(self.lib._mx2qv_DuplicateArray(h), "a function handle"))
            if handles is not None:
                handles.append(f)
            return f
        if cls == CHAR_CLASS:
            shape = self.shape_of(h)
            text = ctypes.string_at(self.lib._mx2qv_GetPr(h), math.prod(shape)).decode("latin-1")
            rows = shape[0]
            # Storage order is column by column: row i is every rows-th character.
            return text if rows <= 1 else [text[i::rows] for i in range(rows)]
        if cls == CELL_CLASS:
            count = math.prod(self.shape_of(h))
            return Cell(self.to_python(self.lib._mx2qv_GetCell(h, k), handles) for k in range(count))
        if cls == STRUCT_CLASS:
            count = math.prod(self.shape_of(h))
            names = [self.lib._mx2qv_GetFieldNameByNumber(h, f).decode()
                     for f in range(self.lib._mx2qv_GetNumberOfFields(h))]
            items = [{name: self.to_python(self.lib._mx2qv_GetFieldByNumber(h, k, f), handles)
                      for f, name in enumerate(names)} for k in range(count)]
            return items[0] if count == 1 else items
        return self.to_numpy(h)

    def call(self, name, nlhs, *inputs):
        """Runs an entry point by name; returns its outputs as Python values (a tuple when
        nlhs > 1). Inputs are converted as the module's text says. Raises HostError with
        the host's message when the call is refused or no entry point has that name,
        TypeError for an input or output it cannot convert; either way no host array of the
        call is left alive (the function handles among the outputs are the caller's)."""
        made, handles = [], []
        plhs = (ctypes.c_void_p * max(1, nlhs))()
        try:
            for v in inputs:
                made.append(self.to_host(v))
            prhs = (ctypes.c_void_p * max(1, len(made)))(*made)
            status = self.lib.zoraru_call(name.encode(), nlhs, plhs, len(made), prhs)
            if status != 0:
                raise HostError(self.lib.zoraru_last_error().decode())
            outputs = [self.to_python(plhs[k], handles) for k in range(nlhs)]
        except BaseException:
            # The handles of a call that raises go with it, not with its traceback.
            for f in handles:
                f.release()
            raise
        finally:
            for h in list(plhs)[:nlhs] + made:
                if h:
                    self.lib._mx2qv_DestroyArray(h)
        return outputs[0] if nlhs == 1 else tuple(outputs)


def main():
    if len(sys.argv) != 2:
        print(__doc__.splitlines()[1], file=sys.stderr)
        return 2
    host = Host(sys.argv[1])
    live = host.live_arrays()

    # The demo's 512 x 512 test image: a ramp along the columns with a wave on top.
    n = 512
    i, j = np.meshgrid(np.arange(n), np.arange(n), indexing="ij")
    image = 60.0 + 0.25 * j + 20.0 * np.sin(i / 16.0) * np.cos(j / 24.0)

    gray = host.call("Mat2GrayMex", 1, image)
    print(f"Mat2Gray   {gray.dtype} {gray.shape}, min {gray.min():.4f}, max {gray.max():.4f}")
    assert gray.min() == 0.0 and gray.max() == 1.0

    b = host.call("ConvertImageMex", 1, "UINT8", gray)
    print(f"Convert    {b.dtype} {b.shape}, B(1,1) = {b[0, 0]}, B(256,256) = {b[255, 255]}")
    assert b.dtype == np.uint8 and b[0, 0] == round(gray[0, 0] * 255)

    median = host.call("MedianFilterMex", 1, b, np.array([5.0, 5.0]))
    print(f"Median     {median.dtype} {median.shape}, M(256,256) = {median[255, 255]}")
    window = np.pad(b.astype(np.int32), 2)[255:260, 255:260]
    assert median[255, 255] == np.sort(window, axis=None)[12]

    turned = host.call("ImRotateMex", 1, b, 30.0)
    print(f"Rotate     {turned.dtype} {turned.shape} (30 degrees)")

    crest = b > 170
    labels, count = host.call("LabelCCMex", 2, crest)
    print(f"LabelCC    {labels.dtype} {labels.shape}, {int(count[0, 0])} regions where B > 170")
    assert labels.max() == count[0, 0] and np.array_equal(labels > 0, crest)

    edges = host.call("EdgeMex", 1, "Canny", crest.astype(np.float64))
    print(f"Edge       {edges.dtype} {edges.shape}, Canny: {int(edges.sum())} edge pixels")
    assert edges.dtype == np.bool_

    dist = host.call("BwDistMex", 1, crest)
    print(f"BwDist     {dist.dtype} {dist.shape}, farthest pixel {dist.max():.4f} from a crest")
    assert dist[crest].max() == 0.0

    # A struct array comes back as a list of dicts, one per label; points are [column row]
    # from 1.
    stats = host.call("RegionPropertiesMex", 1, labels, "Area", "Centroid")
    area, centroid = float(np.squeeze(stats[0]["Area"])), np.ravel(stats[0]["Centroid"])
    print(f"Regions    {len(stats)} dicts; region 1: area {area:.0f}, centroid [column row] "
          f"[{centroid[0]:.2f} {centroid[1]:.2f}]")
    rows, cols = np.nonzero(labels == 1)
    assert len(stats) == count[0, 0] and area == rows.size
    assert np.allclose(centroid, [cols.mean() + 1, rows.mean() + 1])

    try:
        host.call("ConvertImageMex", 1, "UINT7", image)
        raise AssertionError("ConvertImage('UINT7', I) was accepted")
    except HostError as refused:
        print(f"Refused    ConvertImage('UINT7', I): {str(refused).splitlines()[0]}")

    print(f"host arrays alive: {live} at start, {host.live_arrays()} now")
    assert host.live_arrays() == live
    return 0


if __name__ == "__main__":
    sys.exit(main())

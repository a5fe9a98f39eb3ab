#!/usr/bin/env python3
"""krt_demo.py <folder of libMexLinkWJX.so and libKRTIWJX.so>

The library called from Python through ctypes and numpy: the embedded host's C interface
(zoraru.h for calls, mexlink.h for arrays) loaded from the build's library folder, a small
Host class that turns numpy arrays into host arrays and back, and a few of the demo's
calls. Host arrays are column-major like Fortran: an M x N host matrix is a numpy array of
shape (M, N) stored with order="F", so element (i, j) means row i, column j on both sides.

Inputs go in as host arrays: numpy arrays and numbers as numeric or logical arrays of
their dtype (complex64 and complex128 as complex single and double), a str as a char row
of its UTF-8 bytes, bytes as a char row of those bytes, a SciPy sparse matrix as a sparse
double matrix (complex when its dtype is), a dict as a 1 x 1 struct, a list of dicts as a
1 x N struct array (the fields of all its dicts; a field a dict lacks holds nothing), any
other list as a 1 x N cell, a Cell (a list) always as a 1 x N cell, so that a cell of
structs goes back in as one, a FunctionHandle as itself; None stands for a field or cell
that holds nothing.

Outputs come back as Python values: numeric and logical arrays as numpy arrays (complex
single and double as complex64 and complex128), sparse matrices as SciPy CSC matrices
(float64, complex128 or bool), char arrays as str, cell arrays as Cell lists, a 1 x 1
struct as a dict and a struct array as a list of dicts (field name -> value, converted the
same way), a field or cell that holds nothing as None, and a function handle (for
instance the conversion inside the struct MakeCFormMex returns) as a FunctionHandle: an
opaque object that can only be passed in again and that holds its own host array until
Python drops it.

Text: the host's char arrays hold bytes. A str goes in as its UTF-8 bytes and a char array
comes back decoded as UTF-8, both with errors="surrogateescape": a byte that is not part
of UTF-8 text (Latin-1 read from a file, say) comes back as a lone surrogate, U+DC80 to
U+DCFF, as os.fsdecode gives it, and goes in again as that byte. So any bytes come back
and go in again unchanged, and text.encode("utf-8", "surrogateescape") gives them. File
names are such text: the entry points hand their bytes to the file system.

Warnings of a call (the host's texts, in order) are issued with warnings.warn as
HostWarning, a UserWarning, once the call has returned; a refused call issues them before
it raises.

SciPy is needed only for sparse matrices: without it a sparse result raises ImportError
that names it. A complex integer array (no entry point returns one; numpy has no such
type) raises TypeError. Every host array a call makes (its inputs and all its outputs) is
destroyed before it returns or raises.

Run it with Debian's python3 and python3-numpy (python3-scipy for sparse matrices), after
building (./krt test or ./krt demo):
    python3 examples/krt_demo.py build/lib
"""
import ctypes
import importlib
import math
import pathlib
import sys
import warnings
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
CELL_CLASS, STRUCT_CLASS, LOGICAL_CLASS, CHAR_CLASS, FUNCTION_CLASS = 1, 2, 3, 4, 16
# Complex numpy types and the class of their parts; the host keeps the real and the
# imaginary parts in two blocks.
COMPLEX_PARTS = {np.dtype(np.complex64): np.dtype(np.float32), np.dtype(np.complex128): np.dtype(np.float64)}
COMPLEX_OF_CLASS = {CLASS_OF_DTYPE[part]: whole for whole, part in COMPLEX_PARTS.items()}


class HostError(RuntimeError):
    """A call the library refused: the text is the library's message."""


class HostWarning(UserWarning):
    """A warning a call issued: the text is the library's."""


def text_bytes(text):
    """The bytes of a str as the host keeps them: UTF-8, lone surrogates U+DC80 .. U+DCFF
    as the bytes they stand for."""
    return text.encode("utf-8", "surrogateescape")


def host_text(raw):
    """A str of host bytes: UTF-8, every other byte as a lone surrogate (see text_bytes)."""
    return raw.decode("utf-8", "surrogateescape")


def _sparse_module(needed_for):
    """scipy.sparse, or ImportError naming what is missing."""
    try:
        return importlib.import_module("scipy.sparse")
    except ImportError as missing:
        raise ImportError(f"{needed_for} needs SciPy (scipy.sparse; Debian's python3-scipy), "
                          f"which cannot be imported: {missing}") from missing


def _is_sparse(value):
    """Whether value is a SciPy sparse matrix. Imports nothing: while scipy.sparse is not
    loaded, nothing can be one."""
    sparse = sys.modules.get("scipy.sparse")
    return sparse is not None and sparse.issparse(value)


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
            ("zoraru_warning_count", ctypes.c_int, []),
            ("zoraru_warning", ctypes.c_char_p, [ctypes.c_int]),
            ("zoraru_live_arrays", ctypes.c_long, []),
            ("_mx2qv_CreateNumericArray", handle,
             [ctypes.c_int, ctypes.POINTER(ctypes.c_uint), ctypes.c_int, ctypes.c_ubyte]),
            ("_mx2qv_CreateSparse", handle, [ctypes.c_int, ctypes.c_int, ctypes.c_uint, ctypes.c_ubyte]),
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
            ("_mx2qv_GetPi", ctypes.c_void_p, [handle]),
            ("_mx2qv_GetIr", ctypes.c_void_p, [handle]),
            ("_mx2qv_GetJc", ctypes.c_void_p, [handle]),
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
        if lib.zoraru_load(text_bytes(str(libdir / "libKRTIWJX.so"))) != 0:
            raise HostError(host_text(lib.zoraru_last_error()))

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
        encoded = (ctypes.c_char_p * max(1, len(names)))(*[text_bytes(n) for n in names])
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
            return self._chars(text_bytes(value))
        if isinstance(value, (bytes, bytearray)):
            return self._chars(bytes(value))
        if isinstance(value, dict):
            return self._struct([value])
        if isinstance(value, list):
            if not isinstance(value, Cell) and value and all(isinstance(v, dict) for v in value):
                return self._struct(value)
            return self._cell(value)
        if value is None:
            raise TypeError("None stands only for an empty field or cell, not for an input")
        if _is_sparse(value):
            return self._sparse(value)
        a = np.asarray(value)
        if a.dtype in COMPLEX_PARTS:
            return self._dense(a.shape, CLASS_OF_DTYPE[COMPLEX_PARTS[a.dtype]], a.real, a.imag)
        if a.dtype not in CLASS_OF_DTYPE:
            raise TypeError(f"no host class for {a.dtype}")
        return self._dense(a.shape, CLASS_OF_DTYPE[a.dtype], a)

    @staticmethod
    def _storage(a):
        """The bytes of numpy array a in host order, first index fastest."""
        return np.asfortranarray(a).tobytes(order="F")

    def _dense(self, shape, cls, real, imag=None):
        """A dense array of class cls holding numpy arrays real (and imag: complex)."""
        shape = shape + (1,) * (2 - len(shape)) if len(shape) < 2 else shape
        blocks = [self._storage(part) for part in (real, imag) if part is not None]
        dims = (ctypes.c_uint * len(shape))(*shape)
        h = self._made(self.lib._mx2qv_CreateNumericArray(len(shape), dims, cls, int(imag is not None)),
                       f"an array of shape {shape}")
        for address, data in zip([self.lib._mx2qv_GetPr(h), self.lib._mx2qv_GetPi(h)], blocks):
            ctypes.memmove(address, data, len(data))
        return h

    def _chars(self, raw):
        """A 1 x N char array of these bytes (a zero byte too)."""
        return self._dense((1, len(raw)), CHAR_CLASS, np.frombuffer(raw, dtype=np.uint8))

    def _sparse(self, value):
        """A sparse double matrix (complex for a complex matrix) of a SciPy sparse one:
        compressed columns, duplicates added, rows in order within each column."""
        if value.dtype == np.bool_:
            raise TypeError("the host's C interface makes sparse double matrices only: "
                            "pass a bool sparse matrix as .astype(float)")
        if value.dtype.kind not in "iufc":
            raise TypeError(f"no host class for a sparse matrix of {value.dtype}")
        csc = value.tocsc(copy=True)
        csc.sum_duplicates()  # which also puts the rows of each column in order
        m, n = csc.shape
        is_complex = csc.dtype.kind == "c"
        blocks = [self._storage(csc.indices.astype(np.int32)), self._storage(csc.indptr.astype(np.int32)),
                  self._storage(csc.data.real.astype(np.float64))]
        if is_complex:
            blocks.append(self._storage(csc.data.imag.astype(np.float64)))
        h = self._made(self.lib._mx2qv_CreateSparse(m, n, csc.nnz, int(is_complex)),
                       f"a sparse {m} x {n} matrix of {csc.nnz} values")
        addresses = [self.lib._mx2qv_GetIr(h), self.lib._mx2qv_GetJc(h),
                     self.lib._mx2qv_GetPr(h), self.lib._mx2qv_GetPi(h)]
        for address, data in zip(addresses, blocks):
            ctypes.memmove(address, data, len(data))
        return h

    def shape_of(self, h):
        ndim = self.lib._mx2qv_GetNumberOfDimensions(h)
        return tuple(self.lib._mx2qv_GetDimensions(h)[k] for k in range(ndim))

    @staticmethod
    def _read(address, dtype, count):
        return np.frombuffer(ctypes.string_at(address, count * dtype.itemsize), dtype=dtype).copy()

    def to_numpy(self, h):
        """A numpy copy of a dense numeric or logical host array, complex as complex64 or
        complex128."""
        cls = self.lib._mx2qv_GetClassID(h)
        if cls not in DTYPE_OF_CLASS or self.lib._mx2qv_IsSparse(h):
            raise TypeError(f"host class {cls} is not a dense numeric or logical array")
        shape = self.shape_of(h)
        dtype = DTYPE_OF_CLASS[cls]
        count = math.prod(shape)
        values = self._read(self.lib._mx2qv_GetPr(h), dtype, count)
        if self.lib._mx2qv_IsComplex(h):
            if cls not in COMPLEX_OF_CLASS:
                raise TypeError(f"numpy has no complex {dtype} type for a complex host array of class {cls}")
            imag = self._read(self.lib._mx2qv_GetPi(h), dtype, count)
            values = values.astype(COMPLEX_OF_CLASS[cls])
            values.imag = imag
        return values.reshape(shape, order="F")

    def to_scipy(self, h):
        """A SciPy CSC copy of a sparse host matrix: float64, complex128 or bool."""
        sparse = _sparse_module("a sparse matrix result")
        m, n = self.shape_of(h)
        jc = self._read(self.lib._mx2qv_GetJc(h), np.dtype(np.int32), n + 1)
        count = int(jc[n])
        ir = self._read(self.lib._mx2qv_GetIr(h), np.dtype(np.int32), count)
        logical = self.lib._mx2qv_GetClassID(h) == LOGICAL_CLASS
        values = self._read(self.lib._mx2qv_GetPr(h), np.dtype(np.bool_ if logical else np.float64), count)
        if self.lib._mx2qv_IsComplex(h):
            values = values + 1j * self._read(self.lib._mx2qv_GetPi(h), np.dtype(np.float64), count)
        return sparse.csc_matrix((values, ir, jc), shape=(m, n))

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
            raw = ctypes.string_at(self.lib._mx2qv_GetPr(h), math.prod(shape))
            rows = shape[0]
            # Storage order is column by column: row i is every rows-th byte; each row is
            # decoded on its own, as a character may take several bytes.
            return host_text(raw) if rows <= 1 else [host_text(raw[i::rows]) for i in range(rows)]
        if cls == CELL_CLASS:
            count = math.prod(self.shape_of(h))
            return Cell(self.to_python(self.lib._mx2qv_GetCell(h, k), handles) for k in range(count))
        if cls == STRUCT_CLASS:
            count = math.prod(self.shape_of(h))
            names = [host_text(self.lib._mx2qv_GetFieldNameByNumber(h, f))
                     for f in range(self.lib._mx2qv_GetNumberOfFields(h))]
            items = [{name: self.to_python(self.lib._mx2qv_GetFieldByNumber(h, k, f), handles)
                      for f, name in enumerate(names)} for k in range(count)]
            return items[0] if count == 1 else items
        if self.lib._mx2qv_IsSparse(h):
            return self.to_scipy(h)
        return self.to_numpy(h)

    def call(self, name, nlhs, *inputs):
        """Runs an entry point by name; returns its outputs as Python values (a tuple when
        nlhs > 1). Inputs are converted as the module's text says. Issues the call's
        warnings as HostWarning. Raises HostError with the host's message when the call is
        refused or no entry point has that name, TypeError for an input or output it
        cannot convert (ImportError for a sparse one without SciPy); either way no host
        array of the call is left alive (the function handles among the outputs are the
        caller's)."""
        made, handles = [], []
        plhs = (ctypes.c_void_p * max(1, nlhs))()
        try:
            for v in inputs:
                made.append(self.to_host(v))
            prhs = (ctypes.c_void_p * max(1, len(made)))(*made)
            status = self.lib.zoraru_call(text_bytes(name), nlhs, plhs, len(made), prhs)
            for k in range(self.lib.zoraru_warning_count()):
                warnings.warn(host_text(self.lib.zoraru_warning(k)), HostWarning, stacklevel=2)
            if status != 0:
                raise HostError(host_text(self.lib.zoraru_last_error()))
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

    # Complex results come back as numpy complex arrays, and go in again as they are.
    spectrum = host.call("FFT2Mex", 1, "Fwd", gray)
    back = host.call("FFT2Mex", 1, "Inv", spectrum)
    print(f"FFT2       {spectrum.dtype} {spectrum.shape}, F(1,1) = {spectrum[0, 0].real:.1f} (the sum of "
          f"Mat2Gray's image); inverse within {np.abs(back - gray).max():.1e} of it")
    assert abs(spectrum[0, 0] - gray.sum()) < 1e-5 * gray.sum() and np.abs(back - gray).max() < 1e-5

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

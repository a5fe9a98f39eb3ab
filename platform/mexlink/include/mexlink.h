/* mexlink.h - the array bridge of the embedded ZORARU host (libMexLinkWJX.so).
 *
 * Thirty-five C functions over the host's in-process array store. Every array is an
 * opaque `mxArray`; a handle is only ever created, read and destroyed through these
 * functions.
 *
 * Ownership
 *  - Create*, DuplicateArray and the outputs of CallFunction return a new array that the
 *    caller owns and must destroy with _mx2qv_DestroyArray (or hand on as an output).
 *  - A struct or cell owns what is stored in it; destroying it destroys its elements.
 *    GetFieldByNumber / GetCell return the container's own element (do not destroy it).
 *  - SetFieldByNumber / SetCell take the value over and destroy what the slot held.
 *    A value that already belongs elsewhere (an element of a container, an input of the
 *    running call, or the container itself / one of its ancestors) is stored as a deep
 *    copy instead, so no array ever has two owners.
 *  - DestroyArray of an array that belongs to a container, or of an input of the running
 *    call, does nothing: its owner destroys it.
 *
 * Class numbers (_mx2qv_GetClassID, _mx2qv_CreateNumericArray):
 *   0 unknown, 1 cell, 2 struct, 3 logical, 4 char, 6 double, 7 single, 8 int8, 9 uint8,
 *   10 int16, 11 uint16, 12 int32, 13 uint32, 14 int64, 15 uint64, 16 function handle.
 *
 * Storage
 *  - Dimensions are 32-bit unsigned; at least two; trailing singleton dimensions beyond
 *    the second are dropped. The element count must fit a signed 32-bit int.
 *  - Numeric arrays keep the real and imaginary parts in separate zero-filled blocks.
 *    Logical and char arrays are one byte per element (char data is 8-bit text).
 *  - Sparse matrices are compressed columns: Pr (double, or one byte per value for a
 *    logical sparse), Pi (complex double only), Ir (int32 row of each stored value) and
 *    Jc (int32, columns + 1 entries; the last is the number of stored values).
 *  - _mx2qv_IsNumeric is false for char, logical and sparse arrays; _mx2qv_IsLogical is
 *    false for sparse arrays. A sparse matrix is recognised by _mx2qv_IsSparse alone
 *    (its class number is 6 or 3), so it is never taken for a dense array.
 *
 * Errors
 *  - _mx2qv_ErrMsgTxt never returns: it raises a host error that ends the running call
 *    (see zoraru.h). It must be called from C++ code that runs under zoraru_call or
 *    zoraru_invoke; the error travels as a C++ exception private to the host.
 *  - Queries on a null handle or on an array of the wrong kind answer 0 / null / false.
 *  - Creation with bad arguments answers null.
 *  - SetFieldByNumber / SetCell on a wrong container or with an index out of range raise a
 *    host error; the value is then not taken over.
 *  - _mx2qv_CallFunction: see its comment below.
 */
#ifndef MEXLINK_H
#define MEXLINK_H

#ifdef __cplusplus
extern "C" {
#endif

/* Opaque handle of a host array. */
typedef struct ZoraruArray mxArray;

/* Creation: a new array the caller owns, or null when the arguments are refused. */
mxArray* _mx2qv_CreateNumericArray(int ndim, const unsigned int* dims, int classId,
                                   unsigned char isComplex);
mxArray* _mx2qv_CreateStructArray(int ndim, const unsigned int* dims, int nfields,
                                  const char** fieldNames);
mxArray* _mx2qv_CreateCellArray(int ndim, const unsigned int* dims);
mxArray* _mx2qv_CreateSparse(int m, int n, unsigned int nzmax, unsigned char isComplex);
mxArray* _mx2qv_CreateString(const char* text);
mxArray* _mx2qv_DuplicateArray(const mxArray* array);
void _mx2qv_DestroyArray(mxArray* array);

/* Class queries: 1 true, 0 false. */
int _mx2qv_GetClassID(const mxArray* array);
unsigned char _mx2qv_IsNumeric(const mxArray* array);
unsigned char _mx2qv_IsLogical(const mxArray* array);
unsigned char _mx2qv_IsChar(const mxArray* array);
unsigned char _mx2qv_IsStruct(const mxArray* array);
unsigned char _mx2qv_IsCell(const mxArray* array);
unsigned char _mx2qv_IsSparse(const mxArray* array);
unsigned char _mx2qv_IsFunctionHandle(const mxArray* array);
unsigned char _mx2qv_IsComplex(const mxArray* array);
unsigned char _mx2qv_IsEmpty(const mxArray* array);

/* Shape: N is the product of the dimensions after the first. */
int _mx2qv_GetM(const mxArray* array);
int _mx2qv_GetN(const mxArray* array);
int _mx2qv_GetNumberOfDimensions(const mxArray* array);
int _mx2qv_GetNumberOfFields(const mxArray* array);

/* The array's own storage (null where the array has none). */
const unsigned int* _mx2qv_GetDimensions(const mxArray* array);
void* _mx2qv_GetPr(const mxArray* array);
void* _mx2qv_GetPi(const mxArray* array);
int* _mx2qv_GetIr(const mxArray* array);
int* _mx2qv_GetJc(const mxArray* array);

/* Struct and cell elements; element indices and field numbers count from 0. */
const char* _mx2qv_GetFieldNameByNumber(const mxArray* array, int field);
mxArray* _mx2qv_GetFieldByNumber(const mxArray* array, int index, int field);
mxArray* _mx2qv_GetCell(const mxArray* array, int index);
void _mx2qv_SetFieldByNumber(mxArray* array, int index, int field, mxArray* value);
void _mx2qv_SetCell(mxArray* array, int index, mxArray* value);

/* Copies the characters of a char array (storage order) and a terminating zero into
 * buffer; at most length - 1 characters. Returns 0 when the whole text fitted, non-zero
 * when it was truncated, the array is not char, or the buffer is null / length < 1
 * (then nothing is written). */
int _mx2qv_GetString(const mxArray* array, char* buffer, int length);

/* Runs the host function `name` ("feval" calls the function handle, or the function
 * named by the char array, given as first input). Outputs are new arrays the caller
 * owns; plhs[0 .. nlhs-1] are set (null first, so nothing stale is left).
 * Returns 0 on success; 1 for unusable arguments (null name, negative counts, null
 * lists); 2 when no host function has that name. A failure inside the called function
 * (it raised an error, returned non-zero, threw, or left a requested output unset) is
 * an error of the call: it raises a host error, like _mx2qv_ErrMsgTxt. */
int _mx2qv_CallFunction(int nlhs, mxArray** plhs, int nrhs, mxArray* const* prhs,
                        const char* name);

/* Raises a host error with this text; never returns. */
#if defined(__cplusplus)
[[noreturn]]
#elif defined(__GNUC__)
__attribute__((noreturn))
#endif
void _mx2qv_ErrMsgTxt(const char* text);

/* Records a warning of the running call and returns. */
void _mx2qv_WarnMsgTxt(const char* text);

#ifdef __cplusplus
}
#endif

#endif /* MEXLINK_H */

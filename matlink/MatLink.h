// MatLinkWJX: object wrappers of ZORARU arrays, their factories and class codes,
// message output and the process-wide settings (thread pool, cache size, processor
// features, the library's own folder).
//
// Every wrapper is made on the heap by this library and handed out in an AutoPtr
// whose deleter is MyFree, so whichever library drops the last reference, the
// wrapper is destroyed here. A wrapper asks the bridge (mexlink.h) about its array on
// every query; nothing is cached. Whether the ZORARU array dies with its wrapper is the
// wrapper's owner flag:
//  - wrappers of existing arrays (inputs, elements of structs and cells) never own;
//  - wrappers made by the Create* factories, by myA::CreateEmpty, by DuplicateArray
//    and the outputs of myFunction::Call own;
//  - storing a wrapper's array into a struct field or a cell clears its flag;
//  - code that hands a wrapper's array to ZORARU as a result puts GetArray() into the
//    output list and calls SetOwner(false).
// Every check fails with an Exception ("Error Message: <text>", code 0).
#ifndef KRT_MATLINK_H
#define KRT_MATLINK_H

#include <cstdint>

#include "AutoPtr.h"
#include "Exception.h"
#include "ipptypes.h"
#include "mexlink.h"

// ---------------------------------------------------------------------------------
// Element classes

// Codes of the element classes. 6, 9, 14 and 16 belong to no class; 11 (pairs of
// single values) exists only as an IPP type and cannot be made as a ZORARU array. The
// codes are ints underneath, so a caller's unknown code is refused, not undefined.
enum MyDataType : int {
    mtLogical = 0,
    mtUint8 = 1,
    mtInt8 = 2,
    mtChar = 3,
    mtUint16 = 4,
    mtInt16 = 5,
    mtUint32 = 7,
    mtInt32 = 8,
    mtSingle = 10,
    mtSingleComplex = 11,
    mtUint64 = 12,
    mtInt64 = 13,
    mtDouble = 15,
    mtFunction = 17
};

// Class-set bits: one per class, combined by the argument checks.
enum MyClassSet {
    csLogical = 0x2,
    csUint8 = 0x4,
    csInt8 = 0x8,
    csUint16 = 0x10,
    csInt16 = 0x20,
    csUint32 = 0x40,
    csInt32 = 0x80,
    csSingle = 0x100,
    csDouble = 0x200,
    csUint64 = 0x400,
    csInt64 = 0x800,
    csChar = 0x2000,
    csCell = 0x4000,
    csStruct = 0x8000,
    csSparse = 0x10000,
    csNumericArray = 0x20000,  // any numeric or logical array
    csFunction = 0x100000
};

extern "C" [[noreturn]] void ErrMsgTxt(const char* text);

// The element class of an array: one code of MyDataType.
class MyType {
public:
    MyType(int code = mtDouble) : code(code) {}
    // The class of an IPP element type. ipp8u gives uint8 (never char); a type with
    // no class (ipp16sc, ipp64fc, ...) sends "Unsupported type" to ZORARU's error
    // output, which does not return.
    MyType(IppDataType type) : code(FromIpp(type)) {}

    int GetCode() const { return code; }
    operator int() const { return code; }

private:
    static int FromIpp(IppDataType type) {
        switch (type) {
            case ipp1u: return mtLogical;
            case ipp8u: return mtUint8;
            case ipp8s: return mtInt8;
            case ipp16u: return mtUint16;
            case ipp16s: return mtInt16;
            case ipp32u: return mtUint32;
            case ipp32s: return mtInt32;
            case ipp32f: return mtSingle;
            case ipp32fc: return mtSingleComplex;
            case ipp64u: return mtUint64;
            case ipp64s: return mtInt64;
            case ipp64f: return mtDouble;
            default: ErrMsgTxt("Unsupported type");
        }
    }

    int code;
};

// ---------------------------------------------------------------------------------
// Wrappers

// Any ZORARU array.
class myA {
public:
    virtual ~myA() {}
    // Takes an array: an empty wrapper takes any array; an owning one replaces (and
    // destroys) its array by one of its own kind; a non-owning one refuses.
    virtual void SetArray(mxArray* array) = 0;
    // The wrapped array, null when none.
    virtual mxArray* GetArray() const = 0;
    virtual int GetM() const = 0;
    virtual int GetN() const = 0;
    virtual int GetNumberOfElements() const = 0;
    virtual int GetNumberOfDimensions() const = 0;
    // Writes the dimensions to destination, which holds capacity entries.
    virtual void GetDimensions(int* destination, int capacity) const = 0;
    // One bit of MyClassSet.
    virtual int GetClassSet() const = 0;
    virtual bool IsEmpty() const = 0;
    virtual void SetOwner(bool owner) { this->owner = owner; }
    // A new wrapper of the same kind that holds no array.
    virtual AutoPtr<myA> CreateEmpty() const = 0;

protected:
    explicit myA(bool owner = false) : owner(owner) {}
    bool owner;
};

// A numeric, logical or char array.
class myArray : public myA {
public:
    virtual void* GetPr() const = 0;
    virtual void* GetPi() const = 0;
    // Copies a one-row char array and a terminating zero into destination; returns 0
    // when the whole text was copied.
    virtual int GetString(char* destination, int capacity) const = 0;
    virtual IppDataType GetIppDataType() const = 0;
    virtual MyType GetMyType() const = 0;
    virtual bool IsComplex() const = 0;
};

// A struct array; element indices and field numbers count from 0.
class myStructArray : public myA {
public:
    virtual int GetNumberOfFields() const = 0;
    // Stores the value's array; the struct owns it from then on.
    virtual void SetField(int index, int field, const AutoPtr<myA>& value) = 0;
    // The element (a wrapper that does not own it); empty for a field never set.
    virtual AutoPtr<const myA> GetField(int index, int field) const = 0;
    virtual AutoPtr<myA> GetField(int index, int field) = 0;
    // The field's name, owned by the struct.
    virtual const char* GetFieldName(int field) const = 0;
};

// A cell array; indices count from 0.
class myCellArray : public myA {
public:
    virtual void SetCell(int index, const AutoPtr<myA>& value) = 0;
    virtual AutoPtr<myA> GetCell(int index) const = 0;
    virtual AutoPtr<myA> GetCell(int index) = 0;
};

// A sparse matrix in compressed columns.
class mySparseArray : public myA {
public:
    virtual void* GetPr() const = 0;
    virtual void* GetPi() const = 0;
    virtual int* GetIr() const = 0;
    virtual int* GetJc() const = 0;
    virtual int GetNumberOfNonZeros() const = 0;
    virtual IppDataType GetIppDataType() const = 0;
    virtual MyType GetMyType() const = 0;
    virtual bool IsComplex() const = 0;
};

// A ZORARU function: a function handle or a function name.
class myFunction : public myA {
public:
    // Calls the function; each output pointer either takes the new array into the
    // wrapper it holds or receives a new wrapper. Outputs own their arrays.
    virtual void Call(int nlhs, AutoPtr<myA>* outputs, int nrhs, const AutoPtr<myA>* inputs) = 0;
    // "feval" with the lists unchanged: the caller puts the function first.
    virtual int Feval(int nlhs, mxArray** outputs, int nrhs, mxArray** inputs) = 0;
    // Copies the function's name and a terminating zero into destination.
    virtual void GetName(char* destination, int capacity) const = 0;
};

// ---------------------------------------------------------------------------------
// Factories. Wrappers of existing arrays do not own them; the Create* factories and
// DuplicateArray return owning wrappers of new arrays.

AutoPtr<myA> GetMyA(const void* array);
AutoPtr<myArray> GetMyArray(const void* array);
// The imaginary part of a numeric array seen as a real array.
AutoPtr<myArray> GetMyCArray(const void* array);
AutoPtr<myStructArray> GetMyStructArray(const void* array);
AutoPtr<myCellArray> GetMyCellArray(const void* array);
AutoPtr<mySparseArray> GetMySparseArray(const void* array);
// A function handle, or a function named by a one-row char array.
AutoPtr<myFunction> GetMyFunction(const void* array);
AutoPtr<myFunction> GetMyStrFunction(const char* name);

AutoPtr<myArray> CreateMyArray(int ndims, unsigned int* const dims, MyType type, bool complex);
// A numeric array, real or complex, or a logical one (not char), whose data are left as
// they come, for a result its maker writes whole (a logical one with 0 and 1) before
// anything reads it: one whose parts take 64 KiB or more each is then not cleared only
// to be overwritten. Smaller arrays, and any array where the host makes no arrays over
// blocks, come from CreateMyArray (cleared).
AutoPtr<myArray> CreateMyArrayUncleared(int ndims, unsigned int* const dims, MyType type, bool complex = false);
AutoPtr<myArray> CreateMyString(const char* text);
AutoPtr<myStructArray> CreateMyStructArray(int ndims, unsigned int* const dims, int nfields,
                                           const char** fieldNames);
AutoPtr<myCellArray> CreateMyCellArray(int ndims, unsigned int* const dims);
AutoPtr<mySparseArray> CreateMySparseArray(int m, int n, unsigned int nzmax, bool complex);
AutoPtr<myA> DuplicateArray(const AutoPtr<myA>& source);

// Arrays whose data live inside the library (argument defaults, intermediate
// arrays). They answer the whole myArray interface but can never become ZORARU
// arrays: GetArray and SetArray fail.
AutoPtr<myArray> SimpleArray(const double& value);
AutoPtr<myArray> SimpleArray(const float& value);
AutoPtr<myArray> SimpleArray(const int& value);
AutoPtr<myArray> SimpleArray(const unsigned char& value);
AutoPtr<myArray> SimpleArray(const bool& value);
AutoPtr<myArray> SimpleArray(const char* text);
// Elements are not cleared.
AutoPtr<myArray> SimpleArray(int ndims, unsigned int* dims, MyDataType type, bool complex);
AutoPtr<myArray> EmptyArray();

// The deleter of every wrapper made here: destroys the object (null: nothing).
void MyFree(void* wrapper);

// ---------------------------------------------------------------------------------
// Messages and process settings

extern "C" {
// Raise a ZORARU error in the running function; never return. Two names, one service.
[[noreturn]] void ErrMsgTxt(const char* text);
[[noreturn]] void MsgTxt(const char* text);
// Show a ZORARU warning and return.
void WarnMsgTxt(const char* text);

// Threads used for block-parallel work; by default IPP's thread count.
int GetThreadPoolSize();
// Sets the pool size and IPP's thread count together; a count IPP refuses raises
// IPP's error and changes nothing.
bool SetThreadPoolSize(int count);
// The processor's largest cache in bytes; -1 when unknown.
int GetCacheSizeB();
// 1 when the processor has at least one of the ippCPUID_* features of *mask.
int GetCPUFeature(const Ipp64u* mask);
// The folder of this library's file, with a trailing '/'. The text belongs to the
// library; it stays valid while the library is loaded.
const char* GetModulePath();

// Class sets for the argument checks.
int UINT8Types();       // {uint8}
int SupportedTypes();   // the ten numeric classes
int NumericClass();     // same as SupportedTypes
int TargetVendor();     // 1: this link can make struct arrays
int MatlinkStructSupported();  // same as TargetVendor
}

#endif  // KRT_MATLINK_H

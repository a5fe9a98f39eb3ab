// The wrappers of ZORARU arrays, their factories and class codes, message output,
// the processor-feature test and the library's own folder.
//
// Implementations: _myArray (numeric, logical, char), _myCArray (the imaginary part
// of one seen as real), _myStructArray, _myCellArray, _mySparseArray, _myFunction (a
// function handle) and _myFunctionStr (a function given by name). Each holds the
// handle of its array (null when none) and asks the bridge on every query.
#include "MatLink.h"

#include <dlfcn.h>

#include <climits>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "MatLinkTypes.h"
#include "Vector2.h"
#include "ippcore.h"
#include "krtmem.h"
#include "krtwin.h"

// ---------------------------------------------------------------------------------
// Class codes

namespace matlink {

int ClassIdOf(int code) {
    switch (code) {
        case mtLogical: return 3;
        case mtUint8: return 9;
        case mtInt8: return 8;
        case mtChar: return 4;
        case mtUint16: return 11;
        case mtInt16: return 10;
        case mtUint32: return 13;
        case mtInt32: return 12;
        case mtSingle: return 7;
        case mtUint64: return 15;
        case mtInt64: return 14;
        case mtDouble: return 6;
        case mtFunction: return 16;
        default: ML_VERIFY(false, "Unsupported type"); return 0;
    }
}

MyType MyTypeOfClassId(int classId) {
    switch (classId) {
        case 3: return mtLogical;
        case 4: return mtChar;
        case 6: return mtDouble;
        case 7: return mtSingle;
        case 8: return mtInt8;
        case 9: return mtUint8;
        case 10: return mtInt16;
        case 11: return mtUint16;
        case 12: return mtInt32;
        case 13: return mtUint32;
        case 14: return mtInt64;
        case 15: return mtUint64;
        case 16: return mtFunction;
        default: ML_VERIFY(false, "Unsupported type"); return 0;
    }
}

IppDataType IppTypeOf(int code) {
    switch (code) {
        case mtLogical: return ipp1u;
        case mtUint8: return ipp8u;
        case mtInt8: return ipp8s;
        case mtChar: return ipp8u;
        case mtUint16: return ipp16u;
        case mtInt16: return ipp16s;
        case mtUint32: return ipp32u;
        case mtInt32: return ipp32s;
        case mtSingle: return ipp32f;
        case mtSingleComplex: return ipp32fc;
        case mtUint64: return ipp64u;
        case mtInt64: return ipp64s;
        case mtDouble: return ipp64f;
        default: _mx2qv_ErrMsgTxt("Unsupported type");
    }
}

}  // namespace matlink

using matlink::IppTypeOf;
using matlink::MyTypeOfClassId;

namespace {

// ---------------------------------------------------------------------------------
// Shared pieces of the implementations

// The handle of a wrapper that must hold an array.
mxArray* Held(mxArray* array) {
    ML_VERIFY(array != nullptr, "Cannot access null pointer");
    return array;
}

void CopyDimensions(mxArray* array, int* destination, int capacity) {
    const int n = _mx2qv_GetNumberOfDimensions(Held(array));
    ML_VERIFY(n <= capacity, "Array exceeding the maximal dimension.");
    const unsigned int* dims = _mx2qv_GetDimensions(array);
    for (int i = 0; i < n; ++i) destination[i] = static_cast<int>(dims[i]);
}

// The value stored into a container: must hold a wrapper; its array moves into the
// container, so the wrapper stops owning it.
myA* StoredValue(const AutoPtr<myA>& value) {
    value.operator->();  // "pointer was not initialized." for an empty pointer
    return value.Get();
}

AutoPtr<myA> WrapElement(mxArray* element);

// The part every wrapper of a ZORARU array shares: the handle (null when none), the
// owner flag that decides whether the array dies with the wrapper, and the queries
// the bridge answers alike for every kind of array.
template <class Interface>
class HeldArray : public Interface {
public:
    ~HeldArray() override {
        if (this->owner && array != nullptr) _mx2qv_DestroyArray(array);
    }

    mxArray* GetArray() const override { return array; }
    int GetM() const override { return _mx2qv_GetM(Held(array)); }
    int GetN() const override { return _mx2qv_GetN(Held(array)); }
    int GetNumberOfElements() const override { return this->GetM() * this->GetN(); }
    int GetNumberOfDimensions() const override { return _mx2qv_GetNumberOfDimensions(Held(array)); }
    void GetDimensions(int* destination, int capacity) const override {
        CopyDimensions(array, destination, capacity);
    }
    bool IsEmpty() const override { return _mx2qv_IsEmpty(Held(array)) != 0; }

protected:
    HeldArray(bool owner, mxArray* array) : array(array) { this->owner = owner; }

    // myA::SetArray of the array, struct, cell and sparse wrappers: an empty wrapper
    // takes any array; an owning one replaces its array by one that passes `test`.
    void ReplaceArray(mxArray* next, unsigned char (*test)(const mxArray*)) {
        if (array == nullptr) {
            array = next;
            return;
        }
        ML_VERIFY(this->owner, "Cannot overwrite data");
        if (next == array) return;  // taking its own array again must not destroy it
        ML_VERIFY(test(next) == 1, "Wrong input class");
        _mx2qv_DestroyArray(array);
        array = next;
    }

    mxArray* array;
};

// ---------------------------------------------------------------------------------
// Numeric, logical and char arrays

class _myArray : public HeldArray<myArray> {
public:
    explicit _myArray(bool owner, mxArray* array = nullptr) : HeldArray(owner, array) {}

    void SetArray(mxArray* next) override { ReplaceArray(next, &_mx2qv_IsNumeric); }
    int GetClassSet() const override {
        return GetMyType() == mtChar ? csChar : csNumericArray;
    }
    AutoPtr<myA> CreateEmpty() const override { return AutoPtr<myA>(new _myArray(true), &MyFree); }

    void* GetPr() const override { return _mx2qv_GetPr(Held(array)); }
    void* GetPi() const override { return _mx2qv_GetPi(Held(array)); }
    int GetString(char* destination, int capacity) const override {
        Held(array);
        ML_VERIFY(_mx2qv_IsChar(array) == 1, "Input must be a string.");
        ML_VERIFY(_mx2qv_GetM(array) == 1, "Input must be a row vector.");
        const int needed = _mx2qv_GetM(array) * _mx2qv_GetN(array) + 1;
        ML_VERIFY(needed <= capacity, "String length exceeding the maximal length.");
        if (_mx2qv_GetString(array, destination, needed) != 0) {
            _mx2qv_WarnMsgTxt("Not enough space. String is truncated.");
            return 1;
        }
        return 0;
    }
    IppDataType GetIppDataType() const override { return IppTypeOf(GetMyType()); }
    MyType GetMyType() const override { return MyTypeOfClassId(_mx2qv_GetClassID(Held(array))); }
    bool IsComplex() const override { return _mx2qv_IsComplex(Held(array)) != 0; }
};

// The imaginary part of a numeric array, seen as a real array.
class _myCArray : public _myArray {
public:
    explicit _myCArray(bool owner, mxArray* array = nullptr) : _myArray(owner, array) {}
    void* GetPr() const override { return _mx2qv_GetPi(Held(array)); }
    void* GetPi() const override { return nullptr; }
};

// ---------------------------------------------------------------------------------
// Struct arrays

class _myStructArray : public HeldArray<myStructArray> {
public:
    explicit _myStructArray(bool owner, mxArray* array = nullptr) : HeldArray(owner, array) {}

    void SetArray(mxArray* next) override { ReplaceArray(next, &_mx2qv_IsStruct); }
    int GetClassSet() const override { return csStruct; }
    AutoPtr<myA> CreateEmpty() const override {
        return AutoPtr<myA>(new _myStructArray(true), &MyFree);
    }

    int GetNumberOfFields() const override { return _mx2qv_GetNumberOfFields(Held(array)); }
    void SetField(int index, int field, const AutoPtr<myA>& value) override {
        CheckElement(index, field);
        myA* v = StoredValue(value);
        _mx2qv_SetFieldByNumber(array, index, field, v->GetArray());
        v->SetOwner(false);
    }
    AutoPtr<const myA> GetField(int index, int field) const override {
        return AutoPtr<const myA>(Element(index, field));
    }
    AutoPtr<myA> GetField(int index, int field) override { return Element(index, field); }
    const char* GetFieldName(int field) const override {
        return _mx2qv_GetFieldNameByNumber(Held(array), field);
    }

private:
    void CheckElement(int index, int field) const {
        Held(array);
        ML_VERIFY(field >= 0 && field < GetNumberOfFields(), "field number exceed struct dimensions");
        ML_VERIFY(index >= 0 && index < GetNumberOfElements(), "field index exceed struct dimensions");
    }
    AutoPtr<myA> Element(int index, int field) const {
        CheckElement(index, field);
        AutoPtr<myA> element = WrapElement(_mx2qv_GetFieldByNumber(array, index, field));
        if (element.Get() != nullptr) element->SetOwner(false);
        return element;
    }
};

// ---------------------------------------------------------------------------------
// Cell arrays

class _myCellArray : public HeldArray<myCellArray> {
public:
    explicit _myCellArray(bool owner, mxArray* array = nullptr) : HeldArray(owner, array) {}

    void SetArray(mxArray* next) override { ReplaceArray(next, &_mx2qv_IsCell); }
    int GetClassSet() const override { return csCell; }
    // Owning like every other empty wrapper: whatever array it later takes (the copy
    // made by DuplicateArray, say) is its own and must die with it.
    AutoPtr<myA> CreateEmpty() const override {
        return AutoPtr<myA>(new _myCellArray(true), &MyFree);
    }

    void SetCell(int index, const AutoPtr<myA>& value) override {
        CheckIndex(index);
        myA* v = StoredValue(value);
        _mx2qv_SetCell(array, index, v->GetArray());
        v->SetOwner(false);
    }
    AutoPtr<myA> GetCell(int index) const override { return Element(index); }
    AutoPtr<myA> GetCell(int index) override { return Element(index); }

private:
    void CheckIndex(int index) const {
        Held(array);
        ML_VERIFY(index >= 0 && index < GetNumberOfElements(), "ind number exceed cell dimensions");
    }
    AutoPtr<myA> Element(int index) const {
        CheckIndex(index);
        AutoPtr<myA> element = WrapElement(_mx2qv_GetCell(array, index));
        if (element.Get() != nullptr) element->SetOwner(false);
        return element;
    }
};

// ---------------------------------------------------------------------------------
// Sparse matrices

class _mySparseArray : public HeldArray<mySparseArray> {
public:
    explicit _mySparseArray(bool owner, mxArray* array = nullptr) : HeldArray(owner, array) {}

    void SetArray(mxArray* next) override { ReplaceArray(next, &_mx2qv_IsSparse); }
    int GetNumberOfDimensions() const override { return 2; }
    void GetDimensions(int* destination, int capacity) const override {
        if (capacity >= 1) destination[0] = GetM();
        if (capacity >= 2) destination[1] = GetN();
    }
    int GetClassSet() const override { return csSparse; }
    AutoPtr<myA> CreateEmpty() const override {
        return AutoPtr<myA>(new _mySparseArray(true), &MyFree);
    }

    void* GetPr() const override { return _mx2qv_GetPr(Held(array)); }
    void* GetPi() const override { return _mx2qv_GetPi(Held(array)); }
    int* GetIr() const override { return _mx2qv_GetIr(Held(array)); }
    int* GetJc() const override { return _mx2qv_GetJc(Held(array)); }
    int GetNumberOfNonZeros() const override { return GetJc()[GetN()]; }
    // A logical sparse matrix stores one byte per value: reporting double for it
    // would have readers take eight bytes per stored value, past the end of them.
    IppDataType GetIppDataType() const override { return IppTypeOf(GetMyType()); }
    MyType GetMyType() const override {
        return _mx2qv_GetClassID(Held(array)) == 3 ? mtLogical : mtDouble;
    }
    bool IsComplex() const override { return _mx2qv_IsComplex(Held(array)) != 0; }
};

// ---------------------------------------------------------------------------------
// Functions

// Destroys the arrays of an output list that no wrapper took over.
struct PendingOutputs {
    std::vector<mxArray*> arrays;
    explicit PendingOutputs(int n) : arrays(static_cast<size_t>(n > 0 ? n : 0), nullptr) {}
    ~PendingOutputs() {
        for (mxArray* a : arrays)
            if (a != nullptr) _mx2qv_DestroyArray(a);
    }
};

// Runs the host function `name`. A function that raised has raised through the host
// already; a name the host does not know fails here with the host's own wording, so
// no caller goes on with outputs that were never made.
void RunHostFunction(int nlhs, mxArray** outputs, int nrhs, mxArray* const* inputs, const char* name) {
    const int status = _mx2qv_CallFunction(nlhs, outputs, nrhs, inputs, name);
    if (status == 2) {
        const std::string text = std::string("Undefined function \"") + name + "\".";
        ML_VERIFY(false, text.c_str());
    }
    ML_VERIFY(status == 0, "Invalid function call");
}

// Runs `name` and hands each new output to its pointer: a wrapper already there takes
// it through SetArray, an empty pointer gets the wrapper GetMyA makes; then the output
// owns its array. An output that cannot be handed over (a wrapper refusing it, no
// array for a position) fails the call, and the arrays not yet taken are destroyed.
void CallFunction(const char* name, mxArray* self, int nlhs, AutoPtr<myA>* outputs, int nrhs,
                  const AutoPtr<myA>* inputs) {
    std::vector<mxArray*> in;
    if (self != nullptr) in.push_back(self);
    for (int i = 0; i < nrhs; ++i) in.push_back(inputs[i]->GetArray());
    PendingOutputs out(nlhs);
    RunHostFunction(nlhs, out.arrays.data(), static_cast<int>(in.size()), in.data(), name);
    for (int k = 0; k < nlhs; ++k) {
        mxArray* result = out.arrays[k];
        if (outputs[k].Get() != nullptr)
            outputs[k]->SetArray(result);
        else
            outputs[k] = GetMyA(result);
        out.arrays[k] = nullptr;  // held by the output wrapper (or there was none)
        outputs[k]->SetOwner(true);
    }
}

// A function handle. Handles that this wrapper owns (an output of a call, a duplicate)
// die with it like any other owned array; handles it only looks at are left alone.
class _myFunction : public HeldArray<myFunction> {
public:
    explicit _myFunction(bool owner, mxArray* array = nullptr) : HeldArray(owner, array) {}

    void SetArray(mxArray* next) override {
        ML_VERIFY(array == nullptr, "Cannot overwrite data");
        array = next;
    }
    int GetM() const override { return 0; }
    int GetN() const override { return 0; }
    int GetNumberOfElements() const override { return 0; }
    int GetNumberOfDimensions() const override { return 0; }
    void GetDimensions(int*, int) const override {}
    int GetClassSet() const override { return csFunction; }
    bool IsEmpty() const override { return array == nullptr; }
    AutoPtr<myA> CreateEmpty() const override { return AutoPtr<myA>(new _myFunction(true), &MyFree); }

    void Call(int nlhs, AutoPtr<myA>* outputs, int nrhs, const AutoPtr<myA>* inputs) override {
        CallFunction("feval", Held(array), nlhs, outputs, nrhs, inputs);
    }
    int Feval(int nlhs, mxArray** outputs, int nrhs, mxArray** inputs) override {
        return _mx2qv_CallFunction(nlhs, outputs, nrhs, inputs, "feval");
    }
    void GetName(char* destination, int capacity) const override {
        Held(array);
        AutoPtr<myArray> request = CreateMyString("func2str");
        mxArray* in[2] = {request->GetArray(), array};
        PendingOutputs out(1);
        RunHostFunction(1, out.arrays.data(), 2, in, "feval");
        AutoPtr<myArray> text = GetMyArray(out.arrays[0]);
        out.arrays[0] = nullptr;
        text->SetOwner(true);
        ML_VERIFY(text->GetNumberOfElements() + 1 < capacity,
                  "Function name exceeding maximum allowd length");
        text->GetString(destination, capacity);
    }
};

// A function given by its name; it holds no array unless SetArray gives it one.
class _myFunctionStr : public _myFunction {
public:
    explicit _myFunctionStr(const char* text) : _myFunction(true), name(Length(text) + 1) {
        if (text != nullptr) std::memcpy(name.GetData(), text, static_cast<size_t>(name.GetSize()));
        else name[0] = '\0';
    }

    bool IsEmpty() const override { return name.GetSize() == 0; }
    void Call(int nlhs, AutoPtr<myA>* outputs, int nrhs, const AutoPtr<myA>* inputs) override {
        CallFunction(Name(), nullptr, nlhs, outputs, nrhs, inputs);
    }
    void GetName(char* destination, int capacity) const override {
        ML_VERIFY(name.GetSize() + 1 < capacity, "Function name exceeding maximum allowd length");
        std::memcpy(destination, Name(), static_cast<size_t>(name.GetSize()));
    }

private:
    static int Length(const char* text) { return text == nullptr ? 0 : static_cast<int>(std::strlen(text)); }
    const char* Name() const { return const_cast<CVector2<char>&>(name).GetData(); }

    CVector2<char> name;
};

// Wraps an element read from a struct field or a cell; a null element gives an empty
// pointer. Sparse is asked first: a bridge may report a sparse matrix as numeric or
// logical as well, and a dense wrapper would read M x N values from its stored ones.
AutoPtr<myA> WrapElement(mxArray* element) {
    if (element == nullptr) return AutoPtr<myA>();
    if (_mx2qv_IsSparse(element)) return AutoPtr<myA>(new _mySparseArray(false, element), &MyFree);
    if (_mx2qv_IsNumeric(element) || _mx2qv_IsLogical(element) || _mx2qv_IsChar(element))
        return AutoPtr<myA>(new _myArray(false, element), &MyFree);
    if (_mx2qv_IsStruct(element)) return AutoPtr<myA>(new _myStructArray(false, element), &MyFree);
    if (_mx2qv_IsCell(element)) return AutoPtr<myA>(new _myCellArray(false, element), &MyFree);
    if (_mx2qv_IsFunctionHandle(element))
        return AutoPtr<myA>(new _myFunction(false, element), &MyFree);
    ML_VERIFY(false, "Unknown data type");
    return AutoPtr<myA>();
}

// Copies count dimensions into a vector of their own; none gives a null list.
CVector2<unsigned int> CopyDims(int count, const unsigned int* dims) {
    CVector2<unsigned int> copy(count > 0 ? count : 0);
    for (int i = 0; i < count; ++i) copy[i] = dims[i];
    return copy;
}

// Sizes are 32-bit throughout: a numeric, logical or char array whose bytes do not fit
// an int cannot be seen by the library, so it is not asked of ZORARU either ("Memory
// allocation failed" before anything is allocated). Element counts beyond ZORARU's own
// limit, and codes without an element size, are left to the creation step.
// Bytes of one element of a class code; 0 for a code with none.
long long ElementBytesOf(int code) {
    switch (code) {
        case mtLogical: case mtUint8: case mtInt8: case mtChar: return 1;
        case mtUint16: case mtInt16: return 2;
        case mtUint32: case mtInt32: case mtSingle: return 4;
        case mtUint64: case mtInt64: case mtDouble: return 8;
        default: return 0;
    }
}

void CheckCreatedBytes(int ndims, const unsigned int* dims, int code) {
    const long long size = ElementBytesOf(code);
    if (size == 0) return;
    long long count = ndims > 0 ? 1 : 0;
    for (int i = 0; i < ndims && count > 0; ++i) {
        count *= dims[i];  // at most 2^31 * 2^32 before the test below
        if (count > INT_MAX) return;
    }
    ML_VERIFY(count * size <= INT_MAX, "Memory allocation failed");
}

// Runs a creation step; any failure in it becomes "Zoraru failed to allocate memory.".
template <class Step>
void Guarded(Step step) {
    try {
        step();
    } catch (...) {
        ML_VERIFY(false, "Zoraru failed to allocate memory.");
    }
}

// A non-owning Wrapper of a numeric, logical or char array; null gives an empty pointer.
template <class Wrapper>
AutoPtr<myArray> WrapNumeric(const void* array) {
    auto* a = static_cast<mxArray*>(const_cast<void*>(array));
    if (a == nullptr) return AutoPtr<myArray>();
    ML_VERIFY(_mx2qv_IsNumeric(a) || _mx2qv_IsChar(a) || _mx2qv_IsLogical(a),
              "Trying to convert non-numeric into numeric");
    return AutoPtr<myArray>(new Wrapper(false, a), &MyFree);
}

// A new owning Wrapper that `fill` gives its new array; when fill fails, the wrapper
// (and whatever array it took) is destroyed and the failure passes on.
template <class Interface, class Wrapper, class Fill>
AutoPtr<Interface> Created(Fill fill) {
    auto* wrapper = new Wrapper(true);
    try {
        fill(*wrapper);
    } catch (...) {
        delete wrapper;
        throw;
    }
    return AutoPtr<Interface>(wrapper, &MyFree);
}

}  // namespace

// ---------------------------------------------------------------------------------
// Factories

AutoPtr<myArray> GetMyArray(const void* array) {
    return WrapNumeric<_myArray>(array);
}

AutoPtr<myArray> GetMyCArray(const void* array) {
    return WrapNumeric<_myCArray>(array);
}

AutoPtr<mySparseArray> GetMySparseArray(const void* array) {
    auto* a = static_cast<mxArray*>(const_cast<void*>(array));
    if (a == nullptr) return AutoPtr<mySparseArray>();
    ML_VERIFY(_mx2qv_IsSparse(a), "Trying to convert non-sparse into sparse");
    return AutoPtr<mySparseArray>(new _mySparseArray(false, a), &MyFree);
}

AutoPtr<myStructArray> GetMyStructArray(const void* array) {
    auto* a = static_cast<mxArray*>(const_cast<void*>(array));
    if (a == nullptr) return AutoPtr<myStructArray>();
    if (!_mx2qv_IsStruct(a)) _mx2qv_ErrMsgTxt("Trying to convert non-struct into struct");
    return AutoPtr<myStructArray>(new _myStructArray(false, a), &MyFree);
}

AutoPtr<myCellArray> GetMyCellArray(const void* array) {
    auto* a = static_cast<mxArray*>(const_cast<void*>(array));
    if (a == nullptr) return AutoPtr<myCellArray>();
    if (!_mx2qv_IsCell(a)) _mx2qv_ErrMsgTxt("Trying to convert non-cell into cell");
    return AutoPtr<myCellArray>(new _myCellArray(false, a), &MyFree);
}

AutoPtr<myFunction> GetMyFunction(const void* array) {
    auto* a = static_cast<mxArray*>(const_cast<void*>(array));
    if (_mx2qv_IsFunctionHandle(a)) return AutoPtr<myFunction>(new _myFunction(false, a), &MyFree);
    ML_VERIFY(_mx2qv_IsChar(a), "Trying to convert non-function into function");
    AutoPtr<myArray> text = GetMyArray(a);
    const int n = text->GetNumberOfElements();
    CVector2<char> buffer(n + 1);
    text->GetString(buffer.GetData(), n + 1);
    return AutoPtr<myFunction>(new _myFunctionStr(buffer.GetData()), &MyFree);
}

AutoPtr<myFunction> GetMyStrFunction(const char* name) {
    return AutoPtr<myFunction>(new _myFunctionStr(name), &MyFree);
}

AutoPtr<myA> GetMyA(const void* array) {
    if (array == nullptr) return AutoPtr<myA>();
    const auto* a = static_cast<const mxArray*>(array);
    AutoPtr<myA> wrapper;
    if (_mx2qv_IsSparse(a))
        wrapper = GetMySparseArray(a);
    else if (_mx2qv_IsNumeric(a) || _mx2qv_IsLogical(a) || _mx2qv_IsChar(a))
        wrapper = GetMyArray(a);
    else if (_mx2qv_IsCell(a))
        wrapper = GetMyCellArray(a);
    else if (_mx2qv_IsStruct(a))
        wrapper = GetMyStructArray(a);
    else if (_mx2qv_IsFunctionHandle(a))
        wrapper = GetMyFunction(a);
    else
        ML_VERIFY(false, "Unsupported class");
    wrapper->SetOwner(false);
    return wrapper;
}

AutoPtr<myArray> CreateMyArray(int ndims, unsigned int* const dims, MyType type, bool complex) {
    if (dims != nullptr) CheckCreatedBytes(ndims, dims, type);
    return Created<myArray, _myArray>([&](_myArray& wrapper) {
        CVector2<unsigned int> copy = CopyDims(ndims, dims);
        Guarded([&] {
            const int classId = matlink::ClassIdOf(type);
            mxArray* a = _mx2qv_CreateNumericArray(ndims, copy.GetData(), classId, complex ? 1 : 0);
            wrapper.SetArray(a);
            ML_VERIFY(a != nullptr, "Zoraru created a null object");
        });
    });
}

AutoPtr<myArray> CreateMyArrayUncleared(int ndims, unsigned int* const dims, MyType type, bool complex) {
    // The host's makers of arrays over blocks, where it has them (found once).
    using AdoptFn = void* (*)(int, const unsigned int*, int, void*, std::size_t);
    using AdoptComplexFn = void* (*)(int, const unsigned int*, int, void*, void*, std::size_t);
    static const AdoptFn adopt = reinterpret_cast<AdoptFn>(dlsym(RTLD_DEFAULT, "zoraru_adopt_numeric"));
    static const AdoptComplexFn adoptComplex =
        reinterpret_cast<AdoptComplexFn>(dlsym(RTLD_DEFAULT, "zoraru_adopt_complex"));
    long long count = ndims > 0 && dims != nullptr ? 1 : 0;
    for (int i = 0; i < ndims && count > 0 && count <= INT_MAX; ++i) count *= dims[i];
    const long long bytes = count * ElementBytesOf(type);
    // From 64 KiB on (a part): a result of a fraction of a millisecond (a 1 MB halving)
    // spends a large share of it in the clearing; below that the clearing costs next to
    // nothing.
    constexpr long long kUnclearedFrom = 64 << 10;
    if ((complex ? adoptComplex == nullptr : adopt == nullptr) || type == mtChar || (complex && type == mtLogical) ||
        count > INT_MAX || bytes > INT_MAX || bytes < kUnclearedFrom)
        return CreateMyArray(ndims, dims, type, complex);
    void* block = krtMemAlloc(static_cast<std::size_t>(bytes), 64, 0);
    void* imBlock = complex && block != nullptr ? krtMemAlloc(static_cast<std::size_t>(bytes), 64, 0) : nullptr;
    if (block == nullptr || (complex && imBlock == nullptr)) {
        krtMemFree(block);
        return CreateMyArray(ndims, dims, type, complex);
    }
    return Created<myArray, _myArray>([&](_myArray& wrapper) {
        mxArray* a = nullptr;
        try {
            CVector2<unsigned int> copy = CopyDims(ndims, dims);
            const int classId = matlink::ClassIdOf(type);
            const std::size_t size = static_cast<std::size_t>(bytes);
            a = static_cast<mxArray*>(complex ? adoptComplex(ndims, copy.GetData(), classId, block, imBlock, size)
                                              : adopt(ndims, copy.GetData(), classId, block, size));
        } catch (...) {
            a = nullptr;
        }
        if (a == nullptr) {  // still ours: no array took them
            krtMemFree(block);
            krtMemFree(imBlock);
        }
        ML_VERIFY(a != nullptr, "Zoraru failed to allocate memory.");
        wrapper.SetArray(a);
    });
}

AutoPtr<myArray> CreateMyString(const char* text) {
    return Created<myArray, _myArray>([&](_myArray& wrapper) {
        Guarded([&] {
            mxArray* a = _mx2qv_CreateString(text);
            wrapper.SetArray(a);
            ML_VERIFY(a != nullptr, "Zoraru created a null object");
        });
    });
}

AutoPtr<myStructArray> CreateMyStructArray(int ndims, unsigned int* const dims, int nfields,
                                           const char** fieldNames) {
    return Created<myStructArray, _myStructArray>([&](_myStructArray& wrapper) {
        CVector2<unsigned int> copy = CopyDims(ndims, dims);
        Guarded([&] {
            wrapper.SetArray(_mx2qv_CreateStructArray(ndims, copy.GetData(), nfields, fieldNames));
        });
    });
}

AutoPtr<myCellArray> CreateMyCellArray(int ndims, unsigned int* const dims) {
    return Created<myCellArray, _myCellArray>([&](_myCellArray& wrapper) {
        CVector2<unsigned int> copy = CopyDims(ndims, dims);
        Guarded([&] { wrapper.SetArray(_mx2qv_CreateCellArray(ndims, copy.GetData())); });
    });
}

AutoPtr<mySparseArray> CreateMySparseArray(int m, int n, unsigned int nzmax, bool complex) {
    return Created<mySparseArray, _mySparseArray>([&](_mySparseArray& wrapper) {
        ML_VERIFY(m >= 0 && n >= 0, "Dimensions must be>=0");
        Guarded([&] { wrapper.SetArray(_mx2qv_CreateSparse(m, n, nzmax, complex ? 1 : 0)); });
    });
}

AutoPtr<myA> DuplicateArray(const AutoPtr<myA>& source) {
    const myA* original = source.operator->();
    AutoPtr<myA> result = original->CreateEmpty();
    mxArray* copy = _mx2qv_DuplicateArray(original->GetArray());
    result->SetArray(copy);
    return result;
}

// ---------------------------------------------------------------------------------
// Messages, processor features, class sets, the deleter

void MyFree(void* wrapper) {
    delete static_cast<myA*>(wrapper);
}

extern "C" {

void ErrMsgTxt(const char* text) {
    _mx2qv_ErrMsgTxt(text);
}

void MsgTxt(const char* text) {
    ErrMsgTxt(text);
}

void WarnMsgTxt(const char* text) {
    _mx2qv_WarnMsgTxt(text);
}

int GetCPUFeature(const Ipp64u* mask) {
    Ipp64u features = 0;
    Ipp32u registers[4] = {0, 0, 0, 0};
    Exception::VerifyIPP(ippGetCpuFeatures(&features, registers), __FILE__, __LINE__);
    return (features & *mask) != 0 ? 1 : 0;
}

int UINT8Types() { return csUint8; }

int SupportedTypes() {
    return csUint8 | csInt8 | csUint16 | csInt16 | csUint32 | csInt32 | csSingle | csDouble |
           csUint64 | csInt64;
}

int NumericClass() { return SupportedTypes(); }

int TargetVendor() { return 1; }

int MatlinkStructSupported() { return TargetVendor(); }

}  // extern "C"

// ---------------------------------------------------------------------------------
// The library's own folder, recorded once at load

namespace {

// Lives in this library, so its address names this library's file.
const char moduleAnchor = 0;

CVector2<char> modulePath;

// Fills modulePath with the folder of this library's file and a terminating zero.
// Done at load, while the folder the library was loaded from is still the current
// folder a relative load path refers to.
void InitModulePath() {
    const std::string folder = krtwin::FolderOf(krtwin::ModuleFileName(&moduleAnchor));
    if (folder.empty()) return;
    CVector2<char> text(static_cast<int>(folder.size()) + 1);
    std::memcpy(text.GetData(), folder.c_str(), folder.size() + 1);
    modulePath = text;
}

// A failure here must not take the process down while it loads the library; the
// path then stays empty and GetModulePath reports it.
struct ModulePathAtLoad {
    ModulePathAtLoad() {
        try {
            InitModulePath();
        } catch (...) {
        }
    }
} modulePathAtLoad;

}  // namespace

extern "C" const char* GetModulePath() {
    ML_VERIFY(modulePath.GetData() != nullptr, "Invalid file path");
    return modulePath.GetData();
}

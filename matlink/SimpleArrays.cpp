// Arrays whose data live inside the library: default values of optional arguments
// and intermediate arrays. _myInternalArray answers the whole myArray interface from
// its own buffers and never becomes a ZORARU array.
#include <climits>
#include <cstring>

#include "IppUtils.h"
#include "MatLink.h"
#include "MatLinkTypes.h"
#include "VectorNT.h"

namespace {

class _myInternalArray : public myArray {
public:
    // An array with no dimension and no data; its class is uint8.
    _myInternalArray() : m(0), n(0), dataType(mtUint8) { owner = true; }

    // count dimensions, the class code and whether there is an imaginary part. The
    // elements are not cleared. A code with no element class sends "Unsupported type"
    // to ZORARU's error output, which does not return.
    _myInternalArray(int count, const unsigned int* dimensions, MyDataType type, bool complex)
        : m(0), n(0), dataType(type) {
        owner = true;
        long long columns = 0;
        if (count > 0) {
            dims.Init(count);
            for (int i = 0; i < count; ++i) dims.GetData()[i] = static_cast<int>(dimensions[i]);
            m = dims.GetData()[0];
            columns = m > 0 ? 1 : m;
            for (int i = 1; i < count && columns != 0; ++i) columns *= dimensions[i];
        }
        // Sizes are 32-bit throughout: an array whose bytes do not fit cannot be made.
        const long long bytes =
            columns * m * GetPixelSizeType(matlink::IppTypeOf(dataType));
        ML_VERIFY(columns <= INT_MAX && bytes >= 0 && bytes <= INT_MAX, "Memory allocation failed");
        n = static_cast<int>(columns);
        realData.Init(static_cast<int>(bytes));
        if (complex) imagData.Init(static_cast<int>(bytes));
    }

    ~_myInternalArray() override {
        m = 0;
        n = 0;
    }

    void SetArray(mxArray*) override { ML_VERIFY(false, "Cann't initialize internal class"); }
    mxArray* GetArray() const override {
        ML_VERIFY(false, "Cannot export internal array");
        return nullptr;
    }
    int GetM() const override { return m; }
    int GetN() const override { return n; }
    int GetNumberOfElements() const override { return GetM() * GetN(); }
    int GetNumberOfDimensions() const override { return dims.GetLength(); }
    void GetDimensions(int* destination, int capacity) const override {
        const int count = dims.GetLength();
        ML_VERIFY(count <= capacity, "Array exceeding the maximal dimension.");
        if (count > 0) std::memcpy(destination, Data(dims), sizeof(int) * static_cast<size_t>(count));
    }
    int GetClassSet() const override { return GetMyType() == mtChar ? csChar : csNumericArray; }
    bool IsEmpty() const override { return GetNumberOfElements() == 0; }
    AutoPtr<myA> CreateEmpty() const override {
        return AutoPtr<myA>(new _myInternalArray(), &MyFree);
    }

    void* GetPr() const override { return Data(realData); }
    void* GetPi() const override { return Data(imagData); }
    // Copies every byte of the real part and a terminating zero, whatever the class.
    int GetString(char* destination, int capacity) const override {
        const int bytes = realData.GetLength();
        ML_VERIFY(capacity >= bytes + 1, "String length exceeding the maximal length.");
        if (bytes > 0) std::memcpy(destination, Data(realData), static_cast<size_t>(bytes));
        destination[bytes] = '\0';
        return bytes;
    }
    IppDataType GetIppDataType() const override { return matlink::IppTypeOf(dataType); }
    MyType GetMyType() const override { return MyType(static_cast<int>(dataType)); }
    bool IsComplex() const override { return imagData.GetLength() > 0; }

private:
    // The first element of a vector's buffer, null when it has none.
    template <class T>
    static T* Data(const VectorNT<T>& v) {
        return v.GetLength() > 0 ? const_cast<VectorNT<T>&>(v).GetData() : nullptr;
    }

    VectorNT<unsigned char> realData;
    VectorNT<unsigned char> imagData;
    VectorNT<int> dims;
    int m;
    int n;
    MyDataType dataType;
};

// A new internal array in an owning pointer.
AutoPtr<myArray> MakeInternal(int count, const unsigned int* dimensions, MyDataType type,
                              bool complex) {
    return AutoPtr<myArray>(new _myInternalArray(count, dimensions, type, complex), &MyFree);
}

// A one-element array of the class of T holding value.
template <class T>
AutoPtr<myArray> MakeValue(const T& value, MyDataType type) {
    const unsigned int one = 1;
    AutoPtr<myArray> array = MakeInternal(1, &one, type, false);
    std::memcpy(array->GetPr(), &value, sizeof(T));
    return array;
}

}  // namespace

AutoPtr<myArray> SimpleArray(const double& value) { return MakeValue(value, mtDouble); }

AutoPtr<myArray> SimpleArray(const float& value) { return MakeValue(value, mtSingle); }

AutoPtr<myArray> SimpleArray(const int& value) { return MakeValue(value, mtInt32); }

AutoPtr<myArray> SimpleArray(const unsigned char& value) { return MakeValue(value, mtUint8); }

AutoPtr<myArray> SimpleArray(const bool& value) {
    const unsigned char byte = value ? 1 : 0;
    return MakeValue(byte, mtLogical);
}

AutoPtr<myArray> SimpleArray(const char* text) {
    const unsigned int length = text == nullptr ? 0u : static_cast<unsigned int>(std::strlen(text));
    AutoPtr<myArray> array = MakeInternal(1, &length, mtChar, false);
    if (length > 0) std::memcpy(array->GetPr(), text, length);
    return array;
}

AutoPtr<myArray> SimpleArray(int ndims, unsigned int* dims, MyDataType type, bool complex) {
    return MakeInternal(ndims, dims, type, complex);
}

AutoPtr<myArray> EmptyArray() {
    const unsigned int zero = 0;
    return MakeInternal(1, &zero, mtUint8, false);
}

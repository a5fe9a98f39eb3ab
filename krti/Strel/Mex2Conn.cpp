// Reading a connectivity argument.
#include "Strel/Mex2Conn.h"

#include "Exception.h"
#include "MexArrays.h"
#include "TypesConversion/ConvertMyArray.h"
#include "TypesConversion/GetValue.h"

namespace {
}  // namespace

// Turns an optional argument into a connectivity along one of three roads: a ConnDef mask when
// nothing is given, a code table for one element, the array itself otherwise. Each road ends in
// SetMask, which does the fitting, the symmetry check and the counting, so only extents and values
// are checked here.
void Mex2Conn(const AutoPtr<myA>& arg, CConnectivity& conn, int dimsNum, bool maximal) {
    if (arg.Get() == nullptr || arg->GetNumberOfElements() == 0) {
        ArrayNT<unsigned char> m;
        ConnDef(m, dimsNum, maximal);
        conn.SetMask(m, dimsNum);
        return;
    }
    AutoPtr<myArray> array(arg);
    if (array->GetNumberOfElements() == 1) {
        int code = 0;
        GetValue(array, code, 0);
        ArrayNT<unsigned char> m;
        GetConnectivityMask(code, m);
        conn.SetMask(m, dimsNum);
        return;
    }
    CVector2<int> dims;
    GetMyDims(array, dims);
    for (int i = 0; i < dims.GetSize(); ++i)
        Require(dims[i] == 3, "Connectivity definition array must be of size 3x3x...x3");
    ArrayNT<float> values(dims);
    ConvertMyArray(array, values, false);
    ArrayNT<unsigned char> m(dims);
    const int n = values.GetNumEl();
    for (int k = 0; k < n; ++k) {
        // Compared before narrowing to unsigned char, so 0.5 or 257 is refused and cannot turn
        // into 0 or 1.
        const float v = values.GetData()[k];
        Require(v == 0.0f || v == 1.0f, "Connectivity array must contain only 0's and 1's");
        m.GetData()[k] = v == 1.0f ? 1 : 0;
    }
    conn.SetMask(m, dimsNum);
}

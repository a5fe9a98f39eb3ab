// What Psf2OtfMex and Otf2PsfMex share: the argument table, reading the output size,
// the PSF/OTF data in double and the output array.
#ifndef KRT_MEX_PSF2OTF_OTFPSFMEXCOMMON_H
#define KRT_MEX_PSF2OTF_OTFPSFMEXCOMMON_H

#include "ArrayNT.h"
#include "CheckInput/CheckInput.h"
#include "MatLink.h"
#include "Vector2.h"

namespace otfpsf {

// (name, "OutSize") with OutSize a numeric vector of non-negative integers, default empty.
void CheckArguments(MexArgs& args, const char* name);
CVector2<int> Copy(const CVector2<int>& v);
// Every element of the array as an int.
CVector2<int> ReadSizes(const AutoPtr<myArray>& array);
// v followed by entries 1 up to length n (v itself when it is as long).
CVector2<int> Extended(const CVector2<int>& v, int n);
// Refuses sizes whose product exceeds the host's 2^31 - 1 elements.
void CheckCount(const CVector2<int>& sizes);
// The array's values in double with dimensions dims: the host data itself for a double
// array, else a converted copy.
void RealData(const AutoPtr<myArray>& array, const CVector2<int>& dims, ArrayNT<double>& a);
void ComplexData(const AutoPtr<myArray>& array, const void* source, const CVector2<int>& dims, ArrayNT<double>& re,
                 ArrayNT<double>& im);
// A double array of sizes holding R (real) or R and I (complex), stored in slot 0.
void Output(CSafeVector<mxArray*>& outputs, const CVector2<int>& sizes, const ArrayNT<double>& R,
            const ArrayNT<double>& I, bool real);

}  // namespace otfpsf

#endif  // KRT_MEX_PSF2OTF_OTFPSFMEXCOMMON_H

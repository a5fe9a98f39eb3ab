/*
 * Scales and shifts each coordinate on its own, without mixing dimensions. Both directions are
 * stored as vectors of 2n numbers, the n scales followed by the n shifts, and the code that writes
 * or applies them relies on this layout. The factors are either given directly or derived from a
 * pair of boxes, and the two directions are filled together, so CreateInverse only has to swap
 * them.
 */
#include "Common/TForm/BoxTForm.h"

#include <cstring>

#include "Common/TForm/TFormStruct.h"
#include "Exception.h"
#include "TypesConversion/CreateMyNdArray.h"

CBoxTForm::CBoxTForm(const double* scale, int n, const double* shift, int shiftCount) : CBoxTForm() {
    // A shorter shift vector would be read past its end.
    Require(shiftCount >= n, "Sizes mismatch");
    ndimsIn = ndimsOut = n;
    forwardData.assign(2 * static_cast<size_t>(n), 0.0);
    inverseData.assign(2 * static_cast<size_t>(n), 0.0);
    for (int i = 0; i < n; ++i) {
        forwardData[i] = scale[i];
        forwardData[n + i] = shift[i];
        inverseData[i] = 1.0 / scale[i];
        // Solving y = scale * x + shift for x: scale 2 and shift 6 give 0.5 and -3. Subtracting
        // from 0.0 turns a zero shift into +0, where a plain minus sign would give -0.
        inverseData[n + i] = (0.0 - shift[i]) / scale[i];
    }
}

void CBoxTForm::SetBounds(const double* inLo, const double* inHi, const double* outLo, const double* outHi, int n,
                          int step) {
    ndimsIn = ndimsOut = n;
    forwardData.assign(2 * static_cast<size_t>(n), 0.0);
    inverseData.assign(2 * static_cast<size_t>(n), 0.0);
    for (int i = 0; i < n; ++i) {
        // step is the distance between the bounds of successive dimensions: 1 for packed arrays,
        // while 2 reads entries 0, 2, 4 and so on.
        const size_t k = static_cast<size_t>(i) * step;
        double l = inHi[k] - inLo[k], m = outHi[k] - outLo[k];
        // An input side of zero length can only go to an output side of zero length. Setting both
        // lengths to 1 avoids 0 / 0 and leaves a pure shift: 5..5 onto 8..8 gives scale 1, shift
        // 3.
        if (l == 0) {
            Require(m == 0, "Degenerated borders");
            l = m = 1;
        }
        const double scale = m / l;
        // Makes inLo land on outLo: 1..5 onto 0..8 gives scale 2 and shift -2, and the inverse 0.5
        // and 1 takes 8 back to 5.
        const double shift = outLo[k] - scale * inLo[k];
        forwardData[i] = scale;
        forwardData[n + i] = shift;
        inverseData[i] = l / m;
        inverseData[n + i] = (0.0 - shift) / scale;
    }
}

void CBoxTForm::SetFromSize(const double* size, const double* low, const double* high, int n) {
    std::vector<double> ones(static_cast<size_t>(n), 1.0);
    // The input box starts at 1 in each dimension, so size 101 onto 0..50 gives scale 0.5 and
    // shift -0.5. A size of 1 is accepted only where low equals high.
    SetBounds(ones.data(), size, low, high, n, 1);
}

void CBoxTForm::CreateInverse(AutoPtr<CTForm>& result) const {
    CBoxTForm* inverse = new CBoxTForm();
    AutoPtr<CTForm> holder = HoldTForm(inverse);
    inverse->ndimsIn = ndimsOut;
    inverse->ndimsOut = ndimsIn;
    inverse->forwardData = inverseData;
    inverse->inverseData = forwardData;
    result = holder;
}

void CBoxTForm::WriteTForm(AutoPtr<myStructArray>& tform) const {
    Require(tform.Get() != nullptr, "pointer was not initialized.");
    WriteTFormDimensions(*this, tform);
    tform->SetField(0, 2, CreateMyString("fwd_box"));
    tform->SetField(0, 3, CreateMyString("inv_box"));
    unsigned dims[2] = {1u, 1u};
    const char* names[2] = {"scale", "shift"};
    AutoPtr<myStructArray> tdata = CreateMyStructArray(2, dims, 2, names);
    const int n = ndimsIn;
    for (int f = 0; f < 2; ++f) {
        AutoPtr<myArray> row = CreateMyMatrix(Size2d<int>(1, n), MyType(mtDouble), false);
        // Row 0 takes the scales from the start of the vector and row 1 the shifts from entry n
        // on; just the forward direction is written.
        if (n > 0) std::memcpy(row->GetPr(), forwardData.data() + static_cast<size_t>(f) * n, sizeof(double) * n);
        tdata->SetField(0, f, row);
    }
    tform->SetField(0, 4, tdata);
}

void CBoxTForm::ApplyMatrix(const double* source, double* destination, int count, const std::vector<double>& m,
                            int inDims, int outDims) const {
    Require(inDims == outDims && m.size() == 2 * static_cast<size_t>(inDims), "Sizes mismatch");
    const size_t P = static_cast<size_t>(count);
    for (int i = 0; i < inDims; ++i) {
        const double* in = source + i * P;
        double* out = destination + i * P;
        const double factor = m[i], offset = m[inDims + i];
        // Each result depends only on the input at the same position, so this also works when
        // destination is source.
        for (size_t p = 0; p < P; ++p) out[p] = in[p] * factor + offset;
    }
}

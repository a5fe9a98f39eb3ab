#include "Common/TForm/TForm.h"

#include <cstring>

#include "Exception.h"

namespace {
void TFormDelete(void* object) { delete static_cast<CTForm*>(object); }
}  // namespace

AutoPtr<CTForm> HoldTForm(CTForm* tform) { return AutoPtr<CTForm>(tform, TFormDelete); }

CTForm::~CTForm() {}

void CTForm::Forward(const double* source, double* destination, int count) const {
    if (count <= 0) return;
    ApplyMatrix(source, destination, count, forwardData, ndimsIn, ndimsOut);
}

void CTForm::Inverse(const double* source, double* destination, int count) const {
    if (count <= 0) return;
    ApplyMatrix(source, destination, count, inverseData, ndimsOut, ndimsIn);
}

void CTForm::Flip() {
    Require(forwardData.size() == inverseData.size(), "Sizes mismatch: Src, Dst");
    forwardData.swap(inverseData);
}

void CTForm::ApplyMatrix(const double* source, double* destination, int count, const std::vector<double>&,
                         int inDims, int outDims) const {
    Require(inDims == outDims, "Sizes mismatch: Src, Dst");
    if (count > 0 && source != destination)
        std::memmove(destination, source, sizeof(double) * static_cast<size_t>(count) * inDims);
}

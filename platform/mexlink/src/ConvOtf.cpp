// ConvOtf.cpp - the host function "convotf": convotf(image, otf) with a real double image
// and a real or complex double OTF of the same dimensions gives the real double array
// real(ifftn(fftn(image) .* otf)), the image blurred by the OTF.
#include "Builtins.hpp"
#include "Host.hpp"
#include "HostFourier.hpp"

namespace host {

int ConvOtf(void*, int, void** plhs, int nrhs, void* const* prhs) {
  if (nrhs != 2) RaiseIn("convotf", "two inputs (image, otf) are expected.");
  const std::vector<unsigned> dims = DoubleDims("convotf", prhs[0], "the image");
  const std::vector<unsigned> otfDims = DoubleDims("convotf", prhs[1], "the otf");
  const auto* image = static_cast<const mxArray*>(prhs[0]);
  if (_mx2qv_IsComplex(image)) RaiseIn("convotf", "the image must be real.");
  if (dims != otfDims) RaiseIn("convotf", "the image and the otf must have the same dimensions.");
  const std::size_t count = ElementCount(dims);
  std::vector<std::complex<double>> data = ComplexValues(prhs[0], count);
  TransformInPlace(data, dims, false);
  const std::vector<std::complex<double>> otf = ComplexValues(prhs[1], count);
  for (std::size_t i = 0; i < count; ++i) data[i] *= otf[i];
  TransformInPlace(data, dims, true);
  mxArray* out = NewDouble("convotf", dims, false);
  auto* re = static_cast<double*>(_mx2qv_GetPr(out));
  for (std::size_t i = 0; i < count; ++i) re[i] = data[i].real();
  plhs[0] = out;
  return 0;
}

}  // namespace host

/*
 * Hands out pointers to constant-length tables with static lifetime, so callers hold them without
 * copying or freeing; a name and its id share an index, as "cubic" at 2 gives 4.
 */
#include "TFormArray/ResamplerVocabulary.h"

#include "Exception.h"

namespace {
const char* kResamplerFieldNames[4] = {"ndims", "padmethod", "resamp_fcn", "rdata"};
const char* kResamplerPadMethodNames[5] = {"bound", "circular", "fill", "replicate", "symmetric"};
const int kResamplerPadMethodIds[5] = {0, 1, 2, 3, 4};
const char* kResamplerKernelNames[3] = {"nearest", "linear", "cubic"};
const int kResamplerKernelIds[3] = {1, 2, 4};
}  // namespace

const char** GetResamplerFieldNames() { return kResamplerFieldNames; }
const char** GetPadMethodNames() { return kResamplerPadMethodNames; }
const int* GetPadMethodIds() { return kResamplerPadMethodIds; }
const char** GetKernelNames() { return kResamplerKernelNames; }
const int* GetKernelIds() { return kResamplerKernelIds; }

bool IsCustomResampler(const AutoPtr<myStructArray>& resampler) {
    Require(resampler.Get() != nullptr, "pointer was not initialized.");
    AutoPtr<myStructArray> s(resampler);
    AutoPtr<myA> field = s->GetField(0, 2);
    // An unset field comes back as an empty holder, so the null test must stand before the class
    // query.
    return field.Get() != nullptr && field->GetClassSet() == csFunction;
}

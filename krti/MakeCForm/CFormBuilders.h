// The writers of cform structs used by MakeCFormMex: the struct writer, the cdata
// writers of the correction steps and LUT tags, the named conversions and the ICC
// profile builders.
//
// Every struct is a 1 x 1 struct made top-down: a builder creates it, stores it into
// its parent at once and fills it afterwards; an array stored into a field belongs to
// the struct from then on.
//   WriteCFormStruct      c_func (a handle from the host's "str2func"), the two colour
//                         space words, the encoding ("uint8", "uint16", "single",
//                         "double"; "Unsupported type" for any other) and the cdata.
//   MakeNamedCForm        ids 1-14 (the analytic forms, the sRGB MatTRC forms and the
//                         Lab/sRGB sequences), 20 (black point +1), 23 cmyk2srgb and
//                         24 srgb2cmyk (sequences around the CMYK LUT forms); 21, 22,
//                         25, 26, 28 write nothing; other ids "Illegal value".
//   MakeLutCForm, MakeMatTRCCForm, MakeGrayTRCCForm  forms of one ICC profile struct,
//                         with an absolute-colorimetric step when asked for.
//   MakeIccCForm          the conversion from one ICC profile struct to another.
#ifndef KRT_MAKECFORM_CFORMBUILDERS_H
#define KRT_MAKECFORM_CFORMBUILDERS_H

#include <string>

#include "AutoPtr.h"
#include "CheckInput/CheckInput.h"
#include "MatLink.h"

AutoPtr<myStructArray> NewCFormStruct();
void WriteCFormStruct(const std::string& function, const std::string& in, const std::string& out,
                      IppDataType encoding, const AutoPtr<myA>& cdata, const AutoPtr<myStructArray>& cform);
void MakeAbsoluteCData(AutoPtr<myStructArray>& cdata, const std::string& space, const double source[3],
                       const double dest[3]);
void MakeBlackPointCData(AutoPtr<myStructArray>& cdata, const std::string& space, double upconvert);
void MakeNamedCForm(const AutoPtr<myStructArray>& cform, int id, const AutoPtr<myStructArray>& plain,
                    const AutoPtr<myArray>& white);

int GetRenderingIntent(MexArgs& args, const char* property, int defaultCode);
bool GetMediaWhitePoint(const AutoPtr<myStructArray>& profile, double white[3]);
void MakeLutCForm(const AutoPtr<myStructArray>& profile, std::string tag, const double pcsWhite[3],
                  const AutoPtr<myStructArray>& cform);
void MakeMatTRCCForm(const AutoPtr<myStructArray>& profile, const AutoPtr<myStructArray>& matTrc, int direction,
                     const double pcsWhite[3], bool absolute, const AutoPtr<myStructArray>& cform);
void WriteMatTRCCForm(const AutoPtr<myStructArray>& cform, const AutoPtr<myStructArray>& matTrc, int direction);
// A profile's GrayTRC value: the parametric struct (at least "FunctionType", "Params"
// first; "Illegal GrayTRC structure" otherwise) or a sampled curve, a non-empty uint16
// vector like the tone curves of a MatTRC struct (a single value is a gamma exponent
// in units of 1/256). Any other class fails CheckArgument under name and number.
void CheckProfileGrayTRC(const AutoPtr<myA>& grayTrc, const char* name, int number);
void MakeGrayTRCCForm(const AutoPtr<myStructArray>& profile, const AutoPtr<myA>& grayTrc, int direction,
                      const double pcsWhite[3], bool absolute, const AutoPtr<myStructArray>& cform);
void WriteGrayTRCCForm(const AutoPtr<myStructArray>& cform, const AutoPtr<myA>& grayTrc,
                       const std::string& in, const std::string& out, const std::string& connection,
                       int direction);
void MakeIccCForm(MexArgs& args, const AutoPtr<myStructArray>& cform, const AutoPtr<myStructArray>& plain,
                  const AutoPtr<myArray>& white);

#endif  // KRT_MAKECFORM_CFORMBUILDERS_H

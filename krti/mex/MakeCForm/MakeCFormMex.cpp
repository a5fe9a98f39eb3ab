// MakeCFormMex(Type, ...) -> a cform struct (c_func, ColorSpace_in, ColorSpace_out,
// encoding, cdata) for ApplyCFormMex.
// Type (any case): a named conversion lab2lch, lab2srgb, lab2xyz, lch2lab, srgb2lab,
// srgb2xyz, upvpl2xyz, uvl2xyz, xyl2xyz, xyz2lab, xyz2srgb, xyz2upvpl, xyz2uvl,
// xyz2xyl, cmyk2srgb, srgb2cmyk ('WhitePoint', [X Y Z] for the four Lab/XYZ ones,
// default D50); 'clut', Profile, TagName; 'mattrc', MatTRC or profile, 'Direction',
// 'forward' | 'inverse' [, 'RenderingIntent', 'RelativeColorimetric' |
// 'AbsoluteColorimetric']; 'graytrc', profile (GrayTRC the parametric struct or a
// sampled uint16 curve), 'Direction', ... as 'mattrc'; 'icc',
// SrcProfile, DstProfile [, 'SourceRenderingIntent', ..., 'DestRenderingIntent', ...].
// Property pairs 'WhitePoint' and 'Direction' may stand anywhere after Type; the
// intents follow the positional arguments.
// Its messages name it "MakeCFrom", "MakeCFrom('GrayTRC',...)", "MakeCFrom('ICC',...)" or
// "MakeCFrom('MatTRC',...)" (by operation).
#include "ApplyCForm/CFormMex.h"
#include "CheckInput/CheckInput.h"
#include "CheckInput/MexGateway.h"
#include "Exception.h"
#include "MakeCForm/CFormBuilders.h"
#include "MatLink.h"
#include "TypesConversion/CreateMyNdArray.h"
#include "TypesConversion/GetValue.h"

namespace {

// GetEnumValue pairs this list with the id list below by position, so both must keep one order:
// "cmyk2srgb" at index 14 gives 23. A new type needs an entry at the same index in both lists, a
// larger count and a case in the switch.
const char* kMakeCFormNames[] = {"lab2lch",   "lab2srgb", "lab2xyz",   "lch2lab",   "srgb2lab",  "srgb2xyz",
                                 "upvpl2xyz", "uvl2xyz",  "xyl2xyz",   "xyz2lab",   "xyz2srgb",  "xyz2upvpl",
                                 "xyz2uvl",   "xyz2xyl",  "cmyk2srgb", "srgb2cmyk", "icc",       "clut",
                                 "mattrc",    "graytrc",  "named"};
// The ids do not follow the list order: "icc" gives 22 and "clut", after it, gives 21.
const int kMakeCFormIds[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 23, 24, 22, 21, 25, 26, 28};

const char** GetMakeCFormNames() { return kMakeCFormNames; }
const int* GetMakeCFormIds() { return kMakeCFormIds; }
// Must equal the length of both lists above; the entry point compares it with a literal 21, so the
// two numbers change together.
int GetMakeCFormCount() { return 21; }

// Gives 1 for "forward" and 2 for "inverse". There is no default direction: a call without the
// pair fails here.
int MakeCFormDirection(MexArgs& args) {
    static const char* names[] = {"forward", "inverse"};
    static const int codes[] = {1, 2};
    AutoPtr<myA> value = ParsePropertyValues("Direction", args, AutoPtr<myA>(), csChar, atNonEmpty | atVector);
    Require(value.Get() != nullptr, "'Direction' must be defined");
    return GetEnumValue(CFormText(value).c_str(), names, codes, 2);
}

// Both callers reduce the result to intent == 4, so without this check any other code would
// silently be handled like 2.
int MakeCFormTrcIntent(MexArgs& args) {
    const int intent = GetRenderingIntent(args, "RenderingIntent", 2);
    Require(intent == 4 || intent == 2,
            "'RenderingIntent' can have one of the two following values:'AbsoluteColorimetric' or "
            "'RelativeColorimetric'");
    return intent;
}

}  // namespace

extern "C" void MakeCFormMex(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    RunMexBody([&] {
        CSafeVector<mxArray*> outputs;
        outputs.Attach(nlhs > 0 ? nlhs : 0, plhs);
        CheckArgsCount("MakeCFrom", nlhs, 1, 1, nrhs, 1, 7, 0);
        // There are seven slots whatever nrhs is, so args[1] and args[2] can be indexed below even
        // when the caller gave fewer arguments.
        MexArgs args(7);
        for (int i = 0; i < nrhs; ++i) args[i] = GetMyA(prhs[i]);
        CheckArgument(args[0], csChar, atVector, "CForm Type", 1, nullptr);
        const std::string type = CFormText(args[0]);
        Require(GetMakeCFormCount() == 21, "Inconsistent variable length");
        const int id = GetEnumValue(type.c_str(), GetMakeCFormNames(), GetMakeCFormIds(), GetMakeCFormCount());

        // D50 in steps of 1/65536, the resolution of ICC fixed-point numbers: X is 63190/65536 and
        // Z is 54060/65536.
        double whitePoint[3] = {0.964202880859375, 1.0, 0.82489013671875};
        // Looked up for every type, so that a white point given with a type that cannot use it is
        // reported and not ignored.
        AutoPtr<myA> wp = ParsePropertyValues("WhitePoint", args, AutoPtr<myA>(), csNumericArray,
                                              atNonEmpty | atVector | atReal | atFinite);
        if (wp.Get() != nullptr && !wp->IsEmpty()) {
            // These are lab2srgb, lab2xyz, srgb2lab and xyz2lab. The clut, mattrc and graytrc
            // builders also receive whitePoint, but because of this check it is then the default.
            Require(id == 2 || id == 3 || id == 5 || id == 10,
                    "'WhitePoint' property can be applied only to the following CForms: "
                    "'XYZ2Lab','Lab2XYZ','sRGB2Lab','Lab2SRGB'");
            // The vector check above leaves the length open, and the loop below reads exactly
            // three elements.
            Require(wp->GetNumberOfElements() == 3, "WhitePoint must be specified using 3 values");
            AutoPtr<myArray> w(wp);
            for (int i = 0; i < 3; ++i) GetValue(w, whitePoint[i], i);
        }

        AutoPtr<myStructArray> output = NewCFormStruct();
        // The struct becomes the output while still unfilled, so the builders below have to fill
        // this same struct in place.
        AssignOutput(outputs, output, 0);
        unsigned int one[1] = {1};
        // A single struct element without fields, handed to the named and ICC builders.
        AutoPtr<myStructArray> plain = CreateMyStructArray(1, one, 0, nullptr);
        // The white point as a 1 x 3 array for the builders that take an array; the others take
        // the plain doubles. It is filled after the property was read, so it holds the caller's
        // values if there were any.
        AutoPtr<myArray> white = CreateMyMatrix(Size2d<int>(1, 3), MyType(mtDouble), false);
        for (int i = 0; i < 3; ++i) SetValue(white, whitePoint[i], i);

        switch (id) {
            case 1: case 2: case 3: case 4: case 5: case 6: case 7: case 8: case 9: case 10: case 11: case 12:
            case 13: case 14: case 23: case 24:
                MakeNamedCForm(output, id, plain, white);
                return;
            case 22:
                CheckArgsCount("MakeCFrom('ICC',...)", nlhs, 1, 1, nrhs, 3, 7, 0);
                MakeIccCForm(args, output, plain, white);
                return;
            case 21: {
                CheckArgument(args[1], csStruct, atNonEmpty, "Profile", 2, nullptr);
                CheckArgument(args[2], csChar, atNonEmpty, "LUT", 3, nullptr);
                AutoPtr<myStructArray> profile(args[1]);
                CheckICCProfile(profile);
                MakeLutCForm(profile, CFormText(args[2]), whitePoint, output);
                return;
            }
            case 25: {
                // nrhs counts the property pairs too: 'mattrc', a profile and 'Direction',
                // 'forward' make 4, and a 'RenderingIntent' pair makes 6.
                CheckArgsCount("MakeCFrom('MatTRC',...)", nlhs, 1, 1, nrhs, 3, 7, 0);
                // Taken before args[1] is examined, because the pair may stand ahead of the
                // profile.
                const int direction = MakeCFormDirection(args);
                CheckArgument(args[1], csStruct, atNonEmpty, "MatTRC", 2, nullptr);
                AutoPtr<myStructArray> profile(args[1]);
                AutoPtr<myStructArray> matTrc;
                // This call only asks, since a profile is just as acceptable here; the calls
                // further down leave out the last argument because a mismatch is an error there.
                // When the struct is itself the MatTRC, the builder gets it both as profile and as
                // matTrc.
                if (IsMatTRCStruct(profile, 1, SchemaNames::Asked)) {
                    matTrc = profile;
                } else {
                    int index = 0;
                    if (!FindFieldName(profile, "MatTRC", index)) {
                        // Neither kind: a struct that is no profile (first field not
                        // "Header") is a MatTRC struct with a wrong field name, which
                        // the check names.
                        if (CFormFieldName(profile, 0) != "Header") IsMatTRCStruct(profile, 1);
                        // Reached directly by a struct whose first field is "Header" but which has
                        // no MatTRC field.
                        Fail("'MatTRC' should be followd by a MatTRC structure or a ICC profile with MatTRC field");
                    }
                    AutoPtr<myA> field = profile->GetField(0, index);
                    // The class is checked before the field is converted to a struct array.
                    CheckArgument(field, csStruct, 0, "Profile.MatTRC", 2, nullptr);
                    matTrc = AutoPtr<myStructArray>(field);
                    Require(IsMatTRCStruct(matTrc, 1), "Illegal MatTRC structure");
                }
                const int intent = MakeCFormTrcIntent(args);
                MakeMatTRCCForm(profile, matTrc, direction, whitePoint, intent == 4, output);
                return;
            }
            case 26: {
                // Read before the argument count is checked, unlike in 'mattrc', so a 'graytrc'
                // call with too few arguments and no direction gets the 'Direction' message.
                const int direction = MakeCFormDirection(args);
                CheckArgsCount("MakeCFrom('GrayTRC',...)", nlhs, 1, 1, nrhs, 3, 7, 0);
                CheckArgument(args[1], csStruct, atNonEmpty, "GrayTRC", 2, nullptr);
                AutoPtr<myStructArray> profile(args[1]);
                // A bare curve is not accepted in place of the profile, whereas 'mattrc' also
                // takes the bare MatTRC struct.
                CheckICCProfile(profile);
                int index = 0;
                Require(FindFieldName(profile, "GrayTRC", index),
                        "'GrayTRC' should be followd by an ICC profile with 'GrayTRC' field");
                // Kept as a general array handle, because the curve may be a struct or a numeric
                // array.
                AutoPtr<myA> grayTrc = profile->GetField(0, index);
                CheckProfileGrayTRC(grayTrc, "Profile.GrayTRC", 2);
                const int intent = MakeCFormTrcIntent(args);
                MakeGrayTRCCForm(profile, grayTrc, direction, whitePoint, intent == 4, output);
                return;
            }
            // The id 28 of "named" has no case, so that type passes the name lookup and is refused
            // here.
            default: Fail("Illegal value");
        }
    });
}

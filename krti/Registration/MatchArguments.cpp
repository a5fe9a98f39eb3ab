// The argument steps shared by the template-matching entry points.
#include "Registration/MatchArguments.h"

#include "Exception.h"
#include "MexArrays.h"
#include "TypesConversion/ConvertMyArray.h"
#include "TypesConversion/CreateMyNdArray.h"

namespace {

// Prepares what a template-matching entry point needs before and after its arguments are read:
// table rows 0 and 1 for the two images, row 2 for the shape name, the check that the template
// fits, and the output matrix. The row numbers are fixed here, so an entry point using these
// setters has to take its arguments in that order.
const char* kMatchShapeNames[] = {"valid", "same", "full"};
// Paired with kMatchShapeNames by position: "valid" gives 1, "same" 0 and "full" 2. Reordering one
// array without the other would select the wrong map shape.
const int kShapeCodes[] = {1, 0, 2};

template <class T>
void CreateMap(CSafeVector<mxArray*>& outputs, const Size2d<int>& size, Array2dT<T>& map, int type) {
    // The matrix is allocated by `type` but viewed as T, so the two must name the same element
    // type; the overloads below pair float with mtSingle and double with mtDouble.
    AutoPtr<myArray> result = CreateMyMatrix(size, MyType(type), false);
    // The local pointer ends with this function while the map stays in use, so the output slot
    // takes the matrix before the view is made.
    AssignOutput(outputs, result, 0);
    GetArray2dT(result, map);
}

}  // namespace

void SetMatchImageArguments(ArgumentTable& table) {
    const char* names[] = {"Tpl", "Src"};
    for (int i = 0; i < 2; ++i) {
        table.names[i] = names[i];
        table.classes[i] = UINT8Types() | csLogical | csNumericArray;
        table.attributes[i] = atNonEmpty | at2d | atReal | atFinite | atImage;
    }
}

void SetMatchSizeArgument(ArgumentTable& table, const char* defaultShape, int attributes) {
    table.names[2] = "Size";
    table.classes[2] = csChar;
    table.attributes[2] = attributes;
    table.defaults[2] = SimpleArray(defaultShape);
    StrVal shapes;
    shapes.strings = kMatchShapeNames;
    shapes.values = kShapeCodes;
    shapes.count = 3;
    table.strings[2] = shapes;
}

void CheckTemplateSize(const AutoPtr<myArray>& tpl, const AutoPtr<myArray>& src) {
    // Equal sizes pass. One larger extent is enough to refuse: a 3 x 9 template fails against a 5
    // x 5 source.
    Exception::Verify(tpl->GetM() <= src->GetM() && tpl->GetN() <= src->GetN(),
                      "Template image cannot be larger from the source image in both width and height", __FILE__,
                      __LINE__, 0);
}

void CreateMatchMap(CSafeVector<mxArray*>& outputs, const Size2d<int>& size, Array2dT<float>& map) {
    CreateMap(outputs, size, map, mtSingle);
}

void CreateMatchMap(CSafeVector<mxArray*>& outputs, const Size2d<int>& size, Array2dT<double>& map) {
    CreateMap(outputs, size, map, mtDouble);
}

void ConvertToSingle(const AutoPtr<myArray>& array, Array2dT<float>& image) {
    image = Array2dT<float>(Size2d<int>(array->GetM(), array->GetN()), C1);
    ConvertMyArray(array, image, false);
}

// Typed views of ZORARU data: no copy, the array's own storage, the shapes of each view.
#include "CheckInputSupport.h"
#include "MexArrays.h"

namespace {

using zoraru::Array;

// Checks that typed views expose an array's own storage, by comparing pointers and reading
// elements through the view. The host array is wrapped first, then a getter checks its class
// against the element type and points the view at the data. Such a view holds no copy, so the host
// array has to outlive it. Two-dimensional views fold the dimensions after the first into the
// height, except where the image getter is asked for planes.
class Views : public HostArrays {};

TEST_F(Views, NDimensionalViewUsesTheArraysOwnStorage) {
    std::vector<double> values(24);
    for (int i = 0; i < 24; ++i) values[i] = i;
    Array cube = zoraru::MakeNumeric(values, {2, 3, 4});
    ArrayNT<double> view;
    GetArrayNT(Held(cube), view);
    EXPECT_EQ(view.GetData(), _mx2qv_GetPr(cube.get()));
    EXPECT_TRUE(view.external);
    EXPECT_EQ(view.GetDimsNum(), 3);
    EXPECT_EQ(view.GetDim(2), 4);
    EXPECT_EQ(view.GetWidth(), 2);
    EXPECT_EQ(view.GetHeight(), 12);
    CVector2<int> at(3);
    at[0] = 1;
    at[1] = 2;
    at[2] = 3;
    // The strides are 1, 2 and 2 * 3 = 6, so (1, 2, 3) is element 1 + 4 + 18 = 23, and each
    // element holds its own index.
    EXPECT_EQ(*view.GetAddress(at), 1 + 2 * 2 + 3 * 6);

    VectorNT<double> flat;
    GetVectorNT(Held(cube), flat);
    EXPECT_EQ(flat.GetLength(), 24);
    EXPECT_EQ(flat.GetDimsNum(), 1);
    EXPECT_EQ(flat.GetData()[23], 23);

    Array2dT<double> plane;
    GetArray2dT(Held(cube), plane);
    EXPECT_EQ(plane.GetWidth(), 2);
    EXPECT_EQ(plane.GetHeight(), 12);
}

TEST_F(Views, ClassesMustMatchTheElementType) {
    Array mask = zoraru::MakeLogical({true, false, true}, {1, 3});
    Array text = zoraru::MakeChar("ab");
    VectorNT<unsigned char> bytes;
    // Logical and char arrays can both be viewed as unsigned bytes, so one view serves for the
    // two.
    GetVectorNT(Held(mask), bytes);
    EXPECT_EQ(std::vector<int>(bytes.GetData(), bytes.GetData() + 3), (std::vector<int>{1, 0, 1}));
    GetVectorNT(Held(text), bytes);
    EXPECT_EQ(bytes.GetData()[1], 'b');

    Array i8 = Row<std::int8_t>({1}), d = Row<double>({1});
    VectorNT<float> floats(4);
    // The buffer address is kept to show that a refused call leaves the view on the storage it
    // had.
    const float* own = floats.GetData();
    EXPECT_EQ(ErrorOf([&] { GetVectorNT(Held(d), floats); }), Msg("Types Mismatch"));
    EXPECT_EQ(floats.GetData(), own);  // untouched
    // Equal element size is not enough: signed bytes are refused as unsigned ones.
    EXPECT_EQ(ErrorOf([&] { GetVectorNT(Held(i8), bytes); }), Msg("Types Mismatch"));
    ArrayNT<unsigned short> shorts;
    EXPECT_EQ(ErrorOf([&] { GetArrayNT(Held(i8), shorts); }), Msg("Types Mismatch"));
    EXPECT_EQ(ErrorOf([&] { GetArrayNT(AutoPtr<myArray>(), shorts); }), Msg("pointer was not initialized."));
}

TEST_F(Views, EmptyArraysGiveEmptyViews) {
    Array empty = zoraru::MakeNumeric<float>({}, {0, 3});
    ArrayNT<float> nd;
    GetArrayNT(Held(empty), nd);
    EXPECT_EQ(nd.GetNumEl(), 0);
    VectorNT<float> flat;
    GetVectorNT(Held(empty), flat);
    EXPECT_EQ(flat.GetLength(), 0);
}

TEST_F(Views, ComplexParts) {
    Array z = zoraru::MakeComplex<double>({1, 2}, {3, 4}, {1, 2});
    ArrayNT<double> re;
    GetArrayNT(Held(z), re);
    EXPECT_EQ(re.GetData()[1], 2);
    Array2dT<double> im;
    // Passing false selects the imaginary part, which a real array lacks, so the same request on
    // one fails below.
    GetArray2dT(Held(z), im, false);
    EXPECT_EQ(im.GetData()[1], 4);
    Array real = Row<double>({5, 6});
    EXPECT_EQ(ErrorOf([&] { GetArray2dT(Held(real), im, false); }), Msg("Cann't get complex data from real array"));

    ArrayNT<double> a, b;
    GetComplexArrayNT(Held(z), a, b);
    EXPECT_EQ(b.GetData()[0], 3);
    // A real array is accepted here: a views its values, and b leaves the storage of z for a
    // zero-filled buffer with the same second dimension.
    GetComplexArrayNT(Held(real), a, b);
    EXPECT_EQ(a.GetData()[1], 6);
    EXPECT_FALSE(b.external);  // zeros of its own
    EXPECT_EQ(b.GetDim(1), 2);
    EXPECT_EQ(b.GetData()[0], 0);
    EXPECT_EQ(b.GetData()[1], 0);

    CVector2<double> v;
    GetCVector2(Held(z), v);
    EXPECT_EQ(v.GetSize(), 2);
    EXPECT_EQ(v.GetData(), _mx2qv_GetPr(z.get()));
}

TEST_F(Views, ImageViewsWithPlanes) {
    std::vector<std::uint8_t> pixels(24);
    for (int i = 0; i < 24; ++i) pixels[i] = static_cast<std::uint8_t>(i);
    Array rgb = zoraru::MakeNumeric(pixels, {2, 4, 3});
    Array2dT<unsigned char> image;
    GetImageArray2dT(Held(rgb), image, P3);
    EXPECT_EQ(image.GetWidth(), 2);
    EXPECT_EQ(image.GetHeight(), 4);
    EXPECT_EQ(image.GetChannelType(), P3);
    EXPECT_EQ(image.GetDimsNum(), 3);
    EXPECT_EQ(image.GetPlaneData(2)[0], 16);  // page 2 starts at element 2 * 8

    Array four = zoraru::MakeNumeric(std::vector<std::uint8_t>(32), {2, 4, 4});
    Array flat = zoraru::MakeNumeric(std::vector<std::uint8_t>(8), {2, 4});
    // P3 asks for three pages: four are as wrong as none.
    EXPECT_EQ(ErrorOf([&] { GetImageArray2dT(Held(four), image, P3); }), Msg("Dimension don't match channel type"));
    EXPECT_EQ(ErrorOf([&] { GetImageArray2dT(Held(flat), image, P3); }), Msg("Dimension don't match channel type"));
    EXPECT_EQ(ErrorOf([&] { GetImageArray2dT(Held(rgb), image, C3); }), Msg("Interleaved channels are not supported"));
    // With C1 the pages are not planes; they are stacked into the height, 4 * 3 = 12.
    GetImageArray2dT(Held(rgb), image, C1);
    EXPECT_EQ(image.GetWidth(), 2);
    EXPECT_EQ(image.GetHeight(), 12);
}

TEST_F(Views, SparseStorage) {
    // 3 x 4 with two stored values, in columns 1 and 3.
    Array s = zoraru::MakeSparse(3, 4, {2, 0}, {0, 0, 1, 1, 2}, {7.5, -1});
    VectorNT<double> values;
    VectorNT<unsigned int> rows, columns;
    // The column starts have one entry more than there are columns, 4 + 1 = 5. Column j owns the
    // stored values from columns[j] up to, but not including, columns[j + 1]: column 3 runs from 1
    // to 2 and holds only -1, in row 0. The last entry equals the number of stored values.
    GetSparseArray(GetMySparseArray(s.get()), values, rows, columns);
    EXPECT_EQ(values.GetLength(), 2);
    EXPECT_EQ(rows.GetLength(), 2);
    EXPECT_EQ(columns.GetLength(), 5);
    EXPECT_EQ(values.GetData()[0], 7.5);
    EXPECT_EQ(rows.GetData()[0], 2u);
    EXPECT_EQ(columns.GetData()[4], 2u);
    EXPECT_EQ(ErrorOf([&] { GetSparseArray(GetMySparseArray(s.get()), values, rows, columns, false); }),
              Msg("Cann't handle complex sparse array"));
}

TEST_F(Views, Texts) {
    Array hello = zoraru::MakeChar("hello"), none = zoraru::MakeChar(""), square = zoraru::MakeChar("", {0, 0});
    Array matrix = zoraru::MakeChar("abcdef", {2, 3});
    Array number = Row<std::uint8_t>({65});
    EXPECT_EQ(GetStdString(Held(hello)), "hello");
    EXPECT_EQ(GetStdString(Held(none)), "");
    // Having no characters is accepted, but the shape still counts: 0 x 0 is refused although the
    // default empty text passes.
    EXPECT_EQ(ErrorOf([&] { GetStdString(Held(square)); }), Msg("Input must be a row vector."));
    EXPECT_EQ(ErrorOf([&] { GetStdString(Held(matrix)); }), Msg("Input must be a row vector."));
    EXPECT_EQ(ErrorOf([&] { GetStdString(Held(number)); }), Msg("Types Mismatch"));

    Array handle = zoraru::MakeFunctionHandle("blur", [](int, mxArray**, int, const mxArray**) {});
    EXPECT_NE(GetStdFunctionName(GetMyFunction(handle.get())).find("blur"), std::string::npos);
}

TEST_F(Views, Dimensions) {
    Array cube = zoraru::MakeNumeric<std::int16_t>(std::vector<std::int16_t>(30), {2, 3, 5});
    CVector2<int> dims;
    GetMyDims(Held(cube), dims);
    // Asserted because the checks below index up to 2.
    ASSERT_EQ(dims.GetSize(), 3);
    EXPECT_EQ(dims[0], 2);
    EXPECT_EQ(dims[2], 5);
}

}  // namespace

// Result arrays, their hand-over, and whole-array copies between ZORARU and ArrayN.
#include "CheckInputSupport.h"
#include "MexArrays.h"
#include "TypesConversion/CreateMyNdArray.h"
#include "TypesConversion/MyArray2ArrayN.h"

namespace {

using zoraru::Array;

// Checks the path of a result: the creators build an array, AssignOutput moves it into an output
// slot, and MyArray2ArrayN and ArrayN2MyArray copy whole arrays in either direction. The first
// dimension of an array becomes the width of its view or image copy. Ownership is followed through
// the slots and the count of live arrays, compared with liveAtStart. A copy back needs a target
// created beforehand with a matching class.
class Results : public HostArrays {};

std::vector<unsigned> DimsOf(const AutoPtr<myArray>& a) { return zoraru::Dims(a->GetArray()); }

CVector2<int> Vec(std::initializer_list<int> values) {
    CVector2<int> v(static_cast<int>(values.size()));
    int i = 0;
    for (int x : values) v[i++] = x;
    return v;
}

TEST_F(Results, CreatorsShapeTheirRequests) {
    const std::vector<unsigned> empty = {0, 0};
    EXPECT_EQ(DimsOf(CreateMyVector(0, MyType(mtDouble), false)), empty);
    EXPECT_EQ(DimsOf(CreateMyVector(3, MyType(mtUint16), false)), (std::vector<unsigned>{3, 1}));
    // A zero extent collapses a matrix to 0 x 0, dropping the 5, while CreateMyNdArray below keeps
    // 0 x 3 as asked.
    EXPECT_EQ(DimsOf(CreateMyMatrix(Size2d<int>(0, 5), MyType(mtDouble), false)), empty);
    EXPECT_EQ(DimsOf(CreateMyNdArray(CVector2<int>(), MyType(mtDouble), false)), empty);
    EXPECT_EQ(DimsOf(CreateMyNdArray(Vec({2, 3, 4}), MyType(mtInt8), false)), (std::vector<unsigned>{2, 3, 4}));
    EXPECT_EQ(DimsOf(CreateMyNdArray(Vec({0, 3}), MyType(mtInt8), false)), (std::vector<unsigned>{0, 3}));

    AutoPtr<myArray> m = CreateMyMatrix(Size2d<int>(3, 2), MyType(mtSingle), true);
    EXPECT_EQ(m->GetM(), 3);
    EXPECT_EQ(m->GetN(), 2);
    EXPECT_TRUE(m->IsComplex());
    Array2dT<float> view;
    GetArray2dT(m, view);
    EXPECT_EQ(view.GetWidth(), 3);
    EXPECT_EQ(view.GetHeight(), 2);

    // The class of an element type: logical stays logical.
    EXPECT_EQ(static_cast<int>(CreateMyVector(1, MyType(ipp1u), false)->GetMyType()), mtLogical);
    EXPECT_EQ(static_cast<int>(CreateMyVector(1, MyType(ipp8u), false)->GetMyType()), mtUint8);
}

TEST_F(Results, HandOverClearsTheOwnerFlag) {
    mxArray* slots[2] = {nullptr, nullptr};
    CSafeVector<mxArray*> outputs;
    outputs.Attach(2, slots);
    {
        // The inner scope destroys the holder before the slot is examined. After the hand-over the
        // array no longer belongs to the holder, so the test destroys it through the slot.
        AutoPtr<myArray> result = CreateMyVector(4, MyType(mtDouble), false);
        AssignOutput(outputs, result, 1);
    }
    ASSERT_NE(slots[1], nullptr);
    EXPECT_EQ(zoraru::LiveArrays(), liveAtStart + 1);  // survived its holder
    _mx2qv_DestroyArray(slots[1]);

    {
        AutoPtr<myArray> result = CreateMyVector(4, MyType(mtDouble), false);
        // Two slots make 2 the first invalid index. The refused hand-over must leave the result
        // with its holder.
        EXPECT_EQ(ErrorOf([&] { AssignOutput(outputs, result, 2); }), Msg("index is out of range"));
    }  // still owned: destroyed with its holder
    EXPECT_EQ(ErrorOf([&] { AssignOutput(outputs, AutoPtr<myArray>(), 0); }), Msg("Null pointer"));
    // A SimpleArray cannot be handed to the host, even though its holder is not null.
    EXPECT_EQ(ErrorOf([&] { AssignOutput(outputs, SimpleArray(1.0), 0); }), Msg("Cannot export internal array"));
    EXPECT_EQ(slots[0], nullptr);
}

TEST_F(Results, CopiesIntoAnArrayN) {
    std::vector<std::uint8_t> pixels(24);
    for (int i = 0; i < 24; ++i) pixels[i] = static_cast<std::uint8_t>(10 + i);
    Array rgb = zoraru::MakeNumeric(pixels, {2, 4, 3});
    ArrayNT<unsigned char> image;
    // The last argument asks for an image, so the third dimension becomes colour planes.
    MyArray2ArrayN(GetMyArray(rgb.get()), image, true);
    EXPECT_EQ(image.GetChannelType(), P3);
    EXPECT_EQ(image.GetWidth(), 2);
    EXPECT_EQ(image.GetHeight(), 4);
    EXPECT_FALSE(image.external);
    // A plane holds 2 * 4 = 8 elements, so element 1 of plane 2 is 10 + 16 + 1 = 27.
    for (int k = 0; k < 3; ++k) EXPECT_EQ(image.GetPlaneData(k)[1], 10 + 8 * k + 1) << "plane " << k;

    ArrayNT<unsigned char> plain;
    MyArray2ArrayN(GetMyArray(rgb.get()), plain, false);
    EXPECT_EQ(plain.GetDimsNum(), 3);
    EXPECT_EQ(plain.GetData()[23], 33);

    Array two = zoraru::MakeNumeric(std::vector<std::uint8_t>(16), {2, 4, 2});
    Array four = zoraru::MakeNumeric(std::vector<std::uint8_t>(48), {2, 4, 3, 2});
    Array mask = zoraru::MakeLogical({true}, {1, 1});
    // Two pages do not make a colour image and four dimensions are too many for one; without the
    // image flag the same four-dimensional array is accepted.
    EXPECT_EQ(ErrorOf([&] { MyArray2ArrayN(GetMyArray(two.get()), image, true); }), Msg("Illegal dimension value"));
    EXPECT_EQ(ErrorOf([&] { MyArray2ArrayN(GetMyArray(four.get()), image, true); }), Msg("Dimension mismatch"));
    MyArray2ArrayN(GetMyArray(four.get()), plain, false);
    EXPECT_EQ(plain.GetDimsNum(), 4);
    EXPECT_EQ(ErrorOf([&] { MyArray2ArrayN(GetMyArray(mask.get()), plain, false); }), Msg("Unsupported type"));
}

TEST_F(Results, CopiesBackIntoZoraru) {
    Array source = zoraru::MakeNumeric<std::int16_t>({-1, 2, -3, 4, -5, 6}, {3, 2});
    ArrayNT<short> copy;
    MyArray2ArrayN(GetMyArray(source.get()), copy, false);
    // Changing only the copy proves that the values written to target come from it and not from
    // source.
    copy.GetData()[0] = 100;
    AutoPtr<myArray> target = CreateMyNdArray(copy.GetDims(), MyType(copy.GetDataType()), false);
    ArrayN2MyArray(copy, target);
    EXPECT_EQ(zoraru::Real<std::int16_t>(target->GetArray()), (std::vector<std::int16_t>{100, 2, -3, 4, -5, 6}));

    // Planes of an image go back as pages.
    Array rgb = zoraru::MakeNumeric<float>({1, 2, 3, 4, 5, 6}, {1, 2, 3});
    ArrayNT<float> image;
    MyArray2ArrayN(GetMyArray(rgb.get()), image, true);
    // The target is given the page layout by hand, and its class must equal the element type: the
    // double array below is refused rather than converted.
    AutoPtr<myArray> pages = CreateMyNdArray(Vec({1, 2, 3}), MyType(mtSingle), false);
    ArrayN2MyArray(image, pages);
    EXPECT_EQ(zoraru::Real<float>(pages->GetArray()), (std::vector<float>{1, 2, 3, 4, 5, 6}));

    AutoPtr<myArray> doubles = CreateMyNdArray(Vec({1, 2, 3}), MyType(mtDouble), false);
    EXPECT_EQ(ErrorOf([&] { ArrayN2MyArray(image, doubles); }), Msg("Types Mismatch"));
}

}  // namespace

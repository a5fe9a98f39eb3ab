// Converting copies between ZORARU arrays and typed arrays, for the cases the entry
// points do not reach: shapes and regions, the mask of every class, the value-keeping
// members, the complex copy and the copies back into ZORARU.
#include <cmath>
#include <limits>

#include "CheckInputSupport.h"
#include "TypesConversion/ConvertMyArray.h"
#include "VectorNT.h"

namespace {

using zoraru::Array;

// Exercises the converting copies in both directions between ZORARU arrays and typed arrays. Each
// test builds a source or target array, passes it through Held, and compares the stored elements
// or the error text. Destinations are sized beforehand, and a differing element count is an error.
// Where a copy takes a bool, it chooses between mapping value ranges and keeping values, and for
// the mask between 1 and 255. Several tests reuse one destination for successive cases, so each
// comparison has to follow its own copy.
class ConvertMyArrayTest : public HostArrays {};

// Reads GetNumEl() elements in one run from GetData(), so the array must have no gaps between its
// rows. The region test therefore passes the whole 4 x 4 image and not the view.
template <class T>
std::vector<T> Values(const ArrayNT<T>& a) {
    return std::vector<T>(a.GetData(), a.GetData() + a.GetNumEl());
}

// The mask of one element, 0/255 and 0/1.
template <class T>
std::pair<int, int> MaskOf(T x) {
    Array a = Row<T>({x});
    VectorNT<unsigned char> wide(1), unit(1);
    ConvertMyArrayToBinary(Held(a), wide, false);
    ConvertMyArrayToBinary(Held(a), unit, true);
    // The first number comes from the call with false, which marks with 255, the second from the
    // call with true, which marks with 1.
    return {wide.GetData()[0], unit.GetData()[0]};
}

TEST_F(ConvertMyArrayTest, MaskIsTrueForEveryNonZeroElement) {
    const std::pair<int, int> on = {255, 1}, off = {0, 0};
    EXPECT_EQ(MaskOf<std::int8_t>(-5), on);
    EXPECT_EQ(MaskOf<std::int16_t>(-5), on);
    EXPECT_EQ(MaskOf<std::int32_t>(-5), on);
    EXPECT_EQ(MaskOf<std::int64_t>(-5), on);
    // Rounding or truncating to an integer before the test would turn -0.25 into 0, so the
    // comparison with zero has to be made on the source's own type.
    EXPECT_EQ(MaskOf<float>(-0.25f), on);
    EXPECT_EQ(MaskOf<double>(-0.1), on);
    EXPECT_EQ(MaskOf<double>(0.1), on);
    // NaN compares unequal to zero and so counts as set.
    EXPECT_EQ(MaskOf<double>(std::numeric_limits<double>::quiet_NaN()), on);
    EXPECT_EQ(MaskOf<std::uint32_t>(7), on);
    EXPECT_EQ(MaskOf<std::uint64_t>(1), on);
    EXPECT_EQ(MaskOf<std::uint16_t>(0), off);
    // Negative zero equals zero although its sign bit is set, so a test of the raw bits would give
    // the wrong answer.
    EXPECT_EQ(MaskOf<double>(-0.0), off);
    Array mask = zoraru::MakeLogical({true, false}, {1, 2});
    VectorNT<unsigned char> m(2);
    ConvertMyArrayToBinary(Held(mask), m, false);
    EXPECT_EQ(Values(m), (std::vector<unsigned char>{255, 0}));
}

TEST_F(ConvertMyArrayTest, CopiesFillTheDestinationRegionInStorageOrder) {
    std::vector<std::uint8_t> bytes(12);
    for (int k = 0; k < 12; ++k) bytes[k] = static_cast<std::uint8_t>(k);
    Array source = zoraru::MakeNumeric(bytes, {3, 4});
    // A 3 x 4 array into a region of width 4 and height 3: element k lands in column
    // k mod 4 of row k div 4.
    Array2dT<unsigned char> other(Size2d<int>(4, 3), C1);
    ConvertMyArray(Held(source), other);
    // 9 = 2 x 4 + 1, so element 9 belongs in row 2, column 1.
    EXPECT_EQ(other.GetRowData(2)[1], 9);

    // A 2 x 2 region inside a larger image: only its four elements are written.
    Array small = zoraru::MakeNumeric<double>({1, 2, 3, 4}, {2, 2});
    Array2dT<float> big(Size2d<int>(4, 4), C1);
    // The -1 fill shows any write outside the region.
    big.Set(-1);
    Array2dT<float> region;
    big.GetRoiView(Roi2d<int>(1, 1, 2, 2), region);
    ConvertMyArray(Held(small), region, false);
    const std::vector<float> all = Values<float>(big);
    // The region's rows start at flat positions 5 and 9 of the 4 x 4 image, so the copy must step
    // by the parent's row length and not by the region's width.
    EXPECT_EQ(all, (std::vector<float>{-1, -1, -1, -1, -1, 1, 2, -1, -1, 3, 4, -1, -1, -1, -1, -1}));

    // Counts that differ by one leave the destination as it was.
    VectorNT<float> five(5);
    five.Set(7);
    Array four = Row<double>({1, 2, 3, 4});
    EXPECT_EQ(ErrorOf([&] { ConvertMyArray(Held(four), five, true); }), Msg("Sizes mismatch"));
    EXPECT_EQ(Values<float>(five), std::vector<float>(5, 7));
    // An empty source leaves it as well, whatever the sizes.
    Array empty = zoraru::MakeNumeric<std::int8_t>({}, {0, 0});
    // Zero elements against five raises nothing, so emptiness takes precedence over the count
    // check.
    ConvertMyArray(Held(empty), five, true);
    EXPECT_EQ(Values<float>(five), std::vector<float>(5, 7));
    // A null pointer is an error, unlike an array without elements.
    EXPECT_EQ(ErrorOf([&] { ConvertMyArray(AutoPtr<myArray>(), five, true); }), Msg("pointer was not initialized."));
}

TEST_F(ConvertMyArrayTest, MembersAndTheirRefusals) {
    const std::string refused = Msg("unsupported type");
    // 1 << 40 is a power of two, which double holds exactly, so the value-keeping copy below can
    // be compared for equality.
    Array u64 = Row<std::uint64_t>({5, 1ull << 40});
    VectorNT<float> f(2);
    VectorNT<double> d(2);
    EXPECT_EQ(ErrorOf([&] { ConvertMyArray(Held(u64), f, true); }), refused);
    EXPECT_EQ(ErrorOf([&] { ConvertMyArray(Held(u64), d, true); }), refused);
    ConvertMyArray(Held(u64), d, false);
    EXPECT_EQ(Values<double>(d), (std::vector<double>{5, 1099511627776.0}));
    Array i64 = Row<std::int64_t>({-3, 4});
    ConvertMyArray(Held(i64), f, false);
    EXPECT_EQ(Values<float>(f), (std::vector<float>{-3, 4}));

    // int8 into uint16: range mapped with `scale`, refused without.
    Array i8 = Row<std::int8_t>({-128, 127});
    VectorNT<unsigned short> u16(2);
    ConvertMyArray(Held(i8), u16, true);
    // The ends of int8 land on the ends of uint16: (x + 128) x 257 gives 0 for -128 and 65535 for
    // 127.
    EXPECT_EQ(Values<unsigned short>(u16), (std::vector<unsigned short>{0, 65535}));
    // This message starts with a capital letter, so it cannot share the `refused` string.
    EXPECT_EQ(ErrorOf([&] { ConvertMyArray(Held(i8), u16, false); }), Msg("Unsupported type"));
    Array minusOne = Row<std::int16_t>({-1, 5});
    ConvertMyArray(Held(minusOne), u16, true);
    // Mapping int16 to uint16 adds 32768: -1 becomes 32767 and 5 becomes 32773.
    EXPECT_EQ(Values<unsigned short>(u16), (std::vector<unsigned short>{32767, 32773}));
    ConvertMyArray(Held(minusOne), u16, false);
    // Without range mapping 5 is kept and -1 saturates to 0 instead of wrapping to 65535.
    EXPECT_EQ(Values<unsigned short>(u16), (std::vector<unsigned short>{0, 5}));
    Array singles = Row<float>({2.5f, 3.5f});
    ConvertMyArray(Held(singles), u16, false);
    // Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    EXPECT_EQ(Values<unsigned short>(u16), (std::vector<unsigned short>{2, 4}));

    // uint8 member: each integer class maps its whole range.
    VectorNT<unsigned char> u8(2);
    Array u16Full = Row<std::uint16_t>({65535, 257});
    ConvertMyArray(Held(u16Full), u8);
    // The step between the two ranges is 65535 / 255 = 257, so 257 becomes 1.
    EXPECT_EQ(Values<unsigned char>(u8), (std::vector<unsigned char>{255, 1}));
    Array i16Low = Row<std::int16_t>({-32768, 32767});
    ConvertMyArray(Held(i16Low), u8);
    EXPECT_EQ(Values<unsigned char>(u8), (std::vector<unsigned char>{0, 255}));
    // 300 lies just above the middle of the int32 range: (300 + 2^31) x 255 / (2^32 - 1) is
    // slightly over 127.5 and rounds to 128. The minimum is written as a difference because
    // 2147483648 does not fit in an int.
    Array i32 = Row<std::int32_t>({300, -2147483647 - 1});
    ConvertMyArray(Held(i32), u8);
    EXPECT_EQ(Values<unsigned char>(u8), (std::vector<unsigned char>{128, 0}));
    Array u32 = Row<std::uint32_t>({1, 2});
    EXPECT_EQ(ErrorOf([&] { ConvertMyArray(Held(u32), u8); }), refused);

    // int32 member: values kept, rounded to nearest, saturated; every numeric class.
    VectorNT<int> i(2);
    Array halves = Row<double>({2.5, -1e12});
    ConvertMyArray(Held(halves), i);
    // 2.5 goes to the even 2, and -1e12 stops at the smallest int.
    EXPECT_EQ(Values<int>(i), (std::vector<int>{2, -2147483647 - 1}));
    Array mask = zoraru::MakeLogical({true, false}, {1, 2});
    ConvertMyArray(Held(mask), i);
    EXPECT_EQ(Values<int>(i), (std::vector<int>{1, 0}));
    ConvertMyArray(Held(i32), i);
    EXPECT_EQ(Values<int>(i), (std::vector<int>{300, -2147483647 - 1}));
    ConvertMyArray(Held(i8), i);
    EXPECT_EQ(Values<int>(i), (std::vector<int>{-128, 127}));
    Array u32Big = Row<std::uint32_t>({7, 4000000000u});
    ConvertMyArray(Held(u32Big), i);
    EXPECT_EQ(Values<int>(i), (std::vector<int>{7, 2147483647}));
    Array i64Wide = Row<std::int64_t>({-5000000000ll, 9});
    ConvertMyArray(Held(i64Wide), i);
    EXPECT_EQ(Values<int>(i), (std::vector<int>{-2147483647 - 1, 9}));
    ConvertMyArray(Held(u64), i);
    // The low 32 bits of 1 << 40 are all zero, so a plain truncation would give 0 where saturation
    // gives the largest int.
    EXPECT_EQ(Values<int>(i), (std::vector<int>{5, 2147483647}));

    // int16 member: int16 copied, 32-bit classes refused.
    VectorNT<short> s(2);
    ConvertMyArray(Held(minusOne), s);
    EXPECT_EQ(Values<short>(s), (std::vector<short>{-1, 5}));
    EXPECT_EQ(ErrorOf([&] { ConvertMyArray(Held(i32), s); }), refused);
}

TEST_F(ConvertMyArrayTest, ComplexCopy) {
    Array z = zoraru::MakeComplex<double>({1.5, -2}, {0.25, 3}, {1, 2});
    VectorNT<float> re(2), im(2), wrong(3);
    ConvertMyComplexArray(Held(z), re, im);
    EXPECT_EQ(Values<float>(re), (std::vector<float>{1.5f, -2}));
    EXPECT_EQ(Values<float>(im), (std::vector<float>{0.25f, 3}));
    // A 2 x 1 source fills the same two-element vectors as the 1 x 2 source above: the count
    // matters, not the orientation.
    Array zi = zoraru::MakeComplex<std::int16_t>({-7, 8}, {9, -10}, {2, 1});
    ConvertMyComplexArray(Held(zi), re, im);
    EXPECT_EQ(Values<float>(im), (std::vector<float>{9, -10}));
    Array real = Row<double>({1, 2});
    EXPECT_EQ(ErrorOf([&] { ConvertMyComplexArray(Held(real), re, im); }), Msg("source must be complex"));
    // The real and imaginary destinations are tried with a wrong size in turn, as a mismatch in
    // either one must be refused.
    EXPECT_EQ(ErrorOf([&] { ConvertMyComplexArray(Held(z), re, wrong); }), Msg("Sizes mismatch"));
    EXPECT_EQ(ErrorOf([&] { ConvertMyComplexArray(Held(z), wrong, im); }), Msg("Sizes mismatch"));
    Array zu = zoraru::MakeComplex<std::uint32_t>({1, 2}, {3, 4}, {1, 2});
    EXPECT_EQ(ErrorOf([&] { ConvertMyComplexArray(Held(zu), re, im); }), Msg("unsupported type"));
}

TEST_F(ConvertMyArrayTest, CopiesBackIntoZoraru) {
    // A one-row float result fits any array of as many elements.
    VectorNT<float> row(5);
    for (int k = 0; k < 5; ++k) row.GetData()[k] = 0.25f * k;
    Array wide = zoraru::MakeNumeric<double>(std::vector<double>(5), {1, 5});
    Array tall = zoraru::MakeNumeric<double>(std::vector<double>(5), {5, 1});
    ConvertToMyArray(row, Held(wide), false);
    // Between float and double the flag changes nothing: both targets end up with the same values.
    ConvertToMyArray(row, Held(tall), true);
    EXPECT_EQ(zoraru::Real<double>(wide.get()), (std::vector<double>{0, 0.25, 0.5, 0.75, 1}));
    EXPECT_EQ(zoraru::Real<double>(tall.get()), (std::vector<double>{0, 0.25, 0.5, 0.75, 1}));

    // A double result must have the array's shape.
    CVector2<int> fiveByOne(2);
    fiveByOne[0] = 5;
    fiveByOne[1] = 1;
    ArrayNT<double> column(fiveByOne);
    column.Set(0.5);
    // `wide` has five elements too, but is 1 x 5 against 5 x 1. The float row above was accepted
    // by count alone, whereas this double result is refused by shape.
    EXPECT_EQ(ErrorOf([&] { ConvertToMyArray(column, Held(wide), true); }), Msg("Sizes mismatch"));
    Array u8 = zoraru::MakeNumeric<std::uint8_t>(std::vector<std::uint8_t>(5), {5, 1});
    ConvertToMyArray(column, Held(u8), true);
    // 0.5 x 255 = 127.5, which rounds to 128.
    EXPECT_EQ(zoraru::Real<std::uint8_t>(u8.get()), std::vector<std::uint8_t>(5, 128));

    // Into int32: a float result cannot be range-mapped.
    Array i32 = zoraru::MakeNumeric<std::int32_t>(std::vector<std::int32_t>(5), {1, 5});
    EXPECT_EQ(ErrorOf([&] { ConvertToMyArray(row, Held(i32), true); }), Msg("unsupported mode"));
    // Adds a half whose even neighbour is not 0: 2.5 must give 2, while 0.5 gives 0 and 0.75 gives
    // 1.
    row.GetData()[4] = 2.5f;
    ConvertToMyArray(row, Held(i32), false);
    EXPECT_EQ(zoraru::Real<std::int32_t>(i32.get()), (std::vector<std::int32_t>{0, 0, 0, 1, 2}));

    // Into logical: 0 and 1 only.
    Array mask = zoraru::MakeLogical(std::vector<bool>(5), {1, 5});
    VectorNT<float> quarter(5);
    quarter.Set(0.25f);
    quarter.GetData()[1] = 3;
    quarter.GetData()[2] = -1;
    ConvertToMyArray(quarter, Held(mask), true);
    // The pointer refers to the mask's own storage, so the second comparison sees the second copy
    // without fetching it again.
    const auto* bytes = static_cast<const std::uint8_t*>(_mx2qv_GetPr(mask.get()));
    // With true, the fraction 0.25 already counts as set; 3 gives 1, not 3, and -1 gives 0.
    EXPECT_EQ(std::vector<int>(bytes, bytes + 5), (std::vector<int>{1, 1, 0, 1, 1}));
    ConvertToMyArray(quarter, Held(mask), false);
    // With false, 0.25 becomes 0 and only the 3 remains set, stored as 1.
    EXPECT_EQ(std::vector<int>(bytes, bytes + 5), (std::vector<int>{0, 1, 0, 0, 0}));

    Array i8 = zoraru::MakeNumeric<std::int8_t>(std::vector<std::int8_t>(5), {1, 5});
    EXPECT_EQ(ErrorOf([&] { ConvertToMyArray(quarter, Held(i8), true); }), Msg("unsupported type"));
}

TEST_F(ConvertMyArrayTest, SameShape) {
    Array m = zoraru::MakeNumeric<double>(std::vector<double>(6), {2, 3});
    CVector2<int> dims(2);
    dims[0] = 2;
    dims[1] = 3;
    EXPECT_TRUE(isSameShape(Held(m), ArrayNT<double>(dims)));
    dims[0] = 3;
    dims[1] = 2;
    // Six elements on both sides, but 2 x 3 is not 3 x 2: each dimension is compared.
    EXPECT_FALSE(isSameShape(Held(m), ArrayNT<double>(dims)));
    Array column = zoraru::MakeNumeric<double>(std::vector<double>(6), {6, 1});
    // A vector of n elements counts as n x 1, so it matches the column and not the 2 x 3 array.
    EXPECT_TRUE(isSameShape(Held(column), VectorNT<double>(6)));
    EXPECT_FALSE(isSameShape(Held(m), VectorNT<double>(6)));
    Array empty = zoraru::MakeNumeric<double>({}, {0, 4});
    // An empty array matches an empty vector even though its second dimension is 4.
    EXPECT_TRUE(isSameShape(Held(empty), VectorNT<double>(0)));
}

}  // namespace

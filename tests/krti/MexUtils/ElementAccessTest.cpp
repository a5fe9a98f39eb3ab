// Element access: one element read with saturation, many elements, one element
// written, texts, extremes and field look-up.
#include <cmath>
#include <limits>

#include "CheckInputSupport.h"
#include "TypesConversion/GetValue.h"

namespace {

using zoraru::Array;

// Checks reading and writing of array elements by building small host arrays, passing them to the
// access functions, and comparing the result or the error text that ErrorOf captures. The
// saturation tests read through Read, which fixes the target type, or write through SetValue and
// then inspect the array from the host side. Many inputs lie outside the target's range, so that
// wrapping and saturation give different answers. Where one array or position vector serves
// several checks, later expectations depend on what earlier ones left in it.
class ElementAccess : public HostArrays {};

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// T appears only in the return type, so callers must name it. The target starts at zero, and pos
// counts from 0 in storage order.
template <class T>
T Read(const Array& a, int pos = 0) {
    T value{};
    GetValue(Held(a), value, pos);
    return value;
}

TEST_F(ElementAccess, ReadersSaturateAndTruncate) {
    EXPECT_EQ(Read<int>(zoraru::MakeScalar(3.9)), 3);
    EXPECT_EQ(Read<int>(zoraru::MakeScalar(-3.9)), -3);
    EXPECT_EQ(Read<int>(zoraru::MakeScalar(1e10)), 2147483647);
    EXPECT_EQ(Read<int>(zoraru::MakeScalar(-kInf)), -2147483647 - 1);
    EXPECT_EQ(Read<int>(zoraru::MakeScalar(kNaN)), 0);
    // 4000000000 fits the source class but not int; keeping the low 32 bits would give -294967296
    // instead of the upper limit.
    EXPECT_EQ(Read<int>(Row<std::uint32_t>({4000000000u})), 2147483647);
    EXPECT_EQ(Read<int>(Row<std::int64_t>({std::numeric_limits<std::int64_t>::min()})), -2147483647 - 1);
    EXPECT_EQ(Read<int>(Row<std::uint64_t>({std::numeric_limits<std::uint64_t>::max()})), 2147483647);
    EXPECT_EQ(Read<unsigned int>(Row<std::int16_t>({-5})), 0u);
    EXPECT_EQ(Read<unsigned int>(Row<float>({3e9f})), 3000000000u);
    EXPECT_EQ(Read<unsigned char>(zoraru::MakeScalar(-1)), 0);
    EXPECT_EQ(Read<unsigned char>(zoraru::MakeScalar(300)), 255);
    EXPECT_EQ(Read<unsigned char>(zoraru::MakeScalar(kNaN)), 0);
    EXPECT_EQ(Read<signed char>(Row<std::int32_t>({-1000})), -128);
    EXPECT_EQ(Read<short>(Row<float>({-2.7f})), -2);
    EXPECT_EQ(Read<unsigned short>(Row<std::uint64_t>({70000})), 65535);
    EXPECT_EQ(Read<bool>(zoraru::MakeScalar(kNaN)), false);
    EXPECT_EQ(Read<bool>(zoraru::MakeScalar(-0.0)), false);
    // The low 32 bits of 2^40 are zero, so narrowing to int before the test against zero would
    // turn this true into false.
    EXPECT_EQ(Read<bool>(Row<std::int64_t>({std::int64_t(1) << 40})), true);
    EXPECT_EQ(Read<double>(zoraru::MakeLogical({false, true}, {1, 2}), 1), 1.0);
    EXPECT_EQ(Read<double>(Row<std::int16_t>({-5})), -5.0);
    // 16777217 is 2^24 + 1, which float cannot hold; the tie rounds to the even neighbour
    // 16777216.
    EXPECT_EQ(Read<float>(Row<std::int32_t>({16777217})), 16777216.0f);
    EXPECT_EQ(Read<int>(zoraru::MakeChar("A")), 65);
    // Column order: element (1, 2) of a 2 x 3 matrix is position 1 + 2 * 2.
    Array m = zoraru::MakeNumeric<double>({0, 1, 2, 3, 4, 5}, {2, 3});
    EXPECT_EQ(Read<double>(m, 5), 5.0);
}

TEST_F(ElementAccess, PositionsAndClassesAreChecked) {
    Array three = Row<double>({1, 2, 3});
    int value = 0;
    EXPECT_EQ(ErrorOf([&] { GetValue(Held(three), value, 3); }), Msg("Position is out of range"));
    EXPECT_EQ(ErrorOf([&] { GetValue(Held(three), value, -1); }), Msg("Position is out of range"));
    unsigned one = 1;
    AutoPtr<myArray> pair = SimpleArray(1, &one, mtSingleComplex, false);
    EXPECT_EQ(ErrorOf([&] { GetValue(pair, value, 0); }), Msg("unsupported type"));
    EXPECT_EQ(ErrorOf([&] { GetValue(AutoPtr<myArray>(), value, 0); }), Msg("pointer was not initialized."));
}

TEST_F(ElementAccess, ManyElements) {
    Array three = Row<std::int16_t>({-1, 2, 3});
    CVector2<double> out(2);
    CVector2<int> positions(2);
    positions[0] = 2;
    positions[1] = 0;
    GetValues(Held(three), out, positions);
    EXPECT_EQ(out[0], 3.0);
    EXPECT_EQ(out[1], -1.0);
    positions[1] = 5;
    // Clearing the first result makes the later 3.0 proof that position 2 was handled again before
    // position 5 failed.
    out[0] = 0;
    EXPECT_EQ(ErrorOf([&] { GetValues(Held(three), out, positions); }), Msg("Index out of range"));
    EXPECT_EQ(out[0], 3.0);  // written before the failing position
    CVector2<double> small(1);
    // Position 5 is still in the list, so this message also shows that the sizes are compared
    // before the positions are used.
    EXPECT_EQ(ErrorOf([&] { GetValues(Held(three), small, positions); }), Msg("Sizes mismatch"));
    Array wide = Row<std::int64_t>({1, 2, 3});
    // With both positions valid again and the sizes equal, only the class can fail: 64-bit signed
    // integers are refused here although GetValue reads them.
    positions[1] = 1;
    EXPECT_EQ(ErrorOf([&] { GetValues(Held(wide), out, positions); }), Msg("unsupported type"));
}

// Written values take the array's class: integers saturate, floating values are
// truncated toward zero first, logical elements hold 0 or 1.
TEST_F(ElementAccess, WriterSaturatesIntoTheClass) {
    Array i16 = Row<std::int16_t>({0, 0, 0, 0});
    SetValue(Held(i16), 3.7, 0);
    SetValue(Held(i16), -40000, 1);
    SetValue(Held(i16), kNaN, 2);
    SetValue(Held(i16), std::int64_t(1) << 40, 3);
    EXPECT_EQ(zoraru::Real<std::int16_t>(i16.get()), (std::vector<std::int16_t>{3, -32768, 0, 32767}));

    // The starting 9 differs from each expected result, so a skipped write shows. 257 must end as
    // 255; keeping its low byte would leave 1.
    Array u8 = Row<std::uint8_t>({9, 9, 9});
    SetValue(Held(u8), 300, 0);
    SetValue(Held(u8), -1.5f, 1);
    SetValue(Held(u8), static_cast<unsigned short>(257), 2);
    EXPECT_EQ(zoraru::Real<std::uint8_t>(u8.get()), (std::vector<std::uint8_t>{255, 0, 255}));

    // Each element starts as the opposite of its expected value. Logical elements are tested
    // against zero without truncation: -0.5 sets its element, while truncating first would give 0.
    // NaN clears its element.
    Array mask = zoraru::MakeLogical({false, false, true, true}, {1, 4});
    SetValue(Held(mask), 2, 0);
    SetValue(Held(mask), -0.5, 1);
    SetValue(Held(mask), 0, 2);
    SetValue(Held(mask), kNaN, 3);
    // The raw bytes are compared because a stored 2 would also count as true; the writer must
    // normalise it to 1.
    const auto* bytes = static_cast<const std::uint8_t*>(_mx2qv_GetPr(mask.get()));
    EXPECT_EQ(std::vector<int>(bytes, bytes + 4), (std::vector<int>{1, 1, 0, 0}));

    Array i32 = Row<std::int32_t>({0, 0});
    SetValue(Held(i32), 1e10, 0);
    SetValue(Held(i32), -kInf, 1);
    EXPECT_EQ(zoraru::Real<std::int32_t>(i32.get()), (std::vector<std::int32_t>{2147483647, -2147483647 - 1}));
    Array u64 = Row<std::uint64_t>({5, 5});
    SetValue(Held(u64), -3, 0);
    SetValue(Held(u64), 1e30, 1);
    EXPECT_EQ(zoraru::Real<std::uint64_t>(u64.get()),
              (std::vector<std::uint64_t>{0, std::numeric_limits<std::uint64_t>::max()}));
    Array f = Row<float>({0, 0});
    SetValue(Held(f), 0.1, 0);
    SetValue(Held(f), 16777217, 1);
    EXPECT_EQ(zoraru::Real<float>(f.get()), (std::vector<float>{0.1f, 16777216.0f}));
    Array d = Row<double>({0});
    SetValue(Held(d), -2.25f, 0);
    EXPECT_EQ(zoraru::Real<double>(d.get())[0], -2.25);
    Array text = zoraru::MakeChar("ab");
    // Adding 0 promotes the character to int, so this writes an integer into a char array.
    SetValue(Held(text), 'z' + 0, 1);
    SetValue(Held(text), 1000, 0);
    EXPECT_EQ(zoraru::Text(text.get()), std::string("\xFFz"));

    EXPECT_EQ(ErrorOf([&] { SetValue(Held(d), 1.0, 1); }), Msg("Position is out of range"));
}

// Char elements are unsigned bytes: every byte 0..255 reads back as itself through
// each reader, and written as a char, an int or a double it lands unchanged.
TEST_F(ElementAccess, CharElementsAreUnsignedBytes) {
    std::string all(256, '\0');
    for (int b = 0; b < 256; ++b) all[static_cast<std::size_t>(b)] = static_cast<char>(b);
    Array text = zoraru::MakeChar(all, {1, 256});
    Array byChar = zoraru::MakeChar(std::string(256, ' '), {1, 256});
    Array byInt = zoraru::MakeChar(std::string(256, ' '), {1, 256});
    Array byDouble = zoraru::MakeChar(std::string(256, ' '), {1, 256});
    for (int b = 0; b < 256; ++b) {
        EXPECT_EQ(Read<int>(text, b), b);
        EXPECT_EQ(Read<double>(text, b), b);
        EXPECT_EQ(Read<unsigned char>(text, b), b);
        // Where char is signed, bytes from 128 up come back negative: 200 becomes -56. The cast
        // restores 200 for the comparison, and writing c back must store byte 200 rather than
        // saturate -56 to 0.
        const char c = Read<char>(text, b);
        EXPECT_EQ(static_cast<unsigned char>(c), b);
        SetValue(Held(byChar), c, b);
        SetValue(Held(byInt), b, b);
        SetValue(Held(byDouble), static_cast<double>(b), b);
    }
    EXPECT_EQ(zoraru::Text(byChar.get()), all);
    EXPECT_EQ(zoraru::Text(byInt.get()), all);
    EXPECT_EQ(zoraru::Text(byDouble.get()), all);
    CVector2<char> read;
    GetString(Held(text), read);
    // 256 characters plus a terminator. The size is asserted because the next check reads 255
    // characters from the buffer.
    ASSERT_EQ(read.GetSize(), 257);
    EXPECT_EQ(std::string(read.GetData() + 1, 255), all.substr(1));  // past the leading zero byte
    // Numbers read as a char saturate at the byte range.
    EXPECT_EQ(static_cast<unsigned char>(Read<char>(zoraru::MakeScalar(300))), 255);
    EXPECT_EQ(static_cast<unsigned char>(Read<char>(zoraru::MakeScalar(-4))), 0);
}

TEST_F(ElementAccess, TextsExtremesAndFields) {
    Array name = zoraru::MakeChar("abcd");
    CVector2<char> text;
    GetString(Held(name), text);
    EXPECT_EQ(text.GetSize(), 5);
    EXPECT_EQ(std::string(text.GetData()), "abcd");
    Array bytes = Row<std::uint8_t>({97});
    EXPECT_EQ(ErrorOf([&] { GetString(Held(bytes), text); }), Msg("Types Mismatch"));
    Array handle = zoraru::MakeFunctionHandle("sharpen", [](int, mxArray**, int, const mxArray**) {});
    CVector2<char> fn;
    GetFunctionName(GetMyFunction(handle.get()), fn);
    // The reported size is 200 rather than the length of the name, so the name is searched for in
    // the text before the terminator.
    EXPECT_EQ(fn.GetSize(), 200);
    EXPECT_NE(std::string(fn.GetData()).find("sharpen"), std::string::npos);

    double lo = 0, hi = 0;
    Array empty = zoraru::MakeNumeric<double>({}, {0, 0});
    GetMinMax(Held(empty), lo, hi);
    EXPECT_TRUE(std::isnan(lo) && std::isnan(hi));
    Array mask = zoraru::MakeLogical({true, false}, {1, 2});
    GetMinMax(Held(mask), lo, hi);
    EXPECT_EQ(lo, 0.0);
    EXPECT_EQ(hi, 1.0);
    // 4000000000 would be negative as a signed 32-bit value and would then be taken for the
    // minimum.
    Array u32 = Row<std::uint32_t>({7, 4000000000u, 3});
    GetMinMax(Held(u32), lo, hi);
    EXPECT_EQ(lo, 3.0);
    EXPECT_EQ(hi, 4000000000.0);
    Array s = Row<float>({2.5f, -1, 0});
    GetMinMax(Held(s), lo, hi);
    EXPECT_EQ(lo, -1.0);
    EXPECT_EQ(hi, 2.5);
    Array i8 = Row<std::int8_t>({1});
    EXPECT_EQ(ErrorOf([&] { GetMinMax(Held(i8), lo, hi); }), Msg("unsupported type"));

    Array st = zoraru::MakeStruct({1, 1}, {"Width", "width"});
    Array bare = zoraru::MakeStruct({1, 1}, {});
    int index = -1;
    // Names match without regard to case and the first match wins, so "width" finds "Width" at 0
    // rather than the exact spelling at 1.
    EXPECT_TRUE(FindFieldName(GetMyStructArray(st.get()), "width", index));
    EXPECT_EQ(index, 0);
    EXPECT_FALSE(FindFieldName(GetMyStructArray(st.get()), "height", index));
    // On a miss the index is set to the number of fields, 2 here and 0 for the struct without
    // fields, so only the return value tells a hit at 0 from a miss.
    EXPECT_EQ(index, 2);
    EXPECT_FALSE(FindFieldName(GetMyStructArray(bare.get()), "width", index));
    EXPECT_EQ(index, 0);
    EXPECT_TRUE(HasField(GetMyStructArray(st.get()), "WIDTH"));
}

}  // namespace

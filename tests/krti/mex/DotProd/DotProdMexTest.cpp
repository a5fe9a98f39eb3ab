// DotProdMex ("DotProd") through the embedded host.
#include <cstdint>

#include "MexTestSupport.h"

namespace {

using zoraru::Array;

// Successful calls go through Product and refused ones through ErrorOf. Results are compared with
// plain equality, not a tolerance, because the products and sums used here are whole numbers or
// short binary fractions that double holds exactly.
class DotProd : public EntryPointTest {
protected:
    // A failed call is recorded and gives -1, so the caller's comparison runs without touching an
    // output that may not exist. EXPECT is used because gtest's ASSERT can only return from a void
    // function.
    double Product(const Array& a, const Array& b) {
        zoraru::Result r = Call("DotProdMex", 1, {a.get(), b.get()});
        EXPECT_TRUE(r.ok()) << r.error;
        if (!r.ok()) return -1;
        EXPECT_EQ(_mx2qv_GetClassID(r.outputs[0].get()), zoraru::kDoubleClass);
        EXPECT_EQ(DimsOf(r.outputs[0]), (std::vector<unsigned>{1, 1}));
        return zoraru::Real<double>(r.outputs[0].get())[0];
    }
};

TEST_F(DotProd, SameClassProductsAreExact) {
    // 1000 products of 65025 add up to 65025000, far past 16 bits, and the 10 x 100 shape shows
    // that a matrix gives one sum over all elements, not one per column.
    Array full = zoraru::MakeNumeric<std::uint8_t>(std::vector<std::uint8_t>(1000, 255), {10, 100});
    EXPECT_EQ(Product(full, full), 255.0 * 255.0 * 1000.0);
    // 65535 squared plus 13 is 4294836238, which fits in 32 unsigned bits but not in 31, so a
    // signed 32-bit sum would come out negative.
    Array u16 = zoraru::MakeNumeric<std::uint16_t>({65535, 2, 3}, {1, 3});
    EXPECT_EQ(Product(u16, u16), 65535.0 * 65535.0 + 4 + 9);
    Array f = zoraru::MakeNumeric<float>({0.5f, -2, 3}, {3, 1});
    EXPECT_EQ(Product(f, f), 0.25 + 4 + 9);
    // Three dimensions are summed as one run of elements: 1 + 4 + 9 + ... + 64 = 204.
    Array d = zoraru::MakeNumeric<double>({1, 2, 3, 4, 5, 6, 7, 8}, {2, 2, 2});
    EXPECT_EQ(Product(d, d), 204.0);
    // Two int16 arrays go through double.
    Array s = zoraru::MakeNumeric<std::int16_t>({-32768, 32767, -3}, {1, 3});
    EXPECT_EQ(Product(s, s), 32768.0 * 32768.0 + 32767.0 * 32767.0 + 9);
}

TEST_F(DotProd, MixedClassesAreConvertedByValue) {
    Array u8 = zoraru::MakeNumeric<std::uint8_t>({200, 100}, {1, 2});
    Array d = zoraru::MakeNumeric<double>({0.5, 2}, {1, 2});
    // 200 x 0.5 + 100 x 2 = 300. Converting the doubles to uint8 instead would lose the 0.5 and
    // give another sum.
    EXPECT_EQ(Product(u8, d), 300.0);
    Array i8 = zoraru::MakeNumeric<std::int8_t>({-128, 5}, {1, 2});
    Array u32 = zoraru::MakeNumeric<std::uint32_t>({4000000000u, 1}, {1, 2});
    // Neither class can hold the other's values: -128 is outside uint32 and 4000000000 outside
    // int8. The exact -511999999995 needs a wider common type.
    EXPECT_EQ(Product(i8, u32), -128.0 * 4000000000.0 + 5);
    Array i64 = zoraru::MakeNumeric<std::int64_t>({3, -4}, {1, 2});
    EXPECT_EQ(Product(i64, d), 1.5 - 8);
}

TEST_F(DotProd, Refusals) {
    Array row = zoraru::MakeNumeric<double>({1, 2, 3, 4, 5, 6}, {1, 6});
    Array column = zoraru::MakeNumeric<double>({1, 2, 3, 4, 5, 6}, {6, 1});
    Array i8 = zoraru::MakeNumeric<std::int8_t>({1, 2}, {1, 2});
    Array i32 = zoraru::MakeNumeric<std::int32_t>({1, 2}, {1, 2});
    Array logical = zoraru::MakeLogical({true, false}, {1, 2});
    Array complex = zoraru::MakeComplex<double>({1, 2}, {1, 1}, {1, 2});
    Array empty = zoraru::MakeNumeric<double>({}, {0, 0});
    Array text = Text("ab");
    Array d2 = zoraru::MakeNumeric<double>({1, 2}, {1, 2});
    const std::string a = "Error while checking input argument #1, \"A\"\n";
    const std::string b = "Error while checking input argument #2, \"B\"\n";
    // Both have six elements, so the sizes themselves are compared, not the element counts.
    EXPECT_EQ(ErrorOf("DotProdMex", 1, {row.get(), column.get()}), Msg("Both input array must have the same sizes."));
    // int8 is refused only as a pair of the same class; together with uint32 it is accepted above.
    EXPECT_EQ(ErrorOf("DotProdMex", 1, {i8.get(), i8.get()}), Msg("Unsupported type"));
    EXPECT_EQ(ErrorOf("DotProdMex", 1, {i32.get(), i32.get()}), Msg("Unsupported type"));
    EXPECT_EQ(ErrorOf("DotProdMex", 1, {logical.get(), d2.get()}),
              Msg(a + "Expecting one of the types:\nnumeric\nwhile input is logical."));
    EXPECT_EQ(ErrorOf("DotProdMex", 1, {d2.get(), complex.get()}), Msg(b + "Expecting a real valued array."));
    // The sizes differ here too, but the message is about emptiness: each argument is checked
    // before the two are compared.
    EXPECT_EQ(ErrorOf("DotProdMex", 1, {empty.get(), d2.get()}), Msg(a + "Expecting non-empty."));
    // rfind from position 0 is a prefix test, so the list of types that follows is left open.
    EXPECT_EQ(ErrorOf("DotProdMex", 1, {d2.get(), text.get()}).rfind(Msg(b + "Expecting one of the types:"), 0), 0u);
    EXPECT_EQ(ErrorOf("DotProdMex", 1, {d2.get()}), Msg("DotProd: number of input arguments must be at least 2."));
}

}  // namespace

// ConvertImageMex ("ConvertImage") through the embedded host: every target class
// from every accepted image class, the indexed forms, and the refusals.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "MexTestSupport.h"

namespace {

using zoraru::Array;

// Every element of a numeric host array of the classes ConvertImage makes, as double.
std::vector<double> AsDoubles(const mxArray* a) {
    // The argument is a type tag: its value is ignored and decltype picks the element type to
    // read. Each class handled below widens into double without rounding, so two results that
    // agree as doubles also agreed in their own class.
    auto of = [&](auto tag) {
        const auto r = zoraru::Real<decltype(tag)>(a);
        return std::vector<double>(r.begin(), r.end());
    };
    // Classes outside this list (logical, int8 and int32 among them) record a failure and return
    // an empty vector, so a later comparison with a filled vector fails too instead of reading
    // data under a wrong type.
    switch (_mx2qv_GetClassID(a)) {
        case zoraru::kUint8Class: return of(std::uint8_t());
        case zoraru::kUint16Class: return of(std::uint16_t());
        case zoraru::kInt16Class: return of(std::int16_t());
        case zoraru::kSingleClass: return of(float());
        case zoraru::kDoubleClass: return of(double());
        default: ADD_FAILURE() << "unexpected class"; return {};
    }
}

// Fixture for the tests below. Convert and ConvertIndexed make the call, Refusal expects it to
// fail and hands back the text, and the Expect family checks class, dimensions and elements. Every
// helper takes the image by reference and passes on only its raw pointer, so the caller keeps the
// array alive during the call.
class ConvertImage : public EntryPointTest {
protected:
    // The word array is a named local because the call gets a raw pointer from get(); it has to
    // live until Call returns.
    zoraru::Result Convert(const char* word, const Array& image) {
        Array w = Text(word);
        return Call("ConvertImageMex", 1, {w.get(), image.get()});
    }
    // Same call with the word 'Indexed' as third input, which makes the elements colormap indices
    // instead of intensities.
    zoraru::Result ConvertIndexed(const char* word, const Array& image) {
        Array w = Text(word), flag = Text("Indexed");
        return Call("ConvertImageMex", 1, {w.get(), image.get(), flag.get()});
    }
    // The status check is non-fatal, so the text is returned in either case and the caller's
    // comparison of the message still runs.
    std::string Refusal(const char* word, const Array& image, bool indexed = false) {
        zoraru::Result r = indexed ? ConvertIndexed(word, image) : Convert(word, image);
        EXPECT_EQ(r.status, 1) << word;
        return r.error;
    }

    // The result has class T, the image's dimensions and the expected values.
    template <class T>
    void Expect(const zoraru::Result& r, const Array& image, const std::vector<T>& expected, const char* what) {
        // A fatal assertion leaves only this helper, not the test that called it. It has to come
        // before outputs[0] is read, since a refused call need not have an output.
        ASSERT_TRUE(r.ok()) << what << ": " << r.error;
        const mxArray* out = r.outputs[0].get();
        EXPECT_EQ(_mx2qv_GetClassID(out), zoraru::ClassOf<T>::value) << what;
        EXPECT_EQ(zoraru::Dims(out), DimsOf(image)) << what;
        const std::vector<T> got = zoraru::Real<T>(out);
        // Guards the loop below, which indexes both vectors with one counter.
        ASSERT_EQ(got.size(), expected.size()) << what;
        for (std::size_t i = 0; i < got.size(); ++i) {
            // NaN never equals itself, so an expected NaN is checked by kind and skips the
            // equality below. The constexpr branch keeps std::isnan out of the integer
            // instantiations.
            if constexpr (std::is_floating_point_v<T>) {
                if (std::isnan(expected[i])) {
                    EXPECT_TRUE(std::isnan(got[i])) << what << " element " << i;
                    continue;
                }
            }
            // Equality is exact for floating results as well. Expected values therefore have to be
            // written with the same arithmetic as the conversion, for instance 51 * (1.0 / 255)
            // and not 0.2.
            EXPECT_EQ(got[i], expected[i]) << what << " element " << i;
        }
    }
    // Callers name T explicitly when they pass the expected values as a braced list, because a
    // template argument cannot be deduced from one.
    template <class T>
    void Expect(const char* word, const Array& image, const std::vector<T>& expected, const char* what) {
        Expect(Convert(word, image), image, expected, what);
    }
    template <class T>
    void ExpectIndexed(const char* word, const Array& image, const std::vector<T>& expected, const char* what) {
        Expect(ConvertIndexed(word, image), image, expected, what);
    }
    // Logical results need their own helper: they are read through zoraru::Logical into
    // std::vector<bool>, not through Real<T>.
    void ExpectLogical(const zoraru::Result& r, const Array& image, const std::vector<bool>& expected,
                       const char* what) {
        ASSERT_TRUE(r.ok()) << what << ": " << r.error;
        EXPECT_EQ(_mx2qv_GetClassID(r.outputs[0].get()), zoraru::kLogicalClass) << what;
        EXPECT_EQ(zoraru::Dims(r.outputs[0].get()), DimsOf(image)) << what;
        EXPECT_EQ(zoraru::Logical(r.outputs[0].get()), expected) << what;
    }
};

const double kNaN = std::numeric_limits<double>::quiet_NaN();
// The ends of the int32 range, which the scaling tests expect at the two ends of the target range:
// 0 and 255 for UINT8, 0 and 1 for floating targets.
const std::int32_t kInt32Min = std::numeric_limits<std::int32_t>::min();
const std::int32_t kInt32Max = std::numeric_limits<std::int32_t>::max();

// Non-zero is true for every class, negative values and NaN included.
TEST_F(ConvertImage, LogicalMarksNonZeroElements) {
    // Each row owns its array, so the same image serves both the plain and the indexed call in the
    // loop.
    const struct {
        const char* what;
        Array image;
        std::vector<bool> expected;
    } cases[] = {
        {"logical", zoraru::MakeLogical({false, true}, {1, 2}), {false, true}},
        {"uint8", Row<std::uint8_t>({0, 1, 255}), {false, true, true}},
        {"uint16", Row<std::uint16_t>({0, 7}), {false, true}},
        {"int16", Row<std::int16_t>({-5, 0, 3}), {true, false, true}},
        {"int32", Row<std::int32_t>({-5, 0, kInt32Max}), {true, false, true}},
        {"single", Row<float>({-0.5f, 0.0f, 0.25f}), {true, false, true}},
        {"double", Row<double>({-2, 0, 0.1, kNaN}), {true, false, true, true}},
    };
    for (const auto& c : cases) {
        // LOGICAL gives the same answer with and without 'Indexed'. That covers int16 and int32
        // images too, which the indexed form refuses for the other targets tested below.
        ExpectLogical(Convert("LOGICAL", c.image), c.image, c.expected, c.what);
        ExpectLogical(ConvertIndexed("LOGICAL", c.image), c.image, c.expected, c.what);
    }
}

TEST_F(ConvertImage, Uint8MapsEachClassRange) {
    // uint16 and int16 by 257 and int32 by 16843009 = (2^32 - 1) / 255, floats by
    // 255; rounding to nearest, halves to even; saturated.
    Expect<std::uint8_t>("UINT8", zoraru::MakeLogical({false, true}, {1, 2}), {0, 255}, "logical");
    // Same class in and out: values pass through unscaled.
    Expect<std::uint8_t>("UINT8", Row<std::uint8_t>({0, 7, 255}), {0, 7, 255}, "uint8");
    // The step between 0 and 1 lies at 128.5: 128 / 257 = 0.498 rounds to 0 and 129 / 257 = 0.502
    // rounds to 1.
    Expect<std::uint8_t>("UINT8", Row<std::uint16_t>({0, 128, 129, 65535}), {0, 0, 1, 255}, "uint16");
    // Signed values are shifted to start at zero before scaling: -32640 + 32768 = 128 gives 0.498
    // and so 0, while 0 becomes 32768 / 257 = 127.502 and so 128.
    Expect<std::uint8_t>("UINT8", Row<std::int16_t>({-32768, -32640, 0, 32767}), {0, 0, 128, 255}, "int16");
    // Ten whole steps above the minimum give exactly 10. Zero is 2147483648 / 16843009, a hair
    // above 127.5, hence 128, and 300 more is far too little to reach the next step.
    Expect<std::uint8_t>("UINT8", Row<std::int32_t>({kInt32Min, kInt32Min + 16843009 * 10, 0, 300, kInt32Max}),
                         {0, 10, 128, 128, 255}, "int32");
    // 0.5 * 255 = 127.5 goes to the even 128, and 0.002 * 255 = 0.51 to 1. Values outside [0, 1]
    // saturate: -0.2 gives 0 and 1.5 gives 255.
    Expect<std::uint8_t>("UINT8", Row<float>({0, 0.5f, 1, -0.2f, 1.5f, 0.002f}), {0, 128, 255, 0, 255, 1}, "single");
    // 0.25 * 255 = 63.75 rounds up to 64.
    Expect<std::uint8_t>("UINT8", Row<double>({0, 0.5, 1, 0.25, -1, 2}), {0, 128, 255, 64, 0, 255}, "double");
}

TEST_F(ConvertImage, Uint16MapsEachClassRange) {
    Expect<std::uint16_t>("UINT16", zoraru::MakeLogical({true, false}, {2, 1}), {65535, 0}, "logical");
    // The factor 257 = 65535 / 255 carries the full uint8 range onto the full uint16 range, which
    // a factor of 256 would miss (255 * 256 = 65280).
    Expect<std::uint16_t>("UINT16", Row<std::uint8_t>({0, 1, 255}), {0, 257, 65535}, "uint8");
    Expect<std::uint16_t>("UINT16", Row<std::uint16_t>({0, 1234, 65535}), {0, 1234, 65535}, "uint16");
    // A pure shift by 32768, so no two inputs merge: -1 becomes 32767 and 0 becomes 32768.
    Expect<std::uint16_t>("UINT16", Row<std::int16_t>({-32768, -1, 0, 32767}), {0, 32767, 32768, 65535}, "int16");
    // 0.5 * 65535 = 32767.5 is a tie and goes to the even 32768; 2 saturates.
    Expect<std::uint16_t>("UINT16", Row<float>({0, 0.5f, 1, 2}), {0, 32768, 65535, 65535}, "single");
    // 0.25 * 65535 = 16383.75 rounds to 16384, and -3 saturates at 0.
    Expect<std::uint16_t>("UINT16", Row<double>({0.25, 1, -3}), {16384, 65535, 0}, "double");
}

TEST_F(ConvertImage, Int16MapsEachClassRange) {
    Expect<std::int16_t>("INT16", zoraru::MakeLogical({false, true}, {1, 2}), {-32768, 32767}, "logical");
    // Scaled as for uint16 and then shifted down: 1 * 257 - 32768 = -32511.
    Expect<std::int16_t>("INT16", Row<std::uint8_t>({0, 1, 255}), {-32768, -32511, 32767}, "uint8");
    // The inverse of the int16 to uint16 shift, so 32768 lands on 0.
    Expect<std::int16_t>("INT16", Row<std::uint16_t>({0, 32768, 65535}), {-32768, 0, 32767}, "uint16");
    Expect<std::int16_t>("INT16", Row<std::int16_t>({-5, 7}), {-5, 7}, "int16");
    // 0.5 * 65535 - 32768 = -0.5 rounds to the even 0.
    Expect<std::int16_t>("INT16", Row<float>({0, 0.5f, 1}), {-32768, 0, 32767}, "single");
    // The tie at 0.5 behaves as in single precision, and 2 saturates at 32767 instead of wrapping.
    Expect<std::int16_t>("INT16", Row<double>({0, 0.5, 1, 2}), {-32768, 0, 32767, 32767}, "double");
}

TEST_F(ConvertImage, FloatingTargetsMapOntoTheUnitRange) {
    Expect<float>("SINGLE", zoraru::MakeLogical({false, true}, {1, 2}), {0, 1}, "logical");
    Expect<float>("SINGLE", Row<std::uint8_t>({0, 255}), {0, 1}, "uint8");
    Expect<float>("SINGLE", Row<std::uint16_t>({0, 65535}), {0, 1}, "uint16");
    Expect<float>("SINGLE", Row<std::int16_t>({-32768, 32767}), {0, 1}, "int16");
    Expect<float>("SINGLE", Row<std::int32_t>({kInt32Min, kInt32Max}), {0, 1}, "int32");
    // Floating sources are neither scaled nor clamped: -3 and 7 stay outside the unit range.
    Expect<float>("SINGLE", Row<float>({0.25f, -3, 7}), {0.25f, -3, 7}, "single");
    Expect<float>("SINGLE", Row<double>({0.1, 5}), {0.1f, 5}, "double");
    Expect<double>("DOUBLE", zoraru::MakeLogical({true, false}, {1, 2}), {1, 0}, "logical");
    // The expected value multiplies by the reciprocal instead of dividing, because the two can
    // differ in the last bit and the comparison is exact.
    Expect<double>("DOUBLE", Row<std::uint8_t>({0, 51, 255}), {0, 51 * (1.0 / 255), 1}, "uint8");
    Expect<double>("DOUBLE", Row<std::uint16_t>({0, 13107, 65535}), {0, 13107 * (1.0 / 65535), 1}, "uint16");
    // Zero is shifted to 32768 first, so it maps slightly above one half, not to 0.
    Expect<double>("DOUBLE", Row<std::int16_t>({-32768, 0, 32767}), {0, 32768 * (1.0 / 65535), 1}, "int16");
    // The int32 shift is 2147483648, written as a double because it does not fit in an int32.
    Expect<double>("DOUBLE", Row<std::int32_t>({kInt32Min, 0, kInt32Max}), {0, 2147483648.0 * (1.0 / 4294967295.0), 1},
                   "int32");
    Expect<double>("DOUBLE", Row<float>({0.25f, -3}), {0.25, -3}, "single");
    Expect<double>("DOUBLE", Row<double>({0.1, -7, kNaN}), {0.1, -7, kNaN}, "double");
    // uint8 into single: 51 * (1/255) in single precision.
    zoraru::Result r = Convert("SINGLE", Row<std::uint8_t>({51}));
    ASSERT_TRUE(r.ok()) << r.error;
    // This check allows a few units in the last place, so it can compare with the plain 0.2f
    // instead of the product.
    EXPECT_FLOAT_EQ(zoraru::Real<float>(r.outputs[0].get())[0], 0.2f);
}

TEST_F(ConvertImage, ResultKeepsEveryDimensionAndEmptyImagesGiveEmptyResults) {
    // Eight elements in column-major order. Since Expect compares the dimension vectors, a result
    // flattened to 2 x 4 would fail even with the right elements.
    Array cube = zoraru::MakeNumeric<std::uint8_t>({0, 255, 0, 255, 255, 0, 255, 0}, {2, 2, 2});
    Expect<double>("DOUBLE", cube, {0, 1, 0, 1, 1, 0, 1, 0}, "2 x 2 x 2");
    Array empty = zoraru::MakeNumeric<double>({}, {0, 3});
    // INT8 has no conversion for a non-empty uint8 image (see ClassesWithoutARuleAreRefused), yet
    // an empty image gives an empty int8 result of the same 0 x 3 shape.
    Expect<std::int8_t>("INT8", empty, {}, "empty into INT8");
    Expect<std::uint16_t>("UINT16", empty, {}, "empty into UINT16");
    // An empty array skips the class check, so any empty numeric or char array passes.
    Array emptyText = zoraru::MakeChar("", {0, 0});
    Expect<float>("SINGLE", emptyText, {}, "empty char");
    // A non-empty int8 image is refused by the argument table; this one passes only because it has
    // no elements.
    Array emptyInt8 = zoraru::MakeNumeric<std::int8_t>({}, {2, 0});
    Expect<std::uint8_t>("UINT8", emptyInt8, {}, "empty int8");
}

TEST_F(ConvertImage, WordsMatchWithoutRegardToCaseInAnyPosition) {
    Array image = Row<double>({0, 0.5, 1});
    Expect<std::uint8_t>("uint8", image, {0, 128, 255}, "lower case");
    // The same five characters as a 5 x 1 array, so the word must be read by element order and not
    // as a row.
    Array column = zoraru::MakeChar("UINT8", {5, 1});
    Expect(Call("ConvertImageMex", 1, {column.get(), image.get()}), image, std::vector<std::uint8_t>{0, 128, 255},
           "class word as a column");

    // 'Indexed' in any letter case, before, between or after the two others.
    Array indices = Row<std::uint8_t>({0, 255});
    Array word = Text("DOUBLE");
    // These values tell the two paths apart: indexed, 0 and 255 become 1 and 256; taken as
    // intensities they would become 0 and 1.
    const std::vector<double> oneBased = {1, 256};
    for (const char* flag : {"indexed", "INDEXED", "Indexed"}) {
        Array f = Text(flag);
        Expect(Call("ConvertImageMex", 1, {f.get(), word.get(), indices.get()}), indices, oneBased, flag);
        Expect(Call("ConvertImageMex", 1, {word.get(), f.get(), indices.get()}), indices, oneBased, flag);
        Expect(Call("ConvertImageMex", 1, {word.get(), indices.get(), f.get()}), indices, oneBased, flag);
    }
    // A third input that is not the word changes nothing.
    Array five = zoraru::MakeScalar(5);
    // The result 0 and 1 is the scaled one, so the number in third place neither switches on
    // indexing nor causes a refusal.
    Expect(Call("ConvertImageMex", 1, {word.get(), indices.get(), five.get()}), indices,
           std::vector<double>{0, 1}, "third input a number");
}

TEST_F(ConvertImage, IndexedImagesMoveBetweenZeroAndOneBasedIndices) {
    // Integer images hold 0-based indices and floating ones 1-based. Going between integer classes
    // keeps the value (255 stays 255, not 65535), and going to a floating class adds one.
    Array u8 = Row<std::uint8_t>({0, 255});
    ExpectIndexed<std::uint8_t>("UINT8", u8, {0, 255}, "uint8 to uint8");
    ExpectIndexed<std::uint16_t>("UINT16", u8, {0, 255}, "uint8 to uint16");
    ExpectIndexed<float>("SINGLE", u8, {1, 256}, "uint8 to single");
    ExpectIndexed<double>("DOUBLE", u8, {1, 256}, "uint8 to double");

    // 255 is the largest uint16 index that fits; 256 is refused in the next test.
    ExpectIndexed<std::uint8_t>("UINT8", Row<std::uint16_t>({0, 255}), {0, 255}, "uint16 to uint8");
    Array u16 = Row<std::uint16_t>({0, 65535});
    ExpectIndexed<std::uint16_t>("UINT16", u16, {0, 65535}, "uint16 to uint16");
    ExpectIndexed<float>("SINGLE", u16, {1, 65536}, "uint16 to single");
    ExpectIndexed<double>("DOUBLE", u16, {1, 65536}, "uint16 to double");

    // 1-based floating-point indices: minus one, rounded to nearest.
    ExpectIndexed<std::uint8_t>("UINT8", Row<double>({1, 2, 256}), {0, 1, 255}, "double to uint8");
    // 2.6 - 1 = 1.6 rounds to 2. 256.9 is still accepted, and 255.9 rounds to 256, so the expected
    // 255 also needs saturation after the rounding.
    ExpectIndexed<std::uint8_t>("UINT8", Row<float>({1, 2.6f, 256.9f}), {0, 2, 255}, "single to uint8");
    ExpectIndexed<std::uint16_t>("UINT16", Row<double>({1, 65536}), {0, 65535}, "double to uint16");
    // 300.4 - 1 = 299.4 rounds down to 299.
    ExpectIndexed<std::uint16_t>("UINT16", Row<float>({1, 300.4f}), {0, 299}, "single to uint16");
    // Floating targets keep floating indices.
    ExpectIndexed<float>("SINGLE", Row<float>({1.5f, 3}), {1.5f, 3}, "single to single");
    // No offset and no rounding here, as both sides are 1-based: the fractional 1.5 survives.
    ExpectIndexed<double>("DOUBLE", Row<float>({1.5f, 3}), {1.5, 3}, "single to double");
    ExpectIndexed<float>("SINGLE", Row<double>({2, 7.25}), {2, 7.25f}, "double to single");
    ExpectIndexed<double>("DOUBLE", Row<double>({2, 7.25}), {2, 7.25}, "double to double");
    // Logical images, and int16 images into LOGICAL and INT16, ignore the word.
    Array mask = zoraru::MakeLogical({false, true}, {1, 2});
    ExpectIndexed<std::uint8_t>("UINT8", mask, {0, 255}, "logical to uint8");
    ExpectIndexed<std::uint16_t>("UINT16", mask, {0, 65535}, "logical to uint16");
    ExpectIndexed<double>("DOUBLE", mask, {0, 1}, "logical to double");
    // An int16 image is accepted with 'Indexed' only for these two targets; the others are refused
    // in the next test.
    Array s16 = Row<std::int16_t>({-32768, 32767});
    ExpectIndexed<std::int16_t>("INT16", s16, {-32768, 32767}, "int16 to int16");
    ExpectLogical(ConvertIndexed("LOGICAL", s16), s16, {true, true}, "int16 to logical");
}

TEST_F(ConvertImage, IndexedImagesOutsideTheTargetAreRefused) {
    // Messages are compared character for character, so rewording one in the entry point means
    // changing it here as well.
    const std::string tooLarge8 = Msg("Maximum index values must be <256");
    const std::string tooLarge16 = Msg("Maximum index values must be <65537");
    const std::string tooSmall = Msg("Minimum index values must be >=1");
    const std::string int16 = Msg("Indexed image cann't be of int16 type.");
    const std::string int32 = Msg("unsupported data type");
    const double nan = kNaN;
    // The refusals cover three causes: values above the target's range, values below 1 (NaN counts
    // among these, even beside a valid 1), and classes that cannot hold indices, whose single
    // element 1 would otherwise be a valid index. 0.5 is refused as it stands, before any
    // rounding.
    const struct {
        const char* word;
        Array image;
        std::string error;
    } cases[] = {
        {"UINT8", Row<double>({1, 257}), tooLarge8},
        {"UINT8", Row<float>({1, 257}), tooLarge8},
        {"UINT8", Row<double>({0, 5}), tooSmall},
        {"UINT8", Row<double>({1, nan}), tooSmall},
        {"UINT8", Row<std::uint16_t>({0, 256}), tooLarge8},
        {"UINT16", Row<double>({65537}), tooLarge16},
        {"UINT16", Row<float>({0.5f, 3}), tooSmall},
        {"UINT16", Row<float>({2, std::numeric_limits<float>::quiet_NaN()}), tooSmall},
        {"UINT8", Row<std::int16_t>({1}), int16},
        {"UINT16", Row<std::int16_t>({1}), int16},
        {"SINGLE", Row<std::int16_t>({1}), int16},
        {"DOUBLE", Row<std::int16_t>({1}), int16},
        {"UINT8", Row<std::int32_t>({1}), int32},
        {"DOUBLE", Row<std::int32_t>({1}), int32},
    };
    // Several rows share a target word, so a failing row is found by its word together with the
    // expected text.
    for (const auto& c : cases) EXPECT_EQ(Refusal(c.word, c.image, true), c.error) << c.word;
}

TEST_F(ConvertImage, ClassesWithoutARuleAreRefused) {
    // INT8 is a known class word and uint8 an accepted image class, so the argument checks let the
    // pair through; it is the combination that has no conversion.
    EXPECT_EQ(Refusal("INT8", Row<std::uint8_t>({1})), Msg("unsupported type"));
    // An int32 image converts into UINT8, SINGLE, DOUBLE and LOGICAL in the tests above, but not
    // into the two 16-bit classes.
    EXPECT_EQ(Refusal("UINT16", Row<std::int32_t>({1})), Msg("unsupported type"));
    EXPECT_EQ(Refusal("INT16", Row<std::int32_t>({1})), Msg("unsupported type"));
}

TEST_F(ConvertImage, ArgumentTableMessages) {
    // The expected texts are built from these parts: a prefix naming the argument, the list of
    // accepted types, and an ending that tells what was passed.
    const std::string word = "Error while checking input argument #1, \"DataType\"\n";
    const std::string image = "Error while checking input argument #2, \"Image\"\n";
    const std::string imageTypes =
        "Expecting one of the types:\nlogical, \nunsigned 8-bit integer (uint8), \nunsigned 16-bit integer (uint16), "
        "\nsigned 16-bit integer (int16), \nsigned 32-bit integer (int32), \nsingle precision float (single), "
        "\ndouble precision float (double)";
    // Ends with an opening quote; each row adds the rejected word and the closing quote.
    const std::string wrongWord =
        "Error while evaluating input argument #1 of function \n expected to be one of the following strings:\n"
        "LOGICAL, UINT8, INT8, UINT16, INT16, SINGLE, DOUBLE, \nInstead it have value:'";
    Array pixels = Row<double>({0.5});
    Array cell = zoraru::MakeCell({1, 1});
    // The second member is a borrowed pointer into pixels or cell, which are declared before the
    // table and so outlive it.
    const struct {
        Array first;
        const mxArray* second;
        std::string error;
    } cases[] = {
        {Text("UINT7"), pixels.get(), wrongWord + "UINT7'."},
        {Text(""), pixels.get(), wrongWord + "'."},
        {zoraru::MakeScalar(1), pixels.get(),
         word + "Expecting one of the types:\ncharacter (char)\nwhile input is double precision float (double)."},
        {Text("UINT8"), cell.get(), image + imageTypes + "\nwhile input is a cell array."},
    };
    for (const auto& c : cases) EXPECT_EQ(ErrorOf("ConvertImageMex", 1, {c.first.get(), c.second}), Msg(c.error));
    Array int8 = Row<std::int8_t>({1});
    EXPECT_EQ(Refusal("UINT8", int8), Msg(image + imageTypes + "\nwhile input is signed 8-bit integer (int8)."));
    // The class is accepted here, double, but the imaginary part is not, and that has its own text
    // without the type list.
    Array complex = zoraru::MakeComplex<double>({1}, {2}, {1, 1});
    EXPECT_EQ(Refusal("UINT8", complex), Msg(image + "Expecting a real valued array."));
}

// Images of more than 65536 elements convert in bands over the pool: every element
// must come out as it does alone, on one and four threads. Each large result is
// checked against the same values converted in pieces of at most 1000 elements, and
// the widenings into double and single against their formula.
TEST_F(ConvertImage, LargeImagesMapEveryElementAsSmallPiecesDo) {
    // Called without an input, SetThreadsMex returns the current count. The clone is needed
    // because the Result that holds the output is a temporary, gone at the end of this statement.
    const Array before = Call("SetThreadsMex", 1, {}).outputs.at(0).Clone();
    // 131072 elements, exactly twice 65536; 65537, the first count above the limit and in a single
    // column; and 133221, an odd count that bands of equal even size cannot cover.
    const std::vector<std::vector<unsigned>> shapes = {{256, 512}, {65537, 1}, {367, 363}};
    const char* const words[] = {"DOUBLE", "SINGLE", "UINT8", "UINT16", "INT16"};
    for (const auto& shape : shapes) {
        // Widened before the multiplication so the product is formed in size_t.
        const std::size_t n = static_cast<std::size_t>(shape[0]) * shape[1];
        std::vector<std::uint32_t> raw(n);
        // A linear congruential generator with a fixed start, so each run sees the same pixels.
        // Unsigned overflow wraps by definition, and the shift drops the low bits, which repeat
        // with short periods, leaving 24-bit values.
        std::uint32_t state = 12345;
        for (auto& v : raw) v = (state = state * 1664525u + 1013904223u) >> 8;
        std::vector<std::uint8_t> u8(n);
        std::vector<std::uint16_t> u16(n);
        std::vector<float> f32(n);
        std::vector<double> f64(n);
        // The integer images keep the low 8 or 16 bits of raw. For raw = 260 the floating value is
        // a tie: 260 % 4 = 0 and 260 % 256 = 4 give 4.5 / 255, which must go to the even 4 in
        // UINT8.
        for (std::size_t i = 0; i < n; ++i) {
            u8[i] = static_cast<std::uint8_t>(raw[i]);
            u16[i] = static_cast<std::uint16_t>(raw[i]);
            // [-0.25, 1.25), with exact halves of the uint8 steps among them.
            f64[i] = (raw[i] % 4) == 0 ? (raw[i] % 256 + 0.5) / 255.0 : (raw[i] % 1500000) / 1000000.0 - 0.25;
            f32[i] = static_cast<float>(f64[i]);
        }
        // The position in this array is the source number used below, and the cases in piece
        // follow the same order.
        const Array images[] = {zoraru::MakeNumeric<std::uint8_t>(u8, shape),
                                zoraru::MakeNumeric<std::uint16_t>(u16, shape),
                                zoraru::MakeNumeric<float>(f32, shape), zoraru::MakeNumeric<double>(f64, shape)};
        // The same values as rows of at most 1000 elements.
        auto piece = [&](int source, std::size_t at, unsigned k) -> Array {
            // Copies elements at to at + k - 1 into a row of their own; the caller keeps at + k
            // within n.
            switch (source) {
                case 0: return Row(std::vector<std::uint8_t>(u8.begin() + at, u8.begin() + at + k));
                case 1: return Row(std::vector<std::uint16_t>(u16.begin() + at, u16.begin() + at + k));
                case 2: return Row(std::vector<float>(f32.begin() + at, f32.begin() + at + k));
                default: return Row(std::vector<double>(f64.begin() + at, f64.begin() + at + k));
            }
        };
        for (int source = 0; source < 4; ++source)
            for (const char* word : words) {
                // Reference result, joined piece by piece. No piece comes near 65536 elements, so
                // none of them is split into bands.
                std::vector<double> want;
                for (std::size_t at = 0; at < n; at += 1000) {
                    // The last piece takes what is left: for 65537 elements, 65 pieces of 1000 and
                    // one of 537.
                    const unsigned k = static_cast<unsigned>(std::min<std::size_t>(1000, n - at));
                    zoraru::Result r = Convert(word, piece(source, at, k));
                    ASSERT_TRUE(r.ok()) << r.error;
                    const std::vector<double> part = AsDoubles(r.outputs[0].get());
                    want.insert(want.end(), part.begin(), part.end());
                }
                // Comparing large with small results shows only that they agree. The formula ties
                // the small results, and through them the large ones, to known values.
                if (std::string(word) == "DOUBLE" && source < 2) {
                    for (std::size_t i = 0; i < n; ++i)
                        ASSERT_EQ(want[i], source == 0 ? u8[i] * (1.0 / 255) : u16[i] * (1.0 / 65535)) << i;
                }
                // The product is formed in single precision and then widened exactly for the
                // comparison with want.
                if (std::string(word) == "SINGLE" && source == 0) {
                    for (std::size_t i = 0; i < n; ++i)
                        ASSERT_EQ(want[i], static_cast<float>(u8[i]) * (1.0f / 255)) << i;
                }
                // The same image runs on both pool sizes against one reference, so a wrong band
                // boundary shows up as a difference with four threads.
                for (int threads : {1, 4}) {
                    const Array count = zoraru::MakeScalar(threads);
                    ASSERT_TRUE(Call("SetThreadsMex", 0, {count.get()}).ok());
                    zoraru::Result r = Convert(word, images[source]);
                    ASSERT_TRUE(r.ok()) << r.error;
                    EXPECT_EQ(zoraru::Dims(r.outputs[0].get()), shape);
                    // Compares size and all elements in one step, and a failure prints the label
                    // instead of the vectors. The images contain no NaN, which would make equal
                    // results compare unequal.
                    EXPECT_TRUE(AsDoubles(r.outputs[0].get()) == want)
                        << word << " from source " << source << ", " << shape[0] << " x " << shape[1] << ", "
                        << threads << " threads";
                }
            }
    }
    // The thread count lasts beyond the call that sets it, so the earlier value is put back for
    // the tests that follow.
    ASSERT_TRUE(Call("SetThreadsMex", 1, {before.get()}).ok());
}

TEST_F(ConvertImage, CountsAreCheckedUnderTheDisplayName) {
    // The limits in these messages leave out the class word: the word alone is below 1, the word
    // with three more inputs is above 2, and word, image and one more input pass in the tests
    // above.
    Array w = Text("UINT8"), x = Row<double>({0.5}), flag = Text("Indexed");
    EXPECT_EQ(ErrorOf("ConvertImageMex", 1, {w.get()}),
              Msg("ConvertImage: number of input arguments must be at least 1."));
    EXPECT_EQ(ErrorOf("ConvertImageMex", 1, {w.get(), x.get(), flag.get(), x.get()}),
              Msg("ConvertImage: number of input arguments must be at most 2."));
    EXPECT_EQ(ErrorOf("ConvertImageMex", 0, {w.get(), x.get()}),
              Msg("ConvertImage: number of output arguments must be at least 1."));
    EXPECT_EQ(ErrorOf("ConvertImageMex", 2, {w.get(), x.get()}),
              Msg("ConvertImage: number of output arguments must be at most 1."));
    // Both counts are wrong here, one input and two outputs, and the message about inputs is the
    // one reported.
    EXPECT_EQ(ErrorOf("ConvertImageMex", 2, {w.get()}),
              Msg("ConvertImage: number of input arguments must be at least 1."));
    // The word 'Indexed' does not stand for the image.
    EXPECT_EQ(ErrorOf("ConvertImageMex", 1, {w.get(), flag.get()}),
              Msg("ConvertImage: number of input arguments must be at least 1."));
}

}  // namespace

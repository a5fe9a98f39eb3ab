// SSD2Mex ("SSD") through the embedded host: the valid default, values against
// sum (S - T)^2 / sqrt(sum T^2 sum S^2) written here, templates of zeros, the paths
// by class and the messages.
#include <cstdint>
#include <limits>

#include "TemplateMatchSupport.h"

namespace {

using namespace match_test;
using zoraru::Array;

class SSD2 : public EntryPointTest {
protected:
    std::vector<double> Map(const Array& tpl, const Array& src, const char* size, int rows, int cols) {
        Array shape = Text(size ? size : "");
        zoraru::Result r = size ? Call("SSD2Mex", 1, {tpl.get(), src.get(), shape.get()})
                                : Call("SSD2Mex", 1, {tpl.get(), src.get()});
        EXPECT_TRUE(r.ok()) << r.error;
        if (!r.ok()) return {};
        EXPECT_EQ(_mx2qv_GetClassID(r.outputs[0].get()), zoraru::kSingleClass);
        return MapOf<float>(r.outputs[0], rows, cols);
    }
};

const Matrix kSrc = Make(9, 7, [](int i, int j) { return 1 + (i * 37 + j * 11 + i * j * 5) % 23; });
const Matrix kTpl = Make(3, 4, [](int i, int j) { return (i * 13 + j * 7 + 5) % 17; });

TEST_F(SSD2, ValidByDefaultAndEveryShape) {
    const Array tpl = ToArray<std::uint8_t>(kTpl), src = ToArray<std::uint8_t>(kSrc);
    ExpectMap(Map(tpl, src, nullptr, 7, 4), NaiveMap(kSrc, kTpl, kValid, SqrDistance), 1e-5, "default");
    ExpectMap(Map(tpl, src, "FULL", 11, 10), NaiveMap(kSrc, kTpl, kFull, SqrDistance), 1e-5, "full");
    ExpectMap(Map(tpl, src, "same", 9, 7), NaiveMap(kSrc, kTpl, kSame, SqrDistance), 1e-5, "same");
    // A template of the source's size: one value, 0 for the source itself.
    EXPECT_EQ(Map(src, src, nullptr, 1, 1).at(0), 0.0);
}

TEST_F(SSD2, EveryPathMatchesTheDefinition) {
    const Matrix s = Make(9, 7, [](int i, int j) { return ((i * 37 + j * 11 + i * j * 5) % 23) - 9.0; });
    const Matrix t = Make(3, 4, [](int i, int j) { return ((i * 13 + j * 7 + 5) % 17) - 6.0; });
    const struct {
        const char* what;
        Array tpl, src;
        Matrix ms, mt;
    } cases[] = {
        // int8 is read in place: the signed values enter the sums as they are.
        {"int8", ToArray<std::int8_t>(t), ToArray<std::int8_t>(s), s, t},
        {"uint16", ToArray<std::uint16_t>(kTpl), ToArray<std::uint16_t>(kSrc), kSrc, kTpl},
        {"single", ToArray<float>(t), ToArray<float>(s), s, t},
        {"double", ToArray<double>(t), ToArray<double>(s), s, t},
        {"int16 with int8", ToArray<std::int16_t>(t), ToArray<std::int8_t>(s), s, t},
        {"logical", ToLogical(kTpl), ToLogical(kSrc), Make(9, 7, [](int i, int j) { return kSrc.At(i, j) != 0; }),
         Make(3, 4, [](int i, int j) { return kTpl.At(i, j) != 0; })},
    };
    for (const auto& c : cases)
        ExpectMap(Map(c.tpl, c.src, "full", 11, 10), NaiveMap(c.ms, c.mt, kFull, SqrDistance), 1e-5, c.what);
}

TEST_F(SSD2, TemplateOfZerosReachesTheMap) {
    // No spread test: 0 where the window is zero too, +Inf wherever it is not.
    const Matrix s = Make(6, 5, [](int i, int j) { return i < 3 && j < 3 ? 0.0 : 1.0 + i + j; });
    const Matrix zero = Make(2, 2, [](int, int) { return 0.0; });
    const std::vector<double> map = Map(ToArray<std::uint8_t>(zero), ToArray<std::uint8_t>(s), "valid", 5, 4);
    ASSERT_EQ(map.size(), 20u);
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 5; ++i) {
            const double expected = i < 2 && j < 2 ? 0.0 : std::numeric_limits<double>::infinity();
            EXPECT_EQ(map[i + 5 * j], expected) << i << ", " << j;
        }
}

TEST_F(SSD2, TemplateWithoutRowsGivesZeros) {
    // A 0 x 2 template passes the non-empty check; its empty windows and it have no
    // energy, which scores 0, and no platform function sees the empty region.
    const Array tpl = zoraru::MakeNumeric<std::uint8_t>({}, {0, 2});
    EXPECT_EQ(Map(tpl, ToArray<std::uint8_t>(kSrc), nullptr, 10, 6), std::vector<double>(60, 0.0));
    const Array tplF = zoraru::MakeNumeric<float>({}, {0, 2});
    EXPECT_EQ(Map(tplF, ToArray<float>(kSrc), "full", 8, 8), std::vector<double>(64, 0.0));
}

TEST_F(SSD2, Messages) {
    const Array tpl = ToArray<std::uint8_t>(kTpl), src = ToArray<std::uint8_t>(kSrc);
    const Array taller = ToArray<std::uint8_t>(Make(10, 1, [](int i, int) { return i; }));
    const Array bad = Text("middle");
    const Array cell = zoraru::MakeCell({1, 1});
    const struct {
        int nlhs;
        std::vector<const mxArray*> inputs;
        std::string message;
    } cases[] = {
        {0, {tpl.get(), src.get()}, Msg("SSD: number of output arguments must be at least 1.")},
        {1, {tpl.get()}, Msg("SSD: number of input arguments must be at least 2.")},
        {1, {tpl.get(), src.get(), bad.get(), bad.get()}, Msg("SSD: number of input arguments must be at most 3.")},
        {1, {taller.get(), src.get()},
         Msg("Template image cannot be larger from the source image in both width and height")},
        {1, {tpl.get(), src.get(), bad.get()},
         Msg("Error while evaluating input argument #3 of function \n expected to be one of the following strings:\n"
             "valid, same, full, \nInstead it have value:'middle'.")},
        {1, {cell.get(), src.get()},
         Msg("Error while checking input argument #1, \"Tpl\"\nExpecting one of the types:\nlogical, \nnumeric\n"
             "while input is a cell array.")},
    };
    for (const auto& c : cases) EXPECT_EQ(ErrorOf("SSD2Mex", c.nlhs, c.inputs), c.message);
}

}  // namespace

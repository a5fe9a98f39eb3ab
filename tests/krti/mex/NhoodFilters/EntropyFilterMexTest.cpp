// EntropyFilterMex end to end: constant, all-distinct and logical images (0, log2 n,
// never negative), odd neighbourhoods with holes against -sum p log2 p of each mirrored
// window computed here, the class mapping, pool sizes and refusals.
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "NhoodTestSupport.h"

using filtertest::Nd;
using zoraru::Array;

namespace {

// Window centred on (r, c), the image mirrored (rule 2) beyond its edges.
std::vector<double> EntropyDirect(const Nd& img, const std::vector<int>& nh, int m, int n) {
    // Signed extents let the window coordinates below go negative left of and above the image,
    // where the mirroring takes over.
    const long M = img.Dim(0), N = img.Dim(1);
    std::vector<double> out(static_cast<std::size_t>(M * N));
    // Columns run in the outer loop because the pixels lie column by column: (r, c) is stored at r
    // + c * M.
    for (long c = 0; c < N; ++c)
        for (long r = 0; r < M; ++r) {
            // One count for each distinct value in the window. The map starts empty at each pixel,
            // so nothing carries over from the window before.
            std::map<double, int> counts;
            int total = 0;
            for (long j = 0; j < n; ++j)
                for (long i = 0; i < m; ++i)
                    if (nh[i + j * m]) {
                        // Integer halving centres an odd window: m = 3 gives row offsets -1, 0, 1.
                        // The last argument is a pad value, which the mirroring rule has no use
                        // for.
                        ++counts[filtertest::Ext(img, {r + i - m / 2, c + j - n / 2}, 2, 0)];
                        ++total;
                    }
            double e = 0;
            // Values that do not occur have no map entry, so log2(0) is never taken. With no set
            // element the loop does not run, e stays 0 and total = 0 is never a divisor. Counts of
            // 1 and 3 out of 4 give 0.25 * 2 + 0.75 * 0.415 = 0.811.
            for (auto [v, k] : counts) e -= static_cast<double>(k) / total * std::log2(static_cast<double>(k) / total);
            out[r + c * M] = e;
        }
    return out;
}

class EntropyFilter : public EntryPointTest {
protected:
    // The image goes to the filter, while the values feed the reference. They are separate
    // arguments because some classes are mapped to bytes first, and the entropy must then be that
    // of the mapped pixels.
    void Expect(const Array& image, const Nd& values, const std::vector<int>& nh, int m, int n) {
        Array nhood = zoraru::MakeNumeric<double>(std::vector<double>(nh.begin(), nh.end()),
                                                  {static_cast<unsigned>(m), static_cast<unsigned>(n)});
        zoraru::Result r = Call("EntropyFilterMex", 1, {image.get(), nhood.get()});
        // A failed ASSERT leaves this helper and not the calling test, so the checks after the
        // call in the test still run.
        ASSERT_TRUE(r.ok()) << r.error;
        EXPECT_EQ(DimsOf(r.outputs[0]), values.dims);
        const std::vector<double> want = EntropyDirect(values, nh, m, n);
        const std::vector<float> got = zoraru::Real<float>(r.outputs[0].get());
        // The sizes must agree before the loop indexes both vectors with the same i.
        ASSERT_EQ(got.size(), want.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            // The tolerance grows with the expected value because the output is single precision:
            // it is 2e-5 at 0 bits and about 8.3e-5 at log2 9 = 3.17 bits.
            ASSERT_NEAR(got[i], want[i], 2e-5 * (1 + want[i])) << "element " << i << " " << m << " x " << n;
            // A rounding result such as -1e-7 would pass the tolerance above, so the sign needs
            // its own check.
            ASSERT_GE(got[i], 0.0f);
        }
    }
};

TEST_F(EntropyFilter, ConstantDistinctAndHoledNeighbourhoods) {
    Array flat = zoraru::MakeNumeric<std::uint8_t>(std::vector<std::uint8_t>(30, 17), {5, 6});
    // No neighbourhood is passed, so this call also runs the filter's default one.
    zoraru::Result r = Call("EntropyFilterMex", 1, {flat.get()});
    ASSERT_TRUE(r.ok()) << r.error;
    // A single value has p = 1 and log2 1 = 0, so the comparison is exact and needs no tolerance.
    for (float v : zoraru::Real<float>(r.outputs[0].get())) EXPECT_EQ(v, 0.0f);
    // Nine distinct values in the centre window: log2 9.
    std::vector<std::uint8_t> nine = {10, 20, 30, 40, 50, 60, 70, 80, 90};
    Array distinct = zoraru::MakeNumeric<std::uint8_t>(nine, {3, 3});
    Array ones3 = zoraru::MakeNumeric<double>(std::vector<double>(9, 1.0), {3, 3});
    r = Call("EntropyFilterMex", 1, {distinct.get(), ones3.get()});
    ASSERT_TRUE(r.ok()) << r.error;
    // Element 4 is row 1, column 1 of the 3 x 3 image. Its window lies wholly inside, so no
    // mirrored pixel repeats a value and each of the nine has p = 1/9.
    EXPECT_NEAR(zoraru::Real<float>(r.outputs[0].get())[4], std::log2(9.0), 1e-5);
    const Nd img = filtertest::Make({11, 9}, 51, 12);
    Array u8 = filtertest::ToHost<std::uint8_t>(img);
    Expect(u8, img, nhoodtest::Ones(3, 3), 3, 3);
    Expect(u8, img, nhoodtest::Ones(9, 9), 9, 9);
    // Column by column the mask reads 10101, 01011, 10011, with nine elements set. It differs from
    // its own reversal, so a filter that flipped or transposed the neighbourhood would not match
    // the reference.
    Expect(u8, img, {1, 0, 1, 0, 1, 0, 1, 0, 1, 1, 1, 0, 0, 1, 1}, 5, 3);
    Expect(u8, img, nhoodtest::Ones(1, 13), 1, 13);  // wider than the image
}

TEST_F(EntropyFilter, LogicalImagesAreNeverNegative) {
    const Nd bits = filtertest::Make({9, 8}, 52, 2);
    Array lg = zoraru::MakeLogical(std::vector<bool>(bits.v.begin(), bits.v.end()), bits.dims);
    Expect(lg, bits, nhoodtest::Ones(3, 3), 3, 3);
    Expect(lg, bits, nhoodtest::Ones(5, 1), 5, 1);
    Array none = zoraru::MakeLogical(std::vector<bool>(20, false), {4, 5});
    Array all = zoraru::MakeLogical(std::vector<bool>(20, true), {4, 5});
    // Pointers are listed because a braced list of Array objects would have to copy them.
    for (const Array* a : {&none, &all}) {
        zoraru::Result r = Call("EntropyFilterMex", 1, {a->get()});
        ASSERT_TRUE(r.ok()) << r.error;
        for (float v : zoraru::Real<float>(r.outputs[0].get())) EXPECT_EQ(v, 0.0f);
    }
    // A neighbourhood without set elements gives 0.
    Array zeros = zoraru::MakeNumeric<double>(std::vector<double>(9, 0.0), {3, 3});
    // The reference ends at 0 for this mask as well, since no pixel is counted.
    zoraru::Result r = Call("EntropyFilterMex", 1, {lg.get(), zeros.get()});
    ASSERT_TRUE(r.ok()) << r.error;
    for (float v : zoraru::Real<float>(r.outputs[0].get())) EXPECT_EQ(v, 0.0f);
}

TEST_F(EntropyFilter, OtherClassesAreMappedOntoBytes) {
    // Doubles at or below 0 become 0, at or above 1 become 255.
    Nd img = filtertest::Make({7, 6}, 53, 4, -1);
    Array d = filtertest::ToHost<double>(img);
    Nd mapped = img;
    // Two outcomes are enough only while the image has no value strictly between 0 and 1. Distinct
    // positive inputs fall together on 255, which lowers the entropy compared with the unmapped
    // image.
    for (double& v : mapped.v) v = v <= 0 ? 0 : 255;
    Expect(d, mapped, nhoodtest::Ones(3, 3), 3, 3);
    // Single precision must follow the same mapping, here with a window that is not square.
    Array s = filtertest::ToHost<float>(img);
    Expect(s, mapped, nhoodtest::Ones(3, 5), 3, 5);
}

TEST_F(EntropyFilter, ResultsDoNotDependOnThePoolSize) {
    auto setThreads = [&](int n) {
        Array a = zoraru::MakeScalar(n);
        // ASSERT needs a function returning void and leaves just this lambda when it fails.
        ASSERT_TRUE(Call("SetThreadsMex", 1, {a.get()}).ok());
    };
    // The output belongs to a temporary result that is gone after this statement, so the current
    // pool size is kept as a copy of its own.
    Array before = Call("SetThreadsMex", 1, {}).outputs.at(0).Clone();
    Array img = filtertest::ToHost<std::uint8_t>(filtertest::Make({300, 200}, 54, 40));
    setThreads(1);
    zoraru::Result one = Call("EntropyFilterMex", 1, {img.get()});
    setThreads(4);
    zoraru::Result four = Call("EntropyFilterMex", 1, {img.get()});
    ASSERT_TRUE(one.ok() && four.ok());
    // Equality is exact: dividing the image among threads may not change even the last bit of a
    // pixel.
    EXPECT_EQ(zoraru::Real<float>(one.outputs[0].get()), zoraru::Real<float>(four.outputs[0].get()));
    // The pool size outlives a single call, so the earlier one is put back for the tests that
    // follow.
    ASSERT_TRUE(Call("SetThreadsMex", 1, {before.get()}).ok());
}

TEST_F(EntropyFilter, Errors) {
    Array img = filtertest::ToHost<std::uint8_t>(filtertest::Make({5, 5}, 55));
    // One mask is even in its rows and the other in its columns, so both dimensions have to be
    // checked by the filter.
    Array even = zoraru::MakeNumeric<double>(std::vector<double>(12, 1.0), {4, 3});
    Array even2 = zoraru::MakeNumeric<double>(std::vector<double>(12, 1.0), {3, 4});
    EXPECT_EQ(ErrorOf("EntropyFilterMex", 1, {img.get(), even.get()}),
              Msg("Neighborhood must be of odd size in both dimensions"));
    EXPECT_EQ(ErrorOf("EntropyFilterMex", 1, {img.get(), even2.get()}),
              Msg("Neighborhood must be of odd size in both dimensions"));
    Array i8 = zoraru::MakeNumeric<std::int8_t>({1, 2, 3, 4}, {2, 2});
    // The class check names the offending argument in quotes, and just that part of the message is
    // compared.
    EXPECT_NE(ErrorOf("EntropyFilterMex", 1, {i8.get()}).find("\"Image\""), std::string::npos);
    Array cube = zoraru::MakeNumeric<double>(std::vector<double>(8, 1.0), {2, 2, 2});
    EXPECT_NE(ErrorOf("EntropyFilterMex", 1, {cube.get()}).find("\"Image\""), std::string::npos);
    EXPECT_NE(ErrorOf("EntropyFilterMex", 1, {img.get(), img.get(), img.get()}).find("EntropyFilter"),
              std::string::npos);
}

}  // namespace

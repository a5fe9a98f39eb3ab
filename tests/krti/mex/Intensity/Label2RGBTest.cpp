// Label2RGBMex ("Label2RGB") and the host's "jet".
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "IntensityTestSupport.h"

namespace {

using Rgb = std::vector<std::vector<int>>;

// Fixture for the colour-map cases. Colours makes a successful call and regroups the planar output
// into one triple per pixel, so that expectations can be written as colours; refusals go through
// Error. The maps and images passed in are column-major.
class Label2RGB : public IntensityTest {
protected:
    // The output as pixel triples (r, g, b) in label order.
    Rgb Colours(const std::vector<const mxArray*>& in, std::vector<std::string>* warnings = nullptr) {
        zoraru::Result r = Good("Label2RGBMex", in, kUint8Id);
        // Good has already recorded the failure, so the empty result only stops the reads below;
        // callers that index many pixels check the size first.
        if (!r.ok()) return {};
        const std::vector<unsigned> d = zoraru::Dims(in[0]);
        EXPECT_EQ(DimsOf(r.outputs[0]), (std::vector<unsigned>{d[0], d[1], 3}));
        if (warnings != nullptr) *warnings = r.warnings;
        const std::vector<std::uint8_t> v = zoraru::Real<std::uint8_t>(r.outputs[0].get());
        const std::size_t n = v.size() / 3;
        Rgb px(n);
        // The output holds three planes of n values each. With n = 2 it is r0 r1 g0 g1 b0 b1, so
        // pixel 1 takes elements 1, 3 and 5.
        for (std::size_t i = 0; i < n; ++i) px[i] = {v[i], v[i + n], v[i + 2 * n]};
        return px;
    }
};


// jet(m) called directly as a host function.
zoraru::Result CallJet(const mxArray* m) {
    // Invoke turns a host error into a Result with ok() false and the text in error, which the
    // bad-argument cases read. The lambda only borrows m, so the caller's array must outlive the
    // call.
    return zoraru::Invoke(
        [m](int, mxArray** plhs, int, const mxArray**) {
            // The host call takes non-const pointers, hence the cast.
            mxArray* in[1] = {const_cast<mxArray*>(m)};
            _mx2qv_CallFunction(1, plhs, 1, in, "jet");
        },
        1);
}

TEST_F(Label2RGB, JetHostFunction) {
    // Column-major: four reds, four greens, four blues. The rows read (0, 0, 1), (0, 1, 1), (1, 1,
    // 0), (1, 0, 0).
    const std::vector<double> jet4 = {0, 0, 1, 1, 0, 1, 1, 0, 1, 1, 0, 0};
    const std::vector<double> jet8 = {0, 0, 0, 0.5, 1, 1, 1, 0.5, 0, 0.5, 1, 1, 1, 0.5, 0, 0,
                                      1, 1, 1, 0.5, 0, 0, 0, 0};
    // m = 0 must give a 0 x 3 map without values, not an error.
    for (const auto& [m, expected] : {std::pair<double, std::vector<double>>{4, jet4}, {8, jet8}, {0, {}}}) {
        zoraru::Array arg = Scalar(m);
        zoraru::Result r = CallJet(arg.get());
        ASSERT_TRUE(r.ok()) << r.error;
        EXPECT_EQ(DimsOf(r.outputs.at(0)), (std::vector<unsigned>{static_cast<unsigned>(m), 3}));
        EXPECT_EQ(zoraru::Real<double>(r.outputs[0].get()), expected) << m;

        // Through Label2RGB: labels 1..m take exactly the rows of jet(m).
        std::vector<double> labels;
        // Label2RGB is given no map here, so it takes jet of the largest label; ending the labels
        // at m makes that jet(m).
        for (int k = 0; k <= static_cast<int>(m); ++k) labels.push_back(k);
        zoraru::Array image = Mat<double>(labels, {1, static_cast<unsigned>(labels.size())});
        const Rgb px = Colours({image.get()});
        ASSERT_EQ(px.size(), labels.size());
        // Label 0 is the background, white unless a colour is given.
        EXPECT_EQ(px[0], (std::vector<int>{255, 255, 255}));
        // Label k reads row k - 1, and channel c starts at c * m. A component of 0.5 becomes
        // floor(127.5 + 0.5) = 128.
        for (int k = 1; k <= static_cast<int>(m); ++k)
            for (int c = 0; c < 3; ++c)
                EXPECT_EQ(px[k][c], static_cast<int>(std::floor(expected[(k - 1) + c * static_cast<int>(m)] * 255 + 0.5)))
                    << m << " row " << k;
    }
    // Every row of a larger map lies in [0, 1] and the first is dark blue.
    zoraru::Array big = Scalar(64);
    zoraru::Result r = CallJet(big.get());
    const std::vector<double> v = zoraru::Real<double>(r.outputs.at(0).get());
    for (double x : v) EXPECT_TRUE(x >= 0 && x <= 1);
    EXPECT_EQ(v[0], 0);
    // Element 128 = 2 * 64 is the first of the blue column, so this is the blue of row 0.
    EXPECT_EQ(v[128], 0.5625);
    // A negative, a fractional and a NaN size are refused with the same message.
    for (double bad : {-1.0, 2.5, static_cast<double>(NAN)}) {
        zoraru::Array arg = Scalar(bad);
        r = CallJet(arg.get());
        EXPECT_FALSE(r.ok());
        EXPECT_NE(r.error.find("jet: m must be a non-negative integer."), std::string::npos) << r.error;
    }
}

TEST_F(Label2RGB, GivenMapsLabelsAndBackground) {
    zoraru::Array map = Mat<double>({0.5, 1, -1, 0, 2, NAN}, {2, 3});  // rows (0.5, -1, 2), (1, 0, NaN)
    // Label 9 lies past the two rows and takes the last one, like label 2.
    zoraru::Array labels = Mat<std::uint16_t>({0, 1, 2, 9}, {2, 2});
    // Map values are clamped, not refused: in row 1, 0.5 gives 128, -1 gives 0 and 2 gives 255.
    // The NaN in row 2 gives 0.
    EXPECT_EQ(Colours({labels.get(), map.get()}), (Rgb{{255, 255, 255}, {128, 0, 255}, {255, 0, 0}, {255, 0, 0}}));
    // Integer map values are not divided by 255: 1 is already full intensity and 200 is clamped to
    // it, so the rows become (0, 255, 0) and (255, 0, 255).
    zoraru::Array u8map = Mat<std::uint8_t>({0, 1, 200, 0, 0, 1}, {2, 3});
    zoraru::Array black = Text("black"), k = Text("k");
    EXPECT_EQ(Colours({labels.get(), u8map.get(), black.get()}), (Rgb{{0, 0, 0}, {0, 255, 0}, {255, 0, 255}, {255, 0, 255}}));
    EXPECT_EQ(Colours({labels.get(), u8map.get(), k.get()})[0], (std::vector<int>{0, 0, 0}));
    // Logical labels work as 0 and 1: false takes the background, true the first row.
    zoraru::Array bits = zoraru::MakeLogical({false, true}, {1, 2});
    zoraru::Array blue = Mat<double>({0, 0, 1}, {1, 3});
    EXPECT_EQ(Colours({bits.get(), map.get(), blue.get()}), (Rgb{{0, 0, 255}, {128, 0, 255}}));
    zoraru::Array floats = Mat<float>({0, 1, 2, 3}, {4, 1});
    EXPECT_EQ(Colours({floats.get(), map.get()}), (Rgb{{255, 255, 255}, {128, 0, 255}, {255, 0, 0}, {255, 0, 0}}));
    // All labels 0: jet(0) has no rows and every pixel takes the background.
    zoraru::Array zeros = Mat<double>({0, 0, 0}, {3, 1});
    EXPECT_EQ(Colours({zeros.get()}), (Rgb(3, {255, 255, 255})));
}

TEST_F(Label2RGB, FunctionsHandlesAndTheirFailures) {
    // The map function gets the largest label as a double scalar and returns that many rows. Row i
    // is the grey (i + 1) / m, so every row can be told from the others.
    zoraru::Array handle = zoraru::MakeFunctionHandle("greymap", [](int, mxArray** plhs, int, const mxArray** prhs) {
        const double m = *static_cast<const double*>(_mx2qv_GetPr(prhs[0]));
        const unsigned dims[2] = {static_cast<unsigned>(m), 3};
        mxArray* out = _mx2qv_CreateNumericArray(2, dims, 6, 0);
        double* v = static_cast<double*>(_mx2qv_GetPr(out));
        // Column-major again: channel c of row i lies at i + c * m.
        for (unsigned i = 0; i < dims[0]; ++i)
            for (int c = 0; c < 3; ++c) v[i + c * dims[0]] = (i + 1) / m;
        plhs[0] = out;
    });
    zoraru::Array labels = Mat<double>({0, 1, 2, 4}, {1, 4});
    // The largest label is 4, so label 1 is 1/4, or floor(63.75 + 0.5) = 64; label 2 is 2/4, or
    // 128; label 4 is 255. Label 3 does not occur but still counts as a row.
    EXPECT_EQ(Colours({labels.get(), handle.get()}), (Rgb{{255, 255, 255}, {64, 64, 64}, {128, 128, 128}, {255, 255, 255}}));

    // Ten rows would cover the labels up to 4, so only the fourth column can cause the refusal.
    zoraru::Register("label2rgbWideMap", [](int, mxArray** plhs, int, const mxArray**) {
        const unsigned dims[2] = {10, 4};
        plhs[0] = _mx2qv_CreateNumericArray(2, dims, 6, 0);
    });
    zoraru::Array wide = Text("label2rgbWideMap");
    EXPECT_EQ(Error("Label2RGBMex", {labels.get(), wide.get()}),
              Msg("Colormap returned by user function should be of size N x 3"));
    zoraru::Array missing = Text("noSuchColourMap");
    EXPECT_EQ(Error("Label2RGBMex", {labels.get(), missing.get()}), Msg("Undefined function \"noSuchColourMap\"."));
    // A matrix passed directly fails with a different message from one returned by a function.
    zoraru::Array fourColumns = Mat<double>(std::vector<double>(8, 0.5), {2, 4});
    EXPECT_EQ(Error("Label2RGBMex", {labels.get(), fourColumns.get()}),
              Msg("Second input argument, \"ColorMap\" should be of size N x 3"));
    zoraru::Array jetName = Text("jet");
    // The largest label is 4, so the name runs jet(4), whose first row is (0, 0, 1).
    EXPECT_EQ(Colours({labels.get(), jetName.get()})[1], (std::vector<int>{0, 0, 255}));
}

TEST_F(Label2RGB, ShuffleAndTheClashWarning) {
    const unsigned n = 12;
    // labelValues[0] stays 0, so pixel 0 shows the background and pixels 1 to 12 show one row
    // each.
    std::vector<double> rows(3 * n), labelValues(n + 1);
    for (unsigned i = 0; i < n; ++i) {
        // Red differs in every row, which makes any reordering visible. Blue never exceeds 0.5, so
        // no row equals the white background.
        rows[i] = i / 11.0;
        rows[i + n] = 1 - i / 11.0;
        rows[i + 2 * n] = (i % 2) * 0.5;
        labelValues[i + 1] = i + 1;
    }
    zoraru::Array map = Mat<double>(rows, {n, 3});
    zoraru::Array labels = Mat<double>(labelValues, {1, n + 1});
    // A 3 x 1 background is accepted as well as the 1 x 3 form used in the other cases.
    zoraru::Array white = Mat<double>({1, 1, 1}, {3, 1});
    // The option words are matched without regard to case.
    zoraru::Array shuffle = Text("SHUFFLE"), noshuffle = Text("noShuffle");
    const Rgb plain = Colours({labels.get(), map.get(), white.get(), noshuffle.get()});
    const Rgb a = Colours({labels.get(), map.get(), white.get(), shuffle.get()});
    const Rgb b = Colours({labels.get(), map.get(), white.get(), shuffle.get()});
    // The shuffle must be repeatable: two equal calls give the same order.
    EXPECT_EQ(a, b);
    EXPECT_NE(a, plain);
    // Pixel 0 is the background and takes no part in the shuffle. Sorting the rest removes the
    // order, so equality means the same rows were used, none lost or doubled.
    Rgb sortedA(a.begin() + 1, a.end()), sortedPlain(plain.begin() + 1, plain.end());
    std::sort(sortedA.begin(), sortedA.end());
    std::sort(sortedPlain.begin(), sortedPlain.end());
    EXPECT_EQ(sortedA, sortedPlain);
    zoraru::Array emptyMap = Mat<double>({}, {0, 3});
    zoraru::Array zeros = Mat<double>({0, 0}, {1, 2});
    // An empty map goes to "jet" (0 colours); shuffling it does nothing.
    EXPECT_EQ(Colours({zeros.get(), emptyMap.get(), white.get(), shuffle.get()}), (Rgb(2, {255, 255, 255})));

    // Rows 2 and 5 (from 0) equal the background.
    std::vector<double> clash(3 * 7, 0.25);
    for (int c = 0; c < 3; ++c) {
        clash[2 + 7 * c] = 1;
        clash[5 + 7 * c] = 1;
    }
    zoraru::Array clashMap = Mat<double>(clash, {7, 3});
    std::vector<std::string> warnings;
    Colours({labels.get(), clashMap.get()}, &warnings);
    // Both clashes must be reported in one warning, which counts labels from 1: rows 2 and 5 are
    // labels 3 and 6.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0], "Label(s) #3, 6 has the same color as 'ZeroColor'\n");
}

// Images the pool splits into strips and blocks: every pixel's colour read off the
// given map (label 0 white, labels past the last row the last row), and with "jet"
// the map of the largest label, wherever that label lies; one and four threads alike.
TEST_F(Label2RGB, LargeImagesOnOneAndFourThreads) {
    const unsigned M = 1500, N = 1400, rows = 40;
    std::vector<double> map(3 * rows);
    // Red rises and blue falls by 1/39 per row, while green runs through all 40 levels in another
    // order because 7 and 40 share no factor. A wrong row therefore gives a wrong colour.
    for (unsigned i = 0; i < rows; ++i) {
        map[i] = i / 39.0;
        map[i + rows] = (i * 7 % 40) / 39.0;
        map[i + 2 * rows] = 1 - i / 39.0;
    }
    zoraru::Array given = Mat<double>(map, {rows, 3});
    std::vector<int> values(static_cast<std::size_t>(M) * N);
    // The fixed seed and the wrapping unsigned arithmetic give the same image on every run.
    std::uint32_t state = 11;
    for (int& v : values) {
        state = state * 1664525u + 1013904223u;
        v = (state >> 9) % 3 == 0 ? 0 : static_cast<int>((state >> 12) % 50);  // up to 49: past the map's 40 rows
    }
    // Works out the colour independently of the call. Label 1 reads row 0; label 49 is cut to 40
    // and reads row 39.
    auto expected = [&](int label) {
        if (label == 0) return std::vector<int>{255, 255, 255};
        const unsigned row = static_cast<unsigned>(std::min(label, static_cast<int>(rows))) - 1;
        std::vector<int> c(3);
        for (int k = 0; k < 3; ++k) c[k] = static_cast<int>(std::floor(map[row + k * rows] * 255 + 0.5));
        return c;
    };
    // Called without an argument, SetThreadsMex returns the current setting as an int32; it is put
    // back at the end of the test.
    zoraru::Result saved = Call("SetThreadsMex", 1, {});
    ASSERT_TRUE(saved.ok()) << saved.error;
    const int savedThreads = static_cast<int>(zoraru::Real<std::int32_t>(saved.outputs.at(0).get()).at(0));
    // Makes the same call with one thread and with four, requires identical bytes and returns the
    // planes for the colour check.
    auto both = [&](const zoraru::Array& labels, const std::vector<const mxArray*>& rest) {
        std::vector<const mxArray*> in = {labels.get()};
        in.insert(in.end(), rest.begin(), rest.end());
        // The planes as they come (red, green, blue), without a vector per pixel.
        auto planes = [&] {
            zoraru::Result r = Good("Label2RGBMex", in, kUint8Id);
            // A failed call gives an empty vector. Two failures would compare equal, so the
            // callers also check the size.
            return r.ok() ? zoraru::Real<std::uint8_t>(r.outputs[0].get()) : std::vector<std::uint8_t>();
        };
        SetThreads(1);
        const std::vector<std::uint8_t> one = planes();
        SetThreads(4);
        const std::vector<std::uint8_t> four = planes();
        EXPECT_TRUE(one == four);
        return four;
    };
    // Labels up to 49 are exact in all four classes, so one list of expected colours serves every
    // image.
    std::vector<double> asDouble(values.begin(), values.end());
    std::vector<float> asFloat(values.begin(), values.end());
    std::vector<std::uint16_t> asU16(values.begin(), values.end());
    std::vector<std::uint8_t> asU8(values.begin(), values.end());
    const zoraru::Array images[] = {Mat<double>(asDouble, {M, N}), Mat<float>(asFloat, {M, N}),
                                    Mat<std::uint16_t>(asU16, {M, N}), Mat<std::uint8_t>(asU8, {M, N})};
    for (const zoraru::Array& image : images) {
        const std::vector<std::uint8_t> px = both(image, {given.get()});
        const std::size_t n = values.size();
        ASSERT_EQ(px.size(), 3 * n);
        std::vector<std::vector<int>> colours(50);
        for (int k = 0; k < 50; ++k) colours[k] = expected(k);
        // Mismatches are counted and reported once, rather than with one failure for each of up to
        // 2.1 million pixels.
        std::size_t wrong = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const std::vector<int>& c = colours[values[i]];
            wrong += px[i] != c[0] || px[i + n] != c[1] || px[i + 2 * n] != c[2];
        }
        EXPECT_EQ(wrong, 0u) << _mx2qv_GetClassID(image.get());
    }
    // "jet" of the largest label, placed first, in the middle, or last.
    for (std::size_t at : {std::size_t{0}, values.size() / 2 + 12345, values.size() - 1}) {
        std::vector<double> labels(asDouble);
        // The other labels stop at 49. If the search for the largest missed this one, the map
        // would have too few rows and the colours would differ across the image.
        labels[at] = 300;
        zoraru::Array image = Mat<double>(labels, {M, N});
        // No map is passed, which selects jet of the largest label.
        const std::vector<std::uint8_t> px = both(image, {});
        zoraru::Array m = Scalar(300);
        zoraru::Result jet = CallJet(m.get());
        ASSERT_TRUE(jet.ok()) << jet.error;
        const std::vector<double> rowsOf = zoraru::Real<double>(jet.outputs[0].get());
        const std::size_t n = labels.size();
        ASSERT_EQ(px.size(), 3 * n);
        // Entry 0 keeps the white background; the loop replaces entries 1 to 300 with the rows of
        // jet(300).
        std::vector<std::vector<int>> colours(301, std::vector<int>{255, 255, 255});
        for (int k = 1; k <= 300; ++k)
            for (int j = 0; j < 3; ++j)
                colours[k][j] = static_cast<int>(std::floor(rowsOf[(k - 1) + j * 300] * 255 + 0.5));
        std::size_t wrong = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const std::vector<int>& c = colours[static_cast<int>(labels[i])];
            wrong += px[i] != c[0] || px[i + n] != c[1] || px[i + 2 * n] != c[2];
        }
        EXPECT_EQ(wrong, 0u) << "largest label at " << at;
    }
    // The setting outlasts a call, so later tests would otherwise run with four threads.
    SetThreads(savedThreads);
}

TEST_F(Label2RGB, Refusals) {
    zoraru::Array labels = Mat<double>({0, 1}, {1, 2});
    zoraru::Array map = Mat<double>({0.5, 0.5, 0.5}, {1, 3});
    // The background is stricter than the map: 1.5 is refused here, while a map value of 2 is
    // clamped to 1.
    zoraru::Array far = Mat<double>({0, 0, 1.5}, {1, 3}), four = Mat<double>({0, 0, 0, 0}, {1, 4}), none = Mat<double>({}, {0, 0});
    EXPECT_EQ(Error("Label2RGBMex", {labels.get(), map.get(), far.get()}), Msg("\"ZeroColor\" values must be between 0 to 1"));
    EXPECT_EQ(Error("Label2RGBMex", {labels.get(), map.get(), four.get()}), Msg("\"ZeroColor\" vector must have 3 values"));
    EXPECT_EQ(Error("Label2RGBMex", {labels.get(), map.get(), none.get()}), Msg("\"ZeroColor\" vector must have 3 values"));
    // NaN is refused as well, although in a map it gives 0.
    zoraru::Array nanColour = Mat<double>({0, NAN, 0}, {1, 3});
    EXPECT_EQ(Error("Label2RGBMex", {labels.get(), map.get(), nanColour.get()}),
              Msg("\"ZeroColor\" values must be between 0 to 1"));
    zoraru::Array badName = Text("purple");
    // Only the start of the message is compared, not the list of names after it.
    EXPECT_NE(Error("Label2RGBMex", {labels.get(), map.get(), badName.get()}).find("Expecting for one of the following strings: "),
              std::string::npos);
    zoraru::Array i16 = Mat<std::int16_t>({1}, {1, 1});
    EXPECT_NE(Error("Label2RGBMex", {i16.get()}).find("#1, \"Labels\""), std::string::npos);
    // A floating-point image must hold whole, non-negative labels; both of these are reported
    // against argument 1.
    zoraru::Array fractional = Mat<double>({0.5}, {1, 1}), negative = Mat<double>({-1}, {1, 1});
    EXPECT_NE(Error("Label2RGBMex", {fractional.get()}).find("#1, \"Labels\""), std::string::npos);
    EXPECT_NE(Error("Label2RGBMex", {negative.get()}).find("#1, \"Labels\""), std::string::npos);
    // The first three arguments are valid, so the error must name the fourth.
    zoraru::Array white = Mat<double>({1, 1, 1}, {1, 3}), order = Text("random");
    EXPECT_NE(Error("Label2RGBMex", {labels.get(), map.get(), white.get(), order.get()}).find("Error while evaluating input argument #4"),
              std::string::npos);
}

}  // namespace

// The argument counts of the ten entry points, one row each.
#include "IntensityTestSupport.h"

namespace {

// Calls every listed entry point with one argument too many, one too few and one output too many,
// and expects the matching count message each time.
class IntensityCounts : public IntensityTest {};

// The first string is the function to call, the second the name its message starts with.
struct CountCase {
    const char* entry;
    const char* name;
    int maxOut, minIn, maxIn;
};

TEST_F(IntensityCounts, BoundsAndTheirMessages) {
    const CountCase cases[] = {
        {"RGB2IndMex", "RGB2Ind", 2, 1, 3},     {"Gray2IndMex", "Gray2Ind", 2, 1, 2},
        {"Ind2GrayMex", "Ind2Gray", 1, 2, 2},   {"IntLutMex", "IntLUT", 1, 2, 2},
        {"Label2RGBMex", "Label2RGB", 1, 1, 4}, {"GammaMex", "Gamma", 1, 2, 3},
        {"Im2BWMex", "Im2BW", 1, 1, 3},         {"ImAdjustMex", "ImAdjust", 1, 1, 4},
        {"ImComplementMex", "ImComplement", 1, 1, 1}, {"StretchLimMex", "StretchLim", 1, 1, 2},
    };
    // The same scalar fills every input, even where text is needed, so the count must be checked
    // before the contents.
    zoraru::Array a = Scalar(1);
    for (const CountCase& c : cases) {
        const std::string name = c.name;
        // For a minimum of 1 this second list is empty.
        std::vector<const mxArray*> tooMany(c.maxIn + 1, a.get()), tooFew(c.minIn - 1, a.get());
        EXPECT_EQ(Error(c.entry, tooMany),
                  Msg(name + ": number of input arguments must be at most " + std::to_string(c.maxIn) + "."));
        EXPECT_EQ(Error(c.entry, tooFew),
                  Msg(name + ": number of input arguments must be at least " + std::to_string(c.minIn) + "."));
        // Exactly the minimum number of inputs leaves the output count as the only violation.
        std::vector<const mxArray*> one(c.minIn, a.get());
        EXPECT_EQ(Error(c.entry, one, c.maxOut + 1),
                  Msg(name + ": number of output arguments must be at most " + std::to_string(c.maxOut) + "."));
    }
}

}  // namespace

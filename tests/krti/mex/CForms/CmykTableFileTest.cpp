// "cmyklut.dat" beside the library: a short file and a missing file are refused and not
// kept; put back, the next call loads it without the library being loaded again. Its
// own program, so that no earlier call of the process has loaded the tables.
#include <cstdio>

#include "CFormTestSupport.h"

namespace {

using namespace cform_test;
using zoraru::Array;

class CmykTableFile : public EntryPointTest {};

TEST_F(CmykTableFile, ShortOrAbsentThenRestored) {
    const std::string path = CMYKLUT_FILE, moved = path + ".away";
    Array toRgb = Text("cmyk2srgb"), toCmyk = Text("srgb2cmyk");
    ASSERT_EQ(std::rename(path.c_str(), moved.c_str()), 0);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    const std::vector<unsigned char> some(1000, 7);
    std::fwrite(some.data(), 1, some.size(), file);
    std::fclose(file);
    zoraru::Result shortFile = CallCounted("MakeCFormMex", 1, {toCmyk.get()});
    std::remove(path.c_str());
    zoraru::Result absent = CallCounted("MakeCFormMex", 1, {toRgb.get()});
    ASSERT_EQ(std::rename(moved.c_str(), path.c_str()), 0);
    EXPECT_EQ(shortFile.error, Msg("Unable to read file: cmyklut.dat"));
    EXPECT_EQ(absent.error, Msg("Unable to read file: cmyklut.dat"));
    for (const Array* name : {&toRgb, &toCmyk}) {
        zoraru::Result r = CallCounted("MakeCFormMex", 1, {name->get()});
        EXPECT_TRUE(r.ok()) << r.error;
    }
}

}  // namespace

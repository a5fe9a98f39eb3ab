// The library used from entry points of a loaded library, called by the host the way
// it calls the image library: results handed over, refusals ending the call, and
// nothing left behind either way.
#include "MatLinkTestSupport.h"

namespace {

using zoraru::Array;

class MatLinkGateways : public HostTest {
protected:
    static void SetUpTestSuite() { zoraru::Load(MATLINK_GATEWAYS); }
};

}  // namespace

TEST_F(MatLinkGateways, ResultsAreHandedOver) {
    Array number = zoraru::MakeScalar(2.5);
    Array text = zoraru::MakeChar("hi");
    Array cell = zoraru::MakeCell({1, 1});
    zoraru::SetCell(cell, 0, zoraru::MakeScalar(1));
    const long live = zoraru::LiveArrays();
    {
        zoraru::Result r = zoraru::Call("MatLinkPackMex", 2, {number.get(), text.get(), cell.get()});
        ASSERT_TRUE(r.ok()) << r.error;
        const mxArray* copies = r.outputs[0].get();
        ASSERT_TRUE(_mx2qv_IsCell(copies));
        EXPECT_EQ(_mx2qv_GetN(copies), 3);
        EXPECT_EQ(zoraru::Real<double>(_mx2qv_GetCell(copies, 0))[0], 2.5);
        EXPECT_EQ(zoraru::Text(_mx2qv_GetCell(copies, 1)), "hi");
        EXPECT_NE(_mx2qv_GetCell(copies, 2), cell.get());
        const mxArray* info = r.outputs[1].get();
        EXPECT_EQ(zoraru::Real<std::int32_t>(_mx2qv_GetFieldByNumber(info, 0, 0))[0], 3);
        EXPECT_EQ(zoraru::Real<double>(_mx2qv_GetFieldByNumber(info, 0, 1)),
                  (std::vector<double>{0x20000, 0x2000, 0x4000}));
    }
    EXPECT_EQ(zoraru::LiveArrays(), live);  // outputs gone, inputs kept
    EXPECT_EQ(zoraru::Real<double>(number.get())[0], 2.5);
}

TEST_F(MatLinkGateways, StructExpected) {
    Array s = zoraru::MakeStruct({1, 1}, {"width", "height"});
    zoraru::SetField(s, 0, "width", zoraru::MakeScalar(640));
    zoraru::Result r = zoraru::Call("MatLinkFieldNamesMex", 2, {s.get()});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(zoraru::Text(_mx2qv_GetCell(r.outputs[0].get(), 1)), "height");
    EXPECT_EQ(zoraru::Real<double>(r.outputs[1].get())[0], 640);
}

TEST_F(MatLinkGateways, RefusalsEndTheCall) {
    Array cell = zoraru::MakeCell({1, 1});
    Array emptyStruct = zoraru::MakeStruct({0, 0}, {"a"});
    Array unset = zoraru::MakeStruct({1, 1}, {"a"});
    const struct {
        const mxArray* input;
        const char* error;
    } cases[] = {
        {cell.get(), "Trying to convert non-struct into struct"},
        {emptyStruct.get(), "Error Message: field index exceed struct dimensions"},
        {unset.get(), "Error Message: pointer was not initialized."},
    };
    for (const auto& c : cases) {
        zoraru::Result r = zoraru::Call("MatLinkFieldNamesMex", 2, {c.input});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.error, c.error);
        EXPECT_TRUE(r.outputs.empty());
    }
}

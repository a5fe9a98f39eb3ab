// Exception and its checks: texts, codes, buffer forms, IPP statuses.
#include <gtest/gtest.h>

#include <cstring>

#include "Exception.h"

namespace {
// Hands back a copy of the caught Exception so that its text and code can be checked after the
// throw. When f does not throw, ADD_FAILURE marks the test failed but lets it run on, so a value
// must still be returned. The pair "none" and -1 matches no expectation in these tests.
template <class F>
Exception Catch(F&& f) {
    try {
        f();
    } catch (const Exception& e) {
        return e;
    }
    ADD_FAILURE() << "no Exception thrown";
    return Exception("none", -1);
}
}  // namespace

TEST(Exception, DefaultAndNullTextGiveUnknownError) {
    Exception e;
    EXPECT_EQ(e.GetErrMessage(), "Unknown Error");
    EXPECT_EQ(e.GetErrCode(), 0);
    // A null text falls back to the default wording, but the code passed with it is kept.
    Exception n(nullptr, 7);
    EXPECT_EQ(n.GetErrMessage(), "Unknown Error");
    EXPECT_EQ(n.GetErrCode(), 7);
}

TEST(Exception, PassingChecksReturnTrue) {
    EXPECT_TRUE(Exception::Verify(true, "Sizes mismatch", __FILE__, __LINE__, 0));
    EXPECT_TRUE(Exception::Verify(true, "x", 3));
    EXPECT_TRUE(Exception::Verify(true, "a", "b", 3));
    EXPECT_TRUE(Exception::VerifyIPP(ippStsNoErr, __FILE__, __LINE__));
    // Two statuses besides ippStsNoErr also count as passing. A warning is not accepted in
    // general: ippStsNoOperation raises in the status test below.
    EXPECT_TRUE(Exception::VerifyIPP(ippStsWrongIntersectROI, __FILE__, __LINE__));
    EXPECT_TRUE(Exception::VerifyIPP(ippStsWrongIntersectQuad, __FILE__));
}

TEST(Exception, FiveArgumentFormPrefixesAndKeepsCode) {
    Exception e = Catch([] { Exception::Verify(false, "Sizes mismatch", "some/file.cpp", 123, 0); });
    EXPECT_EQ(e.GetErrMessage(), "Error Message: Sizes mismatch");
    EXPECT_EQ(e.GetErrCode(), 0);
    Exception c = Catch([] { Exception::Verify(false, "x", "f", 1, 42); });
    EXPECT_EQ(c.GetErrMessage(), "Error Message: x");
    EXPECT_EQ(c.GetErrCode(), 42);
}

TEST(Exception, ThreeAndFourArgumentFormsKeepTextUnchanged) {
    Exception e = Catch([] { Exception::Verify(false, "plain text", 5); });
    EXPECT_EQ(e.GetErrMessage(), "plain text");
    EXPECT_EQ(e.GetErrCode(), 5);
    // The null fallback of the constructor also holds when the text arrives through Verify, and no
    // prefix is added.
    Exception n = Catch([] { Exception::Verify(false, nullptr, 0); });
    EXPECT_EQ(n.GetErrMessage(), "Unknown Error");
    // With two texts the second one becomes the message, and the first does not show up in it.
    Exception f = Catch([] { Exception::Verify(false, "first", "second", 9); });
    EXPECT_EQ(f.GetErrMessage(), "second");
    EXPECT_EQ(f.GetErrCode(), 9);
}

// The code is the status plus 100000. ippStsNullPtrErr is -8 and gives 99992, ippStsSizeErr is -6
// and gives 99994, and ippStsNoOperation is 1 and gives 100001, so a positive status can raise as
// well.
TEST(Exception, VerifyIppThrowsStatusTextWithCodePlus100000) {
    struct Case {
        IppStatus status;
        int code;
        const char* text;
    } cases[] = {
        {ippStsNoOperation, 100001, "Error Message: ippStsNoOperation: No operation has been executed"},
        {ippStsNullPtrErr, 99992, "Error Message: ippStsNullPtrErr: Null pointer error"},
        {ippStsSizeErr, 99994, "Error Message: ippStsSizeErr: Incorrect value for data size"},
    };
    for (const Case& c : cases) {
        Exception e = Catch([&] { Exception::VerifyIPP(c.status, "file", 3); });
        EXPECT_EQ(e.GetErrCode(), c.code);
        EXPECT_EQ(e.GetErrMessage(), c.text);
    }
}

TEST(Exception, BufferFormAndLength) {
    Exception e = Catch([] { Exception::Verify(false, "Sizes mismatch", "f", 1, 0); });
    // The prefix "Error Message: " has 15 characters and the text has 14, which makes 29. The
    // length leaves out the terminator, so a caller's buffer needs one byte more.
    EXPECT_EQ(e.GetErrMessageLength(), 29u);
    char buffer[40];
    // The fill makes bytes that the call did not write recognisable afterwards.
    std::memset(buffer, 'X', sizeof(buffer));
    e.GetErrMessage(buffer);
    EXPECT_STREQ(buffer, "Error Message: Sizes mismatch");
    EXPECT_EQ(buffer[29], '\0');
    EXPECT_EQ(buffer[30], 'X');  // 30 bytes written, no more
}

TEST(Exception, CopiesAreIndependentValues) {
    Exception a("first", 1);
    Exception b(a);
    Exception c;
    c = a;
    // The source changes only after both copies exist, so a copy that shared its text would show
    // "changed" here.
    a.SetMessage("changed");
    a.SetErrCode(2);
    EXPECT_EQ(b.GetErrMessage(), "first");
    EXPECT_EQ(c.GetErrMessage(), "first");
    EXPECT_EQ(c.GetErrCode(), 1);
}

TEST(Exception, ThrowThrowsACopyByValue) {
    Exception a("thrown", 4);
    try {
        a.Throw();
    } catch (Exception& e) {
        // A different address proves that the handler holds a separate object and not a itself.
        EXPECT_NE(&e, &a);
        EXPECT_EQ(e.GetErrMessage(), "thrown");
        EXPECT_EQ(e.GetErrCode(), 4);
    }
}

TEST(Exception, OverlongMessageIsCutToTheBuffer) {
    const std::string longText(2000, 'a');
    Exception e = Catch([&] { Exception::Verify(false, longText.c_str(), "f", 1, 0); });
    // The prefix and 2000 letters would make 2015 characters. The cut falls at the end, so the
    // prefix survives whole and 1008 letters follow it.
    EXPECT_EQ(e.GetErrMessageLength(), 1023u);
    EXPECT_EQ(e.GetErrMessage().substr(0, 15), "Error Message: ");
}

// Internal arrays: values, texts and shaped arrays held inside the library, answering
// the myArray interface and refusing to become ZORARU arrays.
#include <cstring>
#include <vector>

#include "MatLinkTestSupport.h"

namespace {

using zoraru::Array;

// Asks for the rank first and then passes a buffer of exactly that length, so the capacity matches
// the rank. An array of rank 0 gives an empty vector.
std::vector<int> Dims(const myA& a) {
    std::vector<int> d(static_cast<size_t>(a.GetNumberOfDimensions()));
    a.GetDimensions(d.data(), static_cast<int>(d.size()));
    return d;
}

}  // namespace

using MatLinkInternalArrays = HostTest;  // none of them may make a host array

TEST_F(MatLinkInternalArrays, Values) {
    AutoPtr<myArray> d = SimpleArray(2.5);
    EXPECT_EQ(d->GetM(), 1);
    EXPECT_EQ(d->GetN(), 1);
    // A single value has rank 1, not 2: its shape is {1}, and GetN still answers 1.
    EXPECT_EQ(Dims(*d), std::vector<int>{1});
    EXPECT_EQ(d->GetMyType(), 15);
    EXPECT_EQ(d->GetIppDataType(), ipp64f);
    EXPECT_FALSE(d->IsComplex());
    EXPECT_FALSE(d->IsEmpty());
    EXPECT_EQ(d->GetClassSet(), 0x20000);
    EXPECT_EQ(*static_cast<double*>(d->GetPr()), 2.5);
    EXPECT_EQ(d->GetPi(), nullptr);

    // Each row's bytes are the value as stored, lowest byte first. 1.5f is 0x3FC00000 and so reads
    // 00 00 C0 3F; -2 is 0xFFFFFFFE and reads FE FF FF FF.
    const struct {
        AutoPtr<myArray> array;
        int code;
        IppDataType ipp;
        std::vector<unsigned char> bytes;
    } rows[] = {
        {SimpleArray(1.5f), 10, ipp32f, {0, 0, 0xC0, 0x3F}},
        {SimpleArray(-2), 8, ipp32s, {0xFE, 0xFF, 0xFF, 0xFF}},
        {SimpleArray(static_cast<unsigned char>(200)), 1, ipp8u, {200}},
        {SimpleArray(true), 0, ipp1u, {1}},
        {SimpleArray(false), 0, ipp1u, {0}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.code);
        EXPECT_EQ(r.array->GetMyType(), r.code);
        EXPECT_EQ(r.array->GetIppDataType(), r.ipp);
        EXPECT_EQ(r.array->GetNumberOfElements(), 1);
        const auto* p = static_cast<const unsigned char*>(r.array->GetPr());
        // The length of the expected bytes decides how far the value is read, so a row must list
        // exactly the size of its element type.
        EXPECT_EQ(std::vector<unsigned char>(p, p + r.bytes.size()), r.bytes);
    }
}

TEST_F(MatLinkInternalArrays, Texts) {
    // An internal text is a column, 3 x 1, and its closing zero is not counted. Char arrays of the
    // host are read as rows instead.
    AutoPtr<myArray> abc = SimpleArray("abc");
    EXPECT_EQ(abc->GetM(), 3);
    EXPECT_EQ(abc->GetN(), 1);
    EXPECT_EQ(abc->GetMyType(), 3);
    EXPECT_EQ(abc->GetIppDataType(), ipp8u);
    EXPECT_EQ(abc->GetClassSet(), 0x2000);
    char buffer[8] = "#######";
    // The capacity includes the closing zero, so 4 is the least that holds three letters. The
    // result is the letter count, whereas the wrappers of host arrays return 0 on success.
    EXPECT_EQ(abc->GetString(buffer, 4), 3);
    EXPECT_STREQ(buffer, "abc");
    char untouched[4] = "##";
    // The length is checked before anything is copied: a capacity of 3 fails and the buffer keeps
    // its old text.
    EXPECT_EQ(ErrorOf([&] { abc->GetString(untouched, 3); }), Msg("String length exceeding the maximal length."));
    EXPECT_STREQ(untouched, "##");

    // An empty text is 0 x 0 but still needs one place, for the zero that GetString writes.
    AutoPtr<myArray> empty = SimpleArray("");
    EXPECT_EQ(empty->GetM(), 0);
    EXPECT_EQ(empty->GetN(), 0);
    EXPECT_TRUE(empty->IsEmpty());
    char one[1] = {'#'};
    EXPECT_EQ(empty->GetString(one, 1), 0);
    EXPECT_EQ(one[0], '\0');

    // Any internal array gives its raw bytes as text.
    EXPECT_EQ(SimpleArray(static_cast<unsigned char>('Z'))->GetString(buffer, 2), 1);
    EXPECT_STREQ(buffer, "Z");
}

TEST_F(MatLinkInternalArrays, EmptyArray) {
    AutoPtr<myArray> e = EmptyArray();
    // This empty array keeps one dimension of length 0. The result of CreateEmpty, tested below,
    // has no dimensions at all.
    EXPECT_EQ(Dims(*e), std::vector<int>{0});
    EXPECT_EQ(e->GetM(), 0);
    EXPECT_EQ(e->GetN(), 0);
    EXPECT_TRUE(e->IsEmpty());
    EXPECT_EQ(e->GetMyType(), 1);
    EXPECT_EQ(e->GetPr(), nullptr);
}

TEST_F(MatLinkInternalArrays, Shapes) {
    // m is the first dimension, n the product of the others, and bytes the size of one part. {2,
    // 3, 4} gives n = 3 * 4 = 12, and 24 elements of 8 bytes make 192, real and imaginary values
    // lying together. A leading 0 makes n 0 as well, but {3, 0} keeps m = 3.
    const struct {
        std::vector<unsigned> dims;
        MyDataType type;
        bool complex;
        int m, n, bytes;
    } rows[] = {
        {{0, 4, 5}, mtDouble, false, 0, 0, 0},
        {{4, 5}, mtInt32, true, 4, 5, 80},
        {{7}, mtUint16, false, 7, 1, 14},
        {{}, mtDouble, false, 0, 0, 0},
        {{2, 3, 4}, mtSingleComplex, false, 2, 12, 192},
        {{3, 0}, mtUint8, false, 3, 0, 0},
        {{1, 1}, mtChar, false, 1, 1, 1},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << "rank " << r.dims.size() << " type " << r.type);
        // A copy, because data() of the const row would give a pointer to const.
        std::vector<unsigned> dims = r.dims;
        AutoPtr<myArray> a = SimpleArray(static_cast<int>(dims.size()), dims.data(), r.type, r.complex);
        EXPECT_EQ(a->GetM(), r.m);
        EXPECT_EQ(a->GetN(), r.n);
        EXPECT_EQ(a->GetNumberOfDimensions(), static_cast<int>(r.dims.size()));
        EXPECT_EQ(Dims(*a), std::vector<int>(r.dims.begin(), r.dims.end()));
        EXPECT_EQ(a->IsComplex(), r.complex);
        EXPECT_EQ(a->GetMyType(), r.type);
        EXPECT_EQ(a->IsEmpty(), r.m * r.n == 0);
        if (r.bytes > 0) {
            ASSERT_NE(a->GetPr(), nullptr);
            // Filling the whole part would overrun a block that was allocated too small. A complex
            // array has a second block of the same size behind GetPi.
            std::memset(a->GetPr(), 0xAB, static_cast<size_t>(r.bytes));  // all of it is there
            if (r.complex) std::memset(a->GetPi(), 0xCD, static_cast<size_t>(r.bytes));
            // Texts read every byte: their count is the byte count.
            std::vector<char> text(static_cast<size_t>(r.bytes) + 1);
            // For the complex 4 x 5 row this is 80 and not 160: the imaginary part is not read as
            // text.
            EXPECT_EQ(a->GetString(text.data(), r.bytes + 1), r.bytes);
        } else {
            EXPECT_EQ(a->GetPr(), nullptr);
        }
    }
}

TEST_F(MatLinkInternalArrays, DimensionCapacity) {
    unsigned dims[3] = {2, 3, 4};
    AutoPtr<myArray> a = SimpleArray(3, dims, mtUint8, false);
    int out[3] = {-1, -1, -1};
    a->GetDimensions(out, 3);
    EXPECT_EQ(out[2], 4);
    int small[2] = {-1, -1};
    // A capacity below the rank is an error, not a shortened shape, and the check comes before the
    // first write.
    EXPECT_EQ(ErrorOf([&] { a->GetDimensions(small, 2); }), Msg("Array exceeding the maximal dimension."));
    EXPECT_EQ(small[0], -1);  // nothing written
}

TEST_F(MatLinkInternalArrays, NeverAZoraruArray) {
    AutoPtr<myArray> a = SimpleArray(1.0);
    Array other = zoraru::MakeScalar(1);
    EXPECT_EQ(ErrorOf([&] { a->GetArray(); }), Msg("Cannot export internal array"));
    EXPECT_EQ(ErrorOf([&] { a->SetArray(other.get()); }), Msg("Cann't initialize internal class"));
    // Nor can it be stored into a container.
    AutoPtr<myCellArray> cell = GetMyCellArray(nullptr);
    unsigned dims[2] = {1, 1};
    cell = CreateMyCellArray(2, dims);
    // The failed store leaves the position unset, so reading it gives a null pointer.
    EXPECT_EQ(ErrorOf([&] { cell->SetCell(0, a); }), Msg("Cannot export internal array"));
    EXPECT_EQ(cell->GetCell(0).Get(), nullptr);
}

TEST_F(MatLinkInternalArrays, CreateEmpty) {
    // The array it was made from is a temporary that ends with this statement; the empty one must
    // stand without it.
    AutoPtr<myA> e = SimpleArray("abc")->CreateEmpty();
    EXPECT_EQ(e->GetNumberOfDimensions(), 0);
    EXPECT_EQ(e->GetM(), 0);
    EXPECT_EQ(e->GetN(), 0);
    EXPECT_TRUE(e->IsEmpty());
    EXPECT_EQ(AutoPtr<myArray>(e)->GetPr(), nullptr);
}

TEST_F(MatLinkInternalArrays, UnsupportedClassesEndTheRunningFunction) {
    for (int code : {6, 9, 14, 16, 17, 99}) {
        SCOPED_TRACE(code);
        unsigned dims[2] = {1, 1};
        // This failure arrives as a host error with its bare text, hence HostErrorOf and no Msg.
        EXPECT_EQ(HostErrorOf([&] { SimpleArray(2, dims, static_cast<MyDataType>(code), false); }),
                  "Unsupported type");
    }
}

TEST_F(MatLinkInternalArrays, OwnerFlagChangesNothing) {
    AutoPtr<myArray> a = SimpleArray(3.0);
    // The values live in the array object itself, so giving up ownership frees or detaches
    // nothing. The object lasts as long as one pointer holds it, here b after a is reset.
    a->SetOwner(false);
    AutoPtr<myArray> b = a;
    a.Reset();
    EXPECT_EQ(*static_cast<double*>(b->GetPr()), 3.0);
}

TEST_F(MatLinkInternalArrays, TooLargeToMake) {
    // 10,000,000,000 elements, more than 32 bits can count: a wrapped product would be
    // 1,410,065,408 and could pass as a smaller request. The size must end in the error, not in a
    // short block.
    unsigned dims[2] = {100000, 100000};
    EXPECT_EQ(ErrorOf([&] { SimpleArray(2, dims, mtDouble, false); }), Msg("Memory allocation failed"));
}

// Shared vectors: sharing, resize, attach, checked access, fill, copy, arithmetic,
// memory kinds and concurrent release.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "Exception.h"
#include "FreeTracker.h"
#include "Vector2.h"
#include "ErrorMessage.h"

namespace {
// Counts live objects, for the constructed heap kind.
struct Tracked {
    static int live;
    int value = 7;
    Tracked() { ++live; }
    Tracked(const Tracked& o) : value(o.value) { ++live; }
    Tracked& operator=(const Tracked& o) {
        value = o.value;
        return *this;
    }
    ~Tracked() { --live; }
};
int Tracked::live = 0;
}  // namespace

TEST(CVector2, EmptyVectors) {
    CVector2<int> a, b(0);
    EXPECT_EQ(a.GetSize(), 0);
    EXPECT_EQ(b.GetSize(), 0);
    EXPECT_EQ(a.GetData(), nullptr);
    EXPECT_EQ(b.GetData(), nullptr);
    EXPECT_TRUE(a == b);
}

TEST(CVector2, CopiesShareElementsAndFreeOnce) {
    FreeTracker tracker;
    const void* block = nullptr;
    {
        CVector2<int> a(4);
        block = a.GetData();
        {
            CVector2<int> b(a);
            b[2] = 42;
            EXPECT_EQ(a[2], 42);
            EXPECT_EQ(a.GetReferenceNum(), 2);
            b = b;
            EXPECT_EQ(a.GetReferenceNum(), 2);
        }
        EXPECT_EQ(a.GetReferenceNum(), 1);
        EXPECT_EQ(tracker.Count(block), 0);
    }
    EXPECT_EQ(tracker.Count(block), 1);  // int elements live in IPP memory
}

TEST(CVector2, ResizeOnOneOfTwoHolders) {
    CVector2<int> a(3);
    a.Fill(5);
    CVector2<int> b(a);
    b.Resize(6);
    EXPECT_EQ(b.GetSize(), 6);
    EXPECT_EQ(b.GetReferenceNum(), 1);
    EXPECT_EQ(a.GetReferenceNum(), 1);
    EXPECT_EQ(a.GetSize(), 3);
    EXPECT_EQ(a[0], 5);
    EXPECT_NE(a.GetData(), b.GetData());
}

TEST(CVector2, AttachedMemoryIsNeverFreed) {
    FreeTracker tracker;
    double caller[3] = {1, 2, 3};
    {
        CVector2<double> a(2);
        const void* own = a.GetData();
        a.Attach(3, caller);
        EXPECT_EQ(tracker.Count(own), 1);  // its own buffer went when it attached
        EXPECT_EQ(a.GetReferenceNum(), 1);
        CVector2<double> copy(a);
        a.Resize(1);  // leaves the caller's memory to the copy
        EXPECT_EQ(copy[2], 3.0);
    }
    EXPECT_EQ(tracker.Count(caller), 0);
}

TEST(CVector2, SetSize) {
    CVector2<int> a(4);
    a.Fill(1);
    int* data = a.GetData();
    a.SetSize(4);
    a.SetSize(2);
    EXPECT_EQ(a.GetSize(), 2);
    EXPECT_EQ(a.GetData(), data);
    EXPECT_EQ(data[3], 1);
    EXPECT_EQ(Message([&] { a.SetSize(3); }), "Error Message: Value exceed array dimensions");
    EXPECT_EQ(a.GetSize(), 2);
}

TEST(CSafeVector, CheckedAccess) {
    CSafeVector<int> v(3);
    v[0] = 1;
    v[2] = 3;
    const CSafeVector<int>& c = v;
    EXPECT_EQ(c[2], 3);
    EXPECT_EQ(Message([&] { v[-1] = 0; }), "Error Message: index is out of range");
    EXPECT_EQ(Message([&] { (void)c[3]; }), "Error Message: index is out of range");
}

TEST(CVector2, Fill) {
    struct Case {
        int start, end;
        int expected[5];
    } cases[] = {{2, -1, {0, 0, 9, 9, 9}}, {3, 3, {0, 0, 0, 0, 0}}, {4, 2, {0, 0, 0, 0, 0}}, {0, 2, {9, 9, 0, 0, 0}}};
    for (const Case& c : cases) {
        CVector2<int> v(5);
        v.Fill(0);
        v.Fill(9, c.start, c.end);
        for (int i = 0; i < 5; ++i) EXPECT_EQ(v[i], c.expected[i]) << c.start << "," << c.end << " @" << i;
    }
}

TEST(CVector2, Copy) {
    CVector2<int> src(4);
    for (int i = 0; i < 4; ++i) src[i] = i + 1;
    CVector2<int> small(2);
    CVector2<int> sharer(small);
    small.Copy(src);  // longer source: resize first, the sharer keeps the old buffer
    EXPECT_EQ(small.GetSize(), 4);
    EXPECT_EQ(small[3], 4);
    EXPECT_EQ(sharer.GetSize(), 2);

    CVector2<int> same(4);
    CVector2<int> same2(same);
    same.Copy(src);  // equal counts: written in place, seen by every holder
    EXPECT_EQ(same2[2], 3);
    EXPECT_TRUE(same == src);
}

TEST(CVector2, EqualityAndArithmetic) {
    CVector2<int> a(3), b(3), c(2);
    a.Fill(2);
    b.Fill(2);
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a == c);
    b[1] = 5;
    a += b;
    EXPECT_EQ(a[1], 7);
    a -= b;
    EXPECT_EQ(a[1], 2);
    EXPECT_EQ(Message([&] { a += c; }), "Error Message: Sizes mismatch");
    EXPECT_EQ(Message([&] { a -= c; }), "Error Message: Sizes mismatch");
    EXPECT_EQ(a[0], 2);
}

TEST(CVector2, ConstructedElementsLiveAndDieWithTheBuffer) {
    Tracked::live = 0;
    {
        CVector2<Tracked> v(3);
        EXPECT_EQ(Tracked::live, 3);
        EXPECT_EQ(v[1].value, 7);
        CVector2<Tracked> w(v);
        EXPECT_EQ(Tracked::live, 3);  // shared, not copied
        w.Resize(2);
        EXPECT_EQ(Tracked::live, 5);
        v.Resize(0);
        EXPECT_EQ(Tracked::live, 2);
        CVector2<Tracked> x(2);
        x[0].value = 11;
        w.Copy(x);  // element-wise for classes
        EXPECT_EQ(w[0].value, 11);
    }
    EXPECT_EQ(Tracked::live, 0);
}

TEST(CVector2, ConcurrentReleaseOfTheLastTwoHoldersFreesOnce) {
    for (int round = 0; round < 2000; ++round) {
        FreeTracker tracker;
        auto* a = new CVector2<float>(8);
        auto* b = new CVector2<float>(*a);
        const void* block = a->GetData();
        std::atomic<int> ready{0};
        auto release = [&](CVector2<float>* p) {
            ready.fetch_add(1);
            while (ready.load() < 2) {
            }
            delete p;
        };
        std::thread t1(release, a), t2(release, b);
        t1.join();
        t2.join();
        ASSERT_EQ(tracker.Count(block), 1) << "round " << round;
    }
}

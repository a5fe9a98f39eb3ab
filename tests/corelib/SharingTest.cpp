// Shared reference count and typed buffer: sharing, release, re-initialisation,
// wrapping, and release of the last two holders on two threads at once.
#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <thread>
#include <vector>

#include "ArrayN.h"
#include "Exception.h"
#include "FreeTracker.h"
#include "RefCounter.h"
#include "ErrorMessage.h"

namespace {

// Exposes the protected members the tests drive directly.
class Probe : public ArrayN {
public:
    explicit Probe(int n = 4, IppDataType type = ipp32f) : ArrayN(type, Size2d<int>(n, 1), C1) {}
    using VectorN::CloneFrom;
    using VectorN::InitData;
};

class Counter : public CRefCounter {
public:
    using CRefCounter::Clear;
};

}  // namespace

TEST(RefCounter, CountFollowsHolders) {
    Counter a;
    EXPECT_EQ(a.GetReferenceNum(), 1);
    {
        Counter b(a);
        EXPECT_EQ(a.GetReferenceNum(), 2);
        Counter c;
        c = a;
        EXPECT_EQ(b.GetReferenceNum(), 3);
        c.CopyLogical(c);
        EXPECT_EQ(c.GetReferenceNum(), 3);
        c.Init();  // leaves the shared count for a private one
        EXPECT_EQ(c.GetReferenceNum(), 1);
        EXPECT_EQ(a.GetReferenceNum(), 2);
    }
    EXPECT_EQ(a.GetReferenceNum(), 1);
    a.Clear();
    EXPECT_EQ(a.GetReferenceNum(), 0);
    Counter d(a);  // sharing no count gives no count
    EXPECT_EQ(d.GetReferenceNum(), 0);
    d.Init();
    EXPECT_EQ(d.GetReferenceNum(), 1);
}

// Released counts are kept by the releasing thread and handed out again: a fresh holder
// always starts with a private count of 1, whichever thread released the count it gets
// and however many are live, and holders made after a mass release share nothing.
TEST(RefCounter, ReusedCountsStartAtOneAndStayPrivate) {
    for (int round = 0; round < 3; ++round) {
        std::vector<std::optional<Counter>> made(700);
        for (auto& c : made) c.emplace();
        std::vector<std::optional<Counter>> copies(made.size());
        for (std::size_t i = 0; i < made.size(); i += 3) copies[i].emplace(*made[i]);  // counts of 2
        // Half let go here, the rest (and the copies) on a thread that then ends.
        for (std::size_t i = 0; i < made.size(); i += 2) made[i].reset();
        std::thread other([&] {
            for (auto& c : made) c.reset();
            std::vector<Counter> fresh(300);
            for (const Counter& c : fresh) EXPECT_EQ(c.GetReferenceNum(), 1);
        });
        other.join();
        for (std::size_t i = 0; i < copies.size(); i += 3) EXPECT_EQ(copies[i]->GetReferenceNum(), 1);
        copies.clear();
        std::vector<Counter> fresh(900);
        for (const Counter& c : fresh) EXPECT_EQ(c.GetReferenceNum(), 1);
        Counter shared(fresh[5]);
        EXPECT_EQ(fresh[5].GetReferenceNum(), 2);
        EXPECT_EQ(fresh[4].GetReferenceNum(), 1);
        EXPECT_EQ(fresh[6].GetReferenceNum(), 1);
    }
}

TEST(VectorN, CopySharesAndLastHolderFreesOnce) {
    FreeTracker tracker;
    const void* block = nullptr;
    {
        Probe a(8);
        block = a.memBase;
        ASSERT_NE(block, nullptr);
        {
            Probe b(a);
            EXPECT_EQ(a.GetReferenceNum(), 2);
            EXPECT_EQ(b.memBase, a.memBase);
            Probe c(2);
            c = a;
            EXPECT_EQ(a.GetReferenceNum(), 3);
            c = c;
            EXPECT_EQ(a.GetReferenceNum(), 3);
        }
        EXPECT_EQ(tracker.Count(block), 0);
        EXPECT_EQ(a.GetReferenceNum(), 1);
        reinterpret_cast<float*>(a.memData)[7] = 1.f;  // still valid
    }
    EXPECT_EQ(tracker.Count(block), 1);
}

TEST(VectorN, InitOnASharedHolderLeavesTheOtherIntact) {
    FreeTracker tracker;
    Probe a(8);
    Probe b(a);
    const void* old = a.memBase;
    b.VectorN::Init(3, ipp16s);
    EXPECT_EQ(a.memBase, old);
    EXPECT_EQ(a.GetReferenceNum(), 1);
    EXPECT_EQ(b.GetReferenceNum(), 1);
    EXPECT_NE(b.memBase, old);
    EXPECT_EQ(b.GetPixelSize(), 2);
    EXPECT_EQ(tracker.Count(old), 0);
    // Re-initialising the sole holder frees its block.
    a.VectorN::Init(0, ipp64f);
    EXPECT_EQ(tracker.Count(old), 1);
    EXPECT_EQ(a.memBase, nullptr);
    EXPECT_EQ(a.GetLength(), 0);
    EXPECT_EQ(a.GetPixelSize(), 8);
}

TEST(VectorN, WrappedMemoryIsNeverFreed) {
    FreeTracker tracker;
    float caller[6] = {1, 2, 3, 4, 5, 6};
    {
        Probe a;
        a.InitData(caller, 6, ipp32f);
        EXPECT_TRUE(a.external);
        Probe b(a);
        EXPECT_TRUE(b.external);
        EXPECT_EQ(reinterpret_cast<float*>(b.memData)[5], 6.f);
    }
    EXPECT_EQ(tracker.Count(caller), 0);
    Probe e;
    e.InitData(nullptr, 0, ipp32f);  // empty external vector
    EXPECT_TRUE(e.external);
    EXPECT_EQ(e.GetLength(), 0);
}

TEST(VectorN, InitDataChecks) {
    float caller[2] = {};
    Probe a(4, ipp32f);
    const unsigned char* before = a.memBase;
    EXPECT_EQ(Message([&] { a.InitData(caller, 2, ipp64f); }), "Error Message: Data type mismatch");
    EXPECT_EQ(a.memBase, before);  // nothing changed
    EXPECT_EQ(Message([&] { a.InitData(nullptr, 2, ipp32f); }), "Error Message: Null pointer");
}

TEST(VectorN, AllocationCodes) {
    Probe a;
    EXPECT_EQ(Message([&] { a.VectorN::Init(3, static_cast<IppDataType>(2)); }), "Error Message: Illegal value");
    a.VectorN::Init(5, ipp1u);  // one byte per element
    EXPECT_EQ(a.GetPixelSize(), 1);
    EXPECT_EQ(a.GetLength(), 5);
    // ipp64sc is allocated but has no element size; the block stays recorded and is
    // freed with the vector, once. (The releases are counted from the failed Init on:
    // the allocator may have handed out the same address before.)
    std::optional<FreeTracker> tracker;
    const void* block = nullptr;
    {
        Probe b;
        EXPECT_EQ(Message([&] { b.VectorN::Init(2, ipp64sc); }), "Error Message: unknown type");
        block = b.memBase;
        EXPECT_NE(block, nullptr);
        tracker.emplace();
    }
    EXPECT_EQ(tracker->Count(block), 1);
    EXPECT_TRUE(a.isRoiOverlap(Probe()));
}

TEST(VectorN, CloneFromIsADeepCopy) {
    Probe a(4, ipp32s);
    int* v = reinterpret_cast<int*>(a.memData);
    for (int i = 0; i < 4; ++i) v[i] = 10 + i;
    Probe b;
    b.CloneFrom(a);
    EXPECT_NE(b.memBase, a.memBase);
    EXPECT_EQ(b.GetReferenceNum(), 1);
    EXPECT_EQ(a.GetReferenceNum(), 1);
    EXPECT_EQ(reinterpret_cast<int*>(b.memData)[3], 13);
    Probe empty(0, ipp8u);
    Probe c;
    c.CloneFrom(empty);  // nothing to copy
    EXPECT_EQ(c.GetLength(), 0);
}

// The last two holders of one buffer let go at the same moment on two threads:
// exactly one of them frees it, every time.
TEST(VectorN, ConcurrentReleaseFreesExactlyOnce) {
    constexpr int kRounds = 2000;
    for (int round = 0; round < kRounds; ++round) {
        FreeTracker tracker;
        auto* a = new Probe(16);
        auto* b = new Probe(*a);
        const void* block = a->memBase;
        std::atomic<int> ready{0};
        auto release = [&](Probe* p) {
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

TEST(VectorN, ConcurrentReleaseOfCopiesAcrossManyThreads) {
    FreeTracker tracker;
    const void* block = nullptr;
    {
        Probe source(32);
        block = source.memBase;
        std::vector<Probe*> copies;
        for (int i = 0; i < 64; ++i) copies.push_back(new Probe(source));
        std::atomic<int> ready{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < 8; ++t)
            threads.emplace_back([&, t] {
                ready.fetch_add(1);
                while (ready.load() < 8) {
                }
                for (int i = t; i < 64; i += 8) delete copies[i];
            });
        for (auto& th : threads) th.join();
        EXPECT_EQ(source.GetReferenceNum(), 1);
        EXPECT_EQ(tracker.Count(block), 0);
    }
    EXPECT_EQ(tracker.Count(block), 1);
}

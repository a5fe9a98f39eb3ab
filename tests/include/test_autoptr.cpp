// Shared owning pointer: sharing, the deleter it carries, conversion, and release
// from several threads.
#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <thread>
#include <vector>

#include "AutoPtr.h"
#include "TestUtil.h"

namespace {

// Checks shared ownership in AutoPtr by counting how often a deleter runs. Tests that hand over a
// heap object pass CountingDelete with it, then compare g_deleted and the reference number after
// copies, assignments, resets and scope ends. The counter is shared by the whole fixture, which
// zeroes it before each test so that the expected values are absolute. The last test repeats the
// release from two threads in lockstep.
struct Base {
    // CountingDelete destroys Derived and Other objects through a Base pointer, which needs a
    // virtual destructor; a dynamic cast down from Base needs a polymorphic class too.
    virtual ~Base() {}
};
struct Derived : Base {};
struct Other : Base {};

// Atomic because in the concurrent test the deleter may run on either thread.
std::atomic<int> g_deleted{0};
void CountingDelete(void* p) {
    ++g_deleted;
    delete static_cast<Base*>(p);
}

class AutoPtrTest : public ::testing::Test {
protected:
    void SetUp() override { g_deleted = 0; }
};

TEST_F(AutoPtrTest, EmptyPointerRefusesAccessAndFreesNothing) {
    {
        AutoPtr<Base> p;
        EXPECT_EQ(p.Get(), nullptr);
        // Even an empty pointer counts itself as one holder; a pointer that was Reset reports 0
        // instead.
        EXPECT_EQ(p.GetReferenceNum(), 1);
        EXPECT_FAILS_WITH(p.operator->(), "pointer was not initialized.");
        EXPECT_FAILS_WITH(*p, "NULL pointer");
        const AutoPtr<Base>& c = p;
        EXPECT_FAILS_WITH(c.operator->(), "pointer was not initialized.");
        EXPECT_FAILS_WITH(*c, "NULL pointer");
    }
    EXPECT_EQ(g_deleted, 0);
}

TEST_F(AutoPtrTest, WithoutDeleterTheObjectIsNeverFreed) {
    Derived object;
    {
        AutoPtr<Base> a(&object, nullptr);
        AutoPtr<Base> b(a);
        AutoPtr<Base> c;
        c = b;
        EXPECT_EQ(a.GetReferenceNum(), 3);
        EXPECT_EQ(&*c, &object);
    }
    EXPECT_EQ(g_deleted, 0);
}

TEST_F(AutoPtrTest, LastOfTwoCopiesCallsTheDeleterOnce) {
    // The holders live on the heap so that the test decides when each one lets go.
    auto* a = new AutoPtr<Base>(new Derived, CountingDelete);
    auto* b = new AutoPtr<Base>(*a);
    EXPECT_EQ(b->GetReferenceNum(), 2);
    EXPECT_EQ(a->Get(), b->Get());
    delete a;
    EXPECT_EQ(g_deleted, 0);
    EXPECT_EQ(b->GetReferenceNum(), 1);
    delete b;
    EXPECT_EQ(g_deleted, 1);
}

TEST_F(AutoPtrTest, AssignmentFreesTheLastHeldObjectFirst) {
    AutoPtr<Base> a(new Derived, CountingDelete);
    AutoPtr<Base> b(new Derived, CountingDelete);
    // The object has one holder here, so an assignment that released before taking the new
    // reference would free it.
    a = a;
    EXPECT_EQ(a.GetReferenceNum(), 1);
    EXPECT_NE(a.Get(), nullptr);
    EXPECT_EQ(g_deleted, 0);
    a = b;
    EXPECT_EQ(g_deleted, 1);
    EXPECT_EQ(a.Get(), b.Get());
    EXPECT_EQ(b.GetReferenceNum(), 2);
}

TEST_F(AutoPtrTest, ResetLeavesTheObjectToTheOtherHolder) {
    AutoPtr<Base> a(new Derived, CountingDelete);
    AutoPtr<Base> b(a);
    a.Reset();
    EXPECT_EQ(a.Get(), nullptr);
    EXPECT_EQ(a.GetReferenceNum(), 0);
    EXPECT_EQ(b.GetReferenceNum(), 1);
    EXPECT_EQ(g_deleted, 0);
    b.Reset();
    EXPECT_EQ(g_deleted, 1);
    EXPECT_EQ(b.GetReferenceNum(), 0);
}

TEST_F(AutoPtrTest, ConvertingConstructionChecksTheClass) {
    AutoPtr<Base> derived(new Derived, CountingDelete);
    {
        AutoPtr<Derived> down(derived);
        EXPECT_EQ(down.Get(), derived.Get());
        EXPECT_EQ(derived.GetReferenceNum(), 2);
        EXPECT_EQ(down.GetDeleter(), &CountingDelete);
        AutoPtr<const Base> up(down);
        EXPECT_EQ(derived.GetReferenceNum(), 3);
    }
    EXPECT_EQ(derived.GetReferenceNum(), 1);

    AutoPtr<Base> other(new Other, CountingDelete);
    // The object is an Other, so it cannot become a Derived; the failed construction must leave
    // the source's count at 1.
    EXPECT_FAILS_WITH(AutoPtr<Derived> wrong(other), "Internal Error: Dynamic cast faild");
    EXPECT_EQ(other.GetReferenceNum(), 1);
    EXPECT_NE(other.Get(), nullptr);

    AutoPtr<Base> empty;
    // A null pointer is not a failed cast: the converted pointer joins the empty one's count,
    // making it 2.
    AutoPtr<Derived> converted(empty);
    EXPECT_EQ(converted.Get(), nullptr);
    EXPECT_EQ(empty.GetReferenceNum(), 2);
    EXPECT_EQ(g_deleted, 0);
}

// Two holders let go at the same moment on two threads, many times over: the
// object must be freed exactly once each time (never twice, never leaked).
TEST_F(AutoPtrTest, ConcurrentReleaseFreesExactlyOnce) {
    constexpr int kRounds = 20000;
    std::vector<AutoPtr<Base>> first(kRounds), second(kRounds);
    for (int i = 0; i < kRounds; ++i) {
        first[i] = AutoPtr<Base>(new Derived, CountingDelete);
        second[i] = first[i];
    }
    // Both threads must arrive before either may release holder i; without this one could run
    // ahead and the two releases would seldom overlap.
    std::barrier sync(2);
    auto drop = [&](std::vector<AutoPtr<Base>>& holders) {
        for (int i = 0; i < kRounds; ++i) {
            sync.arrive_and_wait();
            holders[i].Reset();
        }
    };
    std::thread t1(drop, std::ref(first));
    std::thread t2(drop, std::ref(second));
    t1.join();
    t2.join();
    EXPECT_EQ(g_deleted, kRounds);
}

}  // namespace

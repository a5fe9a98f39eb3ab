// Growable vectors: power-of-two growth, the sole-holder rule, what copies see,
// and the pointer vector's ownership of its objects.
#include <gtest/gtest.h>

#include "AutoPtr.h"
#include "DynamicVector2.h"
#include "TestUtil.h"

namespace {

// Pins down how CDynamicVector2 grows when a subscript goes past its end, and what
// CDynamicPointerVector2 does with the objects stored in it. The subscript does the appending: it
// raises the size to index plus one where needed and, beyond the capacity, changes to a larger
// buffer, which a shared vector refuses. Ownership tests count objects through g_freed and
// Tracked::alive; both outlive a single test, so each user zeroes its counter first.
TEST(DynamicVector, AppendingDoublesTheCapacity) {
    CDynamicVector2<int> v;
    EXPECT_EQ(v.GetSize(), 0);
    EXPECT_EQ(v.GetCapacity(), 0);
    // index written -> (capacity, size) afterwards
    const int expected[][2] = {{1, 1}, {2, 2}, {4, 3}, {4, 4}, {8, 5}, {8, 6}, {8, 7}, {8, 8}, {16, 9}};
    for (int i = 0; i < 9; ++i) {
        v[i] = 10 * i;
        EXPECT_EQ(v.GetCapacity(), expected[i][0]) << "index " << i;
        EXPECT_EQ(v.GetSize(), expected[i][1]) << "index " << i;
    }
    for (int i = 0; i < 9; ++i) EXPECT_EQ(v[i], 10 * i);
}

TEST(DynamicVector, GivenCapacityIsUsedBeforeGrowing) {
    CDynamicVector2<double> v(10);
    const double* buffer = v.GetData();
    for (int i = 0; i < 10; ++i) v[i] = i + 0.5;
    EXPECT_EQ(v.GetData(), buffer);
    EXPECT_EQ(v.GetCapacity(), 10);
    // Growth goes to the next power of two that holds the index, not to twice the old capacity:
    // index 10 needs 11 slots, so 10 becomes 16 rather than 20.
    v[10] = 99;
    EXPECT_EQ(v.GetCapacity(), 16);
    EXPECT_EQ(v.GetSize(), 11);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(v[i], i + 0.5);
    EXPECT_EQ(v[10], 99);
}

TEST(DynamicVector, SizeIsTheHighestIndexWrittenPlusOne) {
    CDynamicVector2<short> v(8);
    v[5] = 1;
    EXPECT_EQ(v.GetSize(), 6);
    v[2] = 1;
    EXPECT_EQ(v.GetSize(), 6);
    EXPECT_EQ(v.GetCapacity(), 8);
}

TEST(DynamicVector, SharedBufferMayBeWrittenButNotGrown) {
    CDynamicVector2<int> v(4);
    v[0] = 1;
    CDynamicVector2<int> copy(v);
    EXPECT_EQ(v.GetReferenceNum(), 2);
    // Index 3 fits the capacity of 4, so the write goes into the shared buffer and the copy sees
    // it. Index 4 would need a new buffer while there are two holders, and the refusal leaves size
    // and capacity as they were.
    v[3] = 7;
    EXPECT_EQ(copy.GetData()[3], 7);
    EXPECT_FAILS_WITH(v[4] = 1, "DynamicVector2 cannot be referred");
    EXPECT_EQ(v.GetCapacity(), 4);
    EXPECT_EQ(v.GetSize(), 4);
}

TEST(DynamicVector, PlainVectorCopiedFromItSeesTheElementsInUse) {
    CDynamicVector2<int> v(16);
    for (int i = 0; i < 11; ++i) v[i] = i * i;
    // The plain vector takes the 11 elements in use as its size, not the capacity of 16, and
    // shares the buffer.
    CVector2<int> plain(v);
    EXPECT_EQ(plain.GetSize(), 11);
    EXPECT_EQ(plain.GetData(), v.GetData());
    for (int i = 0; i < 11; ++i) EXPECT_EQ(plain[i], i * i);
}

TEST(DynamicVector, ResizeRestartsWithNothingInUse) {
    CDynamicVector2<float> v(16);
    for (int i = 0; i < 11; ++i) v[i] = 1.0f;
    v.Resize(4);
    EXPECT_EQ(v.GetCapacity(), 4);
    EXPECT_EQ(v.GetSize(), 0);
}

TEST(DynamicVector, NegativeIndexIsRefused) {
    CDynamicVector2<int> v;
    EXPECT_FAILS_WITH(v[-1] = 0, "index is out of range");
    CDynamicVector2<int> w(4);
    EXPECT_FAILS_WITH(w[-1] = 0, "index is out of range");
    EXPECT_EQ(w.GetSize(), 0);
}

// Elements that own something are moved, not duplicated, when the buffer grows:
// every object is freed exactly once in the end.
std::atomic<int> g_freed{0};
void FreeInt(void* p) {
    ++g_freed;
    delete static_cast<int*>(p);
}

TEST(DynamicVector, GrowthMovesOwningElements) {
    g_freed = 0;
    {
        CDynamicVector2<AutoPtr<int>> v;
        // The buffer grows at i = 1, 2 and 4. A count of 1 afterwards shows that no reference
        // stayed behind in an old buffer.
        for (int i = 0; i < 5; ++i) v[i] = AutoPtr<int>(new int(i), FreeInt);
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(*v[i], i);
            EXPECT_EQ(v[i].GetReferenceNum(), 1);
        }
        EXPECT_EQ(g_freed, 0);
    }
    EXPECT_EQ(g_freed, 5);
}

struct Tracked {
    static int alive;
    Tracked() { ++alive; }
    virtual ~Tracked() { --alive; }
};
int Tracked::alive = 0;

TEST(DynamicPointerVector, DeletesExactlyTheStoredObjects) {
    Tracked::alive = 0;
    {
        CDynamicPointerVector2<Tracked> v(4);
        v[0] = new Tracked;
        // Slot 1 is skipped but lies below the size of 3, so it must read as null and be harmless
        // when the vector deletes its contents.
        v[2] = new Tracked;
        EXPECT_EQ(v.GetSize(), 3);
        EXPECT_EQ(v[1], nullptr);
        EXPECT_EQ(Tracked::alive, 2);
    }
    EXPECT_EQ(Tracked::alive, 0);
}

TEST(DynamicPointerVector, SlotsAddedByGrowthAreEmpty) {
    Tracked::alive = 0;
    {
        CDynamicPointerVector2<Tracked> v;
        v[0] = new Tracked;
        v[5] = new Tracked;  // grows to 8; slots 1..4 were never stored
        EXPECT_EQ(v.GetCapacity(), 8);
        for (int i = 1; i < 5; ++i) EXPECT_EQ(v[i], nullptr);
        v[6];  // within capacity: an empty slot comes into use
        EXPECT_EQ(v[6], nullptr);
    }
    EXPECT_EQ(Tracked::alive, 0);
}

TEST(DynamicPointerVector, ResizeDeletesTheHeldObjects) {
    Tracked::alive = 0;
    CDynamicPointerVector2<Tracked> v(2);
    v[0] = new Tracked;
    v[1] = new Tracked;
    // Resize discards the contents even when the new capacity is larger, unlike growth through the
    // subscript, which keeps them.
    v.Resize(3);
    EXPECT_EQ(Tracked::alive, 0);
    EXPECT_EQ(v.GetSize(), 0);
    v[2] = new Tracked;
    EXPECT_EQ(v[0], nullptr);
    EXPECT_EQ(Tracked::alive, 1);
}

}  // namespace

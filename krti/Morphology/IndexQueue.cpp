// IndexQueue: compaction and doubling when the buffer's end is reached.
#include "Morphology/IndexQueue.h"

#include <cstring>

#include "Exception.h"

// At least one slot is needed because Push stores before it tests for a full buffer.
IndexQueue::IndexQueue(int n) : capacity(n < 1 ? 1 : n), head(0), tail(0) {
    buffer.Resize(capacity);
    Exception::Verify(buffer.GetData() != nullptr, "Memory allocation failed", __FILE__, __LINE__, 0);
}

// Runs when tail reaches capacity and leaves tail below it, so the next Push has a slot. With
// capacity 8, 3 pending entries move to the front (6 < 8), while 6 pending entries get a buffer of
// 12.
void IndexQueue::Make_Room() {
    const int live = tail - head;
    if (2 * static_cast<long long>(live) < capacity) {
        std::memmove(buffer.GetData(), buffer.GetData() + head, sizeof(int) * static_cast<size_t>(live));
    } else {
        Exception::Verify(2 * static_cast<long long>(live) <= 0x7FFFFFFF, "Memory allocation failed", __FILE__,
                          __LINE__, 0);
        CVector2<int> grown;
        grown.Resize(2 * live);
        Exception::Verify(grown.GetData() != nullptr, "Memory allocation failed", __FILE__, __LINE__, 0);
        std::memcpy(grown.GetData(), buffer.GetData() + head, sizeof(int) * static_cast<size_t>(live));
        buffer = grown;
        capacity = 2 * live;
    }
    head = 0;
    tail = live;
}

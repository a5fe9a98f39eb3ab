// IndexQueue: a first-in first-out queue of int linear indices, for the flood and
// propagation loops of reconstruction, regional extrema, labelling and filling.
//
// The entries from `head` up to (not including) `tail` are pending; a user takes one
// with Pop (or reads buffer[head] and advances head) until Empty. Push stores at
// `tail`; when the buffer is then full, the pending entries move to its front when
// they fill less than half of it, otherwise the buffer is replaced by one of twice
// the pending count holding them at its front ("Memory allocation failed" when it
// cannot be had). Order of the entries is kept in both cases.
#ifndef KRT_MORPHOLOGY_INDEXQUEUE_H
#define KRT_MORPHOLOGY_INDEXQUEUE_H

#include "Vector2.h"

class IndexQueue {
public:
    // A queue with room for `capacity` entries (at least 1).
    explicit IndexQueue(int capacity);

    void Push(int index) {
        buffer[tail] = index;
        if (++tail == capacity) Make_Room();
    }
    int Pop() { return buffer[head++]; }
    bool Empty() const { return head == tail; }
    void Clear() { head = tail = 0; }
    int Size() const { return tail - head; }

    CVector2<int> buffer;
    int capacity;
    int head;
    int tail;

private:
    void Make_Room();
};

#endif  // KRT_MORPHOLOGY_INDEXQUEUE_H

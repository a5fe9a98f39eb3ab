// Strider: walks the elements of an N-dimensional box [starts, ends) of an array,
// dimension 0 fastest, keeping the linear index and the subscripts of every step.
// Crossing into the next row/plane adds one precomputed jump per dimension crossed.
//
//     for (Strider s = array.GetStrider(); !s.isEnd(); ++s) use(s.GetCurrentIndex());
#ifndef KRT_STRIDER_H
#define KRT_STRIDER_H

#include "Vector2.h"

class Strider {
public:
    // Box [starts, ends) of an array with the given element steps (steps[0] = 1).
    Strider(const CVector2<int>& starts, const CVector2<int>& ends, const CVector2<int>& dimSizes,
            const CVector2<int>& steps);
    // Box of a dense array whose sizes are ends.
    Strider(const CVector2<int>& starts, const CVector2<int>& ends);
    // Independent copy: own subscript vectors, so advancing one leaves the other alone.
    Strider(const Strider& other);
    // Copies the other's state into own vectors; returns a copy of itself.
    Strider operator=(const Strider& other);
    ~Strider();

    void operator++();
    void operator--();
    void GotoStart();
    void GotoEnd();
    bool isStart() const { return currentIndex < startIndex; }
    bool isEnd() const { return endIndex < currentIndex; }
    const CSafeVector<int>& GetIndex() const { return index; }
    int GetSubIndex(int i) const { return index[i]; }
    int GetCurrentIndex() const { return currentIndex; }
    int GetStartIndex() const { return startIndex; }
    int GetEndIndex() const { return endIndex; }
    int GetDim() const { return dimNum; }

private:
    void Init(const CVector2<int>& starts, const CVector2<int>& ends, const CVector2<int>& dimSizes,
              const CVector2<int>& steps);
    // Takes other's position and its own copies of other's vectors.
    void CopyFrom(const Strider& other);

    int dimNum;
    int currentIndex;
    int startIndex;
    int endIndex;
    CSafeVector<int> index;
    CSafeVector<int> steps;
    CSafeVector<int> jumps;
    CSafeVector<int> starts;
    CSafeVector<int> ends;
    CSafeVector<int> dimSizes;
};

#endif  // KRT_STRIDER_H

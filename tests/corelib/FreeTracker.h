// Counts the releases of IPP blocks made anywhere in the process while a
// FreeTracker is alive: the test program defines ippsFree itself, counts, and
// passes the block on to the layer's own ippsFree.
#ifndef KRT_TEST_FREETRACKER_H
#define KRT_TEST_FREETRACKER_H

class FreeTracker {
public:
    FreeTracker();
    ~FreeTracker();
    // Number of times block was released since this tracker started.
    int Count(const void* block) const;
    // Total number of releases of non-null blocks since this tracker started.
    int Total() const;
};

#endif

// Chunk allocators of the max-flow graph: items come from chunks of at least chunkSize
// items (whole 2 MiB blocks of memory), so that creating the graph's many small
// records costs no individual allocation.
//
//   CChunkAllocator<T>  hands out items in order, one or several consecutive ones
//       (New(count), never split across chunks); they are never freed one by one.
//       ScanFirst / ScanNext visit every handed-out item in allocation order.
//   CFreeListAllocator<T>  hands out single items and takes them back (Delete): a
//       returned item is linked into the free list through its own storage and
//       handed out again before a new chunk is taken.
// Both release their whole chunk list when destroyed, reading each chunk's link to
// the next before freeing it. When a chunk cannot be allocated the error callback,
// if any, receives "Not enough memory!" and std::bad_alloc is thrown.
#ifndef KRT_MEX_MINCUT_CHUNKALLOCATOR_H
#define KRT_MEX_MINCUT_CHUNKALLOCATOR_H

typedef void (*MaxFlowErrorFunction)(const char* message);

template <class T>
class CChunkAllocator {
public:
    explicit CChunkAllocator(int chunkSize = 65536, MaxFlowErrorFunction error = nullptr);
    ~CChunkAllocator();
    CChunkAllocator(const CChunkAllocator&) = delete;
    CChunkAllocator& operator=(const CChunkAllocator&) = delete;

    T* New(int count = 1);
    T* ScanFirst();
    T* ScanNext();

private:
    struct Chunk {
        T* current;  // next free item
        T* last;     // end of the items
        Chunk* next;
        T* Items() { return reinterpret_cast<T*>(this + 1); }
    };
    int chunkSize;
    Chunk* first;
    Chunk* currentChunk;
    Chunk* scanChunk;
    T* scanPosition;
    MaxFlowErrorFunction error;
};

template <class T>
class CFreeListAllocator {
public:
    explicit CFreeListAllocator(int chunkSize = 65536, MaxFlowErrorFunction error = nullptr);
    ~CFreeListAllocator();
    CFreeListAllocator(const CFreeListAllocator&) = delete;
    CFreeListAllocator& operator=(const CFreeListAllocator&) = delete;

    T* New();
    void Delete(T* item);

private:
    union Item {
        T value;
        Item* nextFree;
    };
    struct Chunk {
        Chunk* next;
        Item* Items() { return reinterpret_cast<Item*>(this + 1); }
    };
    int chunkSize;
    Chunk* first;
    Item* firstFree;
    MaxFlowErrorFunction error;
};

#endif  // KRT_MEX_MINCUT_CHUNKALLOCATOR_H

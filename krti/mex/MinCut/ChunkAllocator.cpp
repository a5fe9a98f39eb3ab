// Chunk allocators of the max-flow graph.
#include "mex/MinCut/ChunkAllocator.h"

#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <new>

#include "mex/MinCut/MaxFlowGraph.h"

namespace {

// Chunks come straight from the system, in whole 2 MiB blocks on 2 MiB boundaries
// with transparent huge pages asked for: a graph writes its chunks from end to end
// right away, and where every fresh 4 KiB page costs a trap (virtual machines) the
// page faults would cost more than the whole flow computation. `bytes` asks for at
// least that many bytes and returns how many the chunk holds. The start and length
// of the mapping sit in a 16-byte prefix for the release. On failure the callback,
// if any, gets "Not enough memory!" and std::bad_alloc is thrown.
const std::size_t kChunkAllocatorBlock = std::size_t(2) << 20;
const std::size_t kChunkAllocatorPrefix = 16;

void* ChunkAllocatorGetMemory(std::size_t& bytes, MaxFlowErrorFunction error) {
    const std::size_t blocks = (bytes + kChunkAllocatorPrefix + kChunkAllocatorBlock - 1) / kChunkAllocatorBlock;
    const std::size_t length = blocks * kChunkAllocatorBlock;
    const std::size_t mapped = length + kChunkAllocatorBlock;  // room to align the start
    void* raw = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) {
        if (error != nullptr) error("Not enough memory!");
        throw std::bad_alloc();
    }
    const std::uintptr_t start =
        (reinterpret_cast<std::uintptr_t>(raw) + kChunkAllocatorBlock - 1) & ~(kChunkAllocatorBlock - 1);
    unsigned char* p = reinterpret_cast<unsigned char*>(start);
    madvise(p, length, MADV_HUGEPAGE);  // advice only: without huge pages the chunk works alike
    reinterpret_cast<void**>(p)[0] = raw;
    reinterpret_cast<std::size_t*>(p)[1] = mapped;
    bytes = length - kChunkAllocatorPrefix;
    return p + kChunkAllocatorPrefix;
}

void ChunkAllocatorFreeMemory(void* chunk) {
    unsigned char* p = static_cast<unsigned char*>(chunk) - kChunkAllocatorPrefix;
    munmap(reinterpret_cast<void**>(p)[0], reinterpret_cast<std::size_t*>(p)[1]);
}

// The chunk-list release both allocators share: the link to the next chunk is read
// before the chunk is freed.
template <class Chunk>
void ChunkAllocatorRelease(Chunk*& first) {
    while (first != nullptr) {
        Chunk* next = first->next;
        ChunkAllocatorFreeMemory(first);
        first = next;
    }
}

}  // namespace

template <class T>
CChunkAllocator<T>::CChunkAllocator(int size, MaxFlowErrorFunction callback)
    : chunkSize(size), first(nullptr), currentChunk(nullptr), scanChunk(nullptr), scanPosition(nullptr),
      error(callback) {}

template <class T>
CChunkAllocator<T>::~CChunkAllocator() {
    ChunkAllocatorRelease(first);
}

template <class T>
T* CChunkAllocator<T>::New(int count) {
    if (currentChunk == nullptr || currentChunk->last - currentChunk->current < count) {
        const int wanted = count > chunkSize ? count : chunkSize;
        std::size_t bytes = sizeof(Chunk) + static_cast<std::size_t>(wanted) * sizeof(T);
        Chunk* c = static_cast<Chunk*>(ChunkAllocatorGetMemory(bytes, error));
        c->current = c->Items();
        c->last = c->Items() + (bytes - sizeof(Chunk)) / sizeof(T);  // at least `wanted`
        c->next = nullptr;
        if (currentChunk != nullptr)
            currentChunk->next = c;
        else
            first = c;
        currentChunk = c;
    }
    T* item = currentChunk->current;
    currentChunk->current += count;
    return item;
}

template <class T>
T* CChunkAllocator<T>::ScanFirst() {
    for (scanChunk = first; scanChunk != nullptr; scanChunk = scanChunk->next) {
        scanPosition = scanChunk->Items();
        if (scanPosition < scanChunk->current) return scanPosition++;
    }
    return nullptr;
}

template <class T>
T* CChunkAllocator<T>::ScanNext() {
    while (scanChunk != nullptr && scanPosition >= scanChunk->current) {
        scanChunk = scanChunk->next;
        if (scanChunk != nullptr) scanPosition = scanChunk->Items();
    }
    return scanChunk != nullptr ? scanPosition++ : nullptr;
}

template <class T>
CFreeListAllocator<T>::CFreeListAllocator(int size, MaxFlowErrorFunction callback)
    : chunkSize(size), first(nullptr), firstFree(nullptr), error(callback) {}

template <class T>
CFreeListAllocator<T>::~CFreeListAllocator() {
    ChunkAllocatorRelease(first);
}

template <class T>
T* CFreeListAllocator<T>::New() {
    if (firstFree == nullptr) {
        std::size_t bytes = sizeof(Chunk) + static_cast<std::size_t>(chunkSize) * sizeof(Item);
        Chunk* c = static_cast<Chunk*>(ChunkAllocatorGetMemory(bytes, error));
        c->next = first;
        first = c;
        Item* items = c->Items();
        const std::size_t n = (bytes - sizeof(Chunk)) / sizeof(Item);  // at least chunkSize
        for (std::size_t i = 0; i + 1 < n; ++i) items[i].nextFree = &items[i + 1];
        items[n - 1].nextFree = nullptr;
        firstFree = items;
    }
    Item* item = firstFree;
    firstFree = item->nextFree;
    return &item->value;
}

template <class T>
void CFreeListAllocator<T>::Delete(T* value) {
    Item* item = reinterpret_cast<Item*>(value);
    item->nextFree = firstFree;
    firstFree = item;
}

template class CChunkAllocator<CMaxFlowGraph::Node>;
template class CChunkAllocator<CMaxFlowGraph::Arc>;
template class CFreeListAllocator<CMaxFlowGraph::Orphan>;

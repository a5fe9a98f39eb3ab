// Chunk allocators of the max-flow graph.
#include "mex/MinCut/ChunkAllocator.h"

#include <cstdlib>
#include <new>

#include "mex/MinCut/MaxFlowGraph.h"

namespace {

// One chunk of header + items bytes; "Not enough memory!" to the callback and
// std::bad_alloc when it cannot be had.
void* ChunkAllocatorGetMemory(std::size_t bytes, MaxFlowErrorFunction error) {
    void* p = std::malloc(bytes);
    if (p == nullptr) {
        if (error != nullptr) error("Not enough memory!");
        throw std::bad_alloc();
    }
    return p;
}

// The chunk-list release both allocators share: the link to the next chunk is read
// before the chunk is freed.
template <class Chunk>
void ChunkAllocatorRelease(Chunk*& first) {
    while (first != nullptr) {
        Chunk* next = first->next;
        std::free(first);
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
        const int items = count > chunkSize ? count : chunkSize;
        Chunk* c = static_cast<Chunk*>(
            ChunkAllocatorGetMemory(sizeof(Chunk) + static_cast<std::size_t>(items) * sizeof(T), error));
        c->current = c->Items();
        c->last = c->Items() + items;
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
        Chunk* c = static_cast<Chunk*>(
            ChunkAllocatorGetMemory(sizeof(Chunk) + static_cast<std::size_t>(chunkSize) * sizeof(Item), error));
        c->next = first;
        first = c;
        Item* items = c->Items();
        for (int i = 0; i + 1 < chunkSize; ++i) items[i].nextFree = &items[i + 1];
        items[chunkSize - 1].nextFree = nullptr;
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

// The wire between a file reader's host side and its reading worker (ReadClient.h, the
// worker's ReadWorkerMain.cpp). One connected stream socket per worker; each message is a
// prefix, a tree of arrays and the tree's data:
//   prefix  magic, version, the request's number, the job or the outcome, counts, sizes,
//           and the descriptors passed with its first byte (SCM_RIGHTS);
//   tree    array nodes (numeric, logical, char, struct, cell; a null node for no array),
//           each numeric node naming its data by offset and length in the data;
//   data    inline after the tree up to kReadWireInlineData bytes, else in a sealed
//           shared-memory file passed with the prefix.
// A reply may also pass a raw block: a shared-memory file the worker keeps and reuses,
// sealed against shrinking and growing, in which it left a job's bulk output (decoded
// pixels) for the host to take straight into its own arrays during the call.
//
// The receiving side believes nothing: every length is checked against the limits the
// receiver gives before anything is allocated from it, the data of every node must lie in
// what arrived, a container's slots must be backed by tree bytes, the arrays made take no
// more memory than the message's tree and data may hold, containers nest no deeper than
// the receiver allows (its arrays are destroyed by recursion, perhaps on a small thread),
// and the tree is decoded without recursion. Shared files must carry their seals and the
// size they claim.
#ifndef KRT_READWORKER_READWIRE_H
#define KRT_READWORKER_READWIRE_H

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "mexlink.h"

// A message that breaks the wire's rules, or a limit passed.
struct ReadWireBroken : std::runtime_error {
    explicit ReadWireBroken(const char* what) : std::runtime_error(what) {}
};

// Data up to this size travel in the stream itself.
constexpr std::uint64_t kReadWireInlineData = 256 << 10;

struct ReadWireHead {
    std::uint64_t id = 0;        // the request's number; a reply carries its request's
    std::uint32_t code = 0;      // request: the job; reply: a ReadWireOutcome
    std::uint32_t outputs = 0;   // request: outputs asked for; reply: output arrays
    std::uint32_t warnings = 0;  // reply: warning texts after the error text
    std::uint32_t poolSize = 0;  // request: the host's thread pool
    std::uint64_t rawLimit = 0;  // request: the raw bytes the host takes at most
    std::uint64_t rawSize = 0;   // reply: the raw bytes left in the raw block (0: none)
};

enum ReadWireOutcome : std::uint32_t { kReadDone = 0, kReadFailed = 1, kReadOutOfMemory = 2 };
// The worker's first message, request number 0, no arrays: it is confined and its own limits
// are in force, so that the host's limits for a call, set after it, are the ones that hold.
constexpr std::uint32_t kReadWorkerReady = 0x52454459u;
// A raw block larger than this is released by both sides once the worker has been idle for
// kReadWireIdleMs (the worker its own, the host its mapping): kept workers hold no large
// job's pixels, while calls that follow one another map and fault in nothing anew.
constexpr std::uint64_t kReadWireKeptRawBytes = std::uint64_t(4) << 20;
constexpr long long kReadWireIdleMs = 500;

// What a receiver accepts of one message.
struct ReadWireLimits {
    std::uint64_t treeBytes = 1 << 20;
    std::uint64_t dataBytes = 1 << 20;
    std::uint64_t rawBytes = 0;
    std::uint32_t files = 0;  // descriptors besides the data's and the raw block's
    std::uint32_t arrays = 1; // top-level arrays at most
    std::uint32_t depth = 16; // containers nested at most
};

struct ReadWireMessage {
    ReadWireHead head;
    std::string tree;
    std::string inlineData;
    const char* data = nullptr;  // the tree's data, inline or mapped
    std::uint64_t dataSize = 0;
    std::vector<int> files;  // descriptors the message passed (owned; closed with it)
    int rawFile = -1;        // the raw block (owned)
    std::uint32_t arrays = 0;
    ReadWireLimits limits;   // what it was received within, which its arrays keep to
    ReadWireMessage() = default;
    ReadWireMessage(const ReadWireMessage&) = delete;
    ReadWireMessage& operator=(const ReadWireMessage&) = delete;
    ~ReadWireMessage();

    void* mapped = nullptr;  // the data's shared-memory file, mapped
    std::size_t mappedSize = 0;
};

// Sends head, the arrays (null entries travel as no array) and the descriptors in files
// (borrowed) and, for a reply, the raw block rawFile (-1: none). deadlineMs < 0 waits as
// long as it takes; false when the peer is gone or the deadline passed (timedOut then set).
bool ReadWireSend(int fd, const ReadWireHead& head, const std::vector<const mxArray*>& arrays,
                  const std::vector<int>& files, int rawFile, long long deadlineMs, bool* timedOut = nullptr);

// Receives one message within the limits. False on end of stream or the deadline
// (timedOut then set); throws ReadWireBroken for a message that breaks the rules (the
// caller ends the exchange) and std::bad_alloc where memory runs out. Polls without
// sleeping for the first spinMicros.
bool ReadWireReceive(int fd, long long deadlineMs, const ReadWireLimits& limits, ReadWireMessage& message,
                     bool* timedOut = nullptr, int spinMicros = 0);

// The message's arrays, made in this process (null entries for no array); nodes, their
// slots and their bytes within what the message holds. Throws ReadWireBroken (or
// std::bad_alloc), destroying what it made.
std::vector<mxArray*> ReadWireArrays(const ReadWireMessage& message);

// The raw block of a message: checked (sealed against shrinking and growing, at least
// bytes long) before it is mapped. The caller's mapping is kept between calls of the
// same worker and made again only for another block or a larger size.
class ReadWireRawMapping {
public:
    ReadWireRawMapping() = default;
    ReadWireRawMapping(const ReadWireRawMapping&) = delete;
    ReadWireRawMapping& operator=(const ReadWireRawMapping&) = delete;
    ~ReadWireRawMapping() { Reset(); }
    // The first bytes of the block file (still owned by the caller); throws ReadWireBroken.
    const char* Map(int file, std::uint64_t bytes);
    void Reset();
    std::size_t Size() const { return size; }

private:
    void* at = nullptr;
    std::size_t size = 0;
    std::uint64_t device = 0, inode = 0;
};

// A shared-memory file for a message's data or a raw block: sealed against shrinking and
// growing (and, for data that are not to change any more, writing) once written.
int ReadWireSharedFile(const char* name, std::uint64_t bytes);
bool ReadWireSeal(int file, bool againstWriting);

long long ReadWireNowMs();

// The address space a reading worker may ever hold (its own hard limit): half the
// machine's memory and 8 GB, never above the hard limit of the process that asks (a worker
// inherits its host's, and a hard limit cannot be raised).
std::uint64_t ReadWireWorkerAddressMost();

#endif  // KRT_READWORKER_READWIRE_H

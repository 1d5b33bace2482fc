// Handle table of the buffer manager.
#include "HandleTable.h"

#include <atomic>
#include <climits>
#include <cstdint>
#include <mutex>
#include <new>

#include "MemBlock.h"

namespace tamsel {
namespace {

constexpr uint32_t kSlotsPerChunk = 4096;
// Slots are allocated a chunk at a time as the shard grows; kSlotsPerShard must be a multiple of
// the chunk size, or the last slots would have no chunk.
constexpr uint32_t kChunksPerShard = HandleTable::kSlotsPerShard / kSlotsPerChunk;
constexpr uint32_t kNoSlot = UINT32_MAX;
constexpr uint32_t kGenMask = (1u << HandleTable::kGenBits) - 1;
// A freed slot waits until this many others are free before it is used again, so a
// handle stays refused for a long time after its block was freed.
constexpr uint32_t kMinFreeBeforeReuse = 1024;

// Slots are never freed, so a stale handle can still be checked against word. A new slot starts
// with generation 1 and count 0, which every lookup refuses.
struct Slot {
    // Generation in the high half, reference count in the low half. A count of 0 means
    // the slot holds no live block.
    std::atomic<uint64_t> word{uint64_t{1} << 32};
    std::atomic<CMemBlock*> block{nullptr};
    uint32_t nextFree = kNoSlot;  // under the shard's lock
};

// The cast to 32 bits keeps the sign of the count out of the generation half. Generation 3 with
// count 2 is 0x0000000300000002.
uint64_t Word(uint32_t gen, int32_t count) { return (uint64_t{gen} << 32) | static_cast<uint32_t>(count); }
uint32_t GenOf(uint64_t w) { return static_cast<uint32_t>(w >> 32); }
int32_t CountOf(uint64_t w) { return static_cast<int32_t>(static_cast<uint32_t>(w)); }
// Generation 0 is left out because Decode refuses it, so a handle of 0 can mean "none". With a
// mask of 255, the sequence runs 254, 255, 1.
uint32_t NextGen(uint32_t gen) { return (gen & kGenMask) == kGenMask ? 1 : gen + 1; }

// The free slots form a first-in, first-out list from freeHead to freeTail. The lock guards the
// list and created; At works without it.
struct Shard {
    std::mutex lock;
    std::atomic<Slot*> chunks[kChunksPerShard] = {};
    uint32_t created = 0;  // slots handed out at least once
    uint32_t freeHead = kNoSlot, freeTail = kNoSlot, freeCount = 0;

    Slot* At(uint32_t index) const {
        // The acquire pairs with the release store in Take, so a reader without the lock sees
        // fully constructed slots. Null means the chunk has not been allocated yet.
        Slot* chunk = chunks[index / kSlotsPerChunk].load(std::memory_order_acquire);
        return chunk != nullptr ? &chunk[index % kSlotsPerChunk] : nullptr;
    }

    // Under lock. kNoSlot when the shard is full.
    uint32_t Take() {
        // With 5 slots free and created below the limit, a new slot is used; from 1024 free slots
        // on, the longest freed one is. Once every slot has been created, even a single free one
        // is reused.
        if (freeCount > 0 && (freeCount >= kMinFreeBeforeReuse || created == HandleTable::kSlotsPerShard)) {
            const uint32_t index = freeHead;
            Slot* slot = At(index);
            freeHead = slot->nextFree;
            if (freeHead == kNoSlot) freeTail = kNoSlot;
            slot->nextFree = kNoSlot;
            --freeCount;
            return index;
        }
        if (created == HandleTable::kSlotsPerShard) return kNoSlot;
        const uint32_t index = created;
        std::atomic<Slot*>& chunk = chunks[index / kSlotsPerChunk];
        if (chunk.load(std::memory_order_relaxed) == nullptr) {
            Slot* fresh = new (std::nothrow) Slot[kSlotsPerChunk];
            if (fresh == nullptr) return kNoSlot;
            chunk.store(fresh, std::memory_order_release);
        }
        // Raised only after the chunk exists, so a failed allocation leaves the same index for the
        // next try.
        ++created;
        return index;
    }

    // Under lock.
    void Give(uint32_t index) {
        Slot* slot = At(index);
        slot->nextFree = kNoSlot;
        if (freeTail == kNoSlot) {
            freeHead = index;
        } else {
            At(freeTail)->nextFree = index;
        }
        // Adding at the tail while Take removes at the head gives each freed slot the longest
        // possible rest.
        freeTail = index;
        ++freeCount;
    }
};

// Shards and chunks live for the whole process: a late release during exit still finds them.
Shard* Shards() {
    static Shard* shards = new Shard[HandleTable::kShards];
    return shards;
}

uint32_t ShardOfThread() {
    static std::atomic<uint32_t> next{0};
    // Threads are dealt out to the shards in turn and keep theirs for life, which spreads the
    // contention on the shard locks.
    thread_local const uint32_t shard = next.fetch_add(1, std::memory_order_relaxed) % HandleTable::kShards;
    return shard;
}

struct Decoded {
    Shard* shard = nullptr;
    Slot* slot = nullptr;
    uint32_t index = 0;
    uint32_t gen = 0;
};

// A handle holds the generation in its top bits, then the shard number, then the slot index. The
// masks need kShards and kSlotsPerShard to be powers of two. A slot that was never handed out may
// still decode; its count of 0 then gets it refused.
bool Decode(uint32_t h, Decoded* d) {
    d->gen = h >> (HandleTable::kSlotBits + HandleTable::kShardBits);
    if (d->gen == 0) return false;
    d->shard = &Shards()[(h >> HandleTable::kSlotBits) & (HandleTable::kShards - 1)];
    d->index = h & (HandleTable::kSlotsPerShard - 1);
    d->slot = d->shard->At(d->index);
    return d->slot != nullptr;
}

}  // namespace

HandleTable& HandleTable::Instance() {
    static HandleTable table;
    return table;
}

uint32_t HandleTable::Insert(CMemBlock* pBlock) {
    const uint32_t first = ShardOfThread();
    // Starts at the thread's own shard and moves on to the others when that one gives no slot; 0
    // comes back only after all have been tried.
    for (uint32_t i = 0; i < kShards; ++i) {
        const uint32_t shardNo = (first + i) % kShards;
        Shard& shard = Shards()[shardNo];
        uint32_t index;
        {
            std::lock_guard<std::mutex> guard(shard.lock);
            index = shard.Take();
        }
        if (index == kNoSlot) continue;
        Slot* slot = shard.At(index);
        const uint32_t gen = GenOf(slot->word.load(std::memory_order_relaxed));
        slot->block.store(pBlock, std::memory_order_relaxed);
        // Between Take and this store the slot belongs to this thread alone. The block pointer
        // goes in first, and the release makes it visible to whoever sees the count of 1.
        slot->word.store(Word(gen, 1), std::memory_order_release);
        return (gen << (kSlotBits + kShardBits)) | (shardNo << kSlotBits) | index;
    }
    return 0;
}

RefResult HandleTable::AddRef(uint32_t hBlock, int32_t* pCount) {
    Decoded d;
    if (!Decode(hBlock, &d)) return RefResult::BadHandle;
    uint64_t w = d.slot->word.load(std::memory_order_acquire);
    // A failed exchange reloads w, so generation and count are checked afresh each time. A plain
    // increment could bring a slot back to life after its count had reached 0.
    for (;;) {
        if (GenOf(w) != d.gen || CountOf(w) <= 0) return RefResult::BadHandle;
        if (CountOf(w) == INT32_MAX) return RefResult::Overflow;
        if (d.slot->word.compare_exchange_weak(w, w + 1, std::memory_order_acq_rel, std::memory_order_acquire)) {
            *pCount = CountOf(w) + 1;
            return RefResult::Ok;
        }
    }
}

// The decrement cannot borrow from the generation half, because a count of 0 or less is refused
// first. The call that takes the count from 1 to 0 deletes the block and recycles the slot.
RefResult HandleTable::Release(uint32_t hBlock, int32_t* pCount) {
    Decoded d;
    if (!Decode(hBlock, &d)) return RefResult::BadHandle;
    uint64_t w = d.slot->word.load(std::memory_order_acquire);
    for (;;) {
        if (GenOf(w) != d.gen || CountOf(w) <= 0) return RefResult::BadHandle;
        if (d.slot->word.compare_exchange_weak(w, w - 1, std::memory_order_acq_rel, std::memory_order_acquire)) break;
    }
    *pCount = CountOf(w) - 1;
    if (*pCount > 0) return RefResult::Ok;

    // Last reference: nobody else can reach the block any more (a count of 0 is refused).
    delete d.slot->block.exchange(nullptr, std::memory_order_acq_rel);
    // The new generation must be in place before Give, since Insert reads it from the slot; from
    // here on, the old handle no longer matches.
    d.slot->word.store(Word(NextGen(d.gen), 0), std::memory_order_release);
    std::lock_guard<std::mutex> guard(d.shard->lock);
    d.shard->Give(d.index);
    return RefResult::Ok;
}

// The reference taken here keeps the block alive until Unpin, so each non-null result needs one
// Unpin. Null, for a bad handle or a full count, holds no reference.
CMemBlock* HandleTable::Pin(uint32_t hBlock) {
    int32_t count = 0;
    if (AddRef(hBlock, &count) != RefResult::Ok) return nullptr;
    Decoded d;
    Decode(hBlock, &d);
    return d.slot->block.load(std::memory_order_acquire);
}

// May drop the last reference, in which case the block is deleted here.
void HandleTable::Unpin(uint32_t hBlock) {
    int32_t count = 0;
    Release(hBlock, &count);
}

}  // namespace tamsel

// Maps 32-bit buffer handles to blocks. A handle holds a slot number and the slot's
// generation, so a handle of a freed block (or a made-up one) is recognised and refused
// instead of being followed. Lookups are lock-free; slots are taken and returned in
// shards so threads creating buffers do not queue on one lock. The reference count of
// a block lives in its slot, so a handle is checked and counted in one atomic step.
#pragma once

#include <cstdint>

namespace tamsel {

class CMemBlock;

enum class RefResult { Ok, BadHandle, Overflow };

class HandleTable {
public:
    static HandleTable& Instance();

    // Registers a new block with count 1 and returns its handle (never 0); 0 when the
    // table is full. The table owns the block from then on.
    uint32_t Insert(CMemBlock* pBlock);
    // Adds one reference; *pCount gets the new count.
    RefResult AddRef(uint32_t hBlock, int32_t* pCount);
    // Drops one reference; *pCount gets the remaining count. The last one deletes the
    // block and retires the handle.
    RefResult Release(uint32_t hBlock, int32_t* pCount);
    // Block behind a handle, pinned by an extra reference until Unpin. Null when the
    // handle is not valid.
    CMemBlock* Pin(uint32_t hBlock);
    void Unpin(uint32_t hBlock);

    // Handle layout: generation (12 bits, never 0) | shard (4 bits) | slot (16 bits).
    static constexpr unsigned kSlotBits = 16;
    static constexpr unsigned kShardBits = 4;
    static constexpr unsigned kGenBits = 12;
    static constexpr uint32_t kShards = 1u << kShardBits;
    static constexpr uint32_t kSlotsPerShard = 1u << kSlotBits;

private:
    HandleTable() = default;
};

}  // namespace tamsel

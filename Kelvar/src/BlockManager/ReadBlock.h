// Read blocks: 512 KiB page-aligned buffers into which one data block of a record file
// is read for playback, and the pool that all playback tasks share.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <unordered_map>
#include <vector>

#include "Base/Mutex.h"
#include "BlockManager/WriteBlock.h"
#include "Format/RecordFileFormat.h"
#include "Platform/Platform.h"

// No more read blocks than this exist at once (72 MiB of buffers).
constexpr uint32_t MAX_READ_BLOCK_NUM = 144;

class CReadBlock : public CBlockBuffer {
public:
    CReadBlock();
    // In a region of blocks made by the pool (see CBlockBuffer).
    CReadBlock(uint8_t* pBuf, std::shared_ptr<CBlockRegion> pRegion);
    ~CReadBlock() override;

    bool IsUsable() const { return m_pTrailer != nullptr; }
    // Unread bytes from m_dwBlockOffset on (the trailer's dwValidDataLen).
    uint32_t GetValidLen() const { return m_pTrailer ? m_pTrailer->dwValidDataLen : 0; }
    // First unread byte.
    const uint8_t* GetData() const { return m_pBuf + m_dwBlockOffset; }
    // Moves the start of the unread data forward to dwBlockOffset. A move backwards,
    // past the buffer or past the unread data is reported and refused (false).
    bool SetBlockOffset(uint32_t dwBlockOffset);
    // Back to the state of a fresh block: zero trailer, offset 0.
    void Reset();

    kelvar::_block_trailer_* m_pTrailer = nullptr;
    uint16_t usSeqNo = 0;
    uint16_t usBlockNo = 0;
    uint32_t m_dwBlockOffset = 0;

private:
    void InitTrailer();
};

// Free read blocks shared by the playback tasks; the frame mergers take and return
// them, the read-stream tasks reserve and release their share.
class CReadBlockPool {
public:
    CReadBlockPool() = default;
    ~CReadBlockPool();
    CReadBlockPool(const CReadBlockPool&) = delete;
    CReadBlockPool& operator=(const CReadBlockPool&) = delete;

    // Creates up to n blocks within MAX_READ_BLOCK_NUM; those refused count as shortfall.
    void AddBlocks(uint32_t n);
    // Destroys up to n free blocks, cancelling shortfall first.
    void RemoveBlocks(uint32_t n);
    CReadBlock* TakeBlock();
    void ReturnBlock(CReadBlock* pBlock);
    // Destroys every free and spare block and zeroes the counts.
    void Clear();

    uint32_t GetTotal();
    uint32_t GetShortfall();
    uint32_t GetFreeCount();
    uint32_t GetSpareCount();
    // Blocks in memory: in use, free, spare or made ahead (never above the limit).
    uint32_t GetMadeCount();

    // Blocks removed from the pool are kept up to this many, within the overall limit,
    // and reused by the next AddBlocks: starting a playback then costs no fresh 512 KiB
    // buffers to allocate and fault in.
    static constexpr uint32_t kMaxSpare = 48;

    // New blocks are made this many at a time in one mapping (2 MiB: a huge page where
    // the system has them, which makes unbuffered reads into them much cheaper); those
    // not yet needed wait unseen (not free, not spare) but count against the limit.
    static constexpr uint32_t kRegionBlocks = 4;

private:
    // A block not in use: a spare, else one made earlier and not yet handed out, else
    // a new region. Null at the limit or without memory.
    CReadBlock* NewOrSpareBlock() REQUIRES(m_lock);

    kelvar::Mutex m_lock;
    // Every block of the pool; the free and spare lists and the borrowers (mergers) only
    // point at them. A borrower gives a block back with ReturnBlock.
    std::unordered_map<CReadBlock*, std::unique_ptr<CReadBlock>> m_owned GUARDED_BY(m_lock);
    std::deque<CReadBlock*> m_listFree GUARDED_BY(m_lock);
    // Not counted in m_dwTotal; m_dwTotal + spares <= MAX_READ_BLOCK_NUM.
    std::vector<CReadBlock*> m_vecSpare GUARDED_BY(m_lock);
    // Made with a region and not handed out yet; m_dwTotal + spares + these <= the limit.
    std::vector<CReadBlock*> m_vecUnborn GUARDED_BY(m_lock);
    uint32_t m_dwTotal GUARDED_BY(m_lock) = 0;
    uint32_t m_dwShortfall GUARDED_BY(m_lock) = 0;
};

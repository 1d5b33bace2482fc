// Write blocks: 512 KiB page-aligned buffers into which the writer packs the frames
// of one channel before the block goes to a record file, and the pool that recycles
// them.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <unordered_map>
#include <list>
#include <vector>

#include "Base/Mutex.h"
#include "Format/RecordFileFormat.h"
#include "Platform/Platform.h"

// The memory of blocks made together: one mapping from the OS, zeroed and, from 2 MiB
// on, in huge pages where it can (one page to fault in and to pin for a direct
// transfer instead of 128 per block). Given back when the last of its blocks goes.
class CBlockRegion {
public:
    // Room for nBlocks record blocks; null when the OS has no memory for it.
    static std::shared_ptr<CBlockRegion> Make(uint32_t nBlocks);
    ~CBlockRegion() { plat::FreeLargeBlock(m_p, m_len); }
    CBlockRegion(const CBlockRegion&) = delete;
    CBlockRegion& operator=(const CBlockRegion&) = delete;
    uint8_t* Block(uint32_t i) const { return m_p + size_t(i) * kelvar::kRecordBlockLen; }

private:
    CBlockRegion() = default;
    uint8_t* m_p = nullptr;
    size_t m_len = 0;
};

// A buffer from the page allocator, aligned for unbuffered I/O.
class CBlockBuffer {
public:
    explicit CBlockBuffer(uint32_t dwBufLen);
    // A buffer inside a larger region shared by several blocks; the region lives as
    // long as any of its blocks (pRegion keeps it).
    CBlockBuffer(uint8_t* pBuf, uint32_t dwBufLen, std::shared_ptr<CBlockRegion> pRegion);
    virtual ~CBlockBuffer();
    CBlockBuffer(const CBlockBuffer&) = delete;
    CBlockBuffer& operator=(const CBlockBuffer&) = delete;

    uint32_t m_dwBufLen = 0;
    uint8_t* m_pBuf = nullptr;  // null when the allocation failed

private:
    plat::PageBuffer m_page;
    std::shared_ptr<CBlockRegion> m_pRegion;
};

// Frame data fills the buffer from offset 0; the trailer takes the last 24 bytes.
class CWriteBlock : public CBlockBuffer {
public:
    CWriteBlock();
    // In a region of blocks made by the pool (see CBlockBuffer).
    CWriteBlock(uint8_t* pBuf, std::shared_ptr<CBlockRegion> pRegion);
    ~CWriteBlock() override;

    bool IsUsable() const { return m_pTrailer != nullptr; }
    uint32_t GetValidDataLen() const { return m_pTrailer->dwValidDataLen; }
    uint32_t GetFreeLen() const { return kelvar::kBlockDataCapacity - m_pTrailer->dwValidDataLen; }
    bool IsFull() const { return m_pTrailer->dwValidDataLen == kelvar::kBlockDataCapacity; }
    // Back to empty: no key frames, zero trailer, no times. The data area is left as it is.
    void Reset();

    kelvar::_block_trailer_* m_pTrailer = nullptr;
    uint32_t m_dwFirstTime = 0;  // dwTimeSec of the first frame written into the block, 0 while empty
    uint32_t m_dwLastTime = 0;   // dwTimeSec of the last frame written into the block, 0 while empty
    bool m_bRecorded = false;    // holds (part of) a frame accepted while its channel recorded
    std::vector<kelvar::_key_frame_index_item_> m_vecKeyFrameIndex;  // key frames that start here

    // A partly filled block is written early (CFrameWrite::WritePartialBlock) and later
    // extended in place. Guarded like the block's data: by the writer's task-map lock
    // while the block is a channel's current block.
    uint32_t m_dwDirtyTick = 0;        // tick when the oldest data not yet written came in; 0: none
    uint64_t m_ullFileId = 0;          // the open record file that holds the block early; 0: none
    uint16_t m_usFileBlockNo = 0;      // its data block there
    uint32_t m_dwWrittenLen = 0;       // frame bytes already there
    uint32_t m_dwKeyFramesWritten = 0; // key frame items already in that file's index

private:
    void InitTrailer();
};

// The write blocks of one writer. Blocks are free here, a channel's current block,
// queued for writing, or being written; the pool owns them all and destroys them.
class CWriteBlockPool {
public:
    CWriteBlockPool() = default;
    ~CWriteBlockPool();
    CWriteBlockPool(const CWriteBlockPool&) = delete;
    CWriteBlockPool& operator=(const CWriteBlockPool&) = delete;

    // Creates n blocks; returns how many could be made.
    uint32_t AddBlocks(uint32_t n);
    // Destroys up to n free blocks; those missing are destroyed when given back.
    void RemoveBlocks(uint32_t n);
    // Takes free blocks until their free room covers lNeed bytes. A need below 1 takes
    // nothing. False, with nothing taken, when the free blocks do not suffice.
    bool GetFreeBlocks(int64_t lNeed, std::list<CWriteBlock*>& lstBlocks);
    // Puts blocks taken by GetFreeBlocks and not used back at the end of the free list.
    void PutBackFreeBlocks(std::list<CWriteBlock*>& lstBlocks);
    // A full block was handed to a write task.
    void BlockQueued();
    // A block comes back: destroyed when owed, else reset and freed. bWasQueued tells
    // whether it was counted as queued (a channel's current block is not).
    void ReturnBlock(CWriteBlock* pBlock, bool bWasQueued = true);
    // Destroys every free block and zeroes the counts.
    void Clear();

    uint32_t GetTotal();
    // The total and the queued count, read together.
    void GetCounts(uint32_t* pdwTotal, uint32_t* pdwQueued);
    uint32_t GetQueued();
    uint32_t GetOwed();
    uint32_t GetFreeCount();

private:
    kelvar::Mutex m_lock;
    // Every block of the pool; the free list and the borrowers (write tasks) only point
    // at them. A borrower gives a block back with ReturnBlock or PutBackFreeBlocks.
    std::unordered_map<CWriteBlock*, std::unique_ptr<CWriteBlock>> m_owned GUARDED_BY(m_lock);
    std::deque<CWriteBlock*> m_lstFree GUARDED_BY(m_lock);
    uint32_t m_dwTotal GUARDED_BY(m_lock) = 0;
    uint32_t m_dwQueued GUARDED_BY(m_lock) = 0;
    uint32_t m_dwOwed GUARDED_BY(m_lock) = 0;
};

// One record file type of a writer: the block each channel is filling, the queue of
// full blocks waiting to be written, and the record file they are written to.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <vector>

#include "Base/Mutex.h"
#include "BlockManager/WriteBlock.h"
#include "FileRW/FrameWrite.h"
#include "FrameData.h"
#include "Platform/Platform.h"

class CWriteTask {
public:
    // pWake (may be null) is set whenever a full block is queued.
    explicit CWriteTask(CWriteBlockPool* pPool, plat::Event* pWake = nullptr);
    // Gives every current and queued block back to the pool.
    ~CWriteTask();
    CWriteTask(const CWriteTask&) = delete;
    CWriteTask& operator=(const CWriteTask&) = delete;

    // Packs a frame into the channel's current block and as many new blocks as it needs.
    // False, with nothing changed, when the pool has too few free blocks; the caller
    // keeps the frame and tries again. Runs under the writer's task-map lock, which
    // also guards the channel map. bRecorded marks every block the frame touches as
    // holding recorded (not only pre-recorded) data.
    bool WriteFrameDataToBlock(uint16_t usChlNo, CFrameData* pFrame, bool bRecorded = false);
    // Appends a block to the write queue.
    void QueueFullBlock(CWriteBlock* pBlock);
    // Queues the channel's partly filled block as it is (under the task-map lock).
    void FlushChlBlocks(uint16_t usChlNo);
    // Queues every channel's current block as it is (under the task-map lock).
    void FlushAllChl();
    // Takes the oldest queued block, or null.
    CWriteBlock* PopFrontBlock();
    // Puts a block that could not be written back at the front of the queue.
    void PushFrontBlock(CWriteBlock* pBlock);
    // Gives every current and queued block back to the pool.
    void DropAllBlocks();

    // The record file: opened on a section, closed with the section's record filled
    // from the file head. Used under the writer's write lock.
    bool OpenWriteFile(const kelvar::SectionHandle& section, uint32_t dwFileType);
    // False when the file's closing head could not be written.
    bool CloseWriteFile(kelvar::FileSectionInfo* pInfo);
    bool HasFile() const { return m_pFile != nullptr; }
    CFrameWrite* GetFile() const { return m_pFile.get(); }
    uint16_t GetHDDIndex() const { return m_usHDDIndex; }
    uint32_t GetIndex() const { return m_dwIndex; }
    // Blocks written into the open file since it was opened.
    uint32_t GetBlocksWritten() const { return m_dwBlocksWritten; }
    void NoteBlockWritten() { ++m_dwBlocksWritten; }

    // m_dwFirstTime of the oldest data not yet written (queued and current blocks), 0
    // when there is none. Under the writer's task-map lock.
    uint32_t GetOldestPendingTime();

    uint32_t GetQueuedCount();
    // The channel's current block, or null (under the task-map lock).
    CWriteBlock* GetChlBlock(uint16_t usChlNo) const;
    // Current blocks holding data that came in at least dwAgeMs ago and is not yet
    // written (under the task-map lock).
    std::vector<CWriteBlock*> GetDueChlBlocks(uint32_t dwNowTick, uint32_t dwAgeMs) const;
    // Milliseconds until the first current block becomes due that way (0: one is due now;
    // UINT32_MAX: none holds unwritten data) (under the task-map lock).
    uint32_t MsUntilDue(uint32_t dwNowTick, uint32_t dwAgeMs) const;
    // Current blocks written early into the file with this id (under the task-map lock).
    std::vector<CWriteBlock*> GetChlBlocksIn(uint64_t ullFileId) const;
    // The channel's current block is done with: the channel starts a new one.
    void ForgetChlBlock(CWriteBlock* pBlock);
    // Queued (full) blocks written early into the file with this id, in queue order.
    std::vector<CWriteBlock*> GetQueuedBlocksIn(uint64_t ullFileId);
    // Takes a queued block out of the queue (it was written); false when not queued.
    bool RemoveQueuedBlock(CWriteBlock* pBlock);

private:
    CWriteBlockPool* m_pPool;
    plat::Event* m_pWake;
    uint16_t m_usHDDIndex = 0;
    uint32_t m_dwIndex = 0;
    std::unique_ptr<CFrameWrite> m_pFile;
    uint32_t m_dwBlocksWritten = 0;
    kelvar::Mutex m_lock;  // guards the write queue and its count
    std::deque<CWriteBlock*> m_queWrite GUARDED_BY(m_lock);
    uint32_t m_dwQueuedCount GUARDED_BY(m_lock) = 0;
    std::map<uint16_t, CWriteBlock*> m_mapChlBlock;  // at most one current block per channel
};

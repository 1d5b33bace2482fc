// Frame mergers: rebuild whole stream frames (36-byte head plus payload) from the
// blocks of one record file as its reader delivers them, filter them for the play mode
// and queue them for the playback task.
//
// Two threads work on a merger. The writer's reader thread calls GetNextBlock, which
// reads the next listed block into a pooled read block and queues it. The polling
// thread calls GetNextFrame, which merges the queued blocks into frames, returns the
// used-up blocks to the pool and hands out the first frame. Lock order: merge lock,
// then block list lock; the file lock is never held while either is taken.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <list>
#include <memory>
#include <vector>

#include "Base/Mutex.h"
#include "BlockManager/ReadBlock.h"
#include "FileRW/RecordReadBase.h"
#include "FrameData.h"
#include "TaskManager/MergeFrame/RecordBlockReader.h"
#include "Platform/Platform.h"

// Frames longer than the input limit (head included) are refused as damaged.
constexpr uint32_t MAX_FRAME_DATA_LEN = KELVAR_FRAME_MAX_LEN;

enum FrameStatus : int {
    FRAME_READY = 1,
    FRAME_WAIT = 2,
    FRAME_END = 3,
};


// What a merger needs from the writer: writing the head of the record file it is
// recording into on that section, if any, so a growing file can be followed; and a
// wake-up of the reader thread when the merger has room for blocks again, so reading
// runs ahead of the merge instead of waiting for the thread's next interval.
class IWriteFileFlusher {
public:
    virtual ~IWriteFileFlusher() = default;
    virtual void FlushWriteFile(uint16_t usHDDIndex, uint32_t dwIndex) = 0;
    virtual void WakeReader() {}
};

// One step of merging, kept for diagnostics.
struct _merge_trace_ {
    uint32_t dwCount;
    uint16_t usChlNo;
    uint16_t usHDDIndex;
    uint32_t dwIndex;
    uint32_t dwPos;
    uint32_t dwBlockNo;
    uint32_t dwBlockOffset;
    uint32_t dwCurOffset;
    uint32_t dwValidLen;
    uint32_t dwHeadLen;
    uint32_t dwFrameLen;
    uint32_t dwFrameValidLen;
    uint32_t dwStrAdd;
    uint32_t dwRemain;
    uint32_t dwBlockNum;
};

constexpr uint32_t kMergeTraceKeep = 100;

// The frame under construction. It belongs to the playback task, which hands it to
// each merger in turn, so that a frame cut off at the end of one record file can be
// completed from the next.
struct _frame_merge_state_ {
    _frame_merge_state_() { Reset(); }
    ~_frame_merge_state_() { Reset(); }
    _frame_merge_state_(const _frame_merge_state_&) = delete;
    _frame_merge_state_& operator=(const _frame_merge_state_&) = delete;
    // Frees the frame under construction and forgets a pending head; keeps the trace.
    void Reset();

    uint8_t pStreamHeadBuf[kStreamFrameHeadLen];
    uint32_t nStreamHeadBufValidLen = 0;
    uint8_t* pFrameData = nullptr;
    uint32_t nFrameDataLen = 0;
    uint32_t nFrameDataValidLen = 0;
    int32_t nLastSeqNo = -1;
    uint32_t hFrameBuf = 0;
    std::deque<_merge_trace_> m_listMergeTrace;
};

// A rebuilt frame: its bytes live in a Tamsel buffer owned by whoever holds the frame.
struct _merged_frame_ {
    uint32_t hBuffer;
    uint8_t* pData;
    uint32_t dwLen;
    uint32_t dwTimeSec;
    uint32_t dwTimeUsec;
};

class CMergeFrameBase : public IRecordBlockReader {
public:
    CMergeFrameBase(uint16_t usChlNo, const kelvar::SectionHandle& section, std::unique_ptr<CRecordReadBase> pReader,
                    _frame_merge_state_* pState, CReadBlockPool* pPool);
    // Closes the file if still open, returns every block and frees queued frames.
    ~CMergeFrameBase() override;
    CMergeFrameBase(const CMergeFrameBase&) = delete;
    CMergeFrameBase& operator=(const CMergeFrameBase&) = delete;

    // Reads and queues the next block (MergeBlockStatus). The reader thread calls it;
    // the polling thread may too (ReadOnPollingThread): a block is read and queued
    // under the file lock, so blocks stay in the file's order whoever reads them, and
    // the count of blocks held is checked there, so two reading threads together never
    // give a merger more than kMaxHeldBlocks.
    int GetNextBlock(IWriteFileFlusher* pWriter);
    // The polling thread found no frame twice in a row although the merger is
    // registered: reads one block itself when the merger holds at most one, so a busy
    // reader thread does not stall playback. True when a block was read.
    bool ReadOnPollingThread();
    // The same for the writer's reader thread, with the writer set below.
    int GetNextBlock() override { return GetNextBlock(m_pFlusher); }
    uint32_t Priority() override { return uint32_t(PriorityOf(m_nHeld.load())); }
    bool IsOnHDD(uint16_t usHDDIndex) override { return usHDDIndex == m_usHDDIndex; }
    // The writer asked to write the file's head before the reader re-reads it.
    void SetWriteFileFlusher(IWriteFileFlusher* pFlusher) { m_pFlusher = pFlusher; }
    // Polling thread: the next frame (FrameStatus); the caller owns its buffer after
    // FRAME_READY.
    int GetNextFrame(_merged_frame_* pFrame);
    // The span end lies in this file (normal play).
    virtual bool IsPlayEnd() { return false; }
    // Ends reading: closes the reader's file once, whoever asks first (disk removal,
    // writer stop, destruction, damage).
    void CloseReadFile() override;

    int32_t GetPriority() const { return PriorityOf(m_nHeld.load()); }
    uint16_t GetChlNo() const { return m_usChlNo; }
    uint16_t GetHDDIndex() const { return m_usHDDIndex; }
    uint32_t GetIndex() const { return m_dwIndex; }
    bool IsReadEnd() const { return m_bReadEnd.load(); }
    bool IsMergeFrameEnd() const { return m_bMergeFrameEnd; }
    bool IsReadToEnd() const { return m_bReadToEnd.load(); }
    int32_t GetMergeFrameNum() const { return m_nMergeFrameNum; }
    uint32_t GetLastTimeSec() const { return m_dwLastTimeSec; }
    uint32_t GetLastTimeUsec() const { return m_dwLastTimeUsec; }
    // Blocks held (queued and in merging).
    uint32_t GetHeldBlockCount();
    void PrintDebugInfo();

protected:
    virtual bool IsNeedFrame(const CFrameData& frame) = 0;
    virtual bool RefreshFileHead(IWriteFileFlusher* pWriter);
    virtual void AddFrame(const _merged_frame_& frame);
    void MergeFrameFromBlockList();
    // Merges for GetNextFrame when no frame waits.
    virtual void MergeForFrames() { MergeFrameFromBlockList(); }
    void UpdatePriority() EXCLUDES(m_mergeLock);
    void UpdatePriorityLocked() REQUIRES(m_mergeLock);
    // 4 with no block held, 3 with one, 2 with two, 0 with three or more.
    static int32_t PriorityOf(int32_t nHeld) { return nHeld <= 0 ? 4 : nHeld == 1 ? 3 : nHeld == 2 ? 2 : 0; }
    static constexpr int32_t kMaxHeldBlocks = 3;
    static constexpr int32_t kPollingReadMaxHeld = 2;
    // GetNextBlock for a merger holding fewer than nMaxHeld blocks (else MERGE_BLOCK_FULL).
    int ReadNextBlock(IWriteFileFlusher* pWriter, int32_t nMaxHeld);
    // Gives a block taken into merging back to the pool.
    void ReturnMergedBlock(CReadBlock* pBlock) REQUIRES(m_mergeLock);
    // Completes the frame under construction: queued when wanted, else freed.
    void FinishFrame();
    // Damaged frame data: drops the partial frame and ends this file.
    void GiveUpOnDamage(const char* szWhat);
    void Trace(uint32_t dwPos, const CReadBlock* pBlock, uint32_t dwCurOffset, uint64_t ullRemain, size_t nBlocks);
    void ReleaseFrames(std::deque<_merged_frame_>& frames);
    static uint64_t TimeOf(uint32_t dwSec, uint32_t dwUsec) { return uint64_t(dwSec) * 1000000u + dwUsec; }

    std::deque<_merged_frame_> m_listFrame;
    std::atomic<int32_t> m_nMergeFrameNum{0};  // also printed by the reader thread
    uint32_t m_dwLastTimeSec = 0;
    uint32_t m_dwLastTimeUsec = 0;
    std::unique_ptr<CRecordReadBase> m_pReader;
    _frame_merge_state_* m_pState;
    const kelvar::SectionHandle m_section;  // the record file's section
    const uint16_t m_usHDDIndex;
    const uint32_t m_dwIndex;
    const uint16_t m_usChlNo;
    // Lock order: merge lock, then block list lock; the file lock is never held while
    // either is taken.
    kelvar::Mutex m_mergeLock ACQUIRED_BEFORE(m_blockLock);  // the merge state and the merge
    std::list<CReadBlock*> m_listMergeBlock GUARDED_BY(m_mergeLock);
    kelvar::Mutex m_blockLock;
    std::list<CReadBlock*> m_listReadBlock GUARDED_BY(m_blockLock);
    kelvar::Mutex m_fileLock;  // the reader and its file
    CReadBlockPool* m_pPool;
    std::atomic<bool> m_bReadEnd{false};
    std::atomic<bool> m_bMergeFrameEnd{false};
    bool m_bDamaged = false;
    std::atomic<int32_t> m_nPriority{4};
    // Blocks held (queued and in merging): raised when a block is queued, lowered when
    // one goes back to the pool, so the priority is never behind either thread.
    std::atomic<int32_t> m_nHeld{0};
    std::atomic<bool> m_bReadToEnd{true};
    uint32_t m_dwTraceCount = 1;
    const char* m_szGetNextFrame = "CMergeFrameBase::GetNextFrame";
    std::atomic<uint32_t>* m_pWaitCounter;
    IWriteFileFlusher* m_pFlusher = nullptr;
};

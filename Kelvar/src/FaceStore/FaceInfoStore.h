// The face store: packs face frames into 128 KiB face blocks per channel, writes full
// and idle blocks into the open face file (on the "Read Write Ctrl Thread"), commits
// each face's feature item to the file's index once every block of its frame is on
// disk, moves through the file's sessions and files, and knows the face sections of
// the added disks. It is also the face files' section type: the disk layer repairs,
// clears and registers face sections through it.
//
// Locks, outermost first: file lock -> block lock; the channel lock is a leaf; the file
// lock is held around calls into the disk manager (which takes its own lock).
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "Base/Mutex.h"
#include "FaceStore/FaceBlock.h"
#include "FaceStore/FaceReadWrite.h"
#include "Format/FaceFileFormat.h"
#include "HDDManager/SectionType.h"

class CHDDManager;

// What the store knows of a closed face section.
struct _face_store_path_ {
    uint16_t usHDDIndex;
    uint16_t usStatus;
    uint32_t dwIndex;
    uint32_t dwStartTime;
    uint32_t dwEndTime;  // 0 for the file being written
};

// One face frame, checked and copied at input: the store never reads the host's memory
// after the input call returned.
struct CFaceFrame {
    std::vector<uint8_t> bytes;
    std::vector<kelvar::FaceFeatureRef> faces;
    uint64_t Time() const;
    void SetTime(uint64_t ullTime);
};

class CFaceInfoStore : public kelvar::ISectionType {
public:
    explicit CFaceInfoStore(CHDDManager* pHDDManager);
    ~CFaceInfoStore() override;
    CFaceInfoStore(const CFaceInfoStore&) = delete;
    CFaceInfoStore& operator=(const CFaceInfoStore&) = delete;

    // Packs a frame into the channel's blocks; false (nothing changed) when no blocks
    // can be had right now.
    bool InputStream(uint16_t usChlNo, const CFaceFrame& frame);
    // Writes every queued block. True when at least one block was taken and none had to
    // be dropped.
    bool WriteBlockToFile();
    // Writes the open session's indexes when blocks were written and 6 s have passed.
    void FlushIfDue();
    // Queues the blocks that received nothing for more than 30 s. True when any was.
    bool QueueIdleBlocks(uint32_t dwNow);
    // Writes every block, closes the open file (status 3, or 2 without a session left)
    // and frees the blocks.
    void Stop();
    // Closes the open file if it lies on the disk and forgets the disk's sections.
    void RemoveHDD(uint16_t usHDDIndex) override;
    // The channel sends no more frames: its partly filled block is queued for writing.
    void RemoveChl(uint16_t usChlNo);

    void AddFaceStorePath(const kelvar::FileSectionInfo& info);
    void DelFaceStorePath(const kelvar::FileSectionInfo& info);
    // Face files that may hold faces in [dwBegin, dwEnd] (seconds, inclusive), the open
    // one last with end 0 after its indexes were written. False when none.
    bool GetFaceStorePathList(uint32_t dwBegin, uint32_t dwEnd, std::vector<_face_store_path_>& out);

    // Section type of face files.
    std::unique_ptr<kelvar::ISectionRepair> BeginRepair(kelvar::CRecordInfoManager* pLogs) override;
    kelvar::ClearResult ClearAhead(const kelvar::SectionHandle& section, kelvar::FileSectionInfo* pInfo,
                                   uint32_t t) override;
    void AddFileSection(const kelvar::FileSectionInfo& info) override;

    // Tests and tools: where writing stands.
    struct WriteState {
        bool bOpen = false;
        uint16_t usHDDIndex = 0;
        uint32_t dwIndex = 0;
        uint32_t dwCurSession = 0;
        uint32_t dwUsedDataBlockNum = 0;
        uint32_t dwCommitted = 0;   // feature items committed to the current session
        uint32_t dwPending = 0;     // feature items waiting for their frame's last block
        uint32_t dwQueued = 0;      // blocks waiting to be written
        uint32_t dwTotalBlocks = 0;
        uint32_t dwDroppedBlocks = 0;  // blocks that could not be written (since start)
    };
    WriteState GetWriteState();

protected:
    CHDDManager* m_pHDDManager;

private:
    struct _open_face_file_ {
        uint16_t usHDDIndex = 0;
        uint32_t dwIndex = 0;
        CFaceReadWrite rw;
        kelvar::_face_file_head_ head{};
        std::vector<kelvar::_face_session_index_item_> sessions;
        std::vector<kelvar::_face_block_index_item_> blocks;  // of the current session
        kelvar::_face_session_head_ sessionHead{};
        std::vector<kelvar::_face_feature_item_> committed;  // of the current session
        uint32_t dwFlushedFeatures = 0;  // of them already in the session's feature index on disk
        uint32_t dwUsedDataBlockNum = 0;
    };
    // A feature item written with its header block, waiting for its frame's last block.
    struct PendingFeature {
        kelvar::_face_feature_item_ item;
        uint16_t usHDDIndex;
        uint32_t dwIndex;
        uint32_t dwSession;
        uint8_t abyFileGuid[16];
    };
    struct ChlPending {
        uint64_t ullLastWritten = 0;
        std::deque<PendingFeature> items;
    };
    using BlockPtr = std::unique_ptr<CFaceBlock>;

    uint32_t TargetBlocks() const;
    bool GetFreeBlock(uint64_t ullNeed, std::vector<BlockPtr>& out) REQUIRES(m_blockLock);
    void ReturnBlock(BlockPtr blk) EXCLUDES(m_blockLock);
    // Takes every queued block (and, with bAll, every current block first).
    std::deque<BlockPtr> TakeQueue(bool bAll) EXCLUDES(m_blockLock);

    // False when the block could not be written (its features are dropped).
    bool WriteBlockLocked(CFaceBlock& blk) REQUIRES(m_fileLock);
    void DropBlockLocked(CFaceBlock& blk, const char* szWhy) REQUIRES(m_fileLock);
    void PutFeatureDataIndexInfo(uint16_t usChlNo, uint64_t ullSeq, std::vector<kelvar::_face_feature_item_>& items)
        REQUIRES(m_fileLock);
    void LateCommit(const PendingFeature& first, std::vector<kelvar::_face_feature_item_>& items)
        REQUIRES(m_fileLock);
    uint32_t PendingInCurrentSession() REQUIRES(m_fileLock);
    void FlushSessionInfo() REQUIRES(m_fileLock);
    bool OpenNextSessionInfo() REQUIRES(m_fileLock);
    // Session or file change before a block whose features would not fit.
    bool MakeRoomFor(uint32_t dwFeatures) REQUIRES(m_fileLock);
    bool OpenFaceFile() REQUIRES(m_fileLock);
    // The disk is added for writing and no fault of its device stopped it.
    bool IsDiskWritable(uint16_t usHDDIndex);
    std::unique_ptr<_open_face_file_> OpenWriteFaceFile(uint16_t usHDDIndex, uint32_t dwIndex) REQUIRES(m_fileLock);
    std::unique_ptr<_open_face_file_> ResetWriteFaceFile(const kelvar::FileSectionInfo& sec);
    void CloseWriteFaceFile(uint16_t usStatus) REQUIRES(m_fileLock);
    // Flush, then close with status 3 in a fresh session, or 2 when none is left.
    void CloseWithRoomLeft() REQUIRES(m_fileLock);
    void UpdateTable(const _open_face_file_& f);
    void AddPathLocked(const _face_store_path_& p) REQUIRES(m_fileLock);
    void OnDeviceFault(plat::LastError err) REQUIRES(m_fileLock);

    kelvar::Mutex m_fileLock ACQUIRED_BEFORE(m_blockLock);
    std::unique_ptr<_open_face_file_> m_pOpen GUARDED_BY(m_fileLock);
    std::vector<_face_store_path_> m_lstPath GUARDED_BY(m_fileLock);
    std::map<uint16_t, ChlPending> m_mapPending GUARDED_BY(m_fileLock);
    uint32_t m_dwDropped GUARDED_BY(m_fileLock) = 0;

    kelvar::Mutex m_blockLock;
    std::deque<BlockPtr> m_queue GUARDED_BY(m_blockLock);
    std::map<uint16_t, BlockPtr> m_mapCur GUARDED_BY(m_blockLock);
    std::deque<BlockPtr> m_free GUARDED_BY(m_blockLock);
    uint32_t m_dwTotal GUARDED_BY(m_blockLock) = 0;
    uint64_t m_ullNextSeq GUARDED_BY(m_blockLock) = 1;

    kelvar::Mutex m_chlLock;
    std::set<uint16_t> m_setChl GUARDED_BY(m_chlLock);
    std::atomic<uint32_t> m_dwChlCount{0};

    std::atomic<bool> m_bDirty{false};
    std::atomic<uint32_t> m_dwLastFlushTick{0};
    std::atomic<bool> m_bFlushTickSet{false};
};

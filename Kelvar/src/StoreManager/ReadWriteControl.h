// The writer of the disk set: the write block pool, one write task per record file
// type, the playback readers that ask it for blocks, the pre-record section lists and
// the "Read Write Ctrl Thread", which in each pass reads blocks for playback, writes
// queued blocks to record files, flushes the index logs and keeps pre-recorded
// sections. Shared by reference count; the last Release destroys it.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>

#include "Base/Mutex.h"
#include "BlockManager/WriteBlock.h"
#include "FrameData.h"
#include "Platform/Platform.h"
#include "StoreManager/StoreDiskAccess.h"
#include "TaskManager/WriteTask.h"
#include "TaskManager/MergeFrame/RecordBlockReader.h"

class CLogWriteManager;
class CFaceInfoStore;
class CStatusNotifyManager;

// Whether any channel records right now (the record status manager knows). A section
// opened while none does holds pre-recorded data only, until a recorded block lands in it.
using RecordingQuery = std::function<bool()>;

struct _pre_record_section_ {
    uint16_t usHDDIndex;
    uint32_t dwIndex;
    uint32_t dwStartTime;
    uint32_t dwEndTime;  // 0 while the section is open
};

class CReadWriteControl {
public:
    // Pre-recorded sections closed less than this long before recording begins are kept.
    static constexpr uint32_t kPreRecordKeepSec = 30;
    static constexpr uint32_t kBlocksPerChl = 5;
    // Frames wait at most this long in a partly filled block before they are written
    // out and synced, so that a crash or a power cut loses at most a second of them.
    static constexpr uint32_t kPartialBlockAgeMs = 800;

    CReadWriteControl(IStoreDiskAccess* pDisks, CStatusNotifyManager* pNotify, CLogWriteManager* pLog,
                      RecordingQuery anyRecording);
    CReadWriteControl(const CReadWriteControl&) = delete;
    CReadWriteControl& operator=(const CReadWriteControl&) = delete;

    int32_t AddRef();
    // Destroys the writer when the count reaches 0.
    int32_t Release();

    // Sets the running flag and creates the thread (again after a Stop).
    bool Start();
    // Teardown: stops work and ends the thread, writes every queued and partly filled
    // block, closes the files, keeps the sections that hold recorded data, gives every
    // block back to the pool. Start may follow.
    void Stop();
    // Destroys the thread, if any, and the pool's blocks (after Stop).
    void Quit();
    bool IsRunning() const { return m_bRunning.load() != 0; }
    // Closes the files on the disk and removes it from the disk manager; true when no
    // disk remains.
    bool RemoveHDD(uint16_t usHDDIndex);

    // Packs a frame for the file type's task (created on demand). False when the pool
    // has too few free blocks. bRecorded: the frame was accepted while its channel
    // recorded, so the section it lands in is kept.
    bool WriteFrame(uint16_t usChlNo, uint32_t dwFileType, CFrameData* pFrame, bool bRecorded = false);
    // The record status of a channel changed: sections pre-recorded just before are kept.
    void SetChlRecordStatus(uint32_t dwStatus);
    void FlushChlBlocks(uint16_t usChlNo);

    bool AddReadTask(uint32_t dwID, IRecordBlockReader* pReader);
    bool RemoveReadTask(uint32_t dwID);
    // A playback reader has room for blocks again: the thread's idle wait ends.
    void WakeReader() { m_wake.Set(); }
    bool FlushWriteFile(uint16_t usHDDIndex, uint32_t dwIndex);
    // The open file of the file type takes no more data blocks than it holds: the next
    // block goes into a new section (a section found shorter than its table says; tests).
    void CapOpenFile(uint32_t dwFileType);
    bool FlushAllWriteFiles();
    // The face store whose queued blocks each pass writes (before Start).
    void SetFaceStore(CFaceInfoStore* pFaceStore) { m_pFaceStore = pFaceStore; }
    // The face steps of a pass: write queued face blocks, flush the face index when due,
    // and, when the pass wrote nothing, queue face blocks idle for more than 30 s.
    bool FaceProc(bool bWritten);

    // One pass of the thread's work, and its steps (tests drive them directly).
    void ThreadPass();
    uint32_t ReadProc();
    bool WriteProc(uint32_t p);
    void KeepPreRecordSections();

    // The write level of the pool (0 to 4) and the blocks to write per task for it: -1
    // nothing, 0 every queued block, else that many.
    static int WriteLevel(uint32_t dwTotal, uint32_t dwQueued);
    static int BlocksToWrite(int nLevel, uint32_t p);

    CWriteBlockPool& GetPool() { return m_pool; }
    // Under the task-map lock: the file type's task or null.
    CWriteTask* FindTask(uint32_t dwFileType);
    kelvar::RecursiveMutex& GetTaskMapLock() RETURN_CAPABILITY(m_taskMapLock) { return m_taskMapLock; }
    std::list<_pre_record_section_> GetPreRecordList();
    size_t GetReaderCount();

private:
    ~CReadWriteControl();
    static void ThreadProc(void* pContext);
    bool WriteTaskBlocks(uint32_t dwFileType, CWriteTask* pTask, uint32_t n);
    // Writes out the task's partly filled blocks that hold data older than
    // kPartialBlockAgeMs, and makes them durable; true when something was written.
    bool WritePartialBlocks(uint32_t dwFileType, CWriteTask* pTask);
    bool WriteBlockToFile(uint32_t dwFileType, CWriteTask* pTask, CWriteBlock* pBlock);
    // Opens a new section for the task; false when none could be had.
    bool OpenTaskFile(uint32_t dwFileType, CWriteTask* pTask, CWriteBlock* pBlock);
    void CloseTaskFile(CWriteTask* pTask, kelvar::CloseReason reason);
    void RestartRecordSpans(uint32_t dwFileType, CWriteTask* pTask, CWriteBlock* pBlock);
    void StopWriteTaskFile(uint32_t dwFileType, CWriteTask* pTask);
    // A block with recorded data went into the section: if it was opened for
    // pre-recording only, it moves to the keep list.
    void KeepRecordedSection(uint16_t usHDDIndex, uint32_t dwIndex);
    void SetDiskStatus(uint32_t dwBit, bool bOn);
    // A write into the task's file failed as a fault of the device: the file is closed,
    // the disk takes no new section until it is added again, the status says why.
    void OnDiskFault(uint32_t dwFileType, CWriteTask* pTask, CWriteBlock* pBlock);
    // The status bits of the faults of the disks still added.
    void UpdateFaultStatus();
    // Stops the disk after a fault of the device met pszWhile: it takes no new section
    // until it is added again; the status says why (printed once).
    void StopDisk(uint16_t usHDD, plat::LastError err, const char* pszWhile);
    // Writes the queued log items, then TakeLogFaults.
    void FlushLogs() REQUIRES(m_writeLock);
    // A log write failed as a fault of the device: the disk's files are closed and the
    // disk stops (StopDisk).
    void TakeLogFaults() REQUIRES(m_writeLock);

    IStoreDiskAccess* m_pDisks;
    CStatusNotifyManager* m_pNotify;
    CLogWriteManager* m_pLog;
    RecordingQuery m_anyRecording;  // empty: no channel records
    CFaceInfoStore* m_pFaceStore = nullptr;

    std::atomic<uint32_t> m_bRunning{0};
    std::atomic<int32_t> m_nRefCount{0};
    kelvar::Mutex m_threadLock;  // guards the thread handle across Start, Stop and Quit
    uint32_t m_hThread GUARDED_BY(m_threadLock) = 0;
    plat::Event m_wake;  // set when a full block is queued or a playback reader wants blocks
    // Milliseconds from the last write pass until a partly filled block is due (the
    // writer thread's own; UINT32_MAX: none).
    uint32_t m_dwNextDueMs = UINT32_MAX;
    CWriteBlockPool m_pool;

    // Lock order: write lock, task-map lock, then a write task's and the pool's own locks;
    // the read lock is never held with the write lock (a reader asks for its file's head
    // to be written while it holds the read lock); the section lock is a leaf.
    kelvar::Mutex m_writeLock ACQUIRED_BEFORE(m_taskMapLock);  // writing blocks and closing files
    // Re-entrant: a stop or a disk removal writes the remaining blocks under it, and
    // restarting the record spans of a full disk looks at the queued blocks again.
    kelvar::RecursiveMutex m_taskMapLock ACQUIRED_BEFORE(m_sectionLock);
    std::map<int32_t, std::unique_ptr<CWriteTask>> m_mapTask GUARDED_BY(m_taskMapLock);
    kelvar::Mutex m_readLock;
    std::map<uint32_t, IRecordBlockReader*> m_mapReader GUARDED_BY(m_readLock);
    kelvar::Mutex m_faultLock;  // a leaf
    std::map<uint16_t, plat::ErrClass> m_mapFault GUARDED_BY(m_faultLock);  // disks stopped by a fault
    kelvar::Mutex m_sectionLock;
    std::list<_pre_record_section_> m_lstPreRecord GUARDED_BY(m_sectionLock);
    std::list<_pre_record_section_> m_lstKeep GUARDED_BY(m_sectionLock);
};

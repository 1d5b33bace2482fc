// Stream intake and the writer: the stream slots that accept frames, the hand-over
// stage with at most one frame per stream, the "Write Frame Thread" that packs handed
// over frames into write blocks, and the current writer, which exists while a disk
// is present.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <set>
#include <utility>

#include "Base/Mutex.h"
#include "Base/RefPtr.h"
#include "FrameData.h"
#include "Platform/Platform.h"
#include "StoreManager/ReadWriteControl.h"
#include "StoreManager/StoreDiskAccess.h"

class CChlRecordInfo;
class CLogWriteManager;
class CStatusNotifyManager;
class CFaceInfoStore;

class CReadWriteManager {
public:
    // Input limits (KelvarFrame.h): a frame is a 36-byte head and at least the start
    // code and one NAL header byte; larger frames than 2 MiB are refused.
    static constexpr uint32_t kMinFrameLen = KELVAR_FRAME_MIN_LEN;
    static constexpr uint32_t kMaxFrameLen = KELVAR_FRAME_MAX_LEN;
    // Bytes a stream may have queued while its frames cannot be written, and all streams
    // together (so that many channels cannot queue without bound).
    static constexpr uint64_t kMaxQueuedBytes = 16ull << 20;
    static constexpr uint64_t kMaxTotalQueuedBytes = 1ull << 30;
    static constexpr uint16_t kInvalidChl = 0xFFFF;

    CReadWriteManager(CLogWriteManager* pLog, IStoreDiskAccess* pDisks, CStatusNotifyManager* pNotify,
                      CChlRecordInfo* pChlInfo);
    ~CReadWriteManager();
    CReadWriteManager(const CReadWriteManager&) = delete;
    CReadWriteManager& operator=(const CReadWriteManager&) = delete;

    // How writers made from now on learn whether any channel records.
    void SetRecordingQuery(RecordingQuery q) { m_anyRecording = std::move(q); }
    // The face store whose blocks the writer's thread writes (set once by the manager).
    void SetFaceStore(CFaceInfoStore* pFaceStore) { m_pFaceStore = pFaceStore; }
    void SetDiskAccess(IStoreDiskAccess* pDisks) { m_pDisks = pDisks; }
    // The cap of all streams' queued bytes (kMaxTotalQueuedBytes unless set; for tests).
    void SetMaxTotalQueuedBytes(uint64_t ullMax) {
        kelvar::LockGuard slot(m_slotLock);
        m_ullMaxTotalQueuedBytes = ullMax;
    }

    bool Start();
    bool Stop();
    // Destroys the writer (after Stop).
    void Quit();
    bool AddHDD(uint16_t usHDDIndex);
    bool RemoveHDD(uint16_t usHDDIndex);
    bool AddChl(uint16_t usChlNo);
    bool RemoveChl(uint16_t usChlNo);
    // The channel's record status. Frames accepted while it is not 0 are recorded
    // frames (the others pre-recorded): the sections that receive them are kept.
    // Stored even while no writer exists.
    bool SetChlRecordStatus(uint16_t usChlNo, uint32_t dwStatus);
    bool AddReadTask(uint32_t dwID, IRecordBlockReader* pReader);
    bool RemoveReadTask(uint32_t dwID);
    bool FlushAllWriteFiles();
    bool FlushWriteFile(uint16_t usHDDIndex, uint32_t dwIndex);

    // Stream control.
    void OpenStream(uint16_t usChlNo, uint16_t usStreamType, uint32_t dwFileType);
    void CloseStream(uint16_t usChlNo, uint16_t usStreamType);
    void AbnormalCloseStream(uint16_t usChlNo, uint16_t usStreamType);
    // KELVAR_InputStream: 0 accepted, -1 refused.
    int32_t InputStream(uint16_t usChlNo, uint16_t usStreamType, const void* pFrame, int32_t nLen);

    // One pass of the Write Frame Thread (tests drive it directly).
    void WriteFrameProc();
    // The current writer, or null.
    RefPtr<CReadWriteControl> GetWriter();
    bool HasWriter();
    size_t GetSlotCount();
    size_t GetQueuedFrameCount(uint16_t usChlNo, uint16_t usStreamType);

private:
    using Key = std::pair<uint16_t, uint16_t>;
    // An accepted frame and whether it was accepted while its channel recorded. A null
    // frame marks a stream break: when the frames before it are packed, the channel's
    // partly filled blocks are pushed out.
    struct QueuedFrame {
        RefPtr<CFrameData> pFrame;
        bool bRecorded;
    };
    struct StreamSlot {
        uint16_t usChlNo = 0;
        uint32_t dwFileType = 0;
        uint32_t dwLastFrameTime = 0;
        std::deque<QueuedFrame> queFrame;
        uint64_t ullQueuedBytes = 0;
        bool bWaitStreamHead = true;
        bool bLogClosed = true;
        CReadWriteControl* pWriter = nullptr;  // not counted: m_pWriter holds it while it is set
    };
    struct HandOver {
        uint32_t dwFileType;
        RefPtr<CReadWriteControl> pWriter;
        RefPtr<CFrameData> pFrame;
        bool bRecorded;
    };

    static void ThreadProc(void* pContext);
    // Packs frames taken out of a closing stream; what cannot be packed is released
    // and counted in a warning.
    void PackRemaining(const RefPtr<CReadWriteControl>& pWriter, uint16_t usChlNo, uint32_t dwFileType,
                       std::deque<QueuedFrame>& queFrames, const char* method);
    // Under the slot lock: releases every queued and handed-over frame (the last disk left).
    void DropAllFrames(const char* method) REQUIRES(m_slotLock);

    CLogWriteManager* m_pLog;
    IStoreDiskAccess* m_pDisks;
    CStatusNotifyManager* m_pNotify;
    CChlRecordInfo* m_pChlInfo;
    RecordingQuery m_anyRecording;
    CFaceInfoStore* m_pFaceStore = nullptr;

    uint32_t m_hThread = 0;
    std::atomic<bool> m_bThreadRunning{false};
    plat::Event m_frameEvent;  // set when a frame is queued and at stop
    static constexpr uint32_t kIdleWaitMs = 500;
    kelvar::Mutex m_hddLock ACQUIRED_BEFORE(m_slotLock);  // disks come and go one at a time
    kelvar::Mutex m_slotLock ACQUIRED_BEFORE(m_handOverLock);
    std::map<Key, StreamSlot> m_mapSlot GUARDED_BY(m_slotLock);
    uint64_t m_ullTotalQueuedBytes GUARDED_BY(m_slotLock) = 0;  // sum of the slots' ullQueuedBytes
    uint64_t m_ullMaxTotalQueuedBytes GUARDED_BY(m_slotLock) = kMaxTotalQueuedBytes;
    kelvar::Mutex m_handOverLock;
    std::map<Key, HandOver> m_mapHandOver GUARDED_BY(m_handOverLock);
    RefPtr<CReadWriteControl> m_pWriter GUARDED_BY(m_slotLock);
    std::set<uint16_t> m_setRecordingChl GUARDED_BY(m_slotLock);  // channels whose record status is not 0
};

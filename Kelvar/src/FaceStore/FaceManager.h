// The face manager: takes the host's face frames (KELVAR_InputFaceStream), checks and
// copies each one, keeps a bounded queue per channel and runs the "Face Write Thread",
// which hands one frame per channel at a time to the face store for packing. It also
// keeps the set of disks that take part in face storage.
//
// Locks, outermost first: queue lock -> pending lock -> the store's channel and block
// locks; the disk lock is a leaf.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <set>

#include "Base/Mutex.h"
#include "FaceStore/FaceInfoStore.h"

class CFaceManager : public CFaceInfoStore {
public:
    // A channel's queue takes at most this many frames and bytes; the whole store at
    // most kMaxQueuedBytes. A host faster than the disk gets 0 for frames beyond them.
    static constexpr uint32_t kMaxQueuedFrames = 256;
    static constexpr uint64_t kMaxChlQueuedBytes = 32ull << 20;
    static constexpr uint64_t kMaxQueuedBytes = 256ull << 20;

    explicit CFaceManager(CHDDManager* pHDDManager);
    ~CFaceManager() override;

    // 1 when the frame was accepted, 0 when refused (stopped, no disk, a frame whose
    // layout does not add up, the queue full). nLen -1: pFrame is a Tamsel handle.
    uint32_t InputStream(uint16_t usChlNo, const void* pFrame, int32_t nLen);
    void Start();
    // Packs and writes what was accepted, then closes the face file and frees the blocks.
    void Stop();
    void AddHDD(uint16_t usHDDIndex);
    void RemoveHDD(uint16_t usHDDIndex) override;
    bool IsRunning() const { return m_bRunning.load(); }

    // One pass of the "Face Write Thread" (tests drive it directly). True when a frame
    // was packed.
    bool PackPass();
    // Frames waiting (queued and pending).
    size_t QueuedFrames();

private:
    static void WriteThreadProc(void* pContext);
    uint64_t ArrivalTime(uint16_t usChlNo) REQUIRES(m_queueLock);

    std::atomic<bool> m_bRunning{false};
    plat::Event m_inputEvent;  // set when a frame is queued and at stop
    static constexpr uint32_t kIdleWaitMs = 500;
    kelvar::Mutex m_threadLock;
    uint32_t m_hThread GUARDED_BY(m_threadLock) = 0;

    kelvar::Mutex m_queueLock ACQUIRED_BEFORE(m_pendingLock);
    std::map<uint16_t, std::deque<std::unique_ptr<CFaceFrame>>> m_mapQueue GUARDED_BY(m_queueLock);
    std::map<uint16_t, uint64_t> m_mapQueuedBytes GUARDED_BY(m_queueLock);
    uint64_t m_ullLastTime GUARDED_BY(m_queueLock) = 0;  // the last arrival time given, strictly rising
    uint64_t m_ullQueuedBytes GUARDED_BY(m_queueLock) = 0;
    uint32_t m_dwSecond GUARDED_BY(m_queueLock) = 0;       // the store second last seen
    uint32_t m_dwSecondTick GUARDED_BY(m_queueLock) = 0;   // tick count when it began

    kelvar::Mutex m_pendingLock;
    std::map<uint16_t, std::unique_ptr<CFaceFrame>> m_mapPendingFrame GUARDED_BY(m_pendingLock);

    kelvar::Mutex m_diskLock;
    std::set<uint16_t> m_setDisk GUARDED_BY(m_diskLock);
};

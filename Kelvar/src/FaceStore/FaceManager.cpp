#include "FaceStore/FaceManager.h"

#include <cstring>

#include "Diag.h"
#include "Grindel.h"
#include "Tamsel.h"

static const char* const kModule = "src/FaceStore/FaceManager";

using namespace kelvar;

CFaceManager::CFaceManager(CHDDManager* pHDDManager) : CFaceInfoStore(pHDDManager) {}

CFaceManager::~CFaceManager() {
    if (m_bRunning.load()) Stop();
}

void CFaceManager::AddHDD(uint16_t usHDDIndex) {
    kelvar::LockGuard lock(m_diskLock);
    m_setDisk.insert(usHDDIndex);
}

void CFaceManager::RemoveHDD(uint16_t usHDDIndex) {
    {
        kelvar::LockGuard lock(m_diskLock);
        m_setDisk.erase(usHDDIndex);
    }
    CFaceInfoStore::RemoveHDD(usHDDIndex);
}

uint64_t CFaceManager::ArrivalTime(uint16_t usChlNo) {
    // The store's second, and the milliseconds since that second began on this clock.
    const uint32_t dwNow = plat::Now();
    const uint32_t dwTick = plat::TickCount();
    if (dwNow != m_dwSecond) {
        m_dwSecond = dwNow;
        m_dwSecondTick = dwTick;
    }
    const uint32_t dwMs = std::min<uint32_t>(999, dwTick - m_dwSecondTick);
    uint64_t t = uint64_t(dwNow) * 1000000 + uint64_t(dwMs) * 1000;
    // Arrival times rise strictly across all channels, so that a time and a face number
    // name one face (a search seeks by them alone). A clock set back is followed.
    (void)usChlNo;
    if (t <= m_ullLastTime && m_ullLastTime - t < 1000000) t = m_ullLastTime + 1;
    m_ullLastTime = t;
    return t;
}

uint32_t CFaceManager::InputStream(uint16_t usChlNo, const void* pFrame, int32_t nLen) {
    static const char* const kMethod = "CFaceManager::InputStream";
    if (!m_bRunning.load()) return 0;
    {
        kelvar::LockGuard lock(m_diskLock);
        if (m_setDisk.empty()) return 0;
    }
    const uint8_t* pSrc = nullptr;
    uint32_t dwLen = 0;
    if (nLen == -1) {
        const uint32_t hBuf = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pFrame));
        void* pData = nullptr;
        const int32_t n = hBuf ? TAMSEL_GetData(hBuf, &pData) : -1;
        if (n <= 0 || !pData) {
            DIAG_ERROR(kMethod, "usChlNo=%d: the buffer handle %u holds no frame", usChlNo, hBuf);
            return 0;
        }
        pSrc = static_cast<const uint8_t*>(pData);
        dwLen = uint32_t(n);
    } else {
        if (!pFrame || nLen <= 0) {
            DIAG_ERROR(kMethod, "usChlNo=%d: no frame (nLen=%d)", usChlNo, nLen);
            return 0;
        }
        pSrc = static_cast<const uint8_t*>(pFrame);
        dwLen = uint32_t(nLen);
    }
    auto frame = std::make_unique<CFaceFrame>();
    if (const char* why = CheckFaceFrame(pSrc, dwLen, &frame->faces)) {
        DIAG_ERROR(kMethod, "usChlNo=%d: a face frame of %u bytes is refused: %s", usChlNo, dwLen, why);
        return 0;
    }
    // Bounded queues: refused before anything is copied.
    kelvar::LockGuard lock(m_queueLock);
    auto& q = m_mapQueue[usChlNo];
    uint64_t& chlBytes = m_mapQueuedBytes[usChlNo];
    if (q.size() >= kMaxQueuedFrames || chlBytes + dwLen > kMaxChlQueuedBytes ||
        m_ullQueuedBytes + dwLen > kMaxQueuedBytes) {
        DIAG_WARN(kMethod, "usChlNo=%d: the face queue is full (%zu frames); the frame is refused", usChlNo, q.size());
        return 0;
    }
    // The store keeps its own copy: the host's memory is never read after this call.
    frame->bytes.assign(pSrc, pSrc + dwLen);
    frame->SetTime(ArrivalTime(usChlNo));
    chlBytes += dwLen;
    m_ullQueuedBytes += dwLen;
    q.push_back(std::move(frame));
    m_inputEvent.Set();
    return 1;
}

bool CFaceManager::PackPass() {
    bool bPackedAny = false;
    for (;;) {
        {
            kelvar::LockGuard q(m_queueLock);
            kelvar::LockGuard p(m_pendingLock);
            for (auto& kv : m_mapQueue) {
                if (kv.second.empty() || m_mapPendingFrame.count(kv.first)) continue;
                const uint64_t dwLen = kv.second.front()->bytes.size();
                m_mapQueuedBytes[kv.first] -= dwLen;
                m_ullQueuedBytes -= dwLen;
                m_mapPendingFrame[kv.first] = std::move(kv.second.front());
                kv.second.pop_front();
            }
        }
        bool bPacked = false;
        {
            kelvar::LockGuard p(m_pendingLock);
            for (auto it = m_mapPendingFrame.begin(); it != m_mapPendingFrame.end();) {
                if (CFaceInfoStore::InputStream(it->first, *it->second)) {
                    it = m_mapPendingFrame.erase(it);
                    bPacked = true;
                } else {
                    ++it;
                }
            }
        }
        bPackedAny = bPackedAny || bPacked;
        if (!bPacked || !m_bRunning.load()) return bPackedAny;
    }
}

void CFaceManager::WriteThreadProc(void* pContext) {
    CFaceManager* self = static_cast<CFaceManager*>(pContext);
    // With nothing queued the thread sleeps until a frame comes (or the store stops)
    // instead of waking every pass: most recorders feed no faces at all.
    if (!self->PackPass() && self->m_bRunning.load() && self->QueuedFrames() == 0) self->m_inputEvent.Wait(kIdleWaitMs);
}

size_t CFaceManager::QueuedFrames() {
    kelvar::LockGuard q(m_queueLock);
    kelvar::LockGuard p(m_pendingLock);
    size_t n = m_mapPendingFrame.size();
    for (const auto& kv : m_mapQueue) n += kv.second.size();
    return n;
}

void CFaceManager::Start() {
    kelvar::LockGuard lock(m_threadLock);
    m_bRunning.store(true);
    if (m_hThread) {
        DIAG_ASSERT("CFaceManager::Start");
        return;
    }
    m_hThread = GRINDEL_CreateThread(&CFaceManager::WriteThreadProc, this, 8, kModule, __LINE__,
                                     "CFaceManager::Start", "Face Write Thread");
    if (!m_hThread) DIAG_ASSERT("CFaceManager::Start");
}

void CFaceManager::Stop() {
    {
        kelvar::LockGuard lock(m_threadLock);
        m_bRunning.store(false);
        m_inputEvent.Set();  // the thread may be waiting for input
        if (m_hThread) {
            GRINDEL_DestroyThread(m_hThread, kModule, __LINE__, "CFaceManager::Stop");
            m_hThread = 0;
        }
    }
    // Accepted frames are packed and written before the file closes, as far as a face
    // file can be had: pack what fits, write the full blocks, again.
    for (int nGuard = 0; nGuard < 100000 && QueuedFrames() != 0; ++nGuard) {
        const bool bPacked = PackPass();
        const bool bBlocks = GetWriteState().dwQueued != 0;
        (void)WriteBlockToFile();
        if (!bPacked && !bBlocks) break;
    }
    CFaceInfoStore::Stop();
    size_t nLost = 0;
    {
        kelvar::LockGuard q(m_queueLock);
        kelvar::LockGuard p(m_pendingLock);
        nLost = m_mapPendingFrame.size();
        for (const auto& kv : m_mapQueue) nLost += kv.second.size();
        m_mapQueue.clear();
        m_mapQueuedBytes.clear();
        m_ullQueuedBytes = 0;
        m_mapPendingFrame.clear();
    }
    if (nLost) DIAG_ERROR("CFaceManager::Stop", "%zu face frames could not be stored and are lost", nLost);
}

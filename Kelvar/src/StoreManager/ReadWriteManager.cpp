/*
 * Buffers the frames of each stream and feeds them to the block writer, which comes with the first
 * disk and goes with the last. InputStream checks and copies a frame into its stream's slot; the
 * Write Frame Thread moves one frame per stream into the hand-over map and packs it into the
 * writer's blocks from there. Closing a stream or removing a channel takes over what waits in both
 * places and packs it in the caller's thread. The locks nest in the order disk lock, slot lock,
 * hand-over lock. Work that may wait for the writer is done after the slot lock is released, on a
 * counted reference.
 */
#include "StoreManager/ReadWriteManager.h"

#include <chrono>
#include <cstring>
#include <list>
#include <thread>

#include "StoreManager/ChlRecordInfo.h"
#include "Diag.h"
#include "StoreManager/LogWriteManager.h"
#include "StoreManager/StatusNotifyManager.h"
#include "Tamsel.h"

static const char* const kModule = "src/StoreManager/ReadWriteManager";

namespace {
// How long a closing stream waits for free blocks while the writer makes no progress.
constexpr auto kPackWait = std::chrono::seconds(3);
}  // namespace

// The pointers may be null: each use in this class tests them first, so a manager without a log,
// notifier or channel list still works.
CReadWriteManager::CReadWriteManager(CLogWriteManager* pLog, IStoreDiskAccess* pDisks, CStatusNotifyManager* pNotify,
                                     CChlRecordInfo* pChlInfo)
    : m_pLog(pLog), m_pDisks(pDisks), m_pNotify(pNotify), m_pChlInfo(pChlInfo) {}

// The thread ends first, then the frames still waiting are released with a warning, and only then
// does the writer go. Clearing the hand-over map also drops the writer references that its entries
// hold.
CReadWriteManager::~CReadWriteManager() {
    if (m_hThread) Stop();
    {
        kelvar::LockGuard slot(m_slotLock);
        DropAllFrames("CReadWriteManager::~CReadWriteManager");
        m_mapSlot.clear();
    }
    Quit();
}

// Returns a counted reference, so the caller can go on using the writer after the slot lock is
// released, even if RemoveHDD or Quit takes it out of the manager meanwhile. Null while there is
// no writer.
RefPtr<CReadWriteControl> CReadWriteManager::GetWriter() {
    kelvar::LockGuard slot(m_slotLock);
    return m_pWriter;
}

bool CReadWriteManager::HasWriter() {
    kelvar::LockGuard slot(m_slotLock);
    return m_pWriter != nullptr;
}

size_t CReadWriteManager::GetSlotCount() {
    kelvar::LockGuard slot(m_slotLock);
    return m_mapSlot.size();
}

// Counts frames not yet packed. Queue entries without a frame are stream break marks and do not
// count; the hand-over map adds 0 or 1. Two queued frames, one mark and one handed-over frame give
// 3.
size_t CReadWriteManager::GetQueuedFrameCount(uint16_t usChlNo, uint16_t usStreamType) {
    kelvar::LockGuard slot(m_slotLock);
    auto it = m_mapSlot.find({usChlNo, usStreamType});
    size_t n = 0;
    if (it != m_mapSlot.end())
        for (const QueuedFrame& q : it->second.queFrame) n += q.pFrame ? 1 : 0;
    kelvar::LockGuard ho(m_handOverLock);
    n += m_mapHandOver.count({usChlNo, usStreamType});
    return n;
}

// May be called again: a running writer and an existing thread are left alone. Without a disk
// there is no writer to start yet; AddHDD starts the one it creates. The result tells only whether
// the thread exists.
bool CReadWriteManager::Start() {
    {
        kelvar::LockGuard slot(m_slotLock);
        if (m_pWriter && !m_pWriter->IsRunning()) m_pWriter->Start();
    }
    if (!m_hThread) {
        m_bThreadRunning.store(true);
        m_hThread = GRINDEL_CreateThread(&CReadWriteManager::ThreadProc, this, 8, kModule, __LINE__,
                                         "CReadWriteManager::Start", "Write Frame Thread");
    }
    return m_hThread != 0;
}

bool CReadWriteManager::Stop() {
    if (m_hThread) {
        // The flag is cleared before the event is set, so that the woken thread finds it false and
        // does not begin another idle wait.
        m_bThreadRunning.store(false);
        m_frameEvent.Set();  // the thread may be waiting for frames
        GRINDEL_DestroyThread(m_hThread, kModule, __LINE__, "CReadWriteManager::Stop");
        m_hThread = 0;
    }
    RefPtr<CReadWriteControl> w;
    {
        kelvar::LockGuard slot(m_slotLock);
        kelvar::LockGuard ho(m_handOverLock);
        // The streams are expected to be closed by now, since closing is what packs their last
        // frames; anything left is only reported here, not written.
        if (!m_mapSlot.empty() || !m_mapHandOver.empty()) DIAG_ASSERT("CReadWriteManager::Stop");
        w = m_pWriter;
    }
    // The writer stops after the frame thread has ended, so that thread cannot pack more frames
    // into blocks while the writer writes out its last ones. The slot lock is already free here.
    if (w) w->Stop();
    return true;
}

// The disk lock is held to the end, so AddHDD cannot create a new writer while the old one is
// being stopped. Calling it again finds no writer and returns.
void CReadWriteManager::Quit() {
    kelvar::LockGuard hdd(m_hddLock);
    RefPtr<CReadWriteControl> w;
    {
        kelvar::LockGuard slot(m_slotLock);
        w = std::move(m_pWriter);
        // The slots lose their writer in the same locked step as the manager, so no one who takes
        // the slot lock later can reach the old writer through a slot.
        for (auto& kv : m_mapSlot) kv.second.pWriter = nullptr;
    }
    if (!w) return;
    // The writer's locks are taken without the slot lock: its reader thread may call
    // back into this manager (flushing files for playback).
    if (w->IsRunning()) w->Stop();
    w->Quit();
}

// Returns true on every path, so the result does not tell whether the disk was taken. A further
// disk finds the writer in place and leaves the pool and slots as they are.
bool CReadWriteManager::AddHDD(uint16_t usHDDIndex) {
    if (!m_pDisks) return true;
    kelvar::LockGuard hdd(m_hddLock);
    // The writer comes with the first disk the disk manager takes (a disk it refused, or
    // one attached read-only, does not count).
    if (m_pDisks->AddHDD(usHDDIndex) == 0) return true;
    // The channel list is fetched before the slot lock is taken, so no call into the channel info
    // is made under it.
    std::list<uint16_t> chls;
    if (m_pChlInfo) m_pChlInfo->GetAllChl(chls);
    kelvar::LockGuard slot(m_slotLock);
    if (m_pWriter) return true;
    m_pWriter = MakeRef<CReadWriteControl>(m_pDisks, m_pNotify, m_pLog, m_anyRecording);
    m_pWriter->SetFaceStore(m_pFaceStore);
    // The pool gets 5 blocks for each known channel, so 16 channels give 80. Channels that come
    // later add their share through AddChl.
    m_pWriter->GetPool().AddBlocks(uint32_t(chls.size()) * CReadWriteControl::kBlocksPerChl);
    m_pWriter->Start();
    // Streams may have been opened before there was a disk. InputStream refused their frames while
    // they had no writer, so after that gap each must begin again with a stream head.
    for (auto& kv : m_mapSlot) {
        if (kv.second.pWriter) DIAG_ASSERT("CReadWriteManager::AddHDD");
        kv.second.pWriter = m_pWriter.get();
        kv.second.bWaitStreamHead = true;
    }
    if (m_pNotify) m_pNotify->SetDiskStatus(kStatusNoDisk, false);
    return true;
}

// Only the removal of the last disk goes past the early returns and tears the writer down; the
// disk lock keeps AddHDD out until that is finished.
bool CReadWriteManager::RemoveHDD(uint16_t usHDDIndex) {
    kelvar::LockGuard hdd(m_hddLock);
    RefPtr<CReadWriteControl> w = GetWriter();
    if (!w) {
        // A disk the disk manager refused, or one attached read-only: nothing to stop.
        if (m_pDisks) m_pDisks->RemoveHDD(usHDDIndex);
        return true;
    }
    // Without the slot lock: the writer's reader thread may call back into this manager.
    if (!w->RemoveHDD(usHDDIndex)) return true;
    {
        kelvar::LockGuard slot(m_slotLock);
        for (auto& kv : m_mapSlot) {
            StreamSlot& s = kv.second;
            // The log ends at the time of the last accepted frame. Setting bLogClosed keeps a
            // later CloseStream from ending it twice. The slot stays open, and the first frame
            // accepted with a new writer starts the log again.
            if (!s.bLogClosed && m_pLog) m_pLog->StopRecordLog(s.usChlNo, s.dwFileType, s.dwLastFrameTime);
            if (!s.bLogClosed && m_pNotify) m_pNotify->UpdateChlRecordStatus(s.usChlNo, s.dwFileType, false);
            s.bWaitStreamHead = true;
            s.bLogClosed = true;
            s.pWriter = nullptr;
        }
        DropAllFrames("CReadWriteManager::RemoveHDD");
        m_pWriter.reset();  // ours keeps it until it has stopped
    }
    w->Stop();
    w->Quit();
    if (m_pNotify) m_pNotify->SetDiskStatus(kStatusNoDisk, true);
    return true;
}

// The caller must hold the slot lock; the hand-over lock is taken here. The method name is used
// only for the warning.
void CReadWriteManager::DropAllFrames(const char* method) {
    size_t nFrames = 0;
    uint64_t ullBytes = 0;
    for (auto& kv : m_mapSlot) {
        for (const QueuedFrame& q : kv.second.queFrame) {
            if (!q.pFrame) continue;
            ++nFrames;
            ullBytes += q.pFrame->m_dwLen;
        }
        kv.second.queFrame.clear();
        kv.second.ullQueuedBytes = 0;
    }
    // Zero is exact: every queue has just been cleared, and handed-over frames were already taken
    // off the total when they left their queue.
    m_ullTotalQueuedBytes = 0;
    kelvar::LockGuard ho(m_handOverLock);
    for (auto& kv : m_mapHandOver) {
        ++nFrames;
        ullBytes += kv.second.pFrame->m_dwLen;
    }
    m_mapHandOver.clear();
    if (nFrames) {
        DIAG_WARN(method, "no disk left: %zu accepted frames (%llu bytes) could not be written and are released",
                  nFrames, static_cast<unsigned long long>(ullBytes));
    }
}

// The channel number does not matter, because the blocks go into one shared pool. False without a
// writer; AddHDD then sizes the pool from the channel list.
bool CReadWriteManager::AddChl(uint16_t usChlNo) {
    (void)usChlNo;
    RefPtr<CReadWriteControl> w = GetWriter();
    if (!w) return false;
    w->GetPool().AddBlocks(CReadWriteControl::kBlocksPerChl);
    return true;
}

// Ends all streams of the channel but keeps their slots. These have no writer afterwards, so
// InputStream refuses their frames.
bool CReadWriteManager::RemoveChl(uint16_t usChlNo) {
    RefPtr<CReadWriteControl> w;
    std::list<std::pair<uint32_t, std::deque<QueuedFrame>>> remaining;
    {
        kelvar::LockGuard slot(m_slotLock);
        if (!m_pWriter) return false;
        w = m_pWriter;
        const uint32_t now = plat::Now();
        kelvar::LockGuard ho(m_handOverLock);
        // The keys sort by channel, then stream type, so the channel's slots are neighbours: for
        // channel 3 the walk begins at the first key not below {3, 0} and stops at the first key
        // of a higher channel.
        for (auto it = m_mapSlot.lower_bound({usChlNo, 0}); it != m_mapSlot.end() && it->first.first == usChlNo; ++it) {
            StreamSlot& s = it->second;
            if (!s.pWriter) continue;
            if (!s.bLogClosed) {
                if (m_pLog) m_pLog->StopRecordLog(usChlNo, s.dwFileType, now);
                if (m_pNotify) m_pNotify->UpdateChlRecordStatus(usChlNo, s.dwFileType, false);
                s.bLogClosed = true;
            }
            s.bWaitStreamHead = true;
            s.pWriter = nullptr;
            // What the stream had accepted still goes to disk: the handed-over frame first.
            std::deque<QueuedFrame> frames;
            auto h = m_mapHandOver.find(it->first);
            if (h != m_mapHandOver.end()) {
                frames.push_back({std::move(h->second.pFrame), h->second.bRecorded});
                m_mapHandOver.erase(h);
            }
            for (const QueuedFrame& q : s.queFrame)
                if (q.pFrame) frames.push_back(q);
            s.queFrame.clear();
            m_ullTotalQueuedBytes -= s.ullQueuedBytes;
            s.ullQueuedBytes = 0;
            remaining.emplace_back(s.dwFileType, std::move(frames));
        }
    }
    // Packing may wait for free blocks, so it runs with both locks released. The pool shrinks only
    // afterwards, as these frames still need blocks.
    for (auto& r : remaining) PackRemaining(w, usChlNo, r.first, r.second, "CReadWriteManager::RemoveChl");
    w->GetPool().RemoveBlocks(CReadWriteControl::kBlocksPerChl);
    w->FlushChlBlocks(usChlNo);
    return true;
}

bool CReadWriteManager::SetChlRecordStatus(uint16_t usChlNo, uint32_t dwStatus) {
    RefPtr<CReadWriteControl> w;
    {
        kelvar::LockGuard slot(m_slotLock);
        // The set is updated even without a writer, in which case the result is false. InputStream
        // looks the channel up here to mark each frame as recorded or not.
        if (dwStatus != 0)
            m_setRecordingChl.insert(usChlNo);
        else
            m_setRecordingChl.erase(usChlNo);
        w = m_pWriter;
    }
    if (!w) return false;
    w->SetChlRecordStatus(dwStatus);
    return true;
}

bool CReadWriteManager::AddReadTask(uint32_t dwID, IRecordBlockReader* pReader) {
    RefPtr<CReadWriteControl> w = GetWriter();
    return w && w->AddReadTask(dwID, pReader);
}

bool CReadWriteManager::RemoveReadTask(uint32_t dwID) {
    RefPtr<CReadWriteControl> w = GetWriter();
    return w && w->RemoveReadTask(dwID);
}

bool CReadWriteManager::FlushAllWriteFiles() {
    RefPtr<CReadWriteControl> w = GetWriter();
    return w && w->FlushAllWriteFiles();
}

bool CReadWriteManager::FlushWriteFile(uint16_t usHDDIndex, uint32_t dwIndex) {
    RefPtr<CReadWriteControl> w = GetWriter();
    return w && w->FlushWriteFile(usHDDIndex, dwIndex);
}

// ---------------------------------------------------------------- streams
void CReadWriteManager::OpenStream(uint16_t usChlNo, uint16_t usStreamType, uint32_t dwFileType) {
    // Opening a stream that is already open changes nothing, not even its file type. Without a
    // disk the slot is still created, and AddHDD gives it a writer later.
    kelvar::LockGuard slot(m_slotLock);
    const Key key{usChlNo, usStreamType};
    if (!m_mapSlot.count(key)) {
        StreamSlot& s = m_mapSlot[key];
        s.usChlNo = usChlNo;
        s.dwFileType = dwFileType;
        s.pWriter = m_pWriter.get();
    }
    if (!m_pWriter && m_pNotify) m_pNotify->SetDiskStatus(kStatusNoDisk, true);
}

void CReadWriteManager::CloseStream(uint16_t usChlNo, uint16_t usStreamType) {
    const Key key{usChlNo, usStreamType};
    std::deque<QueuedFrame> frames;
    uint32_t dwFileType = 0;
    RefPtr<CReadWriteControl> w;
    {
        kelvar::LockGuard slot(m_slotLock);
        auto it = m_mapSlot.find(key);
        if (it == m_mapSlot.end()) {
            DIAG_ASSERT("CReadWriteManager::CloseStream");
            return;
        }
        StreamSlot& s = it->second;
        dwFileType = s.dwFileType;
        if (!s.bLogClosed) {
            if (m_pLog) m_pLog->StopRecordLog(usChlNo, s.dwFileType, s.dwLastFrameTime);
            s.bLogClosed = true;
        }
        if (m_pNotify) m_pNotify->UpdateChlRecordStatus(usChlNo, s.dwFileType, false);
        // The thread packs under this lock, so taking it waits for a packing pass to finish. The
        // stream's frame is then either packed and gone from the map or still there to be taken,
        // and is neither lost nor written twice.
        kelvar::LockGuard ho(m_handOverLock);
        auto h = m_mapHandOver.find(key);
        if (h != m_mapHandOver.end()) {
            // The handed-over frame is older than the queued ones; it keeps its writer.
            frames.push_back({std::move(h->second.pFrame), h->second.bRecorded});
            w = std::move(h->second.pWriter);
            m_mapHandOver.erase(h);
        }
        for (const QueuedFrame& q : s.queFrame)
            if (q.pFrame) frames.push_back(q);
        // A counted reference is needed because the packing goes on after the slot is erased and
        // the lock released.
        if (!w && s.pWriter) w = RefPtr<CReadWriteControl>(s.pWriter);
        m_ullTotalQueuedBytes -= s.ullQueuedBytes;
        m_mapSlot.erase(it);
    }
    // Accepted frames still go to disk; a normal close loses nothing.
    PackRemaining(w, usChlNo, dwFileType, frames, "CReadWriteManager::CloseStream");
}

// Packs the frames in order and leaves the queue empty in any case; what cannot be packed is
// counted in a warning and released. With a null writer that is every frame. The entries must all
// hold a frame, so callers filter out the break marks.
void CReadWriteManager::PackRemaining(const RefPtr<CReadWriteControl>& pWriter, uint16_t usChlNo, uint32_t dwFileType,
                                      std::deque<QueuedFrame>& queFrames, const char* method) {
    auto lastProgress = std::chrono::steady_clock::now();
    while (!queFrames.empty() && pWriter) {
        const QueuedFrame& q = queFrames.front();
        if (pWriter->WriteFrame(usChlNo, dwFileType, q.pFrame.get(), q.bRecorded)) {
            queFrames.pop_front();
            // The time limit restarts with each packed frame, so it bounds one stall and not the
            // whole call: ten frames that each wait 2 s still all get through, in about 20 s.
            lastProgress = std::chrono::steady_clock::now();
            continue;
        }
        // The pool is empty: wait while the writer's thread writes blocks out.
        if (!pWriter->IsRunning() || std::chrono::steady_clock::now() - lastProgress > kPackWait) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(4));
    }
    if (queFrames.empty()) return;
    uint64_t ullBytes = 0;
    for (const QueuedFrame& q : queFrames) ullBytes += q.pFrame->m_dwLen;
    DIAG_WARN(method, "usChlNo=%d, RecordType=%u: %zu accepted frames (%llu bytes) could not be written and are released",
              usChlNo, dwFileType, queFrames.size(), static_cast<unsigned long long>(ullBytes));
    queFrames.clear();
}

// Ends the log after a break in the stream but keeps the slot, so the stream can resume with its
// next stream head. A second call in a row finds the log closed and adds no second break mark.
void CReadWriteManager::AbnormalCloseStream(uint16_t usChlNo, uint16_t usStreamType) {
    DIAG_INFO("CReadWriteManager::AbnormalCloseStream", "usChlNo=%d, usStreamType=%d", usChlNo, usStreamType);
    RefPtr<CReadWriteControl> w;
    {
        kelvar::LockGuard slot(m_slotLock);
        auto it = m_mapSlot.find({usChlNo, usStreamType});
        if (it == m_mapSlot.end()) return;
        StreamSlot& s = it->second;
        if (!s.bLogClosed) {
            if (m_pLog) m_pLog->StopRecordLog(usChlNo, s.dwFileType, s.dwLastFrameTime);
            s.bLogClosed = true;
            if (m_pWriter) {
                bool bWaiting = !s.queFrame.empty();
                // An empty queue is not enough: the last frame may have moved to the hand-over map
                // without being packed yet, and flushing now would leave it behind.
                if (!bWaiting) {
                    kelvar::LockGuard ho(m_handOverLock);
                    bWaiting = m_mapHandOver.count(it->first) != 0;
                }
                if (bWaiting && s.pWriter) {
                    // Frames accepted before the break still wait: the blocks go out
                    // once they are packed (Write Frame Thread), in stream order.
                    s.queFrame.push_back({nullptr, false});
                    m_frameEvent.Set();
                } else {
                    // No frame of the stream waits to be packed, so its blocks can be flushed
                    // directly, once the slot lock is released.
                    w = m_pWriter;
                }
            }
        }
        if (m_pNotify) m_pNotify->UpdateChlRecordStatus(usChlNo, s.dwFileType, false);
        s.bWaitStreamHead = true;
    }
    if (w) w->FlushChlBlocks(usChlNo);
}

// Returns 0 when the frame is queued and -1 when it is refused. With nLen -1, pFrame is not an
// address but carries a buffer handle in its low 32 bits; otherwise it points to nLen bytes.
// Queued does not mean written: the packing happens later in the thread.
int32_t CReadWriteManager::InputStream(uint16_t usChlNo, uint16_t usStreamType, const void* pFrame, int32_t nLen) {
    const char* const method = "CReadWriteManager::InputStream";
    if (usChlNo == kInvalidChl) {
        DIAG_ERROR(method, "usChlNo=%d is reserved", usChlNo);
        return -1;
    }
    if (!pFrame) {
        DIAG_ERROR(method, "usChlNo=%d, usStreamType=%d: no frame", usChlNo, usStreamType);
        return -1;
    }
    uint32_t dwLen;
    if (nLen == -1) {
        const uint32_t h = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pFrame));
        const int32_t n = TAMSEL_GetDataLen(h);
        if (n <= 0) {
            DIAG_ERROR(method, "usChlNo=%d, usStreamType=%d: buffer handle %u is not valid", usChlNo, usStreamType, h);
            return -1;
        }
        dwLen = static_cast<uint32_t>(n);
    } else if (nLen < 0) {
        DIAG_ERROR(method, "usChlNo=%d, usStreamType=%d: nLen=%d", usChlNo, usStreamType, nLen);
        return -1;
    } else {
        dwLen = static_cast<uint32_t>(nLen);
    }
    if (dwLen < kMinFrameLen || dwLen > kMaxFrameLen) {
        DIAG_ERROR(method, "usChlNo=%d, usStreamType=%d: frame length %u outside %u..%u", usChlNo, usStreamType, dwLen,
                   kMinFrameLen, kMaxFrameLen);
        return -1;
    }
    if (nLen != -1) {
        uint32_t dwDataLen;
        // Copied bytewise because the caller's buffer need not be aligned for a 32-bit read.
        std::memcpy(&dwDataLen, static_cast<const uint8_t*>(pFrame) + 32, sizeof(dwDataLen));
        // The sum is formed in 64 bits: in 32 bits, a dwDataLen of 0xFFFFFFFF would wrap round to
        // one less than the head length and could pass as a short frame.
        if (uint64_t(dwDataLen) + kStreamFrameHeadLen != dwLen) {
            DIAG_ERROR(method, "usChlNo=%d, usStreamType=%d: dwDataLen=%u does not match nLen=%d", usChlNo,
                       usStreamType, dwDataLen, nLen);
            return -1;
        }
    }

    kelvar::LockGuard slot(m_slotLock);
    auto it = m_mapSlot.find({usChlNo, usStreamType});
    if (it == m_mapSlot.end() || !it->second.pWriter) return -1;
    StreamSlot& s = it->second;
    RefPtr<CFrameData> f = MakeRef<CFrameData>(pFrame, nLen, true);
    // Only the length of a handle's buffer was known until now, so the check of the head against
    // the length is made here, on the frame object. The length must also still be the one read
    // before.
    if (nLen == -1 && (f->m_dwLen != dwLen || !f->HasHead() || uint64_t(f->m_pHead->dwDataLen) + kStreamFrameHeadLen != f->m_dwLen)) {
        DIAG_ERROR(method, "usChlNo=%d, usStreamType=%d: the buffer does not hold one whole frame", usChlNo,
                   usStreamType);
        return -1;
    }
    if (f->m_dwLen != dwLen) return -1;  // the copy failed
    // After a gap, frames are refused until a stream head arrives. The flag is cleared before the
    // size limits are tested; a head refused there sets it again.
    if (s.bWaitStreamHead) {
        if (!f->IsStreamHead()) return -1;
        s.bWaitStreamHead = false;
    }
    // A frame that exactly reaches a limit is still accepted: with a limit of 100 and 90 queued,
    // 10 more bytes fit and 11 do not. Nothing is counted before both tests pass.
    if (s.ullQueuedBytes + f->m_dwLen > kMaxQueuedBytes ||
        m_ullTotalQueuedBytes + f->m_dwLen > m_ullMaxTotalQueuedBytes) {
        // The writer cannot keep up (or cannot write at all): refuse, and resume cleanly
        // with the next stream head once the queue has drained.
        DIAG_WARN(method,
                  "usChlNo=%d, usStreamType=%d: %llu bytes queued (%llu by all streams); frames refused until the next "
                  "stream head",
                  usChlNo, usStreamType, static_cast<unsigned long long>(s.ullQueuedBytes),
                  static_cast<unsigned long long>(m_ullTotalQueuedBytes));
        s.bWaitStreamHead = true;
        return -1;
    }
    s.ullQueuedBytes += f->m_dwLen;
    m_ullTotalQueuedBytes += f->m_dwLen;
    // Length and time are read before the frame is moved into the queue, as f is empty afterwards.
    s.dwLastFrameTime = f->GetTimeSec();
    // The recording state is fixed at acceptance, so a status change while the frame waits does
    // not alter how its section is treated.
    s.queFrame.push_back({std::move(f), m_setRecordingChl.count(usChlNo) != 0});
    m_frameEvent.Set();
    // The first frame accepted after a close opens the log again, with that frame's own time as
    // the start.
    if (s.bLogClosed) {
        s.bLogClosed = false;
        if (m_pNotify) m_pNotify->UpdateChlRecordStatus(usChlNo, s.dwFileType, true);
        if (m_pLog) m_pLog->StartRecordLog(usChlNo, s.dwFileType, s.dwLastFrameTime);
    }
    return 0;
}

// ---------------------------------------------------------------- Write Frame Thread
void CReadWriteManager::ThreadProc(void* pContext) { static_cast<CReadWriteManager*>(pContext)->WriteFrameProc(); }

// Repeats passes until one packs nothing. A pass hands over at most one frame per stream, so a
// long queue cannot hold up the others: with three frames in A and one in B, the passes pack A1
// and B1, then A2, then A3, and the fourth finds nothing and waits.
void CReadWriteManager::WriteFrameProc() {
    for (;;) {
        bool bPending = false;  // frames queued or handed over after this pass's hand-over
        {
            kelvar::LockGuard slot(m_slotLock);
            kelvar::LockGuard ho(m_handOverLock);
            for (auto& kv : m_mapSlot) {
                StreamSlot& s = kv.second;
                // A stream whose last frame is still unpacked is skipped, break marks included.
                // This keeps its frames in order and lets a mark take effect only after the frames
                // before it are packed.
                if (s.queFrame.empty() || !s.pWriter || m_mapHandOver.count(kv.first)) continue;
                // With F1, a mark and F2 queued, one pass hands over F1; once that is packed, a
                // later pass flushes the channel's blocks and hands over F2. The loop also ensures
                // that the front entry taken below holds a frame.
                while (!s.queFrame.empty() && !s.queFrame.front().pFrame) {
                    // A stream break after the frames already packed.
                    s.queFrame.pop_front();
                    s.pWriter->FlushChlBlocks(s.usChlNo);
                }
                if (s.queFrame.empty()) continue;
                QueuedFrame q = std::move(s.queFrame.front());
                s.queFrame.pop_front();
                // The bytes are released as the frame leaves the queue, so a handed-over frame no
                // longer counts towards the limits in InputStream.
                s.ullQueuedBytes -= q.pFrame->m_dwLen;
                m_ullTotalQueuedBytes -= q.pFrame->m_dwLen;
                // The entry carries its own file type and writer reference, so it can be packed
                // without the slot, even if the slot loses its writer in the meantime.
                m_mapHandOver.emplace(kv.first, HandOver{s.dwFileType, RefPtr<CReadWriteControl>(s.pWriter),
                                                         std::move(q.pFrame), q.bRecorded});
            }
            for (const auto& kv : m_mapSlot) bPending = bPending || !kv.second.queFrame.empty();
        }
        bool bErased = false;
        {
            // Only the hand-over lock is held while packing. InputStream does not take it, so new
            // frames are accepted even while WriteFrame is busy.
            kelvar::LockGuard ho(m_handOverLock);
            for (auto it = m_mapHandOver.begin(); it != m_mapHandOver.end();) {
                HandOver& h = it->second;
                if (h.pWriter->WriteFrame(it->first.first, h.dwFileType, h.pFrame.get(), h.bRecorded)) {
                    it = m_mapHandOver.erase(it);
                    bErased = true;
                } else {
                    // The pool had too few free blocks; the frame stays in the map and is tried
                    // again in a later pass.
                    ++it;
                }
            }
        }
        if (!bErased) {
            {
                kelvar::LockGuard ho(m_handOverLock);
                // A frame that could not be packed counts as pending, so the idle wait is skipped
                // and its retry is not delayed by it.
                bPending = bPending || !m_mapHandOver.empty();
            }
            // Nothing left to hand over: sleep until a frame comes (or the store stops)
            // instead of waking every pass.
            if (!bPending && m_bThreadRunning.load()) m_frameEvent.Wait(kIdleWaitMs);
            return;
        }
    }
}

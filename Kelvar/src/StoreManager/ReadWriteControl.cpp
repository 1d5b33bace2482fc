#include "StoreManager/ReadWriteControl.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "FaceStore/FaceInfoStore.h"
#include "StoreManager/ChlRecordInfo.h"
#include "Diag.h"
#include "StoreManager/LogWriteManager.h"
#include "StoreManager/StatusNotifyManager.h"

static const char* const kModule = "src/StoreManager/ReadWriteControl";

namespace {
constexpr uint32_t kPassLimitMs = 16000;
constexpr uint32_t kHeadFlushMs = 6000;
// An idle pass waits for the next full block or reader, or until the first partly filled
// block is due, at most kIdleWaitMaxMs (head and log flushes, pre-record and face work go
// at that pace); while a block is due but could not be written (a bad sector), kIdleWaitMs.
constexpr uint32_t kIdleWaitMs = 16;
constexpr uint32_t kIdleWaitMaxMs = 100;
constexpr uint32_t kMaxTriesPerBlock = 64;  // bad block slots skipped in a row, new sections
}  // namespace

CReadWriteControl::CReadWriteControl(IStoreDiskAccess* pDisks, CStatusNotifyManager* pNotify, CLogWriteManager* pLog,
                                     RecordingQuery anyRecording)
    : m_pDisks(pDisks), m_pNotify(pNotify), m_pLog(pLog), m_anyRecording(std::move(anyRecording)) {}

CReadWriteControl::~CReadWriteControl() {
    if (m_hThread) {
        m_bRunning.store(0);
        GRINDEL_DestroyThread(m_hThread, kModule, __LINE__, "CReadWriteControl::~CReadWriteControl");
        m_hThread = 0;
    }
    if (!m_mapTask.empty()) {
        DIAG_ASSERT("CReadWriteControl::~CReadWriteControl");
        for (auto& kv : m_mapTask) {
            if (kv.second->HasFile()) CloseTaskFile(kv.second.get(), kelvar::CloseReason::Normal);
        }
        m_mapTask.clear();
    }
    m_pool.Clear();
}

int32_t CReadWriteControl::AddRef() { return m_nRefCount.fetch_add(1) + 1; }

int32_t CReadWriteControl::Release() {
    const int32_t n = m_nRefCount.fetch_sub(1) - 1;
    if (n == 0) delete this;
    return n;
}

bool CReadWriteControl::Start() {
    kelvar::LockGuard thread(m_threadLock);
    m_bRunning.store(1);
    if (m_hThread) {
        DIAG_ASSERT("CReadWriteControl::Start");
        return false;
    }
    m_hThread = GRINDEL_CreateThread(&CReadWriteControl::ThreadProc, this, 8, kModule, __LINE__,
                                     "CReadWriteControl::Start", "Read Write Ctrl Thread");
    if (!m_hThread) {
        DIAG_ASSERT("CReadWriteControl::Start");
        return false;
    }
    return true;
}

void CReadWriteControl::Stop() {
    {
        // The thread ends first: the teardown below is the last work until a Start.
        kelvar::LockGuard thread(m_threadLock);
        m_bRunning.store(0);
        m_wake.Set();
        if (m_hThread) {
            GRINDEL_DestroyThread(m_hThread, kModule, __LINE__, "CReadWriteControl::Stop");
            m_hThread = 0;
        }
    }
    {
        kelvar::LockGuard write(m_writeLock);
        FlushLogs();
        {
            kelvar::LockGuard taskMap(m_taskMapLock);
            for (auto& kv : m_mapTask) {
                StopWriteTaskFile(static_cast<uint32_t>(kv.first), kv.second.get());
                kv.second->DropAllBlocks();
            }
            m_mapTask.clear();
        }
        // Sections closed by the teardown reach the logs now, and those that recording
        // asked to keep are marked before the lists go.
        FlushLogs();
        KeepPreRecordSections();
    }
    {
        kelvar::LockGuard sec(m_sectionLock);
        m_lstPreRecord.clear();
        m_lstKeep.clear();
    }
    // Not under the write lock: a reader asks for its file to be flushed (write lock)
    // while the read lock is held.
    kelvar::LockGuard read(m_readLock);
    for (auto& kv : m_mapReader) kv.second->CloseReadFile();
    m_mapReader.clear();
}

void CReadWriteControl::Quit() {
    kelvar::LockGuard thread(m_threadLock);
    if (m_bRunning.load()) DIAG_ASSERT("CReadWriteControl::Quit");
    if (m_hThread) {
        GRINDEL_DestroyThread(m_hThread, kModule, __LINE__, "CReadWriteControl::Quit");
        m_hThread = 0;
    }
    m_pool.Clear();
}

bool CReadWriteControl::RemoveHDD(uint16_t usHDDIndex) {
    bool bNone;
    {
        kelvar::LockGuard write(m_writeLock);
        kelvar::LockGuard taskMap(m_taskMapLock);
        for (auto& kv : m_mapTask)
            if (kv.second->HasFile() && kv.second->GetHDDIndex() == usHDDIndex) CloseTaskFile(kv.second.get(), kelvar::CloseReason::Normal);
        FlushLogs();
        KeepPreRecordSections();
        bNone = m_pDisks ? m_pDisks->RemoveHDD(usHDDIndex) : true;
    }
    {
        kelvar::LockGuard lock(m_faultLock);
        m_mapFault.erase(usHDDIndex);
    }
    UpdateFaultStatus();
    {
        kelvar::LockGuard sec(m_sectionLock);
        m_lstPreRecord.remove_if([&](const _pre_record_section_& s) { return s.usHDDIndex == usHDDIndex; });
        m_lstKeep.remove_if([&](const _pre_record_section_& s) { return s.usHDDIndex == usHDDIndex; });
    }
    kelvar::LockGuard read(m_readLock);
    for (auto it = m_mapReader.begin(); it != m_mapReader.end();) {
        if (it->second->IsOnHDD(usHDDIndex)) {
            it->second->CloseReadFile();
            it = m_mapReader.erase(it);
        } else {
            ++it;
        }
    }
    return bNone;
}

bool CReadWriteControl::WriteFrame(uint16_t usChlNo, uint32_t dwFileType, CFrameData* pFrame, bool bRecorded) {
    kelvar::LockGuard taskMap(m_taskMapLock);
    std::unique_ptr<CWriteTask>& pTask = m_mapTask[static_cast<int32_t>(dwFileType)];
    if (!pTask) pTask = std::make_unique<CWriteTask>(&m_pool, &m_wake);
    return pTask->WriteFrameDataToBlock(usChlNo, pFrame, bRecorded);
}

CWriteTask* CReadWriteControl::FindTask(uint32_t dwFileType) {
    kelvar::LockGuard taskMap(m_taskMapLock);
    auto it = m_mapTask.find(static_cast<int32_t>(dwFileType));
    return it != m_mapTask.end() ? it->second.get() : nullptr;
}

void CReadWriteControl::FlushChlBlocks(uint16_t usChlNo) {
    kelvar::LockGuard taskMap(m_taskMapLock);
    for (auto& kv : m_mapTask) kv.second->FlushChlBlocks(usChlNo);
}

void CReadWriteControl::SetChlRecordStatus(uint32_t dwStatus) {
    if (dwStatus == 0) return;
    kelvar::LockGuard sec(m_sectionLock);
    if (m_lstPreRecord.empty()) return;
    const uint32_t now = plat::Now();
    for (const auto& item : m_lstPreRecord) {
        if (now < item.dwEndTime) DIAG_ASSERT("CReadWriteControl::SetChlRecordStatus");
        if (item.dwEndTime == 0 || now < item.dwEndTime + kPreRecordKeepSec) m_lstKeep.push_back(item);
    }
    m_lstPreRecord.clear();
}

void CReadWriteControl::KeepPreRecordSections() {
    std::list<_pre_record_section_> keep;
    {
        kelvar::LockGuard sec(m_sectionLock);
        keep.swap(m_lstKeep);
    }
    std::list<_pre_record_section_> failed;
    for (const auto& item : keep) {
        if (!m_pDisks || m_pDisks->KeepPreRecordFileSection(item.usHDDIndex, item.dwIndex)) continue;
        // Still marked pre-record only on the disk: tried again in the next pass, so the
        // section is not reused as if it held nothing recorded.
        DIAG_ERROR("CReadWriteControl::KeepPreRecordSections", "usHDDIndex=%d, dwIndex=%u could not be kept",
                   item.usHDDIndex, item.dwIndex);
        failed.push_back(item);
    }
    if (failed.empty()) return;
    kelvar::LockGuard sec(m_sectionLock);
    m_lstKeep.splice(m_lstKeep.end(), failed);
}

std::list<_pre_record_section_> CReadWriteControl::GetPreRecordList() {
    kelvar::LockGuard sec(m_sectionLock);
    return m_lstPreRecord;
}

bool CReadWriteControl::AddReadTask(uint32_t dwID, IRecordBlockReader* pReader) {
    if (!pReader) return false;
    kelvar::LockGuard read(m_readLock);
    m_mapReader.emplace(dwID, pReader);
    return true;
}

bool CReadWriteControl::RemoveReadTask(uint32_t dwID) {
    kelvar::LockGuard read(m_readLock);
    return m_mapReader.erase(dwID) != 0;
}

size_t CReadWriteControl::GetReaderCount() {
    kelvar::LockGuard read(m_readLock);
    return m_mapReader.size();
}

bool CReadWriteControl::FlushWriteFile(uint16_t usHDDIndex, uint32_t dwIndex) {
    kelvar::LockGuard write(m_writeLock);
    kelvar::LockGuard taskMap(m_taskMapLock);
    for (auto& kv : m_mapTask) {
        CWriteTask* t = kv.second.get();
        if (t->HasFile() && t->GetHDDIndex() == usHDDIndex && t->GetIndex() == dwIndex) {
            if (t->GetFile()->Flush()) return true;
            DIAG_ERROR("CReadWriteControl::FlushWriteFile", "usHDDIndex=%d, dwIndex=%u: the head could not be written",
                       usHDDIndex, dwIndex);
            return false;
        }
    }
    return false;
}

void CReadWriteControl::CapOpenFile(uint32_t dwFileType) {
    kelvar::LockGuard write(m_writeLock);
    kelvar::LockGuard taskMap(m_taskMapLock);
    auto it = m_mapTask.find(static_cast<int32_t>(dwFileType));
    if (it == m_mapTask.end() || !it->second->HasFile()) return;
    CFrameWrite* pFile = it->second->GetFile();
    pFile->CapDataBlocks(pFile->GetHead().usUsedDataBlockNum);
}

bool CReadWriteControl::FlushAllWriteFiles() {
    kelvar::LockGuard write(m_writeLock);
    kelvar::LockGuard taskMap(m_taskMapLock);
    bool bOk = true;
    for (auto& kv : m_mapTask) {
        if (!kv.second->HasFile() || kv.second->GetFile()->Flush()) continue;
        DIAG_ERROR("CReadWriteControl::FlushAllWriteFiles", "usHDDIndex=%d, dwIndex=%u: the head could not be written",
                   kv.second->GetHDDIndex(), kv.second->GetIndex());
        bOk = false;
    }
    return bOk;
}

bool CReadWriteControl::FaceProc(bool bWritten) {
    if (!m_pFaceStore) return bWritten;
    const bool f = m_pFaceStore->WriteBlockToFile();
    m_pFaceStore->FlushIfDue();
    bool w = bWritten || f;
    if (!w) w = m_pFaceStore->QueueIdleBlocks(plat::Now());
    return w;
}

void CReadWriteControl::ThreadProc(void* pContext) { static_cast<CReadWriteControl*>(pContext)->ThreadPass(); }

void CReadWriteControl::ThreadPass() {
    const uint32_t t0 = plat::TickCount();
    while (m_bRunning.load()) {
        const uint32_t p = ReadProc();
        const bool w = FaceProc(WriteProc(p));
        {
            kelvar::LockGuard write(m_writeLock);
            FlushLogs();
            KeepPreRecordSections();
        }
        if (plat::TickCount() - t0 >= kPassLimitMs) break;
        // Nothing to do: wait for the next full block or reader, or until a partly filled
        // block falls due, here rather than going back to the thread's interval, so an
        // idle pass costs one wake-up, not two, and a recording that fills no block wakes
        // the writer about when a block is due rather than every few milliseconds.
        if (!w) (void)m_wake.Wait(m_dwNextDueMs == 0 ? kIdleWaitMs : std::min(m_dwNextDueMs, kIdleWaitMaxMs));
    }
}

uint32_t CReadWriteControl::ReadProc() {
    kelvar::LockGuard read(m_readLock);
    uint32_t m = 0;
    for (auto it = m_mapReader.begin(); it != m_mapReader.end();) {
        const uint32_t prio = it->second->Priority();
        if (prio == 0 || prio < m) {
            ++it;
            continue;
        }
        const int r = it->second->GetNextBlock();
        if (r == MERGE_BLOCK_READ) {
            m = prio;
        } else if (r == NO_FREE_BLOCK) {
            return 0;
        } else if (r == MERGE_READ_END) {
            it = m_mapReader.erase(it);
            continue;
        } else if (r == MERGE_BLOCK_FULL) {
            // The polling thread read for it meanwhile.
        } else {
            DIAG_ERROR("CReadWriteControl::ReadProc", "ReadBlockStatus=%d,", r);
        }
        ++it;
    }
    return m;
}

int CReadWriteControl::WriteLevel(uint32_t dwTotal, uint32_t dwQueued) {
    if (dwQueued == 0) return 0;
    if (dwQueued >= dwTotal - dwTotal / 4) return 4;
    if (dwQueued >= dwTotal / 2) return 3;
    if (dwQueued >= dwTotal / 4) return 2;
    return 1;
}

int CReadWriteControl::BlocksToWrite(int nLevel, uint32_t p) {
    switch (nLevel) {
        case 1:
            return p == 0 ? 16 : -1;
        case 2:
            return p < 2 ? 16 : -1;
        case 3:
            return 16;
        case 4:
            return 0;
        default:
            return -1;
    }
}

bool CReadWriteControl::WriteProc(uint32_t p) {
    kelvar::LockGuard write(m_writeLock);
    TakeLogFaults();
    uint32_t dwTotal, dwQueued;
    m_pool.GetCounts(&dwTotal, &dwQueued);
    const int nLevel = WriteLevel(dwTotal, dwQueued);
    const int n = nLevel == 0 ? -1 : BlocksToWrite(nLevel, p);
    std::vector<std::pair<int32_t, CWriteTask*>> tasks;
    {
        kelvar::LockGuard taskMap(m_taskMapLock);
        for (auto& kv : m_mapTask) tasks.emplace_back(kv.first, kv.second.get());
    }
    bool bAny = nLevel != 0 && n < 0;  // blocks wait for playback reads
    m_dwNextDueMs = UINT32_MAX;
    for (auto& kv : tasks) {
        if (n >= 0 && WriteTaskBlocks(static_cast<uint32_t>(kv.first), kv.second, static_cast<uint32_t>(n))) bAny = true;
        if (WritePartialBlocks(static_cast<uint32_t>(kv.first), kv.second)) bAny = true;
        {
            kelvar::LockGuard taskMap(m_taskMapLock);
            m_dwNextDueMs = std::min(m_dwNextDueMs, kv.second->MsUntilDue(plat::TickCount(), kPartialBlockAgeMs));
        }
        CFrameWrite* pFile = kv.second->GetFile();
        if (pFile && plat::TickCount() - pFile->GetLastFlushTick() > kHeadFlushMs && !pFile->Flush()) {
            DIAG_ERROR("CReadWriteControl::WriteProc", "usHDDIndex=%d, dwIndex=%u: the head could not be written",
                       kv.second->GetHDDIndex(), kv.second->GetIndex());
        }
    }
    return bAny || p != 0;
}

bool CReadWriteControl::WritePartialBlocks(uint32_t dwFileType, CWriteTask* pTask) {
    const uint32_t dwNow = plat::TickCount();
    // Packing waits meanwhile: the blocks' data stays as it is while it is written.
    kelvar::LockGuard taskMap(m_taskMapLock);
    const std::vector<CWriteBlock*> due = pTask->GetDueChlBlocks(dwNow, kPartialBlockAgeMs);
    if (due.empty()) return false;
    // A channel's blocks land in the file in order: the queued blocks go first.
    if (pTask->GetQueuedCount() > 0 && !WriteTaskBlocks(dwFileType, pTask, 0)) return false;
    bool bWritten = false;
    if (!pTask->HasFile() && !OpenTaskFile(dwFileType, pTask, due.front())) return false;
    // All due blocks at once: their data, one sync, then their trailers.
    std::vector<int> results;
    pTask->GetFile()->WritePartialBlocks(due, &results);
    for (size_t i = 0; i < results.size(); ++i) {
        CWriteBlock* pBlock = due[i];
        const int r = results[i];
        if (r == WRITE_BLOCK_OK) {
            pBlock->m_dwDirtyTick = 0;
            bWritten = true;
            if (pBlock->m_bRecorded) KeepRecordedSection(pTask->GetHDDIndex(), pTask->GetIndex());
        } else if (r == WRITE_BLOCK_SKIPPED) {
            // A bad sector: what is not on the disk yet goes into the next data block on
            // the next pass (the data already there stays there).
        } else if (r == WRITE_FILE_FULL) {
            // The block goes into the next section, on the next pass.
            CloseTaskFile(pTask, kelvar::CloseReason::Normal);
            break;
        } else {
            OnDiskFault(dwFileType, pTask, pBlock);
            return bWritten;
        }
    }
    if (bWritten && pTask->HasFile() && !pTask->GetFile()->Flush()) {
        OnDiskFault(dwFileType, pTask, due.front());
        return false;
    }
    return bWritten;
}

bool CReadWriteControl::WriteTaskBlocks(uint32_t dwFileType, CWriteTask* pTask, uint32_t n) {
    if (n == 0) {
        n = pTask->GetQueuedCount();
        if (n == 0) return true;
    }
    for (uint32_t i = 0; i < n; ++i) {
        CWriteBlock* pBlock = pTask->PopFrontBlock();
        if (!pBlock) return false;
        if (!WriteBlockToFile(dwFileType, pTask, pBlock)) {
            pTask->PushFrontBlock(pBlock);
            return false;
        }
        m_pool.ReturnBlock(pBlock, true);
    }
    return true;
}

void CReadWriteControl::SetDiskStatus(uint32_t dwBit, bool bOn) {
    if (m_pNotify) m_pNotify->SetDiskStatus(dwBit, bOn);
}

void CReadWriteControl::RestartRecordSpans(uint32_t dwFileType, CWriteTask* pTask, CWriteBlock* pBlock) {
    // The blocks that wait are kept and written once a section can be had, so the
    // spans restart at the oldest data still waiting (the block in hand included):
    // nothing is claimed before it, and what will be written stays findable.
    uint32_t t;
    {
        kelvar::LockGuard taskMap(m_taskMapLock);
        t = pTask->GetOldestPendingTime();
    }
    if (pBlock->m_dwFirstTime != 0 && (t == 0 || pBlock->m_dwFirstTime < t)) t = pBlock->m_dwFirstTime;
    if (t == 0) t = pBlock->m_dwLastTime;
    if (m_pLog) m_pLog->RestartRecordSpans(dwFileType, t);
}

bool CReadWriteControl::OpenTaskFile(uint32_t dwFileType, CWriteTask* pTask, CWriteBlock* pBlock) {
    kelvar::FileSectionInfo sec{};
    const int nStatus = m_pDisks ? m_pDisks->GetWriteFileSection(&sec) : SECTION_NO_DISK;
    switch (nStatus) {
        case SECTION_NO_DISK:
            RestartRecordSpans(dwFileType, pTask, pBlock);
            SetDiskStatus(kStatusDiskFull, false);
            SetDiskStatus(kStatusNoDisk, true);
            DIAG_INFO("CReadWriteControl::WriteBlockToFile", "No HDD RecordType=%d,", static_cast<int>(dwFileType));
            return false;
        case SECTION_FULL:
            RestartRecordSpans(dwFileType, pTask, pBlock);
            SetDiskStatus(kStatusDiskFull, true);
            SetDiskStatus(kStatusNoDisk, false);
            DIAG_INFO("CReadWriteControl::WriteBlockToFile", "HDD FULL RecordType=%d,", static_cast<int>(dwFileType));
            return false;
        case SECTION_DISK_FAULT:
            // Every disk stopped after a fault (reported once, when it happened); the
            // blocks wait for a disk added again.
            RestartRecordSpans(dwFileType, pTask, pBlock);
            return false;
        case SECTION_FREE:
        case SECTION_EXPIRED:
        case SECTION_REUSED:
            break;
        default:
            DIAG_ERROR("CReadWriteControl::WriteBlockToFile", "RecFileStatus%d,", nStatus);
            return false;
    }
    SetDiskStatus(kStatusNoDisk, false);
    UpdateFaultStatus();
    kelvar::SectionHandle section;
    if (!m_pDisks->OpenSection(sec.usHDDIndex, sec.dwIndex, &section) || !pTask->OpenWriteFile(section, dwFileType)) {
        m_pDisks->RemoveFileSection(sec);
        DIAG_ERROR("CReadWriteControl::WriteBlockToFile",
                   "Open File Fail usHDDIndex=%d, dwIndex=%d, RecordType=%d, Status=%d,", sec.usHDDIndex,
                   static_cast<int>(sec.dwIndex), static_cast<int>(dwFileType), kelvar::ValueOf(sec.usStatus));
        return false;
    }
    kelvar::FileSectionInfo info{};
    info.usHDDIndex = sec.usHDDIndex;
    info.usFileType = kelvar::FileType(dwFileType);
    info.usStatus = kelvar::SectionStatus::Writing;
    info.usUseCount = static_cast<uint16_t>(sec.usUseCount + 1);
    // A block of recorded frames makes a recorded section even when recording has
    // ended by the time it is written (a stop, a closing stream, a full section).
    const bool bNoneRecording =
        !pBlock->m_bRecorded && !(m_anyRecording && m_anyRecording());
    info.usPreRecordFlag = bNoneRecording ? kelvar::PreRecordFlag::PreRecordOnly : kelvar::PreRecordFlag::Kept;
    info.dwIndex = sec.dwIndex;
    info.dwStartTime = pBlock->m_dwFirstTime;
    info.dwEndTime = 0;
    // The table must say that the section is being written before anything is written
    // into it: after a power loss only such sections are repaired. Without that entry
    // the file is given up and the block waits for the next section.
    if (!m_pDisks->ModifyFileSection(info)) {
        pTask->CloseWriteFile(nullptr);
        m_pDisks->RemoveFileSection(sec);
        DIAG_ERROR("CReadWriteControl::WriteBlockToFile",
                   "Open File Fail usHDDIndex=%d, dwIndex=%d, RecordType=%d, Status=%d,", sec.usHDDIndex,
                   static_cast<int>(sec.dwIndex), static_cast<int>(dwFileType), kelvar::ValueOf(sec.usStatus));
        return false;
    }
    if (m_pLog) m_pLog->OpenWriteFileSection(sec.usHDDIndex, dwFileType, sec.dwIndex);
    if (bNoneRecording) {
        kelvar::LockGuard lock(m_sectionLock);
        m_lstPreRecord.push_back({sec.usHDDIndex, sec.dwIndex, info.dwStartTime, 0});
    }
    return true;
}

bool CReadWriteControl::WriteBlockToFile(uint32_t dwFileType, CWriteTask* pTask, CWriteBlock* pBlock) {
    for (uint32_t nTry = 0; nTry < kMaxTriesPerBlock; ++nTry) {
        if (!pTask->HasFile() && !OpenTaskFile(dwFileType, pTask, pBlock)) return false;
        const int r = pTask->GetFile()->WriteBlockDataToFile(pBlock);
        switch (r) {
            case WRITE_BLOCK_OK:
                pTask->NoteBlockWritten();
                if (pBlock->m_bRecorded) KeepRecordedSection(pTask->GetHDDIndex(), pTask->GetIndex());
                return true;
            case WRITE_DEVICE_FAIL:
            case WRITE_DISK_FAULT:
                // Another section of the same device would fail alike, or worse, succeed
                // only where older recordings lie: the disk stops here.
                DIAG_INFO("CReadWriteControl::WriteBlockToFile", "Write Frame Fail");
                OnDiskFault(dwFileType, pTask, pBlock);
                return false;
            case WRITE_FILE_FULL: {
                // A block written early into this file keeps that part there (its key
                // frames did not fit); only the rest goes into the next file.
                if (pBlock->m_ullFileId != 0 && pBlock->m_ullFileId == pTask->GetFile()->GetFileId())
                    DropWrittenPart(pBlock);
                const bool bFresh = pTask->GetBlocksWritten() == 0;
                const uint16_t usHDD = pTask->GetHDDIndex();
                const uint32_t dwIndex = pTask->GetIndex();
                CloseTaskFile(pTask, kelvar::CloseReason::Normal);
                if (bFresh) {
                    // A section that takes not even one block (an image shorter than
                    // its head says): give it up and report the disk full for now.
                    kelvar::FileSectionInfo gone{};
                    gone.usHDDIndex = usHDD;
                    gone.dwIndex = dwIndex;
                    gone.usFileType = kelvar::FileType(dwFileType);
                    if (m_pDisks) m_pDisks->RemoveFileSection(gone);
                    RestartRecordSpans(dwFileType, pTask, pBlock);
                    SetDiskStatus(kStatusDiskFull, true);
                    DIAG_ERROR("CReadWriteControl::WriteBlockToFile",
                               "usHDDIndex=%d, dwIndex=%u takes no block; given up", usHDD, dwIndex);
                    return false;
                }
                break;
            }
            case WRITE_BLOCK_SKIPPED:
                break;
            default:
                DIAG_ERROR("CReadWriteControl::WriteBlockToFile", "WriteStatus=%d", r);
                return false;
        }
    }
    DIAG_ERROR("CReadWriteControl::WriteBlockToFile", "block not placed after %u tries", kMaxTriesPerBlock);
    return false;
}

void CReadWriteControl::FlushLogs() {
    if (!m_pLog) return;
    m_pLog->Flush();
    TakeLogFaults();
}

void CReadWriteControl::TakeLogFaults() {
    if (!m_pLog) return;
    for (const CLogWriteManager::DiskFault& f : m_pLog->TakeDiskFaults()) {
        // The files on the disk hold their data whole (only the log failed): they are
        // closed as usual, and the disk stops like after a fault of a data write.
        {
            kelvar::LockGuard taskMap(m_taskMapLock);
            for (auto& kv : m_mapTask) {
                if (kv.second->HasFile() && kv.second->GetHDDIndex() == f.usHDDIndex)
                    CloseTaskFile(kv.second.get(), kelvar::CloseReason::Normal);
            }
        }
        StopDisk(f.usHDDIndex, f.err, "writing its record and detail logs");
    }
}

void CReadWriteControl::StopDisk(uint16_t usHDD, plat::LastError err, const char* pszWhile) {
    if (err.cls == plat::ErrClass::None || err.cls == plat::ErrClass::BadSector) err.cls = plat::ErrClass::DeviceGone;
    bool bNew;
    {
        kelvar::LockGuard lock(m_faultLock);
        bNew = m_mapFault.emplace(usHDD, err.cls).second;
    }
    if (m_pDisks) m_pDisks->SetWriteFault(usHDD, err.cls);
    if (bNew) {
        const char* what = err.cls == plat::ErrClass::DiskFull   ? "the device is full"
                           : err.cls == plat::ErrClass::ReadOnly ? "the device is write-protected"
                                                                 : "the device failed or is gone";
        DIAG_ERROR("CReadWriteControl::WriteBlockToFile",
                   "usHDDIndex=%d: %s (errno %d, %s); no more is written to this disk until it is added again, "
                   "everything on it is kept",
                   usHDD, what, err.sysErrno, pszWhile);
    }
    UpdateFaultStatus();
}

void CReadWriteControl::OnDiskFault(uint32_t dwFileType, CWriteTask* pTask, CWriteBlock* pBlock) {
    plat::LastError err = pTask->GetFile()->GetLastFault();
    if (err.cls == plat::ErrClass::None || err.cls == plat::ErrClass::BadSector) err.cls = plat::ErrClass::DeviceGone;
    const uint16_t usHDD = pTask->GetHDDIndex();
    const uint32_t dwIndex = pTask->GetIndex();
    // Frames of the block that this file holds already are not written again elsewhere.
    if (pBlock->m_ullFileId != 0 && pBlock->m_ullFileId == pTask->GetFile()->GetFileId()) DropWrittenPart(pBlock);
    // What the file holds stays readable: the close writes its head where the device
    // still takes it, else the section stays "being written" and is repaired when the
    // disk is added again.
    CloseTaskFile(pTask, err.cls == plat::ErrClass::DiskFull ? kelvar::CloseReason::Normal
                                                             : kelvar::CloseReason::DeviceFail);
    const std::string strWhile = "writing section " + std::to_string(dwIndex) + ", RecordType=" + std::to_string(dwFileType);
    StopDisk(usHDD, err, strWhile.c_str());
    RestartRecordSpans(dwFileType, pTask, pBlock);
}

void CReadWriteControl::UpdateFaultStatus() {
    uint32_t dwBits = 0;
    {
        kelvar::LockGuard lock(m_faultLock);
        for (const auto& kv : m_mapFault) {
            dwBits |= kv.second == plat::ErrClass::DiskFull   ? kStatusDiskFull
                      : kv.second == plat::ErrClass::ReadOnly ? kStatusReadOnly
                                                              : kStatusDeviceFail;
        }
    }
    for (uint32_t dwBit : {kStatusDiskFull, kStatusDeviceFail, kStatusReadOnly}) SetDiskStatus(dwBit, (dwBits & dwBit) != 0);
}

void CReadWriteControl::CloseTaskFile(CWriteTask* pTask, kelvar::CloseReason reason) {
    kelvar::FileSectionInfo info{};
    const uint16_t usHDD = pTask->GetHDDIndex();
    const uint32_t dwIndex = pTask->GetIndex();
    {
        // Blocks written early into this file are finished there, as partly filled
        // blocks, and their channels go on in new blocks; of a block that cannot be
        // finished there, only the frames not yet there go into the next file.
        kelvar::LockGuard taskMap(m_taskMapLock);
        CFrameWrite* pFile = pTask->GetFile();
        const uint64_t ullFileId = pFile ? pFile->GetFileId() : 0;
        // So are those that filled up since and wait in the queue: written whole into
        // the next file they would repeat there what this file already holds.
        for (CWriteBlock* pBlock : pTask->GetQueuedBlocksIn(ullFileId)) {
            if (pFile->WriteBlockDataToFile(pBlock) == WRITE_BLOCK_OK) {
                if (pBlock->m_bRecorded) KeepRecordedSection(usHDD, dwIndex);
                if (pTask->RemoveQueuedBlock(pBlock)) m_pool.ReturnBlock(pBlock, true);
            } else {
                // What is there stays there; the rest goes into the next file.
                DropWrittenPart(pBlock);
            }
        }
        for (CWriteBlock* pBlock : pTask->GetChlBlocksIn(ullFileId)) {
            if (pFile->WritePartialBlock(pBlock) == WRITE_BLOCK_OK) {
                pTask->ForgetChlBlock(pBlock);
                m_pool.ReturnBlock(pBlock, false);
            } else {
                // What is there stays there; the rest goes into the next file.
                DropWrittenPart(pBlock);
                pBlock->m_dwDirtyTick = plat::TickCount() | 1;
            }
        }
    }
    // A file whose closing head could not be written stays "being written".
    if (!pTask->CloseWriteFile(&info)) reason = kelvar::CloseReason::DeviceFail;
    info.usHDDIndex = usHDD;
    info.dwIndex = dwIndex;
    // An empty file leaves the section free again; a failed one stays "being written"
    // and is repaired when the disk is added again.
    if (info.usStatus != kelvar::SectionStatus::Free || reason == kelvar::CloseReason::DeviceFail)
        info.usStatus = kelvar::SectionStatus(kelvar::ValueOf(reason));
    // A file closed before its first block has no end time of its own.
    if (info.dwEndTime == 0) info.dwEndTime = plat::Now();
    if (m_pLog) m_pLog->CloseWriteFileSection(usHDD, kelvar::ValueOf(info.usFileType), dwIndex, info.dwEndTime);
    info.usPreRecordFlag = kelvar::PreRecordFlag::Kept;
    {
        kelvar::LockGuard lock(m_sectionLock);
        for (auto& item : m_lstPreRecord) {
            if (item.usHDDIndex == usHDD && item.dwIndex == dwIndex) {
                item.dwEndTime = info.dwEndTime;
                info.usPreRecordFlag = kelvar::PreRecordFlag::PreRecordOnly;
            }
        }
    }
    // A closing entry that cannot be written leaves the section "being written" on the
    // disk: it is repaired when the disk is added again.
    if (m_pDisks && !m_pDisks->ModifyFileSection(info)) {
        DIAG_ERROR("CReadWriteControl::CloseTaskFile", "usHDDIndex=%d, dwIndex=%u: the closing table entry could not be written",
                   usHDD, dwIndex);
    }
}

void CReadWriteControl::KeepRecordedSection(uint16_t usHDDIndex, uint32_t dwIndex) {
    kelvar::LockGuard sec(m_sectionLock);
    for (auto it = m_lstPreRecord.begin(); it != m_lstPreRecord.end(); ++it) {
        if (it->usHDDIndex == usHDDIndex && it->dwIndex == dwIndex) {
            m_lstKeep.push_back(*it);
            m_lstPreRecord.erase(it);
            return;
        }
    }
}

void CReadWriteControl::StopWriteTaskFile(uint32_t dwFileType, CWriteTask* pTask) {
    // Partly filled blocks go out as they are; every queued block is written, into a
    // new section when the open one is full, so a normal stop loses nothing.
    pTask->FlushAllChl();
    if (pTask->GetQueuedCount() > 0 && !WriteTaskBlocks(dwFileType, pTask, 0)) {
        DIAG_WARN("CReadWriteControl::StopWriteTaskFile", "RecordType=%u, %u blocks could not be written at stop",
                  dwFileType, pTask->GetQueuedCount());
    }
    if (pTask->HasFile()) CloseTaskFile(pTask, kelvar::CloseReason::Normal);
}

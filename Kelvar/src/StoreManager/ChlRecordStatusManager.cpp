/*
 * Keeps the OR of the active record types per channel and turns each change into a queued task, so
 * that opening streams and calling the host happen away from the caller. Setters update
 * m_mapStatus and m_queTask under m_lock and signal m_event; the thread wakes, executes the tasks
 * in queue order and then hands the collected status changes to the host. m_runLock lets one
 * thread at a time run tasks and is taken before m_lock. Tasks may be queued before Start; Stop
 * runs what is left, and Quit comes after it.
 */
#include "StoreManager/ChlRecordStatusManager.h"

#include "StoreManager/ChlRecordInfo.h"
#include "Base/HostCallback.h"
#include "Diag.h"
#include "StoreManager/ReadWriteManager.h"
#include "StoreManager/StatusNotifyManager.h"

static const char* const kModule = "src/StoreManager/ChlRecordStatusManager";

CChlRecordStatusManager::CChlRecordStatusManager(CStatusNotifyManager* pNotify, CChlRecordInfo* pChlInfo,
                                                 CReadWriteManager* pRWManager)
    : m_pNotify(pNotify), m_pChlInfo(pChlInfo), m_pRWManager(pRWManager), m_stream(pChlInfo, pRWManager) {
    // Status changes the host should hear about wake the thread, which calls the callback.
    if (m_pNotify) m_pNotify->SetChangeHook([this] { m_event.Set(); });
}

CChlRecordStatusManager::~CChlRecordStatusManager() {
    if (m_hThread) Stop();
    // The hook holds a pointer to this object, so it is taken back before the members go.
    if (m_pNotify) m_pNotify->SetChangeHook(nullptr);
}

bool CChlRecordStatusManager::Start() {
    if (m_hThread) {
        DIAG_ASSERT("CChlRecordStatusManager::Start");
        return false;
    }
    // Set before the thread exists, since ThreadProc leaves its loop as soon as it reads 0. A
    // failed creation puts it back to 0.
    m_bRunning.store(1);
    m_event.Reset();
    m_hThread = GRINDEL_CreateRunOnceThread(&CChlRecordStatusManager::ThreadProc, this, 0, kModule, __LINE__,
                                            "CChlRecordStatusManager::Start", "Chl Record Status Manager");
    if (!m_hThread) {
        m_bRunning.store(0);
        DIAG_ASSERT("CChlRecordStatusManager::Start");
        return false;
    }
    // Tasks queued before the start (channels added earlier) run now.
    m_event.Set();
    return true;
}

void CChlRecordStatusManager::Stop() {
    if (!m_hThread) {
        DIAG_ASSERT("CChlRecordStatusManager::Stop");
    } else {
        // The flag drops before the signal: the thread, woken from an endless wait, then sees 0
        // and leaves the rest of the queue to the calling thread.
        m_bRunning.store(0);
        m_event.Set();
        GRINDEL_DestroyThread(m_hThread, kModule, __LINE__, "CChlRecordStatusManager::Stop");
        m_hThread = 0;
    }
    // Also done when no thread was running, so tasks queued without a Start still run here.
    RunQueuedTasks();
    {
        kelvar::LockGuard run(m_runLock);
        m_stream.CloseAllStreams();
    }
    // The tasks just run may have changed the status table, and no thread is left to answer the
    // hook's signal.
    DeliverStatusChanges();
}

// Stops nothing itself: open streams, queued tasks or a live thread are reported, then the store
// pointer is dropped.
void CChlRecordStatusManager::Quit() {
    bool bQueued;
    {
        kelvar::LockGuard lock(m_lock);
        bQueued = !m_queTask.empty();
    }
    if (m_stream.GetOpenCount() != 0) DIAG_ASSERT("CChlRecordStreamManager::Quit");
    if (bQueued || m_hThread) DIAG_ASSERT("CChlRecordStatusManager::Quit");
    m_pStore = nullptr;
}

bool CChlRecordStatusManager::IsRunning() { return m_bRunning.load() != 0; }

void CChlRecordStatusManager::ThreadProc(void* pContext) {
    auto* self = static_cast<CChlRecordStatusManager*>(pContext);
    while (self->m_bRunning.load()) {
        self->m_event.Wait(plat::Event::kInfinite);
        if (!self->m_bRunning.load()) break;
        self->RunQueuedTasks();
        self->DeliverStatusChanges();
    }
}

void CChlRecordStatusManager::Queue(const Task& t, bool bSignal) {
    {
        kelvar::LockGuard lock(m_lock);
        m_queTask.push_back(t);
    }
    if (bSignal) m_event.Set();
}

// Queues the whole resulting mask, not the added bit: with 0x1 active, adding 0x40 queues 0x41.
// The task is pushed under the same lock as the map change, so the queue order matches the order
// of the changes. Queue() would take m_lock a second time.
void CChlRecordStatusManager::SetChlRecordStatus(uint16_t usChlNo, uint32_t dwRecordType) {
    kelvar::LockGuard lock(m_lock);
    auto it = m_mapStatus.find(usChlNo);
    uint32_t dwNew;
    if (it == m_mapStatus.end()) {
        dwNew = dwRecordType;
        // A zero mask gets no entry, because GetRecordingChlCount counts the entries.
        if (dwNew != 0) m_mapStatus[usChlNo] = dwNew;
    } else {
        if (it->second & dwRecordType)
            DIAG_ERROR("CChlRecordStatusManager::SetChlRecordStatus", "usChlNo=%u,OldRecordType=%x, RecordType=%x",
                       usChlNo, it->second, dwRecordType);
        it->second |= dwRecordType;
        dwNew = it->second;
    }
    m_queTask.push_back({TaskKind::SetStatus, usChlNo, dwNew});
    m_event.Set();
}

void CChlRecordStatusManager::ClearChlRecordStatus(uint16_t usChlNo, uint32_t dwRecordType) {
    kelvar::LockGuard lock(m_lock);
    auto it = m_mapStatus.find(usChlNo);
    if (it == m_mapStatus.end()) {
        DIAG_ERROR("CChlRecordStatusManager::ClearChlRecordStatus", "usChlNo=%u, RecordType=%u", usChlNo, dwRecordType);
        return;
    }
    if ((it->second & dwRecordType) != dwRecordType)
        DIAG_ERROR("CChlRecordStatusManager::ClearChlRecordStatus", "usChlNo=%u,OldRecordType=%x,RecordType=%x", usChlNo,
                   it->second, dwRecordType);
    // Bits that were not set are reported above and the others still go: 0x41 without 0x1 leaves
    // 0x40. When 0 is left the entry is removed, and the task with status 0 lets the streams
    // close.
    it->second &= ~dwRecordType;
    const uint32_t dwNew = it->second;
    if (dwNew == 0) m_mapStatus.erase(it);
    m_queTask.push_back({TaskKind::SetStatus, usChlNo, dwNew});
    m_event.Set();
}

void CChlRecordStatusManager::QueuePreRecordTask(uint16_t usChlNo) { Queue({TaskKind::PreRecord, usChlNo, 0}); }

// With bSignal false the task waits until something else signals the event or calls
// RunQueuedTasks.
void CChlRecordStatusManager::QueueAudioTask(uint16_t usChlNo, bool bSignal) {
    Queue({TaskKind::Audio, usChlNo, 0}, bSignal);
}

void CChlRecordStatusManager::QueueRemoveChlTask(uint16_t usChlNo) { Queue({TaskKind::RemoveChl, usChlNo, 0}); }

uint32_t CChlRecordStatusManager::GetChlRecordStatus(uint16_t usChlNo) {
    kelvar::LockGuard lock(m_lock);
    auto it = m_mapStatus.find(usChlNo);
    return it != m_mapStatus.end() ? it->second : 0;
}

size_t CChlRecordStatusManager::GetRecordingChlCount() {
    kelvar::LockGuard lock(m_lock);
    return m_mapStatus.size();
}

// Takes the whole queue at once and executes it without m_lock, so more tasks can be queued
// meanwhile; the loop fetches those too and returns when the queue is empty. m_runLock is held
// throughout, which keeps two runners from mixing their batches.
void CChlRecordStatusManager::RunQueuedTasks() {
    kelvar::LockGuard run(m_runLock);
    for (;;) {
        std::deque<Task> tasks;
        {
            kelvar::LockGuard lock(m_lock);
            tasks.swap(m_queTask);
        }
        if (tasks.empty()) return;
        for (const Task& t : tasks) Execute(t);
    }
}

void CChlRecordStatusManager::Execute(const Task& t) {
    switch (t.kind) {
        case TaskKind::SetStatus:
            // The intake learns that the channel records before its streams open and
            // that it stopped after they closed, so every frame of the recording,
            // including those a closing stream still packs, counts as recorded.
            if (t.dwStatus != 0 && m_pRWManager) m_pRWManager->SetChlRecordStatus(t.usChlNo, t.dwStatus);
            m_stream.ApplyRecordStatus(t.usChlNo, t.dwStatus);
            if (t.dwStatus == 0 && m_pRWManager) m_pRWManager->SetChlRecordStatus(t.usChlNo, t.dwStatus);
            // Comes last, so the table changes after the streams have been dealt with.
            if (m_pNotify) m_pNotify->SetChlStatusInfo(t.usChlNo, t.dwStatus);
            break;
        case TaskKind::PreRecord:
            m_stream.ApplyPreRecord(t.usChlNo);
            break;
        case TaskKind::Audio:
            m_stream.SetChlRecordAudio(t.usChlNo);
            break;
        case TaskKind::RemoveChl:
            m_stream.RemoveChl(t.usChlNo);
            if (m_pNotify) m_pNotify->RemoveChl(t.usChlNo);
            break;
    }
}

// Called with neither lock held, since the host's code runs here. The changes are taken before the
// callback is looked up, so without a callback they are taken and not delivered.
void CChlRecordStatusManager::DeliverStatusChanges() {
    if (!m_pNotify) return;
    const auto changes = m_pNotify->TakeChanges();
    if (changes.empty()) return;
    KELVAR_RECORD_STATUS_CALLBACK pfn = m_pNotify->GetCallBack();
    if (!pfn) return;
    kelvar::HostCallbackScope inCallback;
    for (const auto& c : changes) pfn(c.usChlNo, c.dwStatusType, c.dwRecordType);
}

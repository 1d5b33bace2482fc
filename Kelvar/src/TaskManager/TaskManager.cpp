/*
 * Keeps the live tasks in a map keyed by ID and forwards each polling or control call to the task
 * it names. A task enters through AddTask, which starts it before giving it an ID, and leaves
 * through DestroyTask or DestroyAllTasks, which stop it before freeing it. The forwarding methods
 * hold m_lock while the task does its work, so a slow call on one task holds up the calls on the
 * others.
 */
#include "TaskManager/TaskManager.h"

#include "Diag.h"

static const char* const kModule = "src/TaskManager/TaskManager";

CTaskManager::CTaskManager() = default;

CTaskManager::~CTaskManager() {
    // Tasks are gone by now (the store stops first); free what is left without
    // calling into it.
    m_mapTask.clear();
    m_pool.Clear();
}

uint32_t CTaskManager::AddTask(std::unique_ptr<CTaskBase> pTask) {
    if (!pTask) return 0;
    if (!pTask->Start()) return 0;  // destroyed without Stop
    kelvar::LockGuard lock(m_lock);
    // After the counter wraps, 0 and IDs still in use are skipped.
    uint32_t dwID = m_dwLastTaskID;
    // With the counter at 4294967295 the increment gives 0, which is refused because 0 reports a
    // failed start; 1 is tried next, then 2 if 1 is still in use.
    do {
        ++dwID;
    } while (dwID == 0 || m_mapTask.count(dwID) != 0);
    m_dwLastTaskID = dwID;
    m_mapTask.emplace(dwID, std::move(pTask));
    return dwID;
}

// The pointer is good only while the caller keeps m_lock, since DestroyTask may free the task
// afterwards. A null szMethod suppresses the warning for an unknown ID.
CTaskBase* CTaskManager::Find(uint32_t dwTaskID, const char* szMethod) {
    auto it = m_mapTask.find(dwTaskID);
    if (it != m_mapTask.end()) return it->second.get();
    if (szMethod) DIAG_WARN(szMethod, "dwTaskID=%u", dwTaskID);
    return nullptr;
}

bool CTaskManager::NormalPlayback(uint32_t dwTaskID, const _play_position_* pPos) {
    kelvar::LockGuard lock(m_lock);
    CTaskBase* p = Find(dwTaskID, "CTaskManager::NormalPlayback");
    return p ? p->Playback(pPos) : false;
}

bool CTaskManager::KeyframePlayback(uint32_t dwTaskID, const _play_position_* pPos) {
    kelvar::LockGuard lock(m_lock);
    CTaskBase* p = Find(dwTaskID, "CTaskManager::KeyframePlayback");
    return p ? p->Keyframe(pPos) : false;
}

bool CTaskManager::RewindPlayback(uint32_t dwTaskID, const _play_position_* pPos) {
    kelvar::LockGuard lock(m_lock);
    CTaskBase* p = Find(dwTaskID, "CTaskManager::RewindPlayback");
    return p ? p->RewindPlayback(pPos) : false;
}

int32_t CTaskManager::GetTaskNextData(uint32_t dwTaskID, void** ppData) {
    kelvar::LockGuard lock(m_lock);
    CTaskBase* p = Find(dwTaskID, "CTaskManager::GetTaskNextData");
    // An unknown ID gives the same -1 as a task that has delivered everything.
    return p ? p->GetNextData(ppData) : -1;
}

int32_t CTaskManager::GetTaskNextLogInfo(uint32_t dwTaskID, void** ppData) {
    kelvar::LockGuard lock(m_lock);
    CTaskBase* p = Find(dwTaskID, "CTaskManager::GetTaskNextLogInfo");
    return p ? p->GetNextLogInfo(ppData) : -1;
}

bool CTaskManager::DestroyTask(uint32_t dwTaskID) {
    kelvar::LockGuard lock(m_lock);
    auto it = m_mapTask.find(dwTaskID);
    if (it == m_mapTask.end()) {
        DIAG_WARN("CTaskManager::DestroyTask", "dwTaskID=%u", dwTaskID);
        return false;
    }
    it->second->Stop();
    m_mapTask.erase(it);
    return true;
}

bool CTaskManager::SeekIndex(uint32_t dwTaskID, uint32_t dwValue1, uint32_t dwValue2, uint32_t dwValue3) {
    kelvar::LockGuard lock(m_lock);
    CTaskBase* p = Find(dwTaskID, nullptr);
    return p ? p->SeekIndex(dwValue1, dwValue2, dwValue3) : false;
}

void CTaskManager::DestroyAllTasks() {
    kelvar::LockGuard lock(m_lock);
    // Tasks are freed before the pool is cleared, so none is alive when the read blocks go.
    for (auto& kv : m_mapTask) {
        kv.second->Stop();
        kv.second.reset();
    }
    m_mapTask.clear();
    m_pool.Clear();
}

// Only reports tasks that are still there; it neither stops nor frees them.
void CTaskManager::Quit() {
    kelvar::LockGuard lock(m_lock);
    if (!m_mapTask.empty()) DIAG_ASSERT("CTaskManager::Quit");
}

size_t CTaskManager::GetTaskCount() {
    kelvar::LockGuard lock(m_lock);
    return m_mapTask.size();
}

void CTaskManager::SetLastTaskID(uint32_t dwTaskID) {
    kelvar::LockGuard lock(m_lock);
    m_dwLastTaskID = dwTaskID;
}

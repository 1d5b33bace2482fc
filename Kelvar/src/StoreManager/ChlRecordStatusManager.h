// The record status of every channel (the OR of its active record types) and the
// queue of status tasks that the "Chl Record Status Manager" thread runs in order:
// stream control, the writer's pre-record keeping and the status table the host reads.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <map>

#include "Base/Mutex.h"
#include "StoreManager/ChlRecordStreamManager.h"
#include "Platform/Platform.h"

class CChlRecordInfo;
class CReadWriteManager;
class CStatusNotifyManager;

class CChlRecordStatusManager {
public:
    CChlRecordStatusManager(CStatusNotifyManager* pNotify, CChlRecordInfo* pChlInfo, CReadWriteManager* pRWManager);
    ~CChlRecordStatusManager();
    CChlRecordStatusManager(const CChlRecordStatusManager&) = delete;
    CChlRecordStatusManager& operator=(const CChlRecordStatusManager&) = delete;

    void SetStoreManager(void* pStore) { m_pStore = pStore; }
    bool Start();
    // Runs the tasks still queued on the calling thread, then closes every open stream.
    void Stop();
    void Quit();
    bool IsRunning();

    void SetChlRecordStatus(uint16_t usChlNo, uint32_t dwRecordType);
    void ClearChlRecordStatus(uint16_t usChlNo, uint32_t dwRecordType);
    void QueuePreRecordTask(uint16_t usChlNo);
    void QueueAudioTask(uint16_t usChlNo, bool bSignal = true);
    void QueueRemoveChlTask(uint16_t usChlNo);
    void Signal() { m_event.Set(); }

    uint32_t GetChlRecordStatus(uint16_t usChlNo);
    // Channels whose record status is not 0.
    size_t GetRecordingChlCount();
    // Runs every queued task on the calling thread (the thread's own loop, Stop).
    void RunQueuedTasks();

    CChlRecordStreamManager& GetStreamManager() { return m_stream; }

private:
    enum class TaskKind { SetStatus, PreRecord, Audio, RemoveChl };
    struct Task {
        TaskKind kind;
        uint16_t usChlNo;
        uint32_t dwStatus;
    };
    static void ThreadProc(void* pContext);
    void Queue(const Task& t, bool bSignal = true);
    void Execute(const Task& t);
    void DeliverStatusChanges();

    CStatusNotifyManager* m_pNotify;
    CChlRecordInfo* m_pChlInfo;
    CReadWriteManager* m_pRWManager;
    CChlRecordStreamManager m_stream;
    void* m_pStore = nullptr;

    kelvar::Mutex m_runLock ACQUIRED_BEFORE(m_lock);  // one runner of the tasks at a time
    kelvar::Mutex m_lock;                             // status map and task queue
    std::map<uint16_t, uint32_t> m_mapStatus GUARDED_BY(m_lock);
    std::deque<Task> m_queTask GUARDED_BY(m_lock);
    plat::Event m_event;
    uint32_t m_hThread = 0;
    std::atomic<uint8_t> m_bRunning{0};
};

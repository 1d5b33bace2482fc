// Re-evaluates schedules, events and post-record countdowns once a second on the
// "Status Watch" thread.
#pragma once

#include <cstdint>
#include <set>

#include "Base/Mutex.h"
#include "StoreManager/StoreMode/ChlEventScheduleStatus.h"
#include "StoreManager/StoreMode/ChlScheduleStatus.h"

class CStatusWatch {
public:
    CStatusWatch(CChlRecordInfo* pChlInfo, CLogWriteManager* pLog, CChlRecordStatusManager* pStatus);
    ~CStatusWatch();
    CStatusWatch(const CStatusWatch&) = delete;
    CStatusWatch& operator=(const CStatusWatch&) = delete;

    // bRestart: watch every configured channel again (after a clock change).
    bool Start(bool bRestart);
    void Stop();
    void AddChlWatch(uint16_t usChlNo, uint32_t dwMask);
    void DelChlWatch(uint16_t usChlNo, uint32_t dwMask);
    bool AddStatusObserver(CStatusObserver* pObserver);
    bool DelStatusObserver(CStatusObserver* pObserver);
    // One pass of the thread (tests call it with the fake clock).
    void CheckAll();

    // KELVAR_StartEvent / KELVAR_StopEvent.
    int32_t StartEvent(uint16_t usChlNo, uint32_t dwType);
    int32_t StopEvent(uint16_t usChlNo, uint32_t dwType);

    CChlScheduleStatus& GetScheduleStatus() { return m_schedule; }
    CChlEventScheduleStatus& GetEventStatus() { return m_event; }

private:
    static void ThreadProc(void* pContext);

    CChlRecordInfo* m_pChlInfo;
    kelvar::Mutex m_lock;  // observer set
    std::set<CStatusObserver*> m_setObserver GUARDED_BY(m_lock);
    uint32_t m_hThread = 0;
    bool m_bWatchesDropped = false;  // a Stop ended every channel's watch; the next Start restores them
    CChlScheduleStatus m_schedule;
    CChlEventScheduleStatus m_event;
};

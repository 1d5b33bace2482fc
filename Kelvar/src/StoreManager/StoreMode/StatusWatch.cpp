/*
 * Runs the schedule and event observers from one periodic thread and passes channel watches and
 * host events on to them. Start registers both observers before it creates the thread, because the
 * set is frozen while a thread handle exists; Stop drops the channel watches, ends the thread and
 * only then removes the observers. A channel's mask of record types decides which observer watches
 * it.
 */
#include "StoreManager/StoreMode/StatusWatch.h"

#include <list>
#include <map>

#include "StoreManager/ChlRecordInfo.h"
#include "Diag.h"

static const char* const kModule = "src/StoreManager/StoreMode/StatusWatch";

CStatusWatch::CStatusWatch(CChlRecordInfo* pChlInfo, CLogWriteManager* pLog, CChlRecordStatusManager* pStatus)
    : m_pChlInfo(pChlInfo), m_schedule(pChlInfo, pLog, pStatus), m_event(pChlInfo, pLog, pStatus) {}

CStatusWatch::~CStatusWatch() {
    if (m_hThread) Stop();
}

bool CStatusWatch::AddStatusObserver(CStatusObserver* pObserver) {
    kelvar::LockGuard lock(m_lock);
    if (m_hThread || m_setObserver.count(pObserver)) {
        DIAG_ASSERT("CStatusWatch::AddStatusObserver");
        return false;
    }
    m_setObserver.insert(pObserver);
    return true;
}

bool CStatusWatch::DelStatusObserver(CStatusObserver* pObserver) {
    {
        kelvar::LockGuard lock(m_lock);
        if (m_hThread || !m_setObserver.count(pObserver)) {
            DIAG_ASSERT("CStatusWatch::DelStatusObserver");
            return false;
        }
        m_setObserver.erase(pObserver);
    }
    // Called after m_lock is released, so the observer takes its own lock without this one held.
    pObserver->StopAll();
    return true;
}

bool CStatusWatch::Start(bool bRestart) {
    AddStatusObserver(&m_schedule);
    AddStatusObserver(&m_event);
    {
        kelvar::LockGuard lock(m_lock);
        if (m_hThread) {
            DIAG_ASSERT("CStatusWatch::Start");
        } else {
            m_hThread = GRINDEL_CreateThread(&CStatusWatch::ThreadProc, this, 1000, kModule, __LINE__,
                                             "CStatusWatch::Start", "Status Watch");
            if (!m_hThread) DIAG_ASSERT("CStatusWatch::Start");
        }
    }
    // After a Stop (a clock change, or the host stopping and starting the store) the
    // channels are watched again, so their schedules and events record on.
    if ((bRestart || m_bWatchesDropped) && m_pChlInfo) {
        std::map<uint16_t, uint32_t> masks;
        m_pChlInfo->GetAllChlRecordTypeInfo(masks);
        for (const auto& kv : masks) AddChlWatch(kv.first, kv.second);
    }
    m_bWatchesDropped = false;
    return m_hThread != 0;
}

void CStatusWatch::Stop() {
    if (m_pChlInfo) {
        std::map<uint16_t, uint32_t> masks;
        m_pChlInfo->GetAllChlRecordTypeInfo(masks);
        for (const auto& kv : masks) DelChlWatch(kv.first, kv.second);
        m_bWatchesDropped = true;
    }
    uint32_t h;
    {
        kelvar::LockGuard lock(m_lock);
        // The handle is copied so that the thread is not destroyed under m_lock, which a running
        // CheckAll needs to finish its pass.
        h = m_hThread;
    }
    if (!h) {
        DIAG_ASSERT("CStatusWatch::Stop");
    } else {
        GRINDEL_DestroyThread(h, kModule, __LINE__, "CStatusWatch::Stop");
        kelvar::LockGuard lock(m_lock);
        m_hThread = 0;
    }
    // Works only after m_hThread is 0, since DelStatusObserver refuses while a thread exists.
    DelStatusObserver(&m_schedule);
    DelStatusObserver(&m_event);
}

void CStatusWatch::ThreadProc(void* pContext) { static_cast<CStatusWatch*>(pContext)->CheckAll(); }

void CStatusWatch::CheckAll() {
    std::set<CStatusObserver*> observers;
    {
        kelvar::LockGuard lock(m_lock);
        observers = m_setObserver;
    }
    // The checks run on a copy, outside m_lock. The pointers stay registered during a pass of the
    // thread because DelStatusObserver refuses until the handle is cleared.
    for (CStatusObserver* p : observers) p->Check(1);
}

void CStatusWatch::AddChlWatch(uint16_t usChlNo, uint32_t dwMask) {
    if (dwMask & kRecordTypeSchedule) m_schedule.AddChlSchedule(usChlNo);
    for (uint32_t t : kEventRecordTypes) {
        if (!(dwMask & t)) continue;
        // The started state is read back from m_pChlInfo, so a watch restored by Start knows that
        // the host's event is still on.
        const bool bActive = m_pChlInfo && m_pChlInfo->IsEventStarted(usChlNo, t);
        m_event.AddChlEventSchedule(usChlNo, t, bActive);
    }
}

void CStatusWatch::DelChlWatch(uint16_t usChlNo, uint32_t dwMask) {
    if (dwMask & kRecordTypeSchedule) m_schedule.DelChlSchedule(usChlNo);
    for (uint32_t t : kEventRecordTypes)
        if (dwMask & t) m_event.DelChlEventSchedule(usChlNo, t);
}

int32_t CStatusWatch::StartEvent(uint16_t usChlNo, uint32_t dwType) {
    if (!m_pChlInfo || !m_pChlInfo->IsChlExist(usChlNo)) return -1;
    const int32_t n = m_pChlInfo->StartEventRecord(usChlNo, dwType);
    // Only a result of 1 goes on to the event observer, while StopEvent goes on only for 0. With
    // another result the host gets -1, although m_pChlInfo has already handled the call.
    if (n != 1) return -1;
    return m_event.StartChlEventRecord(usChlNo, dwType, m_pChlInfo->GetChlPreRecordTime(usChlNo)) ? 0 : -1;
}

int32_t CStatusWatch::StopEvent(uint16_t usChlNo, uint32_t dwType) {
    if (!m_pChlInfo || !m_pChlInfo->IsChlExist(usChlNo)) return -1;
    const int32_t n = m_pChlInfo->StopEventRecord(usChlNo, dwType);
    if (n != 0) return -1;
    return m_event.StopChlEventRecord(usChlNo, dwType, m_pChlInfo->GetChlPostRecordTime(usChlNo)) ? 0 : -1;
}

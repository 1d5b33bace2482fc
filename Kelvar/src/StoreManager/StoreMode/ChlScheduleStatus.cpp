/*
 * Remembers for each watched channel whether it last counted as in schedule, and switches schedule
 * recording on or off only when that answer changes. Adding a channel decides at once, Check
 * compares the stored answer with a fresh one, and removing a channel or StopAll switches off just
 * those that are on. Every method holds m_lock, so the switching calls run under it, in the order
 * of the changes.
 */
#include "StoreManager/StoreMode/ChlScheduleStatus.h"

#include "StoreManager/ChlRecordInfo.h"
#include "Diag.h"

static const char* const kModule = "src/StoreManager/StoreMode/ChlScheduleStatus";

void CChlScheduleStatus::AddChlSchedule(uint16_t usChlNo) {
    kelvar::LockGuard lock(m_lock);
    if (m_mapChl.count(usChlNo)) {
        DIAG_ERROR("CChlScheduleStatus::AddChlSchedule", "usChlNo=%u", usChlNo);
        return;
    }
    const bool bIn = m_pChlInfo && m_pChlInfo->IsChlInSchedule(usChlNo, kRecordTypeSchedule);
    m_mapChl[usChlNo] = bIn;
    if (bIn) RecordOn(usChlNo, kRecordTypeSchedule, 0);
}

void CChlScheduleStatus::DelChlSchedule(uint16_t usChlNo) {
    kelvar::LockGuard lock(m_lock);
    auto it = m_mapChl.find(usChlNo);
    if (it == m_mapChl.end()) {
        DIAG_ERROR("CChlScheduleStatus::DelChlSchedule", "usChlNo=%u", usChlNo);
        return;
    }
    if (it->second) RecordOff(usChlNo, kRecordTypeSchedule);
    m_mapChl.erase(it);
}

void CChlScheduleStatus::Check(int) {
    kelvar::LockGuard lock(m_lock);
    for (auto& kv : m_mapChl) {
        // Without m_pChlInfo the answer is out of schedule, so a channel that was on is switched
        // off.
        const bool bIn = m_pChlInfo && m_pChlInfo->IsChlInSchedule(kv.first, kRecordTypeSchedule);
        if (bIn && !kv.second) {
            RecordOn(kv.first, kRecordTypeSchedule, 0);
            kv.second = true;
        } else if (!bIn && kv.second) {
            RecordOff(kv.first, kRecordTypeSchedule);
            kv.second = false;
        }
    }
}

void CChlScheduleStatus::StopAll() {
    kelvar::LockGuard lock(m_lock);
    for (auto& kv : m_mapChl)
        if (kv.second) RecordOff(kv.first, kRecordTypeSchedule);
    m_mapChl.clear();
}

bool CChlScheduleStatus::IsWatched(uint16_t usChlNo) {
    kelvar::LockGuard lock(m_lock);
    return m_mapChl.count(usChlNo) != 0;
}


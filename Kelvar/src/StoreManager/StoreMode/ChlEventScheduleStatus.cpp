/*
 * Turns events into recording for pairs of channel and record type, limited by the schedule. A
 * pair must be watched before its event can start; while the event lasts it is in m_mapActive,
 * whose value tells whether the event is recording now. After a stop with a post-record time the
 * pair moves to m_mapPost and records on until Check has counted it down. So a pair records while
 * its active value is true or it has a post entry, never both. RecordOn and RecordOff are called
 * with m_lock held.
 */
#include "StoreManager/StoreMode/ChlEventScheduleStatus.h"

#include "StoreManager/ChlRecordInfo.h"
#include "Diag.h"

static const char* const kModule = "src/StoreManager/StoreMode/ChlEventScheduleStatus";

void CChlEventScheduleStatus::StartEventRecord(uint16_t usChlNo, uint32_t dwType, uint32_t n) {
    auto it = m_mapPost.find({usChlNo, dwType});
    if (it != m_mapPost.end()) {
        // RecordOff has not been called for this pair yet, so dropping the countdown is enough; a
        // second RecordOn would be one too many, and n goes unused.
        m_mapPost.erase(it);  // the recording simply goes on
        return;
    }
    RecordOn(usChlNo, dwType, n);
}

void CChlEventScheduleStatus::StopEventRecord(uint16_t usChlNo, uint32_t dwType, uint32_t p) {
    // A time of 0 stops at once and is not stored. Check relies on this: it decrements before it
    // compares, so a stored 0 would wrap around to a huge count.
    if (p == 0) {
        RecordOff(usChlNo, dwType);
        return;
    }
    const Key key{usChlNo, dwType};
    if (m_mapPost.count(key)) {
        DIAG_ERROR("CChlEventScheduleStatus::StopEventRecord", "usChlNo=%u,RecordType=%u", usChlNo, dwType);
        return;
    }
    m_mapPost[key] = p;
}

void CChlEventScheduleStatus::AddChlEventSchedule(uint16_t usChlNo, uint32_t dwType, bool bActive) {
    kelvar::LockGuard lock(m_lock);
    const Key key{usChlNo, dwType};
    if (m_setWatched.count(key))
        DIAG_ERROR("CChlEventScheduleStatus::AddChlEventSchedule", "usChlNo=%u,RecordType=%u", usChlNo, dwType);
    m_setWatched.insert(key);
    if (!bActive) return;
    if (m_mapActive.count(key)) {
        DIAG_ERROR("CChlEventScheduleStatus::AddChlEventSchedule", "usChlNo=%u,RecordType=%u", usChlNo, dwType);
        return;
    }
    // The event is stored even outside the schedule, with the value false, so that Check can start
    // it once the schedule opens. Without channel info a pair counts as outside.
    const bool bIn = m_pChlInfo && m_pChlInfo->IsChlInSchedule(usChlNo, dwType);
    m_mapActive[key] = bIn;
    if (bIn) StartEventRecord(usChlNo, dwType, 0);
}

void CChlEventScheduleStatus::DelChlEventSchedule(uint16_t usChlNo, uint32_t dwType) {
    kelvar::LockGuard lock(m_lock);
    const Key key{usChlNo, dwType};
    if (!m_setWatched.count(key))
        DIAG_ERROR("CChlEventScheduleStatus::DelChlEventSchedule", "usChlNo=%u,RecordType=%u", usChlNo, dwType);
    auto act = m_mapActive.find(key);
    if (act != m_mapActive.end()) {
        if (act->second) StopEventRecord(usChlNo, dwType, 0);
        m_mapActive.erase(act);
    }
    m_setWatched.erase(key);
    auto post = m_mapPost.find(key);
    // Deleting the pair does not wait for the countdown: the recording it kept alive ends now.
    if (post != m_mapPost.end()) {
        RecordOff(usChlNo, dwType);
        m_mapPost.erase(post);
    }
}

bool CChlEventScheduleStatus::StartChlEventRecord(uint16_t usChlNo, uint32_t dwType, uint16_t usPreRecordTime) {
    kelvar::LockGuard lock(m_lock);
    const Key key{usChlNo, dwType};
    if (!m_setWatched.count(key)) {
        DIAG_INFO("CChlEventScheduleStatus::StartChlEventRecord", "No Exist Chl Event usChlNo=%d, RecordType=%d,",
                  usChlNo, static_cast<int>(dwType));
        return false;
    }
    if (m_mapActive.count(key)) {
        DIAG_INFO("CChlEventScheduleStatus::StartChlEventRecord", "Exist Chl Event usChlNo=%d, RecordType=%d,", usChlNo,
                  static_cast<int>(dwType));
        return false;
    }
    const bool bIn = m_pChlInfo && m_pChlInfo->IsChlInSchedule(usChlNo, dwType);
    m_mapActive[key] = bIn;
    // The pre-record time counts only when the schedule is open now; a later start from Check
    // passes 0.
    if (bIn) StartEventRecord(usChlNo, dwType, usPreRecordTime);
    return true;
}

bool CChlEventScheduleStatus::StopChlEventRecord(uint16_t usChlNo, uint32_t dwType, uint32_t dwPostRecordTime) {
    kelvar::LockGuard lock(m_lock);
    const Key key{usChlNo, dwType};
    auto act = m_mapActive.find(key);
    if (!m_setWatched.count(key) || act == m_mapActive.end()) {
        DIAG_INFO("CChlEventScheduleStatus::StopChlEventRecord", "No Exist Chl Event usChlNo=%d, RecordType=%d,",
                  usChlNo, static_cast<int>(dwType));
        return false;
    }
    // An event that was not recording has nothing to prolong, so its post-record time is ignored.
    // A countdown left by an earlier event runs on.
    if (act->second) StopEventRecord(usChlNo, dwType, dwPostRecordTime);
    m_mapActive.erase(act);
    return true;
}

void CChlEventScheduleStatus::Check(int) {
    kelvar::LockGuard lock(m_lock);
    for (auto it = m_mapPost.begin(); it != m_mapPost.end();) {
        // The time is counted in calls of Check: a value of 3 goes to 2, then 1, and the third
        // call reaches 0 and switches the recording off.
        if (--it->second == 0) {
            RecordOff(it->first.first, it->first.second);
            it = m_mapPost.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& kv : m_mapActive) {
        const bool bIn = m_pChlInfo && m_pChlInfo->IsChlInSchedule(kv.first.first, kv.first.second);
        // When the schedule closes, recording stops without a post-record time, but the pair stays
        // active and starts again if the schedule reopens during the same event.
        if (!bIn && kv.second) {
            StopEventRecord(kv.first.first, kv.first.second, 0);
            kv.second = false;
        } else if (bIn && !kv.second) {
            StartEventRecord(kv.first.first, kv.first.second, 0);
            kv.second = true;
        }
    }
}

void CChlEventScheduleStatus::StopAll() {
    kelvar::LockGuard lock(m_lock);
    // With a time of 0 StopEventRecord leaves m_mapPost alone, so looping over the map here is
    // allowed. m_setWatched is kept, so new events are still accepted afterwards.
    for (const auto& kv : m_mapPost) StopEventRecord(kv.first.first, kv.first.second, 0);
    m_mapPost.clear();
    for (const auto& kv : m_mapActive)
        if (kv.second) StopEventRecord(kv.first.first, kv.first.second, 0);
    m_mapActive.clear();
}

bool CChlEventScheduleStatus::IsWatched(uint16_t usChlNo, uint32_t dwType) {
    kelvar::LockGuard lock(m_lock);
    return m_setWatched.count({usChlNo, dwType}) != 0;
}

uint32_t CChlEventScheduleStatus::GetPostRecordLeft(uint16_t usChlNo, uint32_t dwType) {
    kelvar::LockGuard lock(m_lock);
    auto it = m_mapPost.find({usChlNo, dwType});
    return it != m_mapPost.end() ? it->second : 0;
}

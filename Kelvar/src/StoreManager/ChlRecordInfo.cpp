/*
 * Keeps the recording settings of each channel in memory, with a running count of its started
 * events, both behind one lock. Settings enter whole through AddChl or piece by piece through the
 * setters, after period arrays have been checked; the getters answer with a default for a channel
 * not added. A schedule is stored by record type and weekday and is compared with the local clock
 * when asked. Event counts are independent of the settings, except that RemoveChl and Clear drop
 * both.
 */
#include "StoreManager/ChlRecordInfo.h"

#include "Diag.h"

static const char* const kModule = "src/StoreManager/ChlRecordInfo";

namespace {
// A host array longer than this is not a schedule but a damaged count.
constexpr uint32_t kMaxPeriods = 7 * 1024;
constexpr uint32_t kMaxSchedules = 64;

void NotAdded(const char* method, uint16_t usChlNo) { DIAG_ERROR(method, "usChlNo=%u is not added", usChlNo); }
}  // namespace

bool CChlRecordInfo::CheckPeriods(const char* method, const _schedule_period_* pPeriod, uint32_t dwPeriodNum) {
    if (dwPeriodNum > kMaxPeriods) {
        DIAG_ERROR(method, "dwPeriodNum=%u is too large (at most %u)", dwPeriodNum, kMaxPeriods);
        return false;
    }
    // A null pointer is accepted with a count of 0: that is an empty schedule, and GroupPeriods
    // then reads nothing.
    if (!pPeriod && dwPeriodNum != 0) {
        DIAG_ERROR(method, "pPeriod is null, dwPeriodNum=%u", dwPeriodNum);
        return false;
    }
    return true;
}

CChlRecordInfo::WeekSchedule CChlRecordInfo::GroupPeriods(const _schedule_period_* pPeriod, uint32_t dwPeriodNum) {
    WeekSchedule week;
    // Periods stay in the order given, neither sorted nor merged, since IsChlInSchedule tests them
    // one by one. Weekday values are not checked here; one that the clock does not yield simply
    // finds no match.
    for (uint32_t i = 0; i < dwPeriodNum; ++i) {
        week[pPeriod[i].byWeekDay].emplace_back(pPeriod[i].dwStartTime, pPeriod[i].dwEndTime);
    }
    return week;
}

bool CChlRecordInfo::AddChl(uint16_t usChlNo, const _chl_record_info_& info) {
    static const char* const kMethod = "CChlRecordInfo::AddChl";
    // Every count is checked before anything behind it is read.
    const uint32_t n = info.dwScheduleNum;
    if (n > kMaxSchedules) {
        DIAG_ERROR(kMethod, "usChlNo=%u: dwScheduleNum=%u is too large (at most %u)", usChlNo, n, kMaxSchedules);
        return false;
    }
    if (!info.pSchedule && n != 0) {
        DIAG_ERROR(kMethod, "usChlNo=%u: pSchedule is null, dwScheduleNum=%u", usChlNo, n);
        return false;
    }
    for (uint32_t i = 0; i < n; ++i) {
        if (!CheckPeriods(kMethod, info.pSchedule[i].pPeriod, info.pSchedule[i].dwPeriodNum)) return false;
    }
    ChlSettings s;
    for (uint32_t i = 0; i < n; ++i) {
        const _record_schedule_& r = info.pSchedule[i];
        if (s.mapSchedule.count(r.RecordType)) continue;  // the first entry of a type wins
        s.mapSchedule.emplace(r.RecordType, GroupPeriods(r.pPeriod, r.dwPeriodNum));
    }
    s.bOpenAudio = info.IsOpenAudio != 0;
    s.usPreRecordTime = info.usPreRecordTime;
    s.dwPostRecordTime = info.dwPostRecordTime;
    // The settings are built before the lock is taken, so it is held just for the insertion. A
    // channel already there is refused and keeps its old settings.
    kelvar::LockGuard lock(m_lock);
    if (m_mapChl.count(usChlNo)) {
        DIAG_ASSERT(kMethod);
        return false;
    }
    m_mapChl.emplace(usChlNo, std::move(s));
    return true;
}

bool CChlRecordInfo::RemoveChl(uint16_t usChlNo) {
    kelvar::LockGuard lock(m_lock);
    // StartEventRecord accepts channels that were not added, so the event counts are dropped in
    // either case; the result tells only whether settings existed.
    m_mapEvent.erase(usChlNo);
    return m_mapChl.erase(usChlNo) != 0;
}

bool CChlRecordInfo::IsChlExist(uint16_t usChlNo) {
    kelvar::LockGuard lock(m_lock);
    return m_mapChl.count(usChlNo) != 0;
}

bool CChlRecordInfo::SetChlRecordSchedule(uint16_t usChlNo, uint32_t dwRecordType, const _schedule_period_* pPeriod,
                                          uint32_t dwPeriodNum) {
    if (!CheckPeriods("CChlRecordInfo::SetChlRecordSchedule", pPeriod, dwPeriodNum)) return false;
    WeekSchedule week = GroupPeriods(pPeriod, dwPeriodNum);
    kelvar::LockGuard lock(m_lock);
    auto it = m_mapChl.find(usChlNo);
    if (it == m_mapChl.end()) {
        NotAdded("CChlRecordInfo::SetChlRecordSchedule", usChlNo);
        return false;
    }
    // Replaces the whole week of this type, or adds the type. With dwPeriodNum 0 the type stays in
    // the map without periods: it still counts in the type mask but is never in schedule.
    it->second.mapSchedule[dwRecordType] = std::move(week);
    return true;
}

bool CChlRecordInfo::SetChlRecordPreRecordTime(uint16_t usChlNo, uint16_t usPreRecordTime) {
    kelvar::LockGuard lock(m_lock);
    auto it = m_mapChl.find(usChlNo);
    if (it == m_mapChl.end()) {
        NotAdded("CChlRecordInfo::SetChlRecordPreRecordTime", usChlNo);
        return false;
    }
    it->second.usPreRecordTime = usPreRecordTime;
    return true;
}

bool CChlRecordInfo::SetChlRecordPostRecordTime(uint16_t usChlNo, uint32_t dwPostRecordTime) {
    kelvar::LockGuard lock(m_lock);
    auto it = m_mapChl.find(usChlNo);
    if (it == m_mapChl.end()) {
        NotAdded("CChlRecordInfo::SetChlRecordPostRecordTime", usChlNo);
        return false;
    }
    it->second.dwPostRecordTime = dwPostRecordTime;
    return true;
}

bool CChlRecordInfo::SetChlRecordAudio(uint16_t usChlNo, bool bOpenAudio) {
    kelvar::LockGuard lock(m_lock);
    auto it = m_mapChl.find(usChlNo);
    if (it == m_mapChl.end()) {
        NotAdded("CChlRecordInfo::SetChlRecordAudio", usChlNo);
        return false;
    }
    it->second.bOpenAudio = bOpenAudio;
    return true;
}

uint16_t CChlRecordInfo::GetChlPreRecordTime(uint16_t usChlNo) {
    kelvar::LockGuard lock(m_lock);
    auto it = m_mapChl.find(usChlNo);
    if (it == m_mapChl.end()) {
        DIAG_WARN("CChlRecordInfo::GetChlPreRecordTime", "usChlNo=%d", usChlNo);
        return 0;
    }
    return it->second.usPreRecordTime;
}

uint32_t CChlRecordInfo::GetChlPostRecordTime(uint16_t usChlNo) {
    kelvar::LockGuard lock(m_lock);
    auto it = m_mapChl.find(usChlNo);
    if (it == m_mapChl.end()) {
        DIAG_WARN("CChlRecordInfo::GetChlPostRecordTime", "usChlNo=%d", usChlNo);
        return 0;
    }
    return it->second.dwPostRecordTime;
}

bool CChlRecordInfo::IsChlOpenAudio(uint16_t usChlNo) {
    kelvar::LockGuard lock(m_lock);
    auto it = m_mapChl.find(usChlNo);
    if (it == m_mapChl.end()) {
        DIAG_WARN("CChlRecordInfo::IsChlOpenAudio", "usChlNo=%d", usChlNo);
        return false;
    }
    return it->second.bOpenAudio;
}

uint32_t CChlRecordInfo::GetChlRecordTypeMask(uint16_t usChlNo) {
    kelvar::LockGuard lock(m_lock);
    auto it = m_mapChl.find(usChlNo);
    return it == m_mapChl.end() ? 0 : TypeMaskOf(it->second);
}

uint32_t CChlRecordInfo::TypeMaskOf(const ChlSettings& info) {
    uint32_t mask = 0;
    // The type keys are combined as bits: schedules for types 1 and 4 give 5, and a channel
    // without schedules gives 0.
    for (const auto& kv : info.mapSchedule) mask |= kv.first;
    return mask;
}

void CChlRecordInfo::GetAllChlRecordTypeInfo(std::map<uint16_t, uint32_t>& mapOut) {
    if (!mapOut.empty()) DIAG_ASSERT("CChlRecordInfo::GetAllChlRecordTypeInfo");
    kelvar::LockGuard lock(m_lock);
    for (const auto& kv : m_mapChl) mapOut[kv.first] = TypeMaskOf(kv.second);
}

void CChlRecordInfo::GetAllChl(std::list<uint16_t>& lstOut) {
    kelvar::LockGuard lock(m_lock);
    for (const auto& kv : m_mapChl) lstOut.push_back(kv.first);
}

size_t CChlRecordInfo::GetChlCount() {
    kelvar::LockGuard lock(m_lock);
    return m_mapChl.size();
}

bool CChlRecordInfo::IsChlInSchedule(uint16_t usChlNo, uint32_t dwBits) {
    kelvar::LockGuard lock(m_lock);
    auto it = m_mapChl.find(usChlNo);
    if (it == m_mapChl.end()) return false;
    const WeekSchedule* pWeek = nullptr;
    for (const auto& kv : it->second.mapSchedule) {
        // The first schedule sharing a bit with dwBits decides alone. With dwBits 5 and schedules
        // for types 1 and 4, one of them is consulted and the other is not, even when no period of
        // the first matches.
        if (kv.first & dwBits) {
            pWeek = &kv.second;
            break;
        }
    }
    if (!pWeek) return false;
    const plat::LocalTime lt = plat::ToLocal(plat::Now());
    // Seconds since local midnight: 08:30:15 gives 28800 + 1800 + 15 = 30615.
    const uint32_t s = uint32_t(lt.hour) * 3600 + uint32_t(lt.minute) * 60 + uint32_t(lt.second);
    auto day = pWeek->find(static_cast<uint8_t>(lt.weekday));
    if (day == pWeek->end()) return false;
    for (const auto& p : day->second) {
        // Both ends belong to the period. One running past midnight, such as 79200 to 21600,
        // cannot match any second, so it has to be given as two periods on two weekdays.
        if (p.first <= s && s <= p.second) return true;
    }
    return false;
}

int32_t CChlRecordInfo::StartEventRecord(uint16_t usChlNo, uint32_t dwEventType) {
    kelvar::LockGuard lock(m_lock);
    // The first start creates the entry at 0 and answers 1; each further start raises it, so
    // starts of the same event may overlap.
    int32_t& n = m_mapEvent[usChlNo][dwEventType];
    return ++n;
}

int32_t CChlRecordInfo::StopEventRecord(uint16_t usChlNo, uint32_t dwEventType) {
    kelvar::LockGuard lock(m_lock);
    auto it = m_mapEvent.find(usChlNo);
    if (it == m_mapEvent.end()) {
        DIAG_WARN("CChlRecordInfo::StopEventRecord", "usChlNo=%u,EventType=%u", usChlNo, dwEventType);
        return -1;
    }
    auto ev = it->second.find(dwEventType);
    if (ev == it->second.end() || ev->second < 1) {
        DIAG_ASSERT("CChlRecordInfo::StopEventRecord");
        return -1;
    }
    // The entry goes away when the last start is undone, because IsEventStarted tests for presence
    // and not for a count. Two starts and two stops answer 1, 2, 1, 0; a further stop finds
    // nothing to undo and answers -1.
    if (ev->second == 1) {
        it->second.erase(ev);
        if (it->second.empty()) m_mapEvent.erase(it);
        return 0;
    }
    return --ev->second;
}

bool CChlRecordInfo::IsEventStarted(uint16_t usChlNo, uint32_t dwEventType) {
    kelvar::LockGuard lock(m_lock);
    auto it = m_mapEvent.find(usChlNo);
    return it != m_mapEvent.end() && it->second.count(dwEventType) != 0;
}

void CChlRecordInfo::Clear() {
    kelvar::LockGuard lock(m_lock);
    m_mapChl.clear();
    m_mapEvent.clear();
}

/*
 * Collects the local days touched by recordings of the given channels and returns them as 4-byte
 * times in ascending order. Start pools the periods of all channels, clips recorded time to the
 * details, and walks each piece day by day into a set, which drops days found twice. GetNextData
 * then removes days from the front of that set and returns -1 once it is empty.
 */
#include "TaskManager/SearchRecDateTask.h"

#include <cstring>

#include "Diag.h"

static const char* const kModule = "src/TaskManager/SearchRecDateTask";

CSearchRecDateTask::CSearchRecDateTask(IRetrievalSource* pSrc, const uint16_t* pChlNo, int32_t nChlNum,
                                       uint8_t IsMainStream, uint32_t dwEventType, uint32_t dwStartTime_,
                                       uint32_t dwEndTime_)
    : CTaskBase(0, dwStartTime_, dwEndTime_),
      m_pSrc(pSrc),
      m_setChl(SearchChannelSet(pChlNo, nChlNum, "CSearchRecDateTask::CSearchRecDateTask")),
      m_dwEventType(dwEventType),
      m_dwFileType(IsMainStream ? 1 : 2) {}

uint32_t CSearchRecDateTask::DayStart(uint32_t t) {
    plat::LocalTime lt = plat::ToLocal(t);
    lt.hour = lt.minute = lt.second = 0;
    return plat::FromLocal(lt);
}

// Advances the calendar day instead of adding 86400 seconds, since a local day may last 23 or 25
// hours.
uint32_t CSearchRecDateTask::NextDayStart(uint32_t dayStart) {
    plat::LocalTime lt = plat::ToLocal(dayStart);
    lt.day += 1;
    lt.hour = lt.minute = lt.second = 0;
    return plat::FromLocal(lt);
}

bool CSearchRecDateTask::Start() {
    const uint32_t now = plat::Now();
    PeriodList rec, det;
    for (uint16_t chl : m_setChl) {
        PeriodList r = RecordPeriods(m_pSrc, m_dwFileType, chl, dwStartTime, dwEndTime);
        PeriodList d = DetailPeriods(m_pSrc, chl, dwStartTime, dwEndTime, m_dwEventType);
        rec.insert(rec.end(), r.begin(), r.end());
        det.insert(det.end(), d.begin(), d.end());
    }
    // Channels no longer matter from here, only the time covered.
    SortMergePeriods(rec);
    SortMergePeriods(det);
    for (const _rec_period_& p : ClipPeriods(rec, det)) {
        const uint32_t end = p.dwEndTime != 0 ? p.dwEndTime : now;
        if (end < p.dwStartTime) continue;
        uint32_t day = DayStart(p.dwStartTime);
        const uint32_t last = DayStart(end);
        m_setDay.insert(day);
        // Example: 23:00 on the 1st to 02:00 on the 3rd adds the 1st above, the 2nd in this loop
        // and the 3rd after it.
        while (day < last) {
            const uint32_t next = NextDayStart(day);
            // Without this, a next day that does not advance would loop forever.
            if (next <= day) break;  // the conversion failed
            day = next;
            if (day < last) m_setDay.insert(day);
        }
        if (last > DayStart(p.dwStartTime)) m_setDay.insert(last);
    }
    if (m_setDay.empty()) return false;
    m_buf.Allocate();
    return true;
}

void CSearchRecDateTask::Stop() { m_setDay.clear(); }

int32_t CSearchRecDateTask::GetNextData(void** ppData) {
    if (ppData) *ppData = nullptr;
    if (m_setDay.empty() || !m_buf.Data()) return -1;
    m_buf.Zero();
    size_t n = 0;
    const size_t nMax = m_buf.Size() / 4;
    while (!m_setDay.empty() && n < nMax) {
        const uint32_t v = *m_setDay.begin();
        m_setDay.erase(m_setDay.begin());
        std::memcpy(m_buf.Data() + n * 4, &v, 4);
        ++n;
    }
    if (ppData) *ppData = m_buf.Data();
    return int32_t(n * 4);
}

/*
 * Locates the detail log on the disk and answers queries over its event spans, leaving storage and
 * span handling to CSpanLog.
 */
#include "HDDManager/RecordInfoManager/DetailLogInfo.h"

#include "Diag.h"

static const char* const kModule = "src/HDDManager/RecordInfoManager/DetailLogInfo";

namespace kelvar {

bool CDetailLogInfo::GetArea(uint64_t* pBase, uint64_t* pLen) {
    if (!m_pRW->IsOpen()) {
        DIAG_ASSERT("CLogInfoRW::BeginDetailLogInitial");
        return false;
    }
    const DiskHead& h = m_pRW->GetDiskHead();
    *pBase = m_pRW->GetStartPos() + h.ullDetailLogOffset;
    *pLen = h.dwDetailLogLen;
    return true;
}

void CDetailLogInfo::QueryDetailLog(uint16_t usChlNo, uint32_t dwBegin, uint32_t dwEnd, uint32_t dwEventMask,
                                    std::vector<_detail_log_item_>& vecOut) {
    kelvar::LockGuard lock(m_lock);
    CNow now;
    const auto& lists = m_mem.Lists();
    // Visit each event type once: jump from one type's keys to the next type's.
    for (auto it = lists.begin(); it != lists.end();) {
        const uint32_t type = CDetailLogInfoMem::EventType(it->first);
        if ((type & dwEventMask) != 0) QueryKey(CDetailLogInfoMem::MakeKey(type, usChlNo), dwBegin, dwEnd, now, vecOut);
        // Type + 1 would wrap to 0 here and restart the walk from the first key.
        if (type == 0xFFFFFFFFu) break;
        // Skips the type's remaining channels: after type 1, the search starts at type 2, channel
        // 0, and may land on type 4.
        it = lists.lower_bound(CDetailLogInfoMem::MakeKey(type + 1, 0));
    }
}

bool CDetailLogInfo::ModifyLogInfo(const _detail_log_item_& item) {
    // The predicate accepts every record, adding no condition to ModifyKey's own match.
    return ModifyKey(item, [](const DetailLogRec&) { return true; });
}

}  // namespace kelvar

#include "HDDManager/RecordInfoManager/RecordLogInfo.h"

#include "Diag.h"

static const char* const kModule = "src/HDDManager/RecordInfoManager/RecordLogInfo";

namespace kelvar {

bool CRecordLogInfo::GetArea(uint64_t* pBase, uint64_t* pLen) {
    if (!m_pRW->IsOpen()) {
        DIAG_ASSERT(m_bMain ? "CLogInfoRW::BeginMainLogInitial" : "CLogInfoRW::BeginSubLogInitial");
        return false;
    }
    const DiskHead& h = m_pRW->GetDiskHead();
    *pBase = m_pRW->GetStartPos() + (m_bMain ? h.ullMainLogOffset : h.ullSubLogOffset);
    *pLen = m_bMain ? h.dwMainLogLen : h.dwSubLogLen;
    return true;
}

void CRecordLogInfo::QueryRecordLog(uint16_t usChlNo, uint32_t dwBegin, uint32_t dwEnd,
                                    std::vector<_record_log_item_>& vecOut) {
    kelvar::LockGuard lock(m_lock);
    CNow now;
    QueryKey(usChlNo, dwBegin, dwEnd, now, vecOut);
}

bool CRecordLogInfo::ModifyLogInfo(const _record_log_item_& item) {
    return ModifyKey(item, [&](const RecordLogRec& r) {
        if (r.dwIndex == item.dwIndex) return true;
        DIAG_ERROR("CRecordLogInfo::ModifyLogInfo", "SrcSecIndex=%u,DstSecIndex=%u,", r.dwIndex, item.dwIndex);
        return false;
    });
}

}  // namespace kelvar

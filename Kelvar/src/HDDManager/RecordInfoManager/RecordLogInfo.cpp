/*
 * Supplies what the shared span log needs for a record log: where its area lies on the disk, and
 * how records are queried, closed and trimmed to their file sections. QueryRecordLog and
 * CutToSections take m_lock themselves, while ModifyLogInfo leaves that to ModifyKey. Changes
 * reach the disk slot before the in-memory list, so a failed write leaves the record as it was.
 */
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
    // The check runs before ModifyKey writes anything, so a refusal changes neither slot nor list.
    return ModifyKey(item, [&](const RecordLogRec& r) {
        if (r.dwIndex == item.dwIndex) return true;
        DIAG_ERROR("CRecordLogInfo::ModifyLogInfo", "SrcSecIndex=%u,DstSecIndex=%u,", r.dwIndex, item.dwIndex);
        return false;
    });
}

uint32_t CRecordLogInfo::CutToSections(const std::vector<FileSectionInfo>& vecSections, bool* pbOk) {
    const FileType type = m_bMain ? FileType::Main : FileType::Sub;
    // Per section: the second after the last frame of its closed file of this stream; 0:
    // the section holds no such file, its records stay as they are.
    std::vector<uint32_t> vecEnd;
    for (const FileSectionInfo& f : vecSections) {
        // An end of 0xFFFFFFFF would wrap to 0 below, the value that means no file.
        if (f.usFileType != type || f.usStatus != SectionStatus::Closed || f.dwEndTime == 0 || f.dwEndTime == 0xFFFFFFFFu)
            continue;
        if (f.dwIndex >= vecEnd.size()) vecEnd.resize(size_t(f.dwIndex) + 1);
        vecEnd[f.dwIndex] = f.dwEndTime + 1;  // a frame stamped with second t covers that second
    }
    const auto endOf = [&](const RecordLogRec& r) { return r.dwIndex < vecEnd.size() ? vecEnd[r.dwIndex] : 0u; };
    kelvar::LockGuard lock(m_lock);
    uint32_t n = 0;
    bool ok = true;
    auto& lists = m_mem.Lists();
    for (auto kv = lists.begin(); kv != lists.end();) {
        List& l = kv->second;
        const size_t before = l.size();
        // With a last frame at 99 the limit is 100: a record starting at 100 goes, one spanning 90
        // to 120 ends at 100. Deleting first ensures that no shortened record ends at or before
        // its start.
        ok &= RemoveIf(l, 0, l.size(), [&](const RecordLogRec& r) { return endOf(r) != 0 && r.dwStartTime >= endOf(r); });
        n += uint32_t(before - l.size());
        for (size_t i = 0; i < l.size(); ++i) {
            RecordLogRec r = l[i];
            const uint32_t e = endOf(r);
            if (e == 0 || (r.dwEndTime != 0 && r.dwEndTime <= e)) continue;
            r.dwEndTime = e;
            if (!RewriteSlot(kv->first, r)) {
                ok = false;
                continue;
            }
            l[i] = r;
            ++n;
            // Merging can erase neighbours and shift this record down, so the walk resumes from
            // its returned position.
            i = MergePreItem(kv->first, l, i);
        }
        kv = l.empty() ? lists.erase(kv) : std::next(kv);
    }
    if (pbOk) *pbOk = ok;
    return n;
}

}  // namespace kelvar

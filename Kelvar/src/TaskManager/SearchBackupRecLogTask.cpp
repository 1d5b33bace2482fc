/*
 * Builds the whole result list in Start and then hands it out in batches until GetNextData returns
 * -1. Start fetches detail periods clipped to recorded time, joins them across types and, if
 * lengths are wanted, adds up the blocks of each play file that fall in each item. Start must have
 * succeeded before a batch can be fetched, since it also allocates the buffer.
 */
#include "TaskManager/SearchBackupRecLogTask.h"

#include <algorithm>

#include "Diag.h"
#include "FileRW/RecordReadAllFrame.h"

static const char* const kModule = "src/TaskManager/SearchBackupRecLogTask";

CSearchBackupRecLogTask::CSearchBackupRecLogTask(IRetrievalSource* pSrc, uint16_t usChlNo_, uint8_t IsMainStream,
                                                 uint32_t dwEventType, uint32_t dwStartTime_, uint32_t dwEndTime_,
                                                 uint8_t IsWithDataLen)
    : CTaskBase(usChlNo_, dwStartTime_, dwEndTime_),
      m_pSrc(pSrc),
      m_dwEventType(dwEventType),
      m_dwFileType(IsMainStream ? 1 : 2),
      m_IsWithDataLen(IsWithDataLen) {
    DIAG_INFO("CSearchBackupRecLogTask::CSearchBackupRecLogTask",
              "usChlNo=%d,IsMainStream=%d,dwStartTime=%s,dwEndTime=%s,dwEventType=%x,IsWithDataLen=%d", usChlNo_,
              IsMainStream, plat::FormatTime(dwStartTime_).c_str(), plat::FormatTime(dwEndTime_).c_str(), dwEventType,
              IsWithDataLen);
}

bool CSearchBackupRecLogTask::Start() {
    PeriodList periods = ClippedDetailPeriods(m_pSrc, m_dwFileType, usChlNo, dwStartTime, dwEndTime, m_dwEventType);
    // The clipped periods were merged within each type only; this joins the types too, and a
    // joined period keeps the type of its first part.
    MergeSortedPeriods(periods);
    const uint32_t now = plat::Now();
    for (const _rec_period_& p : periods) {
        uint32_t end = p.dwEndTime;
        // An open period is closed at the window's end only when that lies in the past; otherwise
        // the item keeps end 0.
        if (end == 0 && dwEndTime < now) end = dwEndTime;
        if (end != 0 && end <= p.dwStartTime) continue;
        m_listItem.push_back(SearchItem(usChlNo, p.dwStartTime, end, p.dwRecordType));
    }
    if (m_listItem.empty()) {
        DIAG_INFO("CSearchBackupRecLogTask::Start", "Query Rec Log Empty");
        return false;
    }
    SortItemsByStart(m_listItem);
    m_buf.Allocate();
    if (!m_IsWithDataLen) return true;
    // A null source yields no periods, so Start has already returned before this use of m_pSrc.
    m_pSrc->FlushAllWriteFiles();
    std::vector<kelvar::PlayFileInfo> files;
    m_pSrc->GetPlayFile(usChlNo, m_dwFileType, dwStartTime, dwEndTime, files);
    for (const kelvar::PlayFileInfo& f : files) {
        CRecordReadDataLen reader(usChlNo);
        if (!reader.OpenWithIndex(f.section)) continue;
        for (_rec_log_search_item_& item : m_listItem) {
            // Relies on the sort above: later items start no earlier than this one.
            if (item.dwStartTime >= f.dwEndTime) break;
            if (item.dwEndTime != 0 && item.dwEndTime <= f.dwStartTime) continue;
            const uint32_t s = std::max(item.dwStartTime, f.dwStartTime);
            const uint32_t e = item.dwEndTime == 0 ? f.dwEndTime : std::min(item.dwEndTime, f.dwEndTime);
            if (reader.SelectBlocks(s, e))
                item.dwRecDataLen =
                    SaturatingAdd(item.dwRecDataLen, uint64_t(kBlockFrameBytes) * reader.GetReadList().size());
        }
        reader.CloseFile();
    }
    return true;
}

void CSearchBackupRecLogTask::Stop() { m_listItem.clear(); }

int32_t CSearchBackupRecLogTask::GetNextData(void** ppData) { return NextSearchBatch(m_listItem, m_buf, ppData); }

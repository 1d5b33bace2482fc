/*
 * Lists recording periods as items of at most an hour each, sorted by start, and holds helpers
 * that the other searches reuse. Start walks the channels, cuts their clipped periods until the
 * item limit is reached, sorts the items, readies the buffer and, on request, estimates lengths.
 * GetNextData then moves items from the front of the list into the one buffer, so each batch
 * overwrites the one before.
 */
#include "TaskManager/SearchRecLogTask.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "Diag.h"
#include "FileRW/RecordReadAllFrame.h"

static const char* const kModule = "src/TaskManager/SearchRecLogTask";


void SortItemsByStart(std::deque<_rec_log_search_item_>& items) {
    std::stable_sort(items.begin(), items.end(),
                     [](const _rec_log_search_item_& a, const _rec_log_search_item_& b) { return a.dwStartTime < b.dwStartTime; });
}

// Value initialisation leaves dwRecDataLen at 0, which is what an item reports when no length was
// asked for.
_rec_log_search_item_ SearchItem(uint16_t chl, uint32_t s, uint32_t e, uint32_t type) {
    _rec_log_search_item_ it{};
    it.usChlNo = chl;
    it.dwStartTime = s;
    it.dwEndTime = e;
    it.dwRecordType = type;
    return it;
}

// The set drops duplicate channels and puts the rest in ascending order, which is the order Start
// visits them.
std::set<uint16_t> SearchChannelSet(const uint16_t* pChlNo, int32_t nChlNum, const char* szMethod) {
    std::set<uint16_t> out;
    if (!pChlNo || nChlNum <= 0) {
        DIAG_ASSERT(szMethod);
        return out;
    }
    for (int32_t i = 0; i < nChlNum; ++i) out.insert(pChlNo[i]);
    return out;
}


bool CSearchBatchBuffer::Allocate() {
    // A second call keeps the existing buffer and its address.
    if (m_buf.empty()) m_buf.assign(kSearchBatchBufLen, 0);
    return true;
}

void CSearchBatchBuffer::Zero() { std::fill(m_buf.begin(), m_buf.end(), 0); }

// ---------------------------------------------------------------- record log search
CSearchRecLogTask::CSearchRecLogTask(IRetrievalSource* pSrc, const uint16_t* pChlNo, int32_t nChlNum,
                                     uint8_t IsMainStream, uint32_t dwEventType, uint32_t dwStartTime,
                                     uint32_t dwEndTime, uint8_t IsWithDataLen, int32_t nMaxItemNum)
    : CTaskBase(0, dwStartTime, dwEndTime),
      m_pSrc(pSrc),
      m_setChl(SearchChannelSet(pChlNo, nChlNum, "CSearchRecLogTask::CSearchRecLogTask")),
      m_dwEventType(dwEventType),
      m_dwFileType(IsMainStream ? 1 : 2),
      m_IsWithDataLen(IsWithDataLen),
      m_nMaxItemNum(uint32_t(nMaxItemNum)) {
    DIAG_INFO("CSearchRecLogTask::CSearchRecLogTask",
              "Chl=%d,IsMainStream=%d,dwStartTime=%s,dwEndTime=%s,dwEventType=%x,IsWithDataLen=%d",
              pChlNo && nChlNum > 0 ? pChlNo[0] : -1, IsMainStream, plat::FormatTime(dwStartTime).c_str(),
              plat::FormatTime(dwEndTime).c_str(), dwEventType, IsWithDataLen);
}

bool CSearchRecLogTask::Start() {
    const uint32_t now = plat::Now();
    // A limit of 0 gives no items; a negative one has become a huge unsigned value and hardly
    // limits anything.
    bool bFull = m_nMaxItemNum == 0;
    for (uint16_t chl : m_setChl) {
        if (bFull) break;
        const PeriodList periods =
            ClippedDetailPeriods(m_pSrc, m_dwFileType, chl, dwStartTime, dwEndTime, m_dwEventType);
        for (const _rec_period_& p : periods) {
            uint32_t start = p.dwStartTime;
            // Items here get a real end: an open period is closed at the window's end or now,
            // whichever is earlier.
            uint32_t end = p.dwEndTime != 0 ? p.dwEndTime : (dwEndTime < now ? dwEndTime : now);
            // An open period that starts after now (a clock stepped back) has no length.
            if (end <= start) continue;
            // A period of 9000 seconds becomes 3600, 3600 and 1800; one of exactly 3600 skips the
            // loop and is stored whole below.
            while (end - start > MAX_PERIOD_SECONDS && m_listItem.size() < m_nMaxItemNum) {
                m_listItem.push_back(SearchItem(chl, start, start + MAX_PERIOD_SECONDS, p.dwRecordType));
                start += MAX_PERIOD_SECONDS;
            }
            if (m_listItem.size() < m_nMaxItemNum && end > start)
                m_listItem.push_back(SearchItem(chl, start, end, p.dwRecordType));
            // The limit is applied in channel order, before the sort, so higher channel numbers
            // are the ones left out.
            if (m_listItem.size() >= m_nMaxItemNum) {
                bFull = true;
                break;
            }
        }
    }
    if (m_listItem.empty()) {
        DIAG_INFO("CSearchRecLogTask::Start", "Query Rec Log Empty");
        return false;
    }
    SortItemsByStart(m_listItem);
    m_buf.Allocate();
    if (m_IsWithDataLen) EstimateDataLen();
    return true;
}

// Measures a byte rate for a channel and type on the first file that gives one, then multiplies it
// by each item's duration. Example: 2 full blocks over 100 seconds give 1048528 / 100 = 10485
// bytes a second, so a 3600-second item gets 37746000.
void CSearchRecLogTask::EstimateDataLen() {
    m_pSrc->FlushAllWriteFiles();
    std::map<uint16_t, std::vector<kelvar::PlayFileInfo>> files;
    std::map<std::pair<uint16_t, uint32_t>, uint64_t> rates;
    for (_rec_log_search_item_& item : m_listItem) {
        const auto key = std::make_pair(item.usChlNo, item.dwRecordType);
        uint64_t rate = 0;
        auto r = rates.find(key);
        if (r != rates.end()) {
            rate = r->second;
        } else {
            auto f = files.find(item.usChlNo);
            if (f == files.end()) {
                f = files.emplace(item.usChlNo, std::vector<kelvar::PlayFileInfo>()).first;
                m_pSrc->GetPlayFile(item.usChlNo, m_dwFileType, dwStartTime, dwEndTime, f->second);
            }
            for (const kelvar::PlayFileInfo& pf : f->second) {
                if (item.dwStartTime >= pf.dwEndTime) continue;
                if (item.dwEndTime != 0 && item.dwEndTime <= pf.dwStartTime) continue;
                CRecordReadAllFrame reader(item.usChlNo);
                if (!reader.Open(pf.section)) continue;
                const uint32_t s = std::max(item.dwStartTime, pf.dwStartTime);
                const uint32_t e = item.dwEndTime == 0 ? pf.dwEndTime : std::min(item.dwEndTime, pf.dwEndTime);
                uint32_t dwWait = 0;
                if (s < e && reader.StartRead(s, e, 0, &dwWait)) {
                    uint64_t bytes = 0;
                    // The part of a block before its offset is not counted; the min keeps the
                    // subtraction from wrapping.
                    for (const _read_block_item_& b : reader.GetReadList())
                        bytes += kBlockFrameBytes - std::min(b.dwBlockOffset, kBlockFrameBytes);
                    rate = bytes / (e - s);
                }
                reader.CloseFile();
                // A zero rate is not stored, so the next item with this key tries its own files
                // again.
                if (rate != 0) {
                    rates[key] = rate;
                    break;
                }
            }
        }
        const uint64_t len = uint64_t(item.dwEndTime - item.dwStartTime) * rate;
        item.dwRecDataLen = len > 0xFFFFFFFFu ? 0xFFFFFFFFu : uint32_t(len);
    }
}

void CSearchRecLogTask::Stop() { m_listItem.clear(); }

// The buffer holds 262144 / 20 = 13107 items, so a full batch returns 262140 bytes.
int32_t CSearchRecLogTask::GetNextData(void** ppData) { return NextSearchBatch(m_listItem, m_buf, ppData); }

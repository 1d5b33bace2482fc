// The record log search: periods of recording of channels cut into pieces of at most
// one hour, optionally with an estimate of the data in each. Like the backup and date
// searches it does all its work in Start and then hands out batches of results.
#pragma once

#include <cstdint>
#include <cstring>
#include <deque>
#include <set>
#include <vector>

#include "TaskManager/RecordPeriod.h"
#include "TaskManager/TaskBase.h"

#pragma pack(push, 1)
struct _rec_log_search_item_ {
    uint16_t usChlNo;
    uint16_t usReserved;
    uint32_t dwStartTime;
    uint32_t dwEndTime;
    uint32_t dwRecordType;
    uint32_t dwRecDataLen;
};
#pragma pack(pop)
static_assert(sizeof(_rec_log_search_item_) == 20, "search result item is 20 bytes");

constexpr uint32_t MAX_PERIOD_SECONDS = 3600;
constexpr uint32_t kSearchBatchBufLen = 0x40000;

// Hands out a list of fixed-size records in batches from one buffer, zero beyond the
// last record.
class CSearchBatchBuffer {
public:
    bool Allocate();
    uint8_t* Data() { return m_buf.data(); }
    size_t Size() const { return m_buf.size(); }
    void Zero();

private:
    std::vector<uint8_t> m_buf;
};

class CSearchRecLogTask : public CTaskBase {
public:
    CSearchRecLogTask(IRetrievalSource* pSrc, const uint16_t* pChlNo, int32_t nChlNum, uint8_t IsMainStream,
                      uint32_t dwEventType, uint32_t dwStartTime, uint32_t dwEndTime, uint8_t IsWithDataLen,
                      int32_t nMaxItemNum);
    bool Start() override;
    void Stop() override;
    int32_t GetNextData(void** ppData) override;

    const std::deque<_rec_log_search_item_>& GetItems() const { return m_listItem; }

private:
    void EstimateDataLen();

    IRetrievalSource* m_pSrc;
    std::set<uint16_t> m_setChl;
    uint32_t m_dwEventType;
    uint32_t m_dwFileType;
    uint8_t m_IsWithDataLen;
    uint32_t m_nMaxItemNum;
    std::deque<_rec_log_search_item_> m_listItem;
    CSearchBatchBuffer m_buf;
};

// Batch hand-out shared by the searches: records moved from the front of the list,
// as many as fit, the rest of the buffer zero; -1 when the list is empty.
template <class T>
int32_t NextBatchOf(std::deque<T>& items, CSearchBatchBuffer& buf, void** ppData) {
    if (ppData) *ppData = nullptr;
    if (items.empty() || !buf.Data()) return -1;
    buf.Zero();
    size_t n = 0;
    const size_t nMax = buf.Size() / sizeof(T);
    while (!items.empty() && n < nMax) {
        std::memcpy(buf.Data() + n * sizeof(T), &items.front(), sizeof(T));
        items.pop_front();
        ++n;
    }
    if (ppData) *ppData = buf.Data();
    return int32_t(n * sizeof(T));
}
inline int32_t NextSearchBatch(std::deque<_rec_log_search_item_>& items, CSearchBatchBuffer& buf, void** ppData) {
    return NextBatchOf(items, buf, ppData);
}
// The channel numbers of a caller's array; null or empty gives the ASSERT of szMethod.
std::set<uint16_t> SearchChannelSet(const uint16_t* pChlNo, int32_t nChlNum, const char* szMethod);
_rec_log_search_item_ SearchItem(uint16_t usChlNo, uint32_t dwStart, uint32_t dwEnd, uint32_t dwType);
void SortItemsByStart(std::deque<_rec_log_search_item_>& items);

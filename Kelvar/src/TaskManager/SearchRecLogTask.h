// Record log searches: periods of recording of channels cut into pieces of at most one
// hour (CSearchRecLogTask), periods of one channel merged across record types
// (CSearchBackupRecLogTask), and the days with recording (CSearchRecDateTask). Each
// does all its work in Start and then hands out batches of results.
#pragma once

#include <cstdint>
#include <deque>
#include <set>
#include <vector>

#include "RecordPeriod.h"
#include "TaskBase.h"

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

class CSearchBackupRecLogTask : public CTaskBase {
public:
    CSearchBackupRecLogTask(IRetrievalSource* pSrc, uint16_t usChlNo, uint8_t IsMainStream, uint32_t dwEventType,
                            uint32_t dwStartTime, uint32_t dwEndTime, uint8_t IsWithDataLen);
    bool Start() override;
    void Stop() override;
    int32_t GetNextData(void** ppData) override;

private:
    IRetrievalSource* m_pSrc;
    uint32_t m_dwEventType;
    uint32_t m_dwFileType;
    uint8_t m_IsWithDataLen;
    std::deque<_rec_log_search_item_> m_listItem;
    CSearchBatchBuffer m_buf;
};

class CSearchRecDateTask : public CTaskBase {
public:
    CSearchRecDateTask(IRetrievalSource* pSrc, const uint16_t* pChlNo, int32_t nChlNum, uint8_t IsMainStream,
                       uint32_t dwEventType, uint32_t dwStartTime, uint32_t dwEndTime);
    bool Start() override;
    void Stop() override;
    int32_t GetNextData(void** ppData) override;

    // Store time of 00:00:00 local time of the day holding t.
    static uint32_t DayStart(uint32_t t);
    static uint32_t NextDayStart(uint32_t dayStart);

private:
    IRetrievalSource* m_pSrc;
    std::set<uint16_t> m_setChl;
    uint32_t m_dwEventType;
    uint32_t m_dwFileType;
    std::set<uint32_t> m_setDay;
    CSearchBatchBuffer m_buf;
};

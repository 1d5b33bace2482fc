// The date search: the calendar days on which the channels recorded, as the store
// times of their local midnights.
#pragma once

#include <set>

#include "TaskManager/SearchRecLogTask.h"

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

// Schedule recording (record type 0x1): on while the current time lies in the
// channel's schedule.
#pragma once

#include <map>

#include "StoreManager/StoreMode/StatusObserver.h"

class CChlScheduleStatus : public CStatusObserver {
public:
    using CStatusObserver::CStatusObserver;
    void AddChlSchedule(uint16_t usChlNo);
    void DelChlSchedule(uint16_t usChlNo);
    void Check(int nValue) override;
    void StopAll() override;
    bool IsWatched(uint16_t usChlNo);

private:
    std::map<uint16_t, bool> m_mapChl;  // channel -> in schedule
};

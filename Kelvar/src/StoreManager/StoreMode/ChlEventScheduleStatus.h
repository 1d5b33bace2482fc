// Event recording: an event type records while the host has started it and the
// channel's schedule for that type covers the current time, dated back by the
// pre-record time when it starts and prolonged by the post-record time when it stops.
#pragma once

#include <map>
#include <set>
#include <utility>

#include "StoreManager/StoreMode/StatusObserver.h"

class CChlEventScheduleStatus : public CStatusObserver {
public:
    using CStatusObserver::CStatusObserver;
    void AddChlEventSchedule(uint16_t usChlNo, uint32_t dwType, bool bActive);
    void DelChlEventSchedule(uint16_t usChlNo, uint32_t dwType);
    bool StartChlEventRecord(uint16_t usChlNo, uint32_t dwType, uint16_t usPreRecordTime);
    bool StopChlEventRecord(uint16_t usChlNo, uint32_t dwType, uint32_t dwPostRecordTime);
    void Check(int nValue) override;
    void StopAll() override;

    bool IsWatched(uint16_t usChlNo, uint32_t dwType);
    // Seconds of post-record left, 0 when not counting down.
    uint32_t GetPostRecordLeft(uint16_t usChlNo, uint32_t dwType);

private:
    using Key = std::pair<uint16_t, uint32_t>;
    // Under m_lock.
    void StartEventRecord(uint16_t usChlNo, uint32_t dwType, uint32_t n);
    void StopEventRecord(uint16_t usChlNo, uint32_t dwType, uint32_t p);

    std::set<Key> m_setWatched;
    std::map<Key, bool> m_mapActive;     // started by the host -> in schedule
    std::map<Key, uint32_t> m_mapPost;   // stopped, seconds of post-record left
};

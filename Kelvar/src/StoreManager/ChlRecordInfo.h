// What the host configured for each channel: schedules per record type, audio,
// pre- and post-record times, and the start counts of events.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <utility>
#include <vector>

#include "Base/Mutex.h"
#include "Kelvar.h"
#include "Platform/Platform.h"

// Record types the store acts on.
constexpr uint32_t kRecordTypeSchedule = 0x1;
constexpr uint32_t kEventRecordTypes[] = {0x2, 0x20, 0x40, 0x80, 0x100, 0x800, 0x1000, 0x2000};
// The store's own status bits.
constexpr uint32_t kStatusNoStream = 0x80000000u;
constexpr uint32_t kStatusNoDisk = 0x40000000u;
constexpr uint32_t kStatusDiskFull = 0x20000000u;
// A disk stopped taking writes: the device failed or vanished, or it is write-protected.
// Set with kStatusDiskFull for a full device, until the disk is removed.
constexpr uint32_t kStatusDeviceFail = 0x10000000u;
constexpr uint32_t kStatusReadOnly = 0x08000000u;
constexpr uint32_t kStatusDiskBits = kStatusNoDisk | kStatusDiskFull | kStatusDeviceFail | kStatusReadOnly;

class CChlRecordInfo {
public:
    using Periods = std::list<std::pair<uint32_t, uint32_t>>;  // (start, end) seconds of the day, inclusive
    using WeekSchedule = std::map<uint8_t, Periods>;           // byWeekDay -> periods

    struct ChlSettings {
        std::map<uint32_t, WeekSchedule> mapSchedule;  // RecordType -> week
        bool bOpenAudio = false;
        uint16_t usPreRecordTime = 0;
        uint32_t dwPostRecordTime = 0;
    };

    // False (ASSERT print) when the channel exists already; its settings stay. False with an
    // error print when a count or array of the host cannot be read; nothing is added.
    bool AddChl(uint16_t usChlNo, const _chl_record_info_& info);
    // False when the channel is unknown.
    bool RemoveChl(uint16_t usChlNo);
    bool IsChlExist(uint16_t usChlNo);
    // The setters answer false with an error print for a channel that was never added
    // (and for a period count or array that cannot be read).
    bool SetChlRecordSchedule(uint16_t usChlNo, uint32_t dwRecordType, const _schedule_period_* pPeriod,
                              uint32_t dwPeriodNum);
    bool SetChlRecordPreRecordTime(uint16_t usChlNo, uint16_t usPreRecordTime);
    bool SetChlRecordPostRecordTime(uint16_t usChlNo, uint32_t dwPostRecordTime);
    bool SetChlRecordAudio(uint16_t usChlNo, bool bOpenAudio);

    uint16_t GetChlPreRecordTime(uint16_t usChlNo);
    uint32_t GetChlPostRecordTime(uint16_t usChlNo);
    bool IsChlOpenAudio(uint16_t usChlNo);
    uint32_t GetChlRecordTypeMask(uint16_t usChlNo);
    void GetAllChlRecordTypeInfo(std::map<uint16_t, uint32_t>& mapOut);
    void GetAllChl(std::list<uint16_t>& lstOut);
    size_t GetChlCount();

    // True when the current local time lies in a period of the first schedule (in
    // record type order) that shares a bit with dwBits.
    bool IsChlInSchedule(uint16_t usChlNo, uint32_t dwBits);

    // 1 when the event type became active, else the new count.
    int32_t StartEventRecord(uint16_t usChlNo, uint32_t dwEventType);
    // The remaining count (0: the event type became inactive); -1 when not counted.
    int32_t StopEventRecord(uint16_t usChlNo, uint32_t dwEventType);
    bool IsEventStarted(uint16_t usChlNo, uint32_t dwEventType);

    void Clear();

private:
    // Whether a host's period array and count can be read; prints the refusal.
    static bool CheckPeriods(const char* method, const _schedule_period_* pPeriod, uint32_t dwPeriodNum);
    // Groups checked periods by week day.
    static WeekSchedule GroupPeriods(const _schedule_period_* pPeriod, uint32_t dwPeriodNum);
    static uint32_t TypeMaskOf(const ChlSettings& info);

    kelvar::Mutex m_lock;
    std::map<uint16_t, ChlSettings> m_mapChl GUARDED_BY(m_lock);
    std::map<uint16_t, std::map<uint32_t, int32_t>> m_mapEvent GUARDED_BY(m_lock);
};

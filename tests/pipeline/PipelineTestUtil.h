// Helpers of the pipeline tests: a fixed time zone and fake clock, a recorder of the
// host callbacks, and store times of given local dates.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <tuple>
#include <vector>

#include "Platform/Platform.h"

namespace pipetest {

// Sets TZ to UTC for the process (the local-time conversion follows it).
void UseUtc();
// The store time of a local date and time.
uint32_t At(int year, int month, int day, int hour, int minute, int second);
// 2024-01-01 is a Monday.
inline uint32_t Monday(int hour, int minute, int second) { return At(2024, 1, 1, hour, minute, second); }

// What the store asked of the host through the stream option callback and told it
// through the record status callback; and the streams it asked to be open, and the
// channels whose sound it asked for, tracked as a host that feeds them would.
struct Calls {
    using Opt = std::tuple<uint32_t, uint16_t, uint16_t>;        // dwOptType, usChlNo, usStreamType
    using Status = std::tuple<uint16_t, uint32_t, uint32_t>;     // usChlNo, flags, record types
    std::mutex mutex;
    std::vector<Opt> opts;
    std::vector<Status> statuses;
    std::vector<uint64_t> statusThreads;

    static Calls& Get();
    static void OnOpt(uint32_t dwOptType, uint16_t usChlNo, uint16_t usStreamType);
    static void OnStatus(uint16_t usChlNo, uint32_t dwStatusType, uint32_t dwRecordType);
    std::vector<Opt> TakeOpts();
    std::vector<Status> TakeStatuses();
    // With bAudio, the channel's sound must be asked for as well.
    bool IsOpen(uint16_t usChlNo, uint16_t usStreamType, bool bAudio = false);
    void Clear();

private:
    std::map<std::pair<uint16_t, uint16_t>, bool> m_open;  // (channel, stream type)
    std::map<uint16_t, bool> m_audio;
};

// Waits (real time, at most ms) until pred() holds.
template <class Pred>
bool WaitFor(Pred pred, uint32_t ms = 5000) {
    for (uint32_t waited = 0; waited < ms; waited += 2) {
        if (pred()) return true;
        plat::SleepMs(2);
    }
    return pred();
}

}  // namespace pipetest

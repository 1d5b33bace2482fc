/*
 * Pins the process to UTC, turns local dates into store times and records the host callbacks. The
 * callbacks are static, so they reach one process-wide object through Get() and append under its
 * mutex, while tests drain or clear the lists from their own thread.
 */
#include "PipelineTestUtil.h"

#include <cstdlib>
#include <ctime>

namespace pipetest {

void UseUtc() {
    setenv("TZ", "UTC", 1);
    tzset();
}

uint32_t At(int year, int month, int day, int hour, int minute, int second) {
    plat::LocalTime lt{year, month, day, hour, minute, second, 0};
    return plat::FromLocal(lt);
}

Calls& Calls::Get() {
    static Calls c;
    return c;
}

void Calls::OnOpt(uint32_t dwOptType, uint16_t usChlNo, uint16_t usStreamType) {
    Calls& c = Get();
    std::lock_guard<std::mutex> g(c.mutex);
    c.opts.emplace_back(dwOptType, usChlNo, usStreamType);
    // The option is a set of bits: 5 opens the stream and turns sound on, 10 closes it and turns
    // sound off. Sound is kept per channel, whichever stream type carried the bit.
    if (dwOptType & 0x1) c.m_open[{usChlNo, usStreamType}] = true;
    if (dwOptType & 0x2) c.m_open[{usChlNo, usStreamType}] = false;
    if (dwOptType & 0x4) c.m_audio[usChlNo] = true;
    if (dwOptType & 0x8) c.m_audio[usChlNo] = false;
}

bool Calls::IsOpen(uint16_t usChlNo, uint16_t usStreamType, bool bAudio) {
    std::lock_guard<std::mutex> g(mutex);
    // Looking up an unknown key inserts false, so even this query changes the maps and needs the
    // lock.
    return m_open[{usChlNo, usStreamType}] && (!bAudio || m_audio[usChlNo]);
}

void Calls::OnStatus(uint16_t usChlNo, uint32_t dwStatusType, uint32_t dwRecordType) {
    Calls& c = Get();
    std::lock_guard<std::mutex> g(c.mutex);
    c.statuses.emplace_back(usChlNo, dwStatusType, dwRecordType);
    c.statusThreads.push_back(plat::CurrentThreadId());
}

std::vector<Calls::Opt> Calls::TakeOpts() {
    std::lock_guard<std::mutex> g(mutex);
    std::vector<Opt> v;
    v.swap(opts);
    return v;
}

std::vector<Calls::Status> Calls::TakeStatuses() {
    std::lock_guard<std::mutex> g(mutex);
    std::vector<Status> v;
    v.swap(statuses);
    statusThreads.clear();
    return v;
}

void Calls::Clear() {
    std::lock_guard<std::mutex> g(mutex);
    opts.clear();
    statuses.clear();
    statusThreads.clear();
    m_open.clear();
    m_audio.clear();
}

}  // namespace pipetest

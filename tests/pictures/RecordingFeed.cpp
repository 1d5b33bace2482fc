/*
 * Feeds sample frames to the store for channel 1 and drops those that come while its main stream
 * is closed. The store's callback switches g_open under g_mutex and FeedUntil reads it before
 * handing over each frame, so the callback has to be registered before the store first asks for
 * the stream.
 */
#include "RecordingFeed.h"

#include <cstring>
#include <mutex>
#include <string>

#include "Kelvar.h"

namespace pictest {

namespace {
std::mutex g_mutex;
bool g_open = false;

void OnOpt(uint32_t opt, uint16_t chl, uint16_t stream) {
    if (chl != 1 || stream != 0) return;
    std::lock_guard<std::mutex> g(g_mutex);
    if (opt & 0x1) g_open = true;
    // Tested after the open bit, so a mask holding both ends closed.
    if (opt & 0x2) g_open = false;
}

bool IsOpen() {
    std::lock_guard<std::mutex> g(g_mutex);
    return g_open;
}
}  // namespace

bool OpenSource(kts::FrameSource& src, uint32_t start) {
    kts::FrameSource::Options o;
    o.startSec = start;
    o.loop = true;
    std::string err;
    return src.Open(kts::SamplePath("main_h264.h264"), o, &err);
}

uint32_t FrameTime(const std::vector<uint8_t>& frame) {
    uint32_t t = 0;
    if (frame.size() >= 8) std::memcpy(&t, frame.data() + 4, 4);
    return t;
}

bool Channel1Feed::RegisterCallback() { return KELVAR_SetChlStreamOptCallBackFunc(&OnOpt) == 0; }

bool Channel1Feed::Begin(uint32_t t0) {
    std::vector<_schedule_period_> week;
    for (uint8_t d = 0; d < 7; ++d) week.push_back({0, 86399, d, {}});
    _record_schedule_ sched{1, week.data(), 7};
    _chl_record_info_ info{&sched, 1, 1, 0, 0};
    return KELVAR_AddChl(1, &info) == 0 && OpenSource(m_src, t0);
}

void Channel1Feed::FeedUntil(uint32_t until, std::vector<std::vector<uint8_t>>* pAccepted) {
    for (;;) {
        if (!m_bHas) m_bHas = m_src.Next(&m_next);
        if (!m_bHas || FrameTime(m_next) >= until) return;
        // A frame at or past until never gets here and stays in m_next for the next call.
        m_bHas = false;
        if (IsOpen() && KELVAR_InputStream(1, 0, m_next.data(), int32_t(m_next.size())) == 0 && pAccepted)
            pAccepted->push_back(m_next);
    }
}

}  // namespace pictest

// Channel 1's main stream fed as a host feeds it: channel 1 records all week, and the
// store opens the stream through the stream option callback.
#pragma once

#include <cstdint>
#include <vector>

#include "FrameSource.h"

namespace pictest {

// The sample main stream from second `start` on, looping.
bool OpenSource(kts::FrameSource& src, uint32_t start);
// The second of a frame record.
uint32_t FrameTime(const std::vector<uint8_t>& frame);

class Channel1Feed {
public:
    // Registers the stream option callback (before KELVAR_Start).
    static bool RegisterCallback();
    // Adds channel 1 (recording all week) and opens the source at t0.
    bool Begin(uint32_t t0);
    // Feeds every frame before `until` while the store has the stream open; what the
    // store took is appended to *pAccepted.
    void FeedUntil(uint32_t until, std::vector<std::vector<uint8_t>>* pAccepted = nullptr);

private:
    kts::FrameSource m_src;
    std::vector<uint8_t> m_next;
    bool m_bHas = false;
};

}  // namespace pictest

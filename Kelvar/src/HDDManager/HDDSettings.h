// Retention settings of the disk manager: the expiration time and the cover switch.
// Written by single stores without a lock; the writer reads them when it needs a section.
#pragma once

#include <atomic>
#include <cstdint>

struct CHDDSettings {
    std::atomic<uint32_t> m_dwExpirationTime{0};  // seconds; 0 = records never expire
    std::atomic<uint8_t> m_byCover{1};            // 1 = the oldest recordings may be overwritten
};

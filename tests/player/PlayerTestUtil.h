#pragma once

#include <QCoreApplication>
#include <QThread>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "FrameSource.h"
#include "ZRAVPlayer.h"

namespace pt {

// Processes Qt events until pred() holds or the timeout passes.
inline bool WaitFor(const std::function<bool()>& pred, int timeoutMs = 5000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(2);
    }
    return true;
}

// The information record and data span the viewer hands over for a frame record.
struct ViewerFrame {
    ZR_STREAM_INFO info{};
    const uint8_t* data = nullptr;
    uint32_t len = 0;
};

inline ViewerFrame AsViewer(const std::vector<uint8_t>& rec, bool exporting) {
    ViewerFrame v;
    v.info.wVideoCode = 96;
    v.info.wSystemFormat = 19;
    v.info.wStreamAttr = rec[28];
    if (exporting) {
        v.info.wWidth = uint16_t(rec[24] | rec[25] << 8);
        v.info.wHeight = uint16_t(rec[26] | rec[27] << 8);
    }
    v.data = rec.data() + kts::kFrameHeadLen;
    v.len = uint32_t(rec.size() - kts::kFrameHeadLen);
    return v;
}

// Offers data until the player takes it (the viewer's loop on -8).
inline int32_t Offer(uint32_t port, const uint8_t* data, uint32_t len, const ZR_STREAM_INFO* info,
                     int* fullAnswers = nullptr) {
    int32_t rc;
    while ((rc = ZR_InputData(port, data, len, info)) == ZR_ERR_BUFFER_FULL) {
        if (fullAnswers) ++*fullAnswers;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(5);
    }
    return rc;
}

// Rewrites the time of a record.
inline void SetTime(std::vector<uint8_t>* rec, uint64_t us) {
    const uint32_t sec = uint32_t(us / 1000000), usec = uint32_t(us % 1000000);
    for (int i = 0; i < 4; ++i) {
        (*rec)[4 + i] = uint8_t(sec >> (8 * i));
        (*rec)[8 + i] = uint8_t(usec >> (8 * i));
    }
}

}  // namespace pt

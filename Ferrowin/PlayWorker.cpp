#include "PlayWorker.h"

#include <QTimer>

#include <cstring>

#include "KelvarFrame.h"
#include "StreamPacket.h"
#include "ZRAVPlayer.h"

namespace {

// Records taken from the store in one go before the worker looks at its queue again.
constexpr int kRecordsPerPump = 32;
// Waits: the store has nothing yet; the player's queue is full.
constexpr int kStoreIdleMs = 5;
constexpr int kPlayerFullMs = 10;

}  // namespace

PlayWorker::PlayWorker(uint32_t port, const DiskSearch::Period& period) : port(port), period(period) {}

PlayWorker::PlayWorker(uint32_t port, const DiskSearch::Period& period, std::unique_ptr<FileReader> reader)
    : port(port), period(period), file(std::move(reader)) {}

PlayWorker::~PlayWorker() { finish(); }

void PlayWorker::start(uint32_t startSec) {
    timer = new QTimer(this);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, &PlayWorker::pump);
    if (file) {
        if (startSec > period.start) file->seek(startSec);
        return schedule(0);
    }
    task = DiskSearch::storeApi().CreatePlayback(period.chlNo, period.mainStream ? 1 : 0, 0xFFFFFFFFu, period.start,
                                                 period.end);
    if (startSec > period.start && task != 0) DiskSearch::storeApi().NormalPlayback(task, startSec, 0);
    schedule(0);
}

void PlayWorker::playFrom(uint32_t sec, int m, bool flush, int speedThousandths) {
    if (finished) return;
    mode = Mode(m);
    speed = qBound(125, speedThousandths, 16000);
    pending.clear();
    if (flush) ZR_ResetBuffer(port);
    DiskSearch::StoreApi& api = DiskSearch::storeApi();
    int32_t r = -1;
    if (file) {
        // A file plays forward only; key-frame and backward play fall back to it.
        if (mode != Mode::Normal) mode = Mode::Normal;
        r = file->seek(sec) ? 0 : -1;
    } else if (task != 0) {
        switch (mode) {
        case Mode::Normal: r = api.NormalPlayback(task, sec, 0); break;
        case Mode::KeyFrames: r = api.KeyframePlayback(task, sec, 0); break;
        case Mode::Backward: r = api.RewindPlayback(task, sec, 0); break;
        }
    }
    ended = r != 0;
    if (ended) {
        emit storeEnded();
        return;
    }
    lastVideoSec = 0;
    schedule(0);
}

void PlayWorker::finish() {
    if (finished) return;
    finished = true;
    if (timer) timer->stop();
    if (task != 0) DiskSearch::storeApi().DestoryTask(task);
    task = 0;
    file.reset();
}

void PlayWorker::schedule(int ms) {
    if (!finished && timer) timer->start(ms);
}

void PlayWorker::pump() {
    if (finished || ended) return;
    if (task == 0 && !file) {  // nothing recorded in the period: it ends at once
        ended = true;
        emit storeEnded();
        return;
    }
    DiskSearch::StoreApi& api = DiskSearch::storeApi();
    for (int i = 0; i < kRecordsPerPump; ++i) {
        if (pending.isEmpty() && file) {
            if (!file->next(&pending)) {
                ended = true;
                emit storeEnded();
                return;
            }
        }
        if (pending.isEmpty()) {
            void* record = nullptr;
            const int n = api.GetTaskNextData(task, &record);
            if (n == 0) return schedule(kStoreIdleMs);
            if (n < 0 || !record) {
                ended = true;
                emit storeEnded();
                return;
            }
            pending = QByteArray(static_cast<const char*>(record), n);
        }
        StreamPacket::Packet packet;
        const auto* rec = reinterpret_cast<const uint8_t*>(pending.constData());
        if (!StreamPacket::build(rec, pending.size(), false, &packet)) {
            pending.clear();  // a damaged record is skipped
            continue;
        }
        const int32_t r = ZR_InputData(port, reinterpret_cast<const uint8_t*>(packet.record.constData()),
                                       uint32_t(packet.record.size()), &packet.info);
        if (r == ZR_ERR_BUFFER_FULL) return schedule(kPlayerFullMs);
        // The record's kind and time, read before its buffer is let go.
        const bool video = rec[0] == KELVAR_MEDIA_VIDEO;
        uint32_t sec;
        std::memcpy(&sec, rec + 4, 4);
        pending.clear();
        if (!video) continue;
        if (mode == Mode::Backward) {
            // Backward play hands over key frames one by one, spaced as they were
            // recorded (at the chosen speed): the player paces forward times only.
            const uint32_t gap = lastVideoSec > sec ? lastVideoSec - sec : 1;
            lastVideoSec = sec;
            return schedule(int(qMin<qint64>(2000, qint64(gap) * 1000 * 1000 / speed)));
        }
    }
    schedule(0);
}

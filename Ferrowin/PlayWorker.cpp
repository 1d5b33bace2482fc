/*
 * Feeds one recorded period to a player port, reading records either from a file or from a store
 * task. start() opens the source and sets a timer; each timeout runs pump(), which fetches
 * records, packs them and hands them to the player, then sets the timer again. One record at a
 * time waits in pending, so a full player or a picture not yet due loses nothing. playFrom()
 * changes position, mode or speed, and finish() ends the work for good.
 */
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
// Backward play: pictures further apart than this lie across a pause of the recording,
// which is jumped over rather than waited for.
constexpr uint64_t kMaxBackwardGapUs = 10000000;

// The record holds seconds at byte 4 and microseconds at byte 8; 100 s and 250000 us give
// 100250000. Widening before the multiplication prevents a 32-bit overflow.
uint64_t recordUs(const uint8_t* rec) {
    uint32_t sec, usec;
    std::memcpy(&sec, rec + 4, 4);
    std::memcpy(&usec, rec + 8, 4);
    return uint64_t(sec) * 1000000 + usec;
}

}  // namespace

PlayWorker::PlayWorker(uint32_t port, const DiskSearch::Period& period) : port(port), period(period) {}

PlayWorker::PlayWorker(uint32_t port, const DiskSearch::Period& period, std::unique_ptr<FileReader> reader)
    : port(port), period(period), file(std::move(reader)) {}

PlayWorker::~PlayWorker() { finish(); }

void PlayWorker::start(uint32_t startSec) {
    // The timer is a child of the worker and is started here, so start() must run in the thread
    // the worker lives in.
    timer = new QTimer(this);
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    connect(timer, &QTimer::timeout, this, &PlayWorker::pump);
    clock.start();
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
    // The waiting record and the backward timing belong to the old position and would otherwise be
    // played or measured against the new one.
    pending.clear();
    pendingDueMs = -1;
    lastVideoUs = 0;
    if (flush) ZR_ResetBuffer(port);
    DiskSearch::StoreApi& api = DiskSearch::storeApi();
    int32_t r = -1;
    if (file) {
        // Backward, a file hands over its key pictures one by one from before the
        // second shown; forward it is read from the key picture before the time.
        file->setKeyFramesOnly(mode == Mode::KeyFrames);
        if (mode == Mode::Backward) {
            // For sec 100 the cursor becomes 101000000, so key pictures within second 100 still
            // count as before it.
            fileCursorUs = (uint64_t(sec) + 1) * 1000000;
            r = 0;
        } else {
            r = file->seek(sec) ? 0 : -1;
        }
    } else if (task != 0) {
        switch (mode) {
        case Mode::Normal: r = api.NormalPlayback(task, sec, 0); break;
        case Mode::KeyFrames: r = api.KeyframePlayback(task, sec, 0); break;
        case Mode::Backward: r = api.RewindPlayback(task, sec, 0); break;
        }
    }
    // Success also clears an earlier end, so playback can resume after the source ran out. With
    // neither file nor task, r stays -1 and the end is reported.
    ended = r != 0;
    if (ended) {
        emit storeEnded();
        return;
    }
    schedule(0);
}

void PlayWorker::finish() {
    if (finished) return;
    // Once set, this flag turns pump(), playFrom() and schedule() into no-ops, and a second
    // finish() does not release the task again.
    finished = true;
    if (timer) timer->stop();
    if (task != 0) DiskSearch::storeApi().DestoryTask(task);
    task = 0;
    file.reset();
}

void PlayWorker::schedule(int ms) {
    // Starting the single-shot timer replaces a wait in progress, so at most one pump is due.
    if (!finished && timer) timer->start(ms);
}

bool PlayWorker::fetch() {
    bool got = false;
    if (file) {
        got = mode == Mode::Backward ? file->keyBefore(fileCursorUs, &pending) : file->next(&pending);
        // Moving the cursor to the picture just read makes the next call look further back.
        if (got && mode == Mode::Backward) fileCursorUs = recordUs(reinterpret_cast<const uint8_t*>(pending.constData()));
    } else {
        void* record = nullptr;
        const int n = DiskSearch::storeApi().GetTaskNextData(task, &record);
        // Zero means no data yet, not the end: the pump is tried again shortly and ended stays
        // false.
        if (n == 0) {
            schedule(kStoreIdleMs);
            return false;
        }
        got = n > 0 && record;
        // The bytes are copied, so pending does not depend on the store's buffer while it waits.
        if (got) pending = QByteArray(static_cast<const char*>(record), n);
    }
    if (!got) {
        ended = true;
        emit storeEnded();
    }
    return got;
}

void PlayWorker::pump() {
    if (finished || ended) return;
    if (task == 0 && !file) {  // nothing recorded in the period: it ends at once
        ended = true;
        emit storeEnded();
        return;
    }
    for (int i = 0; i < kRecordsPerPump; ++i) {
        // A record left from an earlier pump is tried again before a new one is fetched.
        if (pending.isEmpty() && !fetch()) return;
        const auto* rec = reinterpret_cast<const uint8_t*>(pending.constData());
        if (pending.size() < int(KELVAR_FRAME_HEAD_LEN)) {
            pending.clear();  // a damaged record is skipped
            continue;
        }
        const bool video = rec[0] == KELVAR_MEDIA_VIDEO;
        // Sound plays with forward pictures at their pace only.
        if (!video && mode != Mode::Normal) {
            pending.clear();
            continue;
        }
        const uint64_t us = recordUs(rec);
        if (video && mode == Mode::Backward) {
            // The due time is worked out once per picture. A gap of 2000000 us at speed 2000 gives
            // 2000 * 1000 / 2000 = 1000 ms after the last feed; with no gap the picture is due at
            // once.
            if (pendingDueMs < 0) {
                const uint64_t gap = lastVideoUs > us ? lastVideoUs - us : 0;
                pendingDueMs = gap == 0 || gap > kMaxBackwardGapUs
                                   ? clock.elapsed()
                                   : lastFedMs + qint64(gap / 1000) * 1000 / speed;
            }
            const qint64 wait = pendingDueMs - clock.elapsed();
            // One wait lasts at most 60 s. A 10 s gap at speed 125 needs 80 s, and the next pump
            // waits out the rest because the due time is kept.
            if (wait > 0) return schedule(int(qMin<qint64>(wait, 60000)));
        }
        StreamPacket::Packet packet;
        if (!StreamPacket::build(rec, pending.size(), false, &packet)) {
            pending.clear();
            pendingDueMs = -1;
            continue;
        }
        const int32_t r = ZR_InputData(port, reinterpret_cast<const uint8_t*>(packet.record.constData()),
                                       uint32_t(packet.record.size()), &packet.info);
        // The record and its due time stay in place, so the same record is offered again after the
        // wait.
        if (r == ZR_ERR_BUFFER_FULL) return schedule(kPlayerFullMs);
        pending.clear();
        pendingDueMs = -1;
        if (video && mode == Mode::Backward) {
            lastVideoUs = us;
            lastFedMs = clock.elapsed();
        }
    }
    // Going back through the timer lets queued calls such as playFrom() run between batches.
    schedule(0);
}

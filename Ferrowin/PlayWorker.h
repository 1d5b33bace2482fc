// Feeds one play window's player from a store playback task, on a thread of its own.
//
// The worker polls the store and offers each frame to the window's player port; when
// the player's queue is full it tries again a little later, so the pictures are paced
// by the player. Seeking, the play direction and key-frame play are asked for by
// queued calls of its slots; it reports to the window by signals.
#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>

#include <cstdint>
#include <memory>

#include "DiskSearch.h"
#include "FileReader.h"

class QTimer;

class PlayWorker : public QObject {
    Q_OBJECT
public:
    // How the store delivers the frames.
    enum class Mode { Normal, KeyFrames, Backward };

    PlayWorker(uint32_t port, const DiskSearch::Period& period);
    // Plays a file instead of the store (opened already; the worker owns it from here).
    PlayWorker(uint32_t port, const DiskSearch::Period& period, std::unique_ptr<FileReader> file);
    ~PlayWorker() override;

public slots:
    // Creates the playback task and starts feeding (from startSec when not 0).
    void start(uint32_t startSec = 0);
    // Plays on from sec in the given mode; what the player holds is dropped first when
    // flush is set. speedThousandths paces backward play (1000: the recording's pace):
    // the player paces forward times only, so the worker hands each backward picture
    // over when its distance to the one before, at that speed, has passed.
    void playFrom(uint32_t sec, int mode, bool flush, int speedThousandths);
    // Destroys the task; nothing is fed afterwards.
    void finish();

signals:
    // The store has delivered the last frame of the period (or cannot play it).
    void storeEnded();

private:
    void pump();
    void schedule(int ms);
    // The next record into pending: false when there is none now (rescheduled, or
    // the end reported).
    bool fetch();

    uint32_t port;
    DiskSearch::Period period;
    uint32_t task = 0;
    Mode mode = Mode::Normal;
    int speed = 1000;
    bool ended = false;
    bool finished = false;
    QByteArray pending;  // a record the player did not take yet
    // Backward play: time of the last picture handed over, when it was, and when the
    // pending picture is due (ms of the clock; -1: not worked out yet).
    uint64_t lastVideoUs = 0;
    qint64 lastFedMs = 0;
    qint64 pendingDueMs = -1;
    QElapsedTimer clock;
    uint64_t fileCursorUs = 0;  // a file played backward: the next picture lies before it
    QTimer* timer = nullptr;
    std::unique_ptr<FileReader> file;
};

// One play window of the play view.
#pragma once

#include <QColor>
#include <QWidget>

#include <QElapsedTimer>

#include <cstdint>
#include <functional>
#include <memory>

#include "DiskSearch.h"
#include "ZRAVPlayer.h"

class QThread;
class QTimer;
class PlayWorker;
class MainLayout;
class VideoWidget;

class LayoutItem : public QWidget {
    Q_OBJECT
public:
    LayoutItem(const QString& programName, QWidget* parent = nullptr);
    ~LayoutItem() override;

    void setIndex(int i);
    void setSelected(bool selected);
    bool playing() const { return isPlaying; }
    VideoWidget* surface() const { return videoWidget; }
    MainLayout* emptyPanel() const { return placeholder; }

    // Called while the player's queue is full, between offers of the same frame; it
    // keeps the window responsive and answers false when the frame should be dropped
    // (the play was stopped meanwhile).
    using WaitFull = std::function<bool()>;
    // Hands one stream frame record to the player, opening the port and starting the
    // display into drawWnd on the first one. False when the record was not taken.
    bool inputData(const uint8_t* rec, int len, uintptr_t drawWnd, const WaitFull& waitFull);
    // Saves the picture on screen into the folder, named after the moment
    // ("yyyy-MM-dd_hhmmsszzz", a counter added when taken): JPEG, or BMP when bmp is
    // set. The path, or empty with the reason in error.
    QString snapshot(const QString& folder, bool bmp, QString* error);
    // Writes the text over the picture for about three seconds.
    void showInfo(const QString& text);
    // Plays a period of the store from startSec (its start when 0): opens the port and
    // hands the feeding to a worker thread. False when the player cannot show anything.
    bool playPeriod(const DiskSearch::Period& period, uint32_t startSec = 0);
    // Plays a video file (see FileReader) with the same controls; false with the
    // reason when it cannot be played.
    bool playFile(const QString& path, QString* error);
    bool playsFile() const { return fromFile; }
    QString filePath() const { return playedFile; }
    // Closes the port; the window goes back to idle.
    void stopPlay();

    // Play control of a period that plays (see the speeds below).
    static constexpr int kSpeeds[] = {125, 250, 500, 1000, 2000, 4000, 8000, 16000};
    static constexpr int kNormalSpeed = 3;  // index of 1x in kSpeeds
    bool playsPeriod() const { return worker != nullptr; }
    const DiskSearch::Period& period() const { return playing_; }
    void setPaused(bool paused);
    bool paused() const { return isPaused; }
    // Shows the next picture (pauses first when playing).
    void stepForward();
    void setSpeedIndex(int index);
    int speedIndex() const { return speedIdx; }
    void setBackward(bool backward);
    bool backward() const { return isBackward; }
    // Plays on from this second of the period (clamped to it).
    void seekTo(uint32_t sec);
    // The time (seconds since 1970) of the picture on screen, or where a seek goes.
    uint32_t position() const;
    // The store has delivered the whole period and the player has shown it.
    bool ended() const { return isEnded; }
    // Digital zoom: shows the part of the picture under a rectangle of the surface,
    // enlarged up to ten times (zooming again goes further in); zoomOut shows the whole
    // picture again. zoomedPart is the part shown, in picture pixels (empty: whole).
    void zoomInto(const QRect& surfaceRect);
    void zoomOut();
    QRect zoomedPart() const { return zoomPart; }
    // Where the picture lies on the surface (it keeps its shape).
    QRect pictureArea() const;
    // Shows the pictures in another native window (after full screen changed it).
    void replayInto(uintptr_t drawWnd);
    bool openSound();
    bool closeSound();

    int index = 0;
    bool isPlaying = false;
    bool isStopped = true;
    bool soundOpen = false;
    bool isSelected = false;
    QColor selectColor{230, 192, 19};
    QColor normalColor{0, 25, 30};
    uint32_t port = 0;

signals:
    void toolBarStatus(VideoWidget*, QPoint);
    void startPlayItem(LayoutItem*);
    void endPlayItem(LayoutItem*);
    void captureCompleted();
    // The period played to its end (or the store could not play it).
    void periodEnded(LayoutItem*);
    // Pause, speed, direction or position changed (for the bars and the time line).
    void playStateChanged(LayoutItem*);
    // Pictures shown since the last report (counted on the 50 ms refresh).
    void picturesShown(LayoutItem*, int count);
    // A playlist entry was dropped on the window.
    void entryDropped(LayoutItem*, const QString& entryText);

public slots:
    void curItemrefresh();

protected:
    void paintEvent(QPaintEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    VideoWidget* videoWidget;
    MainLayout* placeholder;
    QTimer* refreshTimer;
    QTimer* infoTimer;
    int infoTicks = 0;

    void startWorker(uint32_t startSec, std::unique_ptr<class FileReader> file = nullptr);
    bool startPort();
    void stopWorker();
    void askWorker(uint32_t sec, bool flush);
    void checkEnd();
    bool openPort(const ZR_STREAM_INFO& info, uintptr_t drawWnd);

    QThread* workerThread = nullptr;
    PlayWorker* worker = nullptr;
    DiskSearch::Period playing_;
    bool isPaused = false;
    bool isBackward = false;
    bool isEnded = false;
    bool storeDone = false;
    int speedIdx = kNormalSpeed;
    uint32_t seekTarget = 0;       // shown as the position until a picture of it shows
    uint64_t shownCount = 0;       // pictures shown, as last read
    uint64_t shownAtSeek = 0;      // ... when the last seek was asked for
    QElapsedTimer sinceLastPicture;
    QRect zoomPart;
    bool fromFile = false;
    QString playedFile;
};

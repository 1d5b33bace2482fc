// The grid of play windows.
#pragma once

#include <QVector>
#include <QWidget>

#include <cstdint>

#include "LayoutItem.h"

class VideoName;
class VideoWidget;

class PlayView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxItems = 100;

    PlayView(const QString& programName, QWidget* parent = nullptr);

    void setVideoNames(VideoName* name, VideoName* fullName) {
        videoName = name;
        fullVideoName = fullName;
    }
    void setLayoutMode(int mode);
    int layoutMode() const { return mode; }
    int visibleCount() const { return showCount; }
    LayoutItem* currentItem() const { return curItem; }
    LayoutItem* item(int i) const { return items.value(i); }
    bool anyPlaying(int first) const;
    void retranslate();

    // Feeds a stream frame record to the current window, which plays it into drawWnd.
    bool inputData(const uint8_t* rec, int len, const LayoutItem::WaitFull& waitFull);
    // Makes a window the current one (as a click on it does).
    void selectItem(LayoutItem* item) { select(item); }
    // The window that fills the view after a double-click in the grid (none: the grid).
    LayoutItem* enlargedItem() const { return enlarged; }
    void toggleEnlarged(LayoutItem* item);
    // Plays a period of the store in the current window.
    bool playPeriod(const DiskSearch::Period& period, uint32_t startSec = 0);
    void stopCurrent();
    void stopAll();
    void openCurrentSound();
    void closeAllSound();
    void setSoundOn(bool on) { soundOn = on; }
    bool soundWanted() const { return soundOn; }
    // Takes window 0's native surface again and lets every playing window show its
    // pictures there (the native windows change when the view goes full screen).
    void rebindSurfaces();
    uintptr_t drawWindow() const { return drawWnd; }

signals:
    void toolBarY(int cury);
    void ctrlBtnEnabled(bool isEnabled);
    void isAnyVideoPlay(bool videoPlay);
    // The current window's play state changed (pause, speed, position, end), or another
    // window became the current one.
    void currentStateChanged();
    // A playlist entry was dropped on a window.
    void entryDropped(LayoutItem* item, const QString& entryText);

public slots:
    void posy(VideoWidget* item, QPoint posy);
    void playThen(LayoutItem* item);
    void stopThen(LayoutItem* thisItem);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    bool arrange(int rows, int columns);
    void select(LayoutItem* item);
    void closeSoundOfFirst16();

    QVector<LayoutItem*> items;
    LayoutItem* curItem = nullptr;
    LayoutItem* enlarged = nullptr;
    VideoName* videoName = nullptr;
    VideoName* fullVideoName = nullptr;
    int showCount = 0;
    int rows = 0;
    int columns = 0;
    int mode = 0;
    uintptr_t drawWnd = 0;
    bool soundOn = false;
    bool anyPlayingFlag = false;
};

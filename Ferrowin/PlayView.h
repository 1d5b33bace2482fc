// The grid of play windows.
#pragma once

#include <QVector>
#include <QWidget>

class LayoutItem;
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
    void stopAll();
    void retranslate();

signals:
    void toolBarY(int cury);
    void ctrlBtnEnabled(bool isEnabled);
    void isAnyVideoPlay(bool videoPlay);

public slots:
    void posy(VideoWidget* item, QPoint posy);
    void playThen(LayoutItem* item);
    void stopThen(LayoutItem* thisItem);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    bool arrange(int rows, int columns);
    void select(LayoutItem* item);

    QVector<LayoutItem*> items;
    LayoutItem* curItem = nullptr;
    VideoName* videoName = nullptr;
    VideoName* fullVideoName = nullptr;
    int showCount = 0;
    int rows = 0;
    int columns = 0;
    int mode = 0;
    bool soundOn = false;
    bool anyPlayingFlag = false;
};

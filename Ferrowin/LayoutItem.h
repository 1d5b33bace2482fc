// One play window of the play view.
#pragma once

#include <QColor>
#include <QWidget>

#include <cstdint>
#include <functional>

class QTimer;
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
    // Closes the port; the window goes back to idle.
    void stopPlay();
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

public slots:
    void curItemrefresh();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    VideoWidget* videoWidget;
    MainLayout* placeholder;
    QTimer* refreshTimer;
    QTimer* infoTimer;
    int infoTicks = 0;
};

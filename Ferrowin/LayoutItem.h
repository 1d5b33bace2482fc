// One play window of the play view.
#pragma once

#include <QColor>
#include <QWidget>

class QTimer;
class MainLayout;
class VideoWidget;

class LayoutItem : public QWidget {
    Q_OBJECT
public:
    LayoutItem(const QString& programName, QWidget* parent = nullptr);

    void setIndex(int i);
    void setSelected(bool selected);
    bool playing() const { return isPlaying; }
    VideoWidget* surface() const { return videoWidget; }
    MainLayout* emptyPanel() const { return placeholder; }

    int index = 0;
    bool isPlaying = false;
    bool isStopped = true;
    bool soundOpen = false;
    bool isSelected = false;
    QColor selectColor{230, 192, 19};
    QColor normalColor{0, 25, 30};
    uint32_t port = 0;
    uint32_t recordHandle = 0;

signals:
    void toolBarStatus(VideoWidget*, QPoint);
    void startPlayItem(LayoutItem*);
    void endPlayItem(LayoutItem*);

public slots:
    void curItemrefresh();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    VideoWidget* videoWidget;
    MainLayout* placeholder;
    QTimer* refreshTimer;
};

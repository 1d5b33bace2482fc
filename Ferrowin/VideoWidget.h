// The surface a play window's picture is drawn on.
#pragma once

#include <QWidget>

class VideoWidget : public QWidget {
    Q_OBJECT
public:
    explicit VideoWidget(QWidget* parent = nullptr);
    int index = 0;
    // A line written over the picture (for example where a snapshot went); empty: none.
    QString infoText;

signals:
    void toolBarShow(VideoWidget* item, QPoint pos);

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
};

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
    // The rectangle being dragged for the digital zoom (empty: none), drawn over the
    // picture.
    QRect zoomBand;
    // Whether a dragged rectangle zooms (the window plays).
    bool zoomable = false;

signals:
    void toolBarShow(VideoWidget* item, QPoint pos);
    // A rectangle was dragged (surface coordinates), or the surface clicked to zoom out.
    void zoomRequested(QRect rect);
    void zoomOutRequested();
    void bandChanged();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPoint pressAt;
    bool pressing = false;
};

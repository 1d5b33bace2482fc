/*
 * Turns mouse actions on a black surface into signals: pointer moves, a changing zoom rectangle,
 * and a zoom in or out on release. A left press while zoomable starts the gesture, and pressing
 * carries it through to the release.
 */
#include "VideoWidget.h"

#include <QMouseEvent>

VideoWidget::VideoWidget(QWidget* parent) : QWidget(parent) {
    setObjectName("VideoWidget");
    // Without tracking, moves arrive only while a button is held, and toolBarShow() would miss
    // plain hovering.
    setMouseTracking(true);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
}

void VideoWidget::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && zoomable) {
        pressing = true;
        pressAt = event->pos();
    }
    event->ignore();  // the play view selects the window
}

void VideoWidget::mouseMoveEvent(QMouseEvent* event) {
    emit toolBarShow(this, event->pos());
    if (pressing && (event->buttons() & Qt::LeftButton)) {
        zoomBand = QRect(pressAt, event->pos()).normalized();
        emit bandChanged();
    }
    QWidget::mouseMoveEvent(event);
}

void VideoWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (!pressing || event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
    pressing = false;
    const QRect band = QRect(pressAt, event->pos()).normalized();
    // Cleared before bandChanged() so that a repaint finds no rectangle; the local band keeps the
    // result.
    zoomBand = QRect();
    emit bandChanged();
    // A rectangle zooms into it; a click (no rectangle) goes back to the whole picture.
    if (band.width() >= 8 && band.height() >= 8)
        emit zoomRequested(band);
    else
        emit zoomOutRequested();
}

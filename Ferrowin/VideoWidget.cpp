#include "VideoWidget.h"

#include <QMouseEvent>

VideoWidget::VideoWidget(QWidget* parent) : QWidget(parent) {
    setObjectName("VideoWidget");
    setMouseTracking(true);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
}

void VideoWidget::mouseMoveEvent(QMouseEvent* event) {
    emit toolBarShow(this, event->pos());
    QWidget::mouseMoveEvent(event);
}

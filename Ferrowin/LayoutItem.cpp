#include "LayoutItem.h"

#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

#include "MainLayout.h"
#include "VideoWidget.h"

LayoutItem::LayoutItem(const QString& programName, QWidget* parent) : QWidget(parent) {
    setObjectName("LayoutItem");
    setAcceptDrops(true);
    videoWidget = new VideoWidget(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    layout->addWidget(videoWidget);
    placeholder = new MainLayout(programName, videoWidget);
    auto* surfaceLayout = new QVBoxLayout(videoWidget);
    surfaceLayout->setContentsMargins(0, 0, 0, 0);
    surfaceLayout->setSpacing(0);
    surfaceLayout->addWidget(placeholder);
    connect(videoWidget, &VideoWidget::toolBarShow, this, &LayoutItem::toolBarStatus);

    // Ticks every 50 ms while the window has a player port.
    refreshTimer = new QTimer(this);
    refreshTimer->setInterval(50);
    connect(refreshTimer, &QTimer::timeout, this, &LayoutItem::curItemrefresh);
}

void LayoutItem::setIndex(int i) {
    index = i;
    videoWidget->index = i;
}

void LayoutItem::setSelected(bool selected) {
    isSelected = selected;
    update(QRect(0, 0, width(), 1));
    update(QRect(0, height() - 1, width(), 1));
    update(QRect(0, 0, 1, height()));
    update(QRect(width() - 1, 0, 1, height()));
}

void LayoutItem::curItemrefresh() {
    // The player's picture is refreshed here once a port is open.
}

void LayoutItem::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QPen pen(isSelected ? selectColor : normalColor, 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    p.setPen(pen);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

#include "LayoutItem.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include "Export.h"
#include "MainLayout.h"
#include "StreamPacket.h"
#include "VideoWidget.h"
#include "ZRAVPlayer.h"

namespace {

// Called by the player after each picture it paints, with a painter active on the
// window's surface: writes the window's information line over the picture.
void drawOverPicture(uint32_t, void* dc, void* user) {
    auto* painter = static_cast<QPainter*>(dc);
    auto* surface = static_cast<VideoWidget*>(user);
    if (!painter || !surface || surface->infoText.isEmpty()) return;
    painter->save();
    painter->setPen(QColor(213, 205, 0));
    painter->setBackgroundMode(Qt::TransparentMode);
    painter->drawText(QRect(10, 10, surface->width() - 10, 30), Qt::TextWordWrap, surface->infoText);
    painter->restore();
}

const uint8_t* bytesOf(const QByteArray& a) { return reinterpret_cast<const uint8_t*>(a.constData()); }

}  // namespace

LayoutItem::LayoutItem(const QString& programName, QWidget* parent) : QWidget(parent) {
    ZR_Initial();
    ZR_Free();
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

    // Repaints the player's picture every 50 ms; it runs while the window has a port.
    refreshTimer = new QTimer(this);
    refreshTimer->setInterval(50);
    connect(refreshTimer, &QTimer::timeout, this, &LayoutItem::curItemrefresh);

    // The information line goes on the third tick of a one-second timer.
    infoTimer = new QTimer(this);
    infoTimer->setInterval(1000);
    connect(infoTimer, &QTimer::timeout, this, [this] {
        if (++infoTicks < 3) return;
        infoTimer->stop();
        videoWidget->infoText.clear();
        if (port != 0) ZR_Refresh(port);
        emit captureCompleted();
    });
}

LayoutItem::~LayoutItem() {
    // The player must not paint into a surface that is going away.
    if (port != 0) {
        ZR_Stop(port);
        ZR_CloseRecFile(port);
        port = 0;
    }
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
    if (port != 0) ZR_Refresh(port);
}

bool LayoutItem::inputData(const uint8_t* rec, int len, uintptr_t drawWnd, const WaitFull& waitFull) {
    StreamPacket::Packet packet;
    if (!StreamPacket::build(rec, len, false, &packet)) return false;
    if (port == 0 && ZR_OpenStream(&packet.info, &port) == ZR_OK) {
        ZR_SetDrawCallBack(port, &drawOverPicture, videoWidget);
        if (ZR_Play(port, drawWnd) == ZR_ERR_FAIL) {
            // A port that cannot show anything is not kept: the next record tries again.
            ZR_CloseRecFile(port);
            port = 0;
            return false;
        }
        isPlaying = true;
        isStopped = false;
        refreshTimer->start();
        emit startPlayItem(this);
    }
    for (;;) {
        // The port is read again on every offer: a stop during the wait closes it.
        if (port == 0) return false;
        const int32_t r = ZR_InputData(port, bytesOf(packet.record), uint32_t(packet.record.size()), &packet.info);
        if (r != ZR_ERR_BUFFER_FULL) return true;
        if (waitFull) {
            if (!waitFull()) return false;
        } else {
            QThread::msleep(10);
        }
    }
}

QString LayoutItem::snapshot(const QString& folder, bool bmp, QString* error) {
    if (port == 0) {
        *error = tr("Nothing is playing in this window.");
        return QString();
    }
    QString name = QDateTime::currentDateTime().toString("yyyy-MM-dd_hh:mm:ss.zzz");
    name.remove(':').remove('.');
    const QString ext = bmp ? ".bmp" : ".jpg";
    QString path = QDir(folder).filePath(name + ext);
    for (int n = 2; QFileInfo::exists(path); ++n) path = QDir(folder).filePath(QString("%1_%2%3").arg(name).arg(n).arg(ext));
    const QByteArray local = QFile::encodeName(path);
    if (ZR_Snapshot(port, local.constData(), 0) != ZR_OK) {
        QFile::remove(path);
        *error = tr("The picture could not be saved to %1: no picture has been shown yet, or the folder cannot "
                    "be written to.").arg(Export::shownPath(path));
        return QString();
    }
    showInfo(tr("Capture Completed: ") + Export::shownPath(path));
    return path;
}

void LayoutItem::showInfo(const QString& text) {
    videoWidget->infoText = text;
    infoTicks = 0;
    infoTimer->start();
    if (port != 0) ZR_Refresh(port);
}

void LayoutItem::stopPlay() {
    if (port == 0) return;
    ZR_Stop(port);
    ZR_CloseRecFile(port);
    port = 0;
    refreshTimer->stop();
    isPlaying = false;
    soundOpen = false;
    isStopped = true;
    videoWidget->update();
    emit endPlayItem(this);
}

void LayoutItem::replayInto(uintptr_t drawWnd) {
    if (port != 0) ZR_Play(port, drawWnd);
}

bool LayoutItem::openSound() {
    if (port == 0 || ZR_OpenSound(port) == ZR_ERR_FAIL) return false;
    soundOpen = true;
    return true;
}

bool LayoutItem::closeSound() {
    if (port == 0 || ZR_CloseSound(port) == ZR_ERR_FAIL) return false;
    soundOpen = false;
    return true;
}

void LayoutItem::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QPen pen(isSelected ? selectColor : normalColor, 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    p.setPen(pen);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

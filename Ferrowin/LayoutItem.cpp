/*
 * Runs one play window: it opens a player port, has a worker thread feed it, and turns the user's
 * controls into calls to both. The port number is the shared state: 0 means idle, and every path
 * that closes the port ends the worker first. Controls go to the player directly and, where other
 * records are needed, to the worker as queued calls. A 50 ms timer repaints, counts the pictures
 * shown and finds the end of play. Alternatively inputData feeds records from the caller's side,
 * without a worker.
 */
#include "LayoutItem.h"

#include <QDateTime>
#include <QDragEnterEvent>
#include <QMimeData>

#include <iterator>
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
#include "PlayListModel.h"
#include "FileReader.h"
#include "PlayWorker.h"
#include "StreamPacket.h"
#include "VideoWidget.h"
#include "ZRAVPlayer.h"

namespace {

// Called by the player after each picture it paints, with a painter active on the
// window's surface: writes the window's information line over the picture.
void drawOverPicture(uint32_t, void* dc, void* user) {
    // The user pointer must be the same VideoWidget* that openPort registers, as the void* is cast
    // straight back to that type.
    auto* painter = static_cast<QPainter*>(dc);
    auto* surface = static_cast<VideoWidget*>(user);
    if (!painter || !surface) return;
    // The zoom band comes before the test for text, so it is drawn also when there is no
    // information line.
    if (!surface->zoomBand.isEmpty()) {
        painter->save();
        painter->setPen(QPen(QColor(213, 205, 0), 2));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(surface->zoomBand);
        painter->restore();
    }
    if (surface->infoText.isEmpty()) return;
    painter->save();
    // On a dark band, so that it can be read over any picture.
    const QRect box(10, 10, surface->width() - 20, 30);
    // The band follows the wrapped text, not the whole box: text of 100 by 15 at (10, 10) gets a
    // band of 112 by 21 at (4, 7).
    const QRect used = painter->boundingRect(box, Qt::TextWordWrap, surface->infoText);
    painter->fillRect(used.adjusted(-6, -3, 6, 3), QColor(0, 0, 0, 170));
    painter->setPen(QColor(213, 205, 0));
    painter->setBackgroundMode(Qt::TransparentMode);
    painter->drawText(box, Qt::TextWordWrap, surface->infoText);
    painter->restore();
}

// The pointer holds only while the array lives and is not changed.
const uint8_t* bytesOf(const QByteArray& a) { return reinterpret_cast<const uint8_t*>(a.constData()); }

}  // namespace

LayoutItem::LayoutItem(const QString& programName, QWidget* parent) : QWidget(parent) {
    ZR_Initial();
    ZR_Free();
    setObjectName("LayoutItem");
    setAcceptDrops(true);
    videoWidget = new VideoWidget(this);
    auto* layout = new QVBoxLayout(this);
    // One pixel stays free on each side for the frame that paintEvent draws; without it the
    // surface would cover the frame.
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    layout->addWidget(videoWidget);
    placeholder = new MainLayout(programName, videoWidget);
    auto* surfaceLayout = new QVBoxLayout(videoWidget);
    surfaceLayout->setContentsMargins(0, 0, 0, 0);
    surfaceLayout->setSpacing(0);
    surfaceLayout->addWidget(placeholder);
    connect(videoWidget, &VideoWidget::toolBarShow, this, &LayoutItem::toolBarStatus);
    connect(videoWidget, &VideoWidget::zoomRequested, this, &LayoutItem::zoomInto);
    connect(videoWidget, &VideoWidget::zoomOutRequested, this, &LayoutItem::zoomOut);
    connect(videoWidget, &VideoWidget::bandChanged, this, [this] {
        if (port != 0) ZR_Refresh(port);
    });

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

// Closes the port by itself instead of through stopPlay, so no endPlayItem goes out from an object
// being destroyed. The worker ends first, because it feeds this port.
LayoutItem::~LayoutItem() {
    stopWorker();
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

// Asks for a repaint of the four one-pixel edges alone, so a change of selection does not repaint
// the picture's area.
void LayoutItem::setSelected(bool selected) {
    isSelected = selected;
    update(QRect(0, 0, width(), 1));
    update(QRect(0, height() - 1, width(), 1));
    update(QRect(0, 0, 1, height()));
    update(QRect(width() - 1, 0, 1, height()));
}

void LayoutItem::curItemrefresh() {
    if (port != 0) ZR_Refresh(port);
    checkEnd();
}

// The first record that can be built opens the port with its own stream data. After that only a
// full buffer leads to another offer of the same record; any other answer of the player ends the
// loop with true.
bool LayoutItem::inputData(const uint8_t* rec, int len, uintptr_t drawWnd, const WaitFull& waitFull) {
    StreamPacket::Packet packet;
    if (!StreamPacket::build(rec, len, false, &packet)) return false;
    if (port == 0 && !openPort(packet.info, drawWnd)) return false;
    for (;;) {
        // The port is read again on every offer: a stop during the wait closes it.
        if (port == 0) return false;
        const int32_t r = ZR_InputData(port, bytesOf(packet.record), uint32_t(packet.record.size()), &packet.info);
        if (r != ZR_ERR_BUFFER_FULL) return true;
        if (waitFull) {
            if (!waitFull()) return false;
        } else {
            // Without a callback the calling thread itself sleeps between offers, so its events
            // wait meanwhile.
            QThread::msleep(10);
        }
    }
}

bool LayoutItem::openPort(const ZR_STREAM_INFO& info, uintptr_t drawWnd) {
    if (ZR_OpenStream(&info, &port) != ZR_OK) {
        port = 0;
        return false;
    }
    // Set before play starts, so that the first picture painted already gets the overlay.
    ZR_SetDrawCallBack(port, &drawOverPicture, videoWidget);
    if (ZR_Play(port, drawWnd) == ZR_ERR_FAIL) {
        // A port that cannot show anything is not kept: the next record tries again.
        ZR_CloseRecFile(port);
        port = 0;
        return false;
    }
    // The state is complete before the signal goes out, so its receivers find a playing window
    // with a valid port.
    isPlaying = true;
    isStopped = false;
    refreshTimer->start();
    emit startPlayItem(this);
    return true;
}

// Opens the port before any record is there, so the stream data are fixed here and not taken from
// a record as in inputData. The controls are reset first, because openPort emits startPlayItem and
// receivers may read them.
bool LayoutItem::startPort() {
    ZR_STREAM_INFO info{};
    info.wVideoCode = 96;
    info.wSystemFormat = 19;
    isPaused = false;
    isBackward = false;
    isEnded = false;
    storeDone = false;
    speedIdx = kNormalSpeed;
    shownCount = 0;
    shownAtSeek = 0;
    zoomPart = QRect();
    videoWidget->infoText.clear();
    // Each window shows its pictures in its own surface.
    if (!openPort(info, uintptr_t(videoWidget->winId()))) return false;
    videoWidget->zoomable = true;
    // checkEnd measures from this clock, so it must run even if no picture ever shows.
    sinceLastPicture.start();
    return true;
}

bool LayoutItem::playPeriod(const DiskSearch::Period& p, uint32_t startSec) {
    stopPlay();
    playing_ = p;
    fromFile = false;
    playedFile.clear();
    // Set before the port opens: position() answers with it until a picture is counted. A start of
    // 0 is raised to the period's start, and a period whose end is not after its start still gives
    // a valid range.
    seekTarget = qBound(p.start, startSec, p.end > p.start ? p.end : qMax(p.start, startSec));
    if (!startPort()) return false;
    startWorker(startSec);
    emit playStateChanged(this);
    return true;
}

bool LayoutItem::playFile(const QString& path, QString* error) {
    auto reader = std::make_unique<FileReader>();
    // The file is opened before the current play is stopped, so a file that cannot be read leaves
    // the window playing as it was.
    if (!reader->open(path, error)) return false;
    stopPlay();
    // A file's times run from a local midnight, so the time bar reads as elapsed time.
    const uint32_t base = uint32_t(QDateTime(QDate(2000, 1, 1), QTime(0, 0)).toSecsSinceEpoch());
    reader->setBase(base);
    DiskSearch::Period p;
    p.start = base;
    // A file of unknown length (0) still gets an end one second after its start, as seekTo clamps
    // only when the end lies after the start.
    p.end = base + qMax<uint32_t>(1, reader->durationSec());
    playing_ = p;
    fromFile = true;
    playedFile = path;
    seekTarget = base;
    if (!startPort()) {
        *error = tr("The player cannot show pictures in this window.");
        return false;
    }
    startWorker(0, std::move(reader));
    emit playStateChanged(this);
    return true;
}

// Needs an open port, because the worker gets its number when it is made. A given reader passes
// into the worker's ownership. The start is queued to the worker's thread, so the values are
// captured by copy.
void LayoutItem::startWorker(uint32_t startSec, std::unique_ptr<FileReader> file) {
    workerThread = new QThread(this);
    worker = file ? new PlayWorker(port, playing_, std::move(file)) : new PlayWorker(port, playing_);
    worker->moveToThread(workerThread);
    // The worker lives in another thread, but with this window as context the flag is set in the
    // window's thread, where checkEnd reads it; no lock is needed.
    connect(worker, &PlayWorker::storeEnded, this, [this] { storeDone = true; });
    workerThread->start();
    PlayWorker* w = worker;
    QMetaObject::invokeMethod(w, [w, startSec] { w->start(startSec); });
}

void LayoutItem::stopWorker() {
    if (!worker) return;
    // The worker ends its current round (a few records at most) and destroys its task;
    // nothing is fed afterwards, so the port can be closed.
    QMetaObject::invokeMethod(worker, &PlayWorker::finish, Qt::BlockingQueuedConnection);
    workerThread->quit();
    workerThread->wait();
    delete worker;
    delete workerThread;
    worker = nullptr;
    workerThread = nullptr;
}

void LayoutItem::askWorker(uint32_t sec, bool flush) {
    if (!worker) return;
    // Backward play goes before speed: at index 5 (4000) forward play takes key frames only, while
    // backward play keeps its own mode at any speed.
    const bool fast = !isBackward && kSpeeds[speedIdx] >= 4000;
    const int mode = int(isBackward ? PlayWorker::Mode::Backward
                                    : fast ? PlayWorker::Mode::KeyFrames : PlayWorker::Mode::Normal);
    // An ended period comes alive again here: the end flags and the end message go, and the two
    // seconds of checkEnd count anew.
    isEnded = false;
    storeDone = false;
    videoWidget->infoText.clear();
    sinceLastPicture.restart();
    PlayWorker* w = worker;
    const int speed = kSpeeds[speedIdx];
    QMetaObject::invokeMethod(w, [w, sec, mode, flush, speed] { w->playFrom(sec, mode, flush, speed); });
}

void LayoutItem::setPaused(bool on) {
    if (port == 0 || !worker || on == isPaused) return;
    isPaused = on;
    ZR_Pause(port, on ? 1 : 0);
    // Time spent paused must not count as time without pictures, or checkEnd could report the end
    // right after play resumes.
    sinceLastPicture.restart();
    emit playStateChanged(this);
}

void LayoutItem::stepForward() {
    if (port == 0 || !worker) return;
    if (!isPaused) setPaused(true);
    ZR_StepForward(port);
}

void LayoutItem::setSpeedIndex(int index) {
    index = qBound(0, index, int(std::size(kSpeeds)) - 1);
    if (port == 0 || !worker || index == speedIdx) return;
    const bool wasFast = !isBackward && kSpeeds[speedIdx] >= 4000;
    speedIdx = index;
    const bool fast = !isBackward && kSpeeds[speedIdx] >= 4000;
    // Backward the player stays at 1000 and the chosen speed goes to the worker instead, which is
    // why a backward change always asks it. Forward, going from 2000 to 4000 asks it with a flush,
    // while 4000 to 8000 changes the player alone.
    ZR_SetSpeed(port, isBackward ? 1000 : kSpeeds[speedIdx]);
    // Fast forward play goes over to key frames only, and back, from the picture shown.
    if (fast != wasFast || isBackward) askWorker(position(), fast != wasFast);
    emit playStateChanged(this);
}

void LayoutItem::setBackward(bool on) {
    if (port == 0 || !worker || on == isBackward) return;
    isBackward = on;
    ZR_SetSpeed(port, on ? 1000 : kSpeeds[speedIdx]);
    const uint32_t from = position();
    seekTarget = from;
    askWorker(from, true);
    emit playStateChanged(this);
}

void LayoutItem::seekTo(uint32_t sec) {
    if (port == 0 || !worker) return;
    const uint32_t end = playing_.end > playing_.start ? playing_.end : sec;
    sec = qBound(playing_.start, sec, end);
    seekTarget = sec;
    // Until checkEnd counts a picture beyond this number, position() gives the target and not the
    // stamp of the old picture.
    shownAtSeek = shownCount;
    askWorker(sec, true);
    emit playStateChanged(this);
}

uint32_t LayoutItem::position() const {
    uint64_t us = 0;
    if (port == 0 || shownCount <= shownAtSeek || ZR_GetPlayStamp(port, &us) != ZR_OK) return seekTarget;
    // Microseconds are cut to whole seconds: 1700000000900000 gives 1700000000.
    return uint32_t(us / 1000000);
}

void LayoutItem::checkEnd() {
    if (!worker || port == 0) return;
    uint64_t shown = 0;
    if (ZR_GetShownPictures(port, &shown) == ZR_OK && shown != shownCount) {
        // The count is 64 bits wide and the signal takes an int, hence the cap.
        const int delta = int(qMin<uint64_t>(shown - shownCount, 1000000));
        shownCount = shown;
        sinceLastPicture.restart();
        emit picturesShown(this, delta);
        emit playStateChanged(this);
    }
    if (isEnded || !storeDone || isPaused) return;
    // The store has delivered everything: the period has ended once the last picture
    // fed is on screen (or nothing new showed for a while, as after damaged data).
    uint32_t playMs = 0, totalMs = 0;
    ZR_GetPlayTime(port, &playMs);
    ZR_GetFileTotalTime(port, &totalMs);
    // Both conditions must hold to go on waiting: the times differ, and a picture showed within
    // the last two seconds.
    if (playMs != totalMs && sinceLastPicture.elapsed() < 2000) return;
    // Set before the signals, so that later ticks return early and the end is reported once.
    isEnded = true;
    videoWidget->infoText = tr("The recording ended at %1.")
                                .arg(QDateTime::fromSecsSinceEpoch(position()).toString("yyyy-MM-dd hh:mm:ss"));
    ZR_Refresh(port);
    emit periodEnded(this);
    emit playStateChanged(this);
}

// Fits the part shown into the surface and centres it: 1920x1080 on a surface of 960x720 becomes
// 960x540 at (0, 90). With no picture size yet it is the whole surface.
QRect LayoutItem::pictureArea() const {
    int32_t w = 0, h = 0;
    if (port == 0 || ZR_GetPictureSize(port, &w, &h) != ZR_OK || w <= 0 || h <= 0) return videoWidget->rect();
    const QSize shown = zoomPart.isEmpty() ? QSize(w, h) : zoomPart.size();
    const QSize fitted = shown.scaled(videoWidget->size(), Qt::KeepAspectRatio);
    return QRect(QPoint((videoWidget->width() - fitted.width()) / 2, (videoWidget->height() - fitted.height()) / 2),
                 fitted);
}

void LayoutItem::zoomInto(const QRect& surfaceRect) {
    int32_t w = 0, h = 0;
    if (port == 0 || ZR_GetPictureSize(port, &w, &h) != ZR_OK || w <= 0 || h <= 0) return;
    const QRect area = pictureArea();
    const QRect band = surfaceRect.intersected(area);
    if (band.width() < 2 || band.height() < 2) return;
    // The band in picture pixels of the part shown now.
    const QRect shown = zoomPart.isEmpty() ? QRect(0, 0, w, h) : zoomPart;
    const double sx = double(shown.width()) / area.width(), sy = double(shown.height()) / area.height();
    // With that picture and surface the factor is 2: a band at (100, 190) of 200x150 gives the
    // part (200, 200) of 400x300. Counting from the part shown now makes repeated zooms go deeper.
    QRect part(shown.left() + int((band.left() - area.left()) * sx), shown.top() + int((band.top() - area.top()) * sy),
               qMax(1, int(band.width() * sx)), qMax(1, int(band.height() * sy)));
    // At most ten times: the part is never smaller than a tenth of the picture.
    const int minW = qMax(2, w / 10), minH = qMax(2, h / 10);
    // A part too small grows around its centre: at 1920 pixels the least width is 192, so 40
    // pixels from 200 on become 192 from 123 on. This can push it over the edge, so the bounds
    // come after.
    if (part.width() < minW) part = QRect(part.center().x() - minW / 2, part.top(), minW, part.height());
    if (part.height() < minH) part = QRect(part.left(), part.center().y() - minH / 2, part.width(), minH);
    part.moveLeft(qBound(0, part.left(), w - part.width()));
    part.moveTop(qBound(0, part.top(), h - part.height()));
    zoomPart = part;
    // QRect's right() and bottom() are the last pixels inside, so one is added: left 200 and width
    // 400 give 600.
    const ZR_RECT r{part.left(), part.top(), part.right() + 1, part.bottom() + 1};
    ZR_ShowRect(port, &r);
    ZR_Refresh(port);
}

void LayoutItem::zoomOut() {
    if (zoomPart.isEmpty()) return;
    zoomPart = QRect();
    if (port != 0) {
        ZR_ShowRect(port, nullptr);
        ZR_Refresh(port);
    }
}

void LayoutItem::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasFormat(kEntryMime)) event->acceptProposedAction();
}

// The window does not play the entry itself; it passes the text on to whoever handles the signal.
// Empty data is not accepted.
void LayoutItem::dropEvent(QDropEvent* event) {
    const QString text = QString::fromUtf8(event->mimeData()->data(kEntryMime));
    if (text.isEmpty()) return;
    event->acceptProposedAction();
    emit entryDropped(this, text);
}

QString LayoutItem::snapshot(const QString& folder, bool bmp, QString* error) {
    if (port == 0) {
        *error = tr("Nothing is playing in this window.");
        return QString();
    }
    QString name = QDateTime::currentDateTime().toString("yyyy-MM-dd_hh:mm:ss.zzz");
    // Colons are not allowed in Windows file names: "2024-01-02_03:04:05.678" becomes
    // "2024-01-02_030405678".
    name.remove(':').remove('.');
    const QString ext = bmp ? ".bmp" : ".jpg";
    QString path = QDir(folder).filePath(name + ext);
    for (int n = 2; QFileInfo::exists(path); ++n) path = QDir(folder).filePath(QString("%1_%2%3").arg(name).arg(n).arg(ext));
    const QByteArray local = QFile::encodeName(path);
    if (ZR_Snapshot(port, local.constData(), 0) != ZR_OK) {
        // Clears away what a failed save may have left. The loop above picked a name that was
        // free, so no earlier picture is removed.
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
    // A text that comes while another is up starts the count again and gets its full time.
    infoTicks = 0;
    infoTimer->start();
    if (port != 0) ZR_Refresh(port);
}

// Can be called on an idle window, as both play methods do: without a port it returns before the
// signal, so endPlayItem goes out only for a port that was open.
void LayoutItem::stopPlay() {
    stopWorker();
    fromFile = false;
    playedFile.clear();
    if (port == 0) return;
    isEnded = false;
    isPaused = false;
    zoomPart = QRect();
    videoWidget->zoomable = false;
    videoWidget->zoomBand = QRect();
    videoWidget->infoText.clear();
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
    // The port stays open and the worker goes on feeding it; only the target window is given anew.
    if (port != 0) ZR_Play(port, drawWnd);
}

// The flag follows the player's answer, and stopPlay clears it, so sound has to be opened again
// for each new port.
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
    // A one-pixel pen draws a rectangle one pixel wider and higher than its size, so without the
    // -1 the right and bottom edges would fall outside.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

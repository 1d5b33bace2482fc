/*
 * Paints decoded pictures onto a widget and plays queued 16-bit sound through Qt. VideoSurface
 * filters the widget's events: a resize records the new target size in the shared DisplayState and
 * asks for a fresh picture, and a paint draws the current one. Sound takes a separate path: bytes
 * pushed into SoundQueue are popped by SoundDevice whenever QAudioOutput reads from it. A mutex
 * guards each shared side, and widget work belongs on the GUI thread, which RunOnGuiThread reaches
 * from other threads.
 */
#include "Display.h"

#include <QApplication>
#include <QAudioDeviceInfo>
#include <QAudioOutput>
#include <QEvent>
#include <QPainter>
#include <QThread>

#include <algorithm>

namespace zr {

bool HaveWidgetApplication() {
    return QCoreApplication::instance() && QCoreApplication::instance()->inherits("QApplication");
}

// Blocks until fn has run. On the GUI thread fn is called directly, since a blocking queued call
// to one's own thread would deadlock; for a like reason the caller must not hold a lock that fn
// takes.
bool RunOnGuiThread(const std::function<void()>& fn) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return false;
    if (QThread::currentThread() == app->thread()) {
        fn();
        return true;
    }
    return QMetaObject::invokeMethod(app, fn, Qt::BlockingQueuedConnection);
}

VideoSurface::VideoSurface(QWidget* widget, std::shared_ptr<DisplayState> state)
    : m_widget(widget), m_state(std::move(state)) {
    m_widget->installEventFilter(this);
    connect(m_widget, &QObject::destroyed, this, [this]() {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        m_state->targetWidth = m_state->targetHeight = 0;
    });
    takeSize();
    m_widget->update();
}

VideoSurface::~VideoSurface() {
    if (m_widget) {
        m_widget->removeEventFilter(this);
        // With the filter gone, this lets the widget paint itself again.
        m_widget->update();
    }
}

void VideoSurface::takeSize() {
    if (!m_widget) return;
    std::lock_guard<std::mutex> lock(m_state->mutex);
    m_state->targetWidth = m_widget->width();
    m_state->targetHeight = m_widget->height();
}

void VideoSurface::requestRepaint() {
    m_state->repaintPending = false;
    if (m_widget) m_widget->update();
}

bool VideoSurface::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_widget) return false;
    if (event->type() == QEvent::Resize) {
        takeSize();
        m_state->republish = true;  // scale the current picture for the new size
        return false;
    }
    if (event->type() != QEvent::Paint) return false;
    QImage picture;
    ZR_DrawCallBack cb;
    void* user;
    uint32_t port;
    {
        // Taken out under the lock and drawn without it, so that painting and the callback do not
        // hold up other threads.
        std::lock_guard<std::mutex> lock(m_state->mutex);
        picture = m_state->picture;  // shared, not copied
        cb = m_state->callback;
        user = m_state->user;
        port = m_state->port;
    }
    if (picture.isNull()) return false;  // nothing decoded yet: the widget paints itself
    QPainter painter(m_widget);
    const QRect r = m_widget->rect();
    // The picture keeps its shape, centred, with black bars around it.
    const QSize fitted = picture.size().scaled(r.size(), Qt::KeepAspectRatio);
    // A 1920x1080 picture in an 800x800 widget is fitted to 800x450, with its top at (800 - 450) /
    // 2 = 175.
    const QRect target(QPoint(r.left() + (r.width() - fitted.width()) / 2, r.top() + (r.height() - fitted.height()) / 2),
                       fitted);
    const QRegion bars = QRegion(r).subtracted(QRegion(target));
    for (const QRect& bar : bars) painter.fillRect(bar, Qt::black);
    if (picture.size() == target.size()) {
        painter.drawImage(target.topLeft(), picture);
    } else {
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.drawImage(target, picture);
    }
    // Called last, so what the callback paints lies on top; the painter is gone once this method
    // returns. The true below keeps the widget's own paint handler from running.
    if (cb) cb(port, &painter, user);
    return true;
}

void SoundQueue::setLimit(size_t bytes) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_limit = std::max<size_t>(bytes, 4096);
}

void SoundQueue::push(const uint8_t* data, size_t len) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bytes.insert(m_bytes.end(), data, data + len);
    if (m_bytes.size() > m_limit) {
        // The oldest bytes go. With a limit of 16000 and 16322 held, 322 is cut to 320, so up to 3
        // bytes over the limit can stay.
        size_t drop = m_bytes.size() - m_limit;
        drop -= drop % 4;  // keep whole samples of up to two channels
        m_bytes.erase(m_bytes.begin(), m_bytes.begin() + ptrdiff_t(drop));
    }
}

size_t SoundQueue::pop(char* out, size_t max) {
    std::lock_guard<std::mutex> lock(m_mutex);
    const size_t n = std::min(max, m_bytes.size());
    std::copy(m_bytes.begin(), m_bytes.begin() + ptrdiff_t(n), out);
    m_bytes.erase(m_bytes.begin(), m_bytes.begin() + ptrdiff_t(n));
    // Zero is silence in signed samples; filling up and returning max keeps the output fed when
    // the queue runs dry.
    std::fill(out + n, out + max, 0);
    return max;
}

void SoundQueue::clear() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bytes.clear();
}

SoundDevice::SoundDevice(std::shared_ptr<SoundQueue> queue, QObject* parent)
    : QIODevice(parent), m_queue(std::move(queue)) {}

qint64 SoundDevice::readData(char* data, qint64 maxlen) {
    if (maxlen <= 0) return 0;
    // Rounded down to whole 4-byte units; a request under 4 bytes is passed on as it is.
    const size_t n = size_t(maxlen) & ~size_t(3);
    return qint64(m_queue->pop(data, n ? n : size_t(maxlen)));
}

SoundOutput* SoundOutput::create(std::shared_ptr<SoundQueue> queue) {
    const QAudioDeviceInfo dev = QAudioDeviceInfo::defaultOutputDevice();
    if (dev.isNull()) return nullptr;
    QAudioFormat fmt;
    fmt.setSampleRate(8000);
    fmt.setChannelCount(1);
    fmt.setSampleSize(16);
    fmt.setCodec("audio/pcm");
    fmt.setByteOrder(QAudioFormat::LittleEndian);
    fmt.setSampleType(QAudioFormat::SignedInt);
    // The nearest format may differ in rate or channels, so bytes pushed into the queue must match
    // m_format; the queue and the device do not convert them.
    if (!dev.isFormatSupported(fmt)) fmt = dev.nearestFormat(fmt);
    if (fmt.sampleSize() != 16 || fmt.sampleType() != QAudioFormat::SignedInt ||
        fmt.byteOrder() != QAudioFormat::LittleEndian || fmt.channelCount() < 1 || fmt.channelCount() > 2 ||
        fmt.sampleRate() <= 0) {
        return nullptr;
    }
    auto* out = new SoundOutput();
    out->m_format = fmt;
    // One second of sound: 16000 bytes at 8000 Hz, mono, 16 bits.
    queue->setLimit(size_t(fmt.bytesForDuration(1000000)));
    out->m_device = new SoundDevice(queue, out);
    out->m_device->open(QIODevice::ReadOnly);
    out->m_output = new QAudioOutput(dev, fmt, out);
    out->m_output->start(out->m_device);
    if (out->m_output->error() != QAudio::NoError) {
        delete out;
        return nullptr;
    }
    return out;
}

SoundOutput::~SoundOutput() {
    // Stopped first, so that the output no longer reads from the device when the child objects are
    // deleted.
    if (m_output) m_output->stop();
}

}  // namespace zr

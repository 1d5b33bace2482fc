// The GUI side of a port: painting pictures into the play window and the sound
// output. These objects live on the Qt GUI thread; the decoding thread hands them
// pictures and samples through the shared state below.
#pragma once

#include <QAudioFormat>
#include <QIODevice>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>

#include "ZRAVPlayer.h"

class QAudioOutput;

namespace zr {

// What the decoding thread shows and what the play window reports back.
struct DisplayState {
    std::mutex mutex;
    QImage picture;              // the current picture, scaled for the window
    int targetWidth = 0;         // size of the window, 0 when there is none
    int targetHeight = 0;
    ZR_DrawCallBack callback = nullptr;
    void* user = nullptr;
    uint32_t port = 0;
    std::atomic<bool> repaintPending{false};
    std::atomic<bool> republish{false};  // the window or the shown part changed
};

// Paints a port's pictures into one widget from the widget's paint events.
class VideoSurface : public QObject {
    Q_OBJECT
public:
    VideoSurface(QWidget* widget, std::shared_ptr<DisplayState> state);
    ~VideoSurface() override;
    QWidget* widget() const { return m_widget; }

public slots:
    void requestRepaint();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void takeSize();
    QPointer<QWidget> m_widget;
    std::shared_ptr<DisplayState> m_state;
};

// Decoded sound waiting for the output device (16-bit signed, device layout).
class SoundQueue {
public:
    void setLimit(size_t bytes);
    void push(const uint8_t* data, size_t len);
    size_t pop(char* out, size_t max);  // fills the rest with silence, returns max
    void clear();

private:
    std::mutex m_mutex;
    std::deque<char> m_bytes;
    size_t m_limit = 64000;
};

// A QIODevice the audio output pulls from.
class SoundDevice : public QIODevice {
    Q_OBJECT
public:
    explicit SoundDevice(std::shared_ptr<SoundQueue> queue, QObject* parent = nullptr);
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return 4096 + QIODevice::bytesAvailable(); }

protected:
    qint64 readData(char* data, qint64 maxlen) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    std::shared_ptr<SoundQueue> m_queue;
};

// Sound output of one port through Qt Multimedia.
class SoundOutput : public QObject {
    Q_OBJECT
public:
    // Null when there is no usable output device.
    static SoundOutput* create(std::shared_ptr<SoundQueue> queue);
    ~SoundOutput() override;
    const QAudioFormat& format() const { return m_format; }

private:
    SoundOutput() = default;
    QAudioOutput* m_output = nullptr;
    SoundDevice* m_device = nullptr;
    QAudioFormat m_format;
};

// Runs fn on the GUI thread (directly when already there) and waits for it.
// False when there is no QApplication.
bool RunOnGuiThread(const std::function<void()>& fn);
bool HaveWidgetApplication();

}  // namespace zr

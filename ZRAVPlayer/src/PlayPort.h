// One play port: a queue of frames, a decoding thread that paces the pictures by
// their times, a thread that turns each picture due into the window's image while the
// next is decoded, and the window and sound it plays into.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "Display.h"
#include "StreamData.h"

struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;
struct SwrContext;

namespace zr {

// Turns decoded pictures into RGB32 images of a given size. A picture shown smaller is
// scaled in YUV first (a quarter of the samples of RGB32) and then converted at the
// shown size by the converter without scaling, which costs about half of converting
// and scaling in one pass.
class PictureConverter {
public:
    PictureConverter() = default;
    ~PictureConverter() { Reset(); }
    PictureConverter(const PictureConverter&) = delete;
    PictureConverter& operator=(const PictureConverter&) = delete;
    bool Convert(const AVFrame* src, int width, int height, QImage* out);
    void Reset();

private:
    SwsContext* m_down = nullptr;  // YUV to YUV at the shown size
    SwsContext* m_rgb = nullptr;   // to RGB32
    AVFrame* m_mid = nullptr;      // the picture scaled in YUV
};

class PlayPort {
public:
    // Queue limits: ZR_InputData answers -8 beyond them.
    static constexpr size_t kMaxQueuedFrames = 64;
    static constexpr size_t kMaxQueuedBytes = 32u << 20;

    explicit PlayPort(const ZR_STREAM_INFO* info);
    void SetId(uint32_t id);  // the handle, passed to the draw callback
    ~PlayPort();
    PlayPort(const PlayPort&) = delete;
    PlayPort& operator=(const PlayPort&) = delete;

    int32_t SetDrawCallBack(ZR_DrawCallBack cb, void* user);
    int32_t Play(uintptr_t wid);
    int32_t Input(const uint8_t* data, uint32_t len, const ZR_STREAM_INFO* info);
    int32_t Stop();
    int32_t OpenSound();
    int32_t CloseSound();
    int32_t Refresh();
    int32_t GetPictureSize(int32_t* w, int32_t* h);
    int32_t ShowRect(const ZR_RECT* rect);
    int32_t Snapshot(const char* path);
    int32_t GetPlayTime(uint32_t* ms);
    int32_t GetTotalTime(uint32_t* ms);
    int32_t Pause(bool pause);
    int32_t StepForward();
    int32_t SetSpeed(int32_t thousandths);
    int32_t ResetBuffer();
    int32_t GetPlayStamp(uint64_t* us);
    int32_t GetShownPictures(uint64_t* count);
    uint64_t FramesTaken() const { return m_taken; }
    uint64_t PicturesDecoded() const { return m_decoded; }
    uint64_t SoundFramesTaken() const { return m_soundTaken; }

private:
    struct Queued {
        bool audio = false;
        std::vector<uint8_t> data;
        int64_t timeUs = 0;
        int64_t absUs = -1;  // the frame head's time, when it has one
        int encodeType = -1;
    };

    void StartThread();
    void StopThread();
    void ThreadMain();
    void HandleVideo(Queued& q);
    void HandleAudio(Queued& q);
    void Present(AVFrame* frame);
    bool Pace(int64_t timeUs);
    // Holds the decoding thread while paused (repainting on request) until play goes
    // on or a step is asked for; false when the picture is to be dropped (stop, reset).
    bool WaitWhilePaused();
    void RepublishLast();
    // Decoding thread: hands a picture due to the presenting thread, waiting while
    // one handed over before is not yet taken (so every picture is shown, in order).
    void Publish(AVFrame* frame);
    // Presenting thread: converts the picture for the window and asks for a repaint.
    void PublishNow(AVFrame* frame);
    void PresentMain();
    void StopPresenter();
    void DropSurface();
    void CloseDecoders();
    bool ToImage(AVFrame* frame, int width, int height, bool crop, PictureConverter* conv, QImage* out);

    std::shared_ptr<DisplayState> m_display;

    // Held by Stop() and by starting the decoding thread.
    std::mutex m_controlMutex;

    // Input side (caller's thread) and the queue.
    std::mutex m_queueMutex;
    std::condition_variable m_queueCv;
    std::deque<Queued> m_queue;
    size_t m_queuedBytes = 0;
    bool m_stopRequested = false;
    StreamClock m_clock;
    std::atomic<int64_t> m_frameUs{40000};  // video frame duration used for untimed frames
    std::atomic<int64_t> m_totalUs{-1};     // time of the last video frame received
    std::atomic<int64_t> m_playUs{-1};      // time of the picture on screen
    std::atomic<uint64_t> m_taken{0};       // frames queued since the port opened
    std::atomic<uint64_t> m_decoded{0};     // pictures decoded since the port opened
    std::atomic<uint64_t> m_soundTaken{0};  // sound frames queued since the port opened
    std::thread m_thread;
    bool m_running = false;
    // Play control (under m_queueMutex): paused, steps asked for while paused, a reset
    // the decoding thread has still to carry out.
    bool m_paused = false;
    int m_stepsLeft = 0;
    bool m_resetPending = false;
    std::atomic<int> m_speed{1000};           // thousandths of the recording's pace
    std::atomic<bool> m_reanchor{false};      // the pace starts again from the next picture
    std::atomic<int64_t> m_absOffsetUs{INT64_MIN};  // frame head time minus stream time, last video fed
    std::atomic<int64_t> m_playAbsUs{-1};     // frame head time of the picture on screen
    std::atomic<uint64_t> m_shown{0};         // pictures shown since the port opened

    // Decoding thread state.
    AVCodecContext* m_video = nullptr;
    VideoCodec m_videoCodec = VideoCodec::Unknown;
    AVCodecContext* m_audioDec = nullptr;
    AudioCodec m_audioCodec = AudioCodec::Unknown;
    AVPacket* m_packet = nullptr;
    AVFrame* m_frame = nullptr;
    PictureConverter m_converter;
    SwrContext* m_swr = nullptr;
    int m_swrInRate = 0, m_swrInFormat = -1, m_swrInChannels = 0, m_swrOutRate = 0, m_swrOutChannels = 0;
    bool m_anchored = false;
    int64_t m_anchorTimeUs = 0;
    std::chrono::steady_clock::time_point m_anchorWall;
    int64_t m_lastPresentedUs = 0;

    // Presenting thread: started and stopped with the decoding thread; the converter
    // above is its own.
    std::mutex m_presentMutex;
    std::condition_variable m_presentCv;
    AVFrame* m_presentPending = nullptr;  // handed over, not yet taken
    bool m_presentStop = false;
    std::thread m_presenter;

    // Last decoded picture (snapshots, picture size) and the shown part of it.
    std::mutex m_pictureMutex;
    AVFrame* m_lastPicture = nullptr;
    ZR_RECT m_crop{0, 0, 0, 0};
    bool m_cropOn = false;

    // GUI side.
    std::mutex m_surfaceMutex;
    VideoSurface* m_surface = nullptr;  // owned; deleted on the GUI thread
    std::shared_ptr<SoundQueue> m_sound;
    SoundOutput* m_soundOutput = nullptr;  // owned; GUI thread
    std::atomic<bool> m_soundOn{false};
    std::atomic<int> m_soundRate{0};
    std::atomic<int> m_soundChannels{0};
};

}  // namespace zr

/*
 * Turns coded frames handed in by a caller into pictures in a window and sound. Input puts frames
 * with a time into a bounded queue; the decoding thread takes them out, decodes them, waits out
 * pauses and the pace of the stream, and hands each picture to a presenting thread, which scales
 * it and leaves it in the shared display state for the GUI thread. The queue, pause and step
 * state, the last picture with its crop, the window objects and the display state each have their
 * own mutex. Play and Input start both threads on demand; Stop joins them before it frees the
 * decoders they use without a lock.
 */
#include "PlayPort.h"

#include <QApplication>
#include <QThread>

#include <algorithm>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
#include <libavutil/imgutils.h>
#include <libavutil/mem.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace zr {
namespace {

// Frames further apart than this (or going backwards) start a new pacing anchor.
constexpr int64_t kMaxPaceStepUs = 2000000;
// How often the decoding thread looks for window changes while idle.
constexpr auto kIdlePoll = std::chrono::milliseconds(100);

// A converter from w x h pictures of format f to dw x dh of format df: cur when it is
// that one, else a new one.
SwsContext* ScalerFor(SwsContext* cur, int w, int h, int f, int dw, int dh, int df) {
    // When the parameters differ, this call frees cur, so the caller must overwrite its pointer
    // with the result, even when that is null.
    return sws_getCachedContext(cur, w, h, AVPixelFormat(f), dw, dh, AVPixelFormat(df), SWS_FAST_BILINEAR, nullptr,
                                nullptr, nullptr);
}

}  // namespace

// Planar 4:2:0 pictures that change size are scaled first in their own format and turned into RGB
// afterwards, so the colour conversion handles only the target's pixels. Other formats are scaled
// and converted in one step. On failure out is left untouched.
bool PictureConverter::Convert(const AVFrame* src, int width, int height, QImage* out) {
    const AVFrame* from = src;
    if ((src->width != width || src->height != height) &&
        (src->format == AV_PIX_FMT_YUV420P || src->format == AV_PIX_FMT_YUVJ420P)) {
        m_down = ScalerFor(m_down, src->width, src->height, src->format, width, height, src->format);
        if (!m_down) return false;
        // The buffer between the two steps is kept from picture to picture and made anew only when
        // the size or format changes.
        if (!m_mid || m_mid->width != width || m_mid->height != height || m_mid->format != src->format) {
            av_frame_free(&m_mid);
            m_mid = av_frame_alloc();
            if (!m_mid) return false;
            m_mid->width = width;
            m_mid->height = height;
            m_mid->format = src->format;
            if (av_frame_get_buffer(m_mid, 0) < 0) {
                av_frame_free(&m_mid);
                return false;
            }
        }
        if (sws_scale(m_down, src->data, src->linesize, 0, src->height, m_mid->data, m_mid->linesize) <= 0) return false;
        from = m_mid;
    }
    m_rgb = ScalerFor(m_rgb, from->width, from->height, from->format, width, height, AV_PIX_FMT_RGB32);
    if (!m_rgb) return false;
    // The converter without scaling writes whole blocks of 16 pixels: rows padded to
    // them and one spare row, in memory the image frees when its last copy goes.
    const int stride = (width * 4 + 63) & ~63;
    // For a width of 100 a row needs 400 bytes, and the stride becomes 448.
    auto* mem = static_cast<uint8_t*>(av_malloc(size_t(stride) * size_t(height + 1)));
    if (!mem) return false;
    QImage img(mem, width, height, stride, QImage::Format_RGB32, av_free, mem);
    // A null image has not taken over the memory, so it is freed here. Past this point the image
    // owns it, and the failure return below must not free it again.
    if (img.isNull()) {
        av_free(mem);
        return false;
    }
    uint8_t* dst[4] = {mem, nullptr, nullptr, nullptr};
    int dstStride[4] = {stride, 0, 0, 0};
    if (sws_scale(m_rgb, from->data, from->linesize, 0, from->height, dst, dstStride) <= 0) return false;
    *out = std::move(img);
    return true;
}

// Leaves all pointers null, so the next Convert builds what it needs. The scaler contexts are
// cleared by hand because sws_freeContext takes the pointer by value; av_frame_free clears its
// own.
void PictureConverter::Reset() {
    sws_freeContext(m_down);
    sws_freeContext(m_rgb);
    m_down = m_rgb = nullptr;
    av_frame_free(&m_mid);
}

namespace {

// Deleted by the GUI thread's event loop: the caller may be inside a paint event or a
// callback of the object. Until then it is inert (no picture, no sound).
void DeleteOnGuiThread(QObject* obj) {
    if (obj) obj->deleteLater();
}

}  // namespace

// The packet and frame must exist before the thread starts, since the decoding thread uses them.
// An attribute from 1 to 240 is taken as pictures per second, so 25 gives 40000 microseconds;
// otherwise the default spacing stays.
PlayPort::PlayPort(const ZR_STREAM_INFO* info)
    : m_display(std::make_shared<DisplayState>()), m_sound(std::make_shared<SoundQueue>()) {
    m_packet = av_packet_alloc();
    m_frame = av_frame_alloc();
    if (info && info->wStreamAttr > 0 && info->wStreamAttr <= 240) m_frameUs = 1000000 / info->wStreamAttr;
    StartThread();
}

// Stop joins the threads first; only then can the packet and frame they work with be freed.
PlayPort::~PlayPort() {
    Stop();
    av_packet_free(&m_packet);
    av_frame_free(&m_frame);
}

void PlayPort::SetId(uint32_t id) {
    std::lock_guard<std::mutex> lock(m_display->mutex);
    m_display->port = id;
}

// Does nothing while the threads run, so Input can call it for each frame. The control mutex makes
// a start wait until a Stop in progress has finished cleaning up. It is locked before the queue
// mutex, in the same order as in Stop.
void PlayPort::StartThread() {
    std::lock_guard<std::mutex> control(m_controlMutex);
    std::lock_guard<std::mutex> lock(m_queueMutex);
    if (m_running) return;
    m_stopRequested = false;
    m_anchored = false;
    {
        // The flag is still set from the last stop; a presenter started before it is cleared could
        // return at once.
        std::lock_guard<std::mutex> present(m_presentMutex);
        m_presentStop = false;
    }
    m_presenter = std::thread(&PlayPort::PresentMain, this);
    m_thread = std::thread(&PlayPort::ThreadMain, this);
    m_running = true;
}

// Called once the decoding thread has been joined, so nobody can fill the slot after it is emptied
// below.
void PlayPort::StopPresenter() {
    std::thread t;
    {
        std::lock_guard<std::mutex> lock(m_presentMutex);
        m_presentStop = true;
        // The thread object is moved out under the lock but joined outside it, because the
        // presenter needs this mutex to see the stop flag.
        t = std::move(m_presenter);
    }
    m_presentCv.notify_all();
    if (t.joinable()) t.join();
    std::lock_guard<std::mutex> lock(m_presentMutex);
    // Frees a picture that was handed over but not taken up before the stop.
    av_frame_free(&m_presentPending);
}

// Takes pictures from a slot that holds one. The slot is emptied before the slow scaling starts,
// so the decoding thread can go on with the next picture meanwhile.
void PlayPort::PresentMain() {
    std::unique_lock<std::mutex> lock(m_presentMutex);
    for (;;) {
        m_presentCv.wait(lock, [this]() { return m_presentStop || m_presentPending != nullptr; });
        if (m_presentStop) return;
        AVFrame* frame = m_presentPending;
        m_presentPending = nullptr;
        lock.unlock();
        m_presentCv.notify_all();  // the decoding thread may hand over the next one now
        PublishNow(frame);
        av_frame_free(&frame);
        lock.lock();
    }
}

// Hands over a new reference; the caller keeps its own frame. It blocks while the slot is full, so
// at most one picture waits while another is being scaled, and a slow window holds back decoding
// instead of piling up pictures.
void PlayPort::Publish(AVFrame* frame) {
    AVFrame* ref = av_frame_clone(frame);
    if (!ref) return;
    {
        std::unique_lock<std::mutex> lock(m_presentMutex);
        m_presentCv.wait(lock, [this]() { return m_presentStop || m_presentPending == nullptr; });
        if (m_presentStop) {
            av_frame_free(&ref);
            return;
        }
        m_presentPending = ref;
    }
    m_presentCv.notify_all();
}

// Ends the decoding thread first and the presenter second: the decoding thread may be waiting in
// Publish for the presenter to empty the slot. The state reset at the end gives the next start an
// empty queue, a fresh clock and no pause.
void PlayPort::StopThread() {
    std::thread t;
    {
        std::lock_guard<std::mutex> lock(m_queueMutex);
        if (!m_running) return;
        m_stopRequested = true;
        m_running = false;
        t = std::move(m_thread);
    }
    m_queueCv.notify_all();
    // Joined without the queue mutex, which the decoding thread must lock to notice the stop.
    if (t.joinable()) t.join();
    StopPresenter();
    std::lock_guard<std::mutex> lock(m_queueMutex);
    m_queue.clear();
    m_queuedBytes = 0;
    m_clock.Reset();
    m_paused = false;
    m_stepsLeft = 0;
    m_resetPending = false;
}

int32_t PlayPort::SetDrawCallBack(ZR_DrawCallBack cb, void* user) {
    // Function and user pointer change under one lock, so a reader holding it gets a matching
    // pair.
    std::lock_guard<std::mutex> lock(m_display->mutex);
    m_display->callback = cb;
    m_display->user = user;
    return ZR_OK;
}

// Widgets may be looked up and created only on the GUI thread, so that part runs there. The new
// surface replaces the pointer before the old one is deleted, so the presenter, which uses it
// under the same mutex, cannot post to a deleted surface.
int32_t PlayPort::Play(uintptr_t wid) {
    if (wid == 0 || !HaveWidgetApplication()) return ZR_ERR_FAIL;
    bool found = false;
    const bool ran = RunOnGuiThread([&]() {
        QWidget* w = QWidget::find(WId(wid));
        if (!w) return;
        auto* surface = new VideoSurface(w, m_display);
        VideoSurface* old;
        {
            std::lock_guard<std::mutex> lock(m_surfaceMutex);
            old = m_surface;
            m_surface = surface;
        }
        delete old;
        found = true;
    });
    if (!ran || !found) return ZR_ERR_FAIL;
    // Lets the decoding thread show the last picture in the new window even if no further frame
    // arrives.
    m_display->republish = true;
    StartThread();
    m_queueCv.notify_all();
    return ZR_OK;
}

// Copies the frame's data into the queue, so the caller's buffer is free again on return.
int32_t PlayPort::Input(const uint8_t* data, uint32_t len, const ZR_STREAM_INFO* info) {
    InputFrame f;
    if (!ParseInput(data, len, info, &f)) return ZR_ERR_FAIL;
    StartThread();
    {
        std::lock_guard<std::mutex> lock(m_queueMutex);
        // A full queue is reported before the clock is advanced, so the caller can offer the same
        // frame again later without disturbing its time.
        if (m_queue.size() >= kMaxQueuedFrames || m_queuedBytes + f.len > kMaxQueuedBytes) return ZR_ERR_BUFFER_FULL;
        Queued q;
        q.audio = f.audio;
        q.encodeType = f.encodeType;
        q.data.assign(f.data, f.data + f.len);
        // The last argument is the length of a sound frame at 8000 bytes a second: 160 bytes give
        // 20000 microseconds.
        q.timeUs = m_clock.Next(f, m_frameUs, int64_t(f.len) * 1000000 / 8000);
        if (f.timeKind == TimeKind::Absolute) q.absUs = int64_t(f.timeUs);
        // The total time is the stream time of the newest queued picture; sound does not move it.
        if (!q.audio) m_totalUs = q.timeUs;
        m_queuedBytes += q.data.size();
        m_queue.push_back(std::move(q));
        ++m_taken;
        if (q.audio) ++m_soundTaken;
    }
    m_queueCv.notify_all();
    return ZR_OK;
}

// The order matters: with both threads gone, the decoders and converter can be freed without a
// lock.
int32_t PlayPort::Stop() {
    std::lock_guard<std::mutex> control(m_controlMutex);  // no restart until the port is clean
    StopThread();
    CloseDecoders();
    CloseSound();
    VideoSurface* surface;
    {
        // The pointer is cleared under the lock before deletion is requested, so no repaint is
        // posted to the surface afterwards.
        std::lock_guard<std::mutex> lock(m_surfaceMutex);
        surface = m_surface;
        m_surface = nullptr;
    }
    DeleteOnGuiThread(surface);
    {
        std::lock_guard<std::mutex> lock(m_display->mutex);
        m_display->picture = QImage();
        // With a target size of zero PublishNow prepares no picture.
        m_display->targetWidth = m_display->targetHeight = 0;
    }
    {
        std::lock_guard<std::mutex> lock(m_pictureMutex);
        av_frame_free(&m_lastPicture);
    }
    m_totalUs = -1;
    m_playUs = -1;
    return ZR_OK;
}

// Needs both threads stopped: the decoders and resampler belong to the decoding thread, the
// converter to the presenter. Setting the codecs to Unknown makes the next frames open new
// decoders.
void PlayPort::CloseDecoders() {
    avcodec_free_context(&m_video);
    avcodec_free_context(&m_audioDec);
    m_videoCodec = VideoCodec::Unknown;
    m_audioCodec = AudioCodec::Unknown;
    m_converter.Reset();
    swr_free(&m_swr);
}

void PlayPort::ThreadMain() {
    while (true) {
        Queued q;
        bool republish = false;
        {
            std::unique_lock<std::mutex> lock(m_queueMutex);
            // The timed wait returns after 100 ms at the latest, so a republish request set
            // without a notify is still seen.
            m_queueCv.wait_for(lock, kIdlePoll, [this]() {
                return m_stopRequested || !m_queue.empty() || m_display->republish.load();
            });
            if (m_stopRequested) break;
            // ResetBuffer only sets this flag; the flush happens here because the decoders are
            // used by this thread without a lock.
            if (m_resetPending) {
                m_resetPending = false;
                if (m_video) avcodec_flush_buffers(m_video);
                if (m_audioDec) avcodec_flush_buffers(m_audioDec);
                m_anchored = false;
            }
            if (m_display->republish.exchange(false)) republish = true;
            if (!m_queue.empty()) {
                // The frame is moved out under the lock and decoded without it, so Input is not
                // held up by decoding.
                q = std::move(m_queue.front());
                m_queue.pop_front();
                m_queuedBytes -= q.data.size();
            }
        }
        if (republish) RepublishLast();
        // Nothing was taken: the wait timed out or only a republish was asked for.
        if (q.data.empty()) continue;
        if (q.audio) {
            HandleAudio(q);
        } else {
            HandleVideo(q);
        }
    }
}

// Only the reference is taken under the lock. Publish may wait for the presenter, which itself
// needs the picture mutex, so holding it here could lock both threads up.
void PlayPort::RepublishLast() {
    AVFrame* copy = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_pictureMutex);
        if (m_lastPicture) copy = av_frame_clone(m_lastPicture);
    }
    if (copy) Publish(copy);
    av_frame_free(&copy);
}

// Holds the decoding thread while paused with no step left. False means the picture is to be
// dropped, because of a stop or a reset.
bool PlayPort::WaitWhilePaused() {
    std::unique_lock<std::mutex> lock(m_queueMutex);
    bool held = false;
    while (m_paused && m_stepsLeft == 0 && !m_stopRequested && !m_resetPending) {
        held = true;
        m_queueCv.wait_for(lock, kIdlePoll);
        // A resized window or changed crop must show during a pause too. The queue lock is
        // released because publishing can block.
        if (m_display->republish.exchange(false)) {
            lock.unlock();
            RepublishLast();
            lock.lock();
        }
    }
    if (m_stopRequested || m_resetPending) return false;
    if (m_paused) {
        // One step lets one picture through, so two StepForward calls show two.
        --m_stepsLeft;
        m_anchored = false;  // a stepped picture shows at once
    } else if (held) {
        m_anchored = false;  // after a pause the pace starts again here
    }
    return true;
}

// The codec is read from the data itself; the caller's encode type counts only while no decoder is
// open. Data that names no codec goes to the open decoder.
void PlayPort::HandleVideo(Queued& q) {
    VideoCodec c = DetectVideoCodec(q.data.data(), q.data.size());
    if (c == VideoCodec::Unknown && !m_video) c = CodecFromEncodeType(q.encodeType);
    if (c != VideoCodec::Unknown && c != m_videoCodec) {
        // A stream of another codec begins.
        avcodec_free_context(&m_video);
        // Stays Unknown until the new decoder is open, so a failed attempt is repeated at the next
        // frame whose codec is recognised.
        m_videoCodec = VideoCodec::Unknown;
        const AVCodec* dec = avcodec_find_decoder(c == VideoCodec::H265 ? AV_CODEC_ID_HEVC : AV_CODEC_ID_H264);
        if (!dec) return;
        m_video = avcodec_alloc_context3(dec);
        if (!m_video) return;
        m_video->thread_count = 2;
        // Slice threads add no delay, while frame threads would hold back pictures.
        m_video->thread_type = FF_THREAD_SLICE;
        m_video->pkt_timebase = AVRational{1, 1000000};
        if (avcodec_open2(m_video, dec, nullptr) < 0) {
            avcodec_free_context(&m_video);
            return;
        }
        m_videoCodec = c;
    }
    if (!m_video) return;  // nothing has opened a stream yet
    if (av_new_packet(m_packet, int(q.data.size())) < 0) return;
    std::memcpy(m_packet->data, q.data.data(), q.data.size());
    m_packet->pts = m_packet->dts = q.timeUs;
    // The distance from stream time to absolute time: 5000000 absolute at stream time 1000000
    // gives 4000000, so a picture at 1040000 is later reported as 5040000.
    if (q.absUs >= 0) m_absOffsetUs = q.absUs - q.timeUs;
    int rc = avcodec_send_packet(m_video, m_packet);
    av_packet_unref(m_packet);
    if (rc < 0 && rc != AVERROR(EAGAIN)) return;  // damaged data: go on with the next frame
    // A packet can yield no picture or several.
    while (avcodec_receive_frame(m_video, m_frame) == 0) {
        ++m_decoded;
        if (m_video->framerate.num > 0 && m_video->framerate.den > 0) {
            const int64_t us = int64_t(m_video->framerate.den) * 1000000 / m_video->framerate.num;
            // Rates outside 1 to 250 pictures a second are ignored and the earlier spacing stays.
            if (us >= 4000 && us <= 1000000) m_frameUs = us;
        }
        Present(m_frame);
        av_frame_unref(m_frame);
    }
}

// A picture without any time is placed one frame after the last one presented. The pause comes
// before the pacing, because leaving a pause clears the anchor that Pace then sets again. A
// picture dropped in either place does not become the last picture.
void PlayPort::Present(AVFrame* frame) {
    int64_t t = frame->best_effort_timestamp;
    if (t == AV_NOPTS_VALUE) t = frame->pts;
    if (t == AV_NOPTS_VALUE) t = m_lastPresentedUs + m_frameUs;
    if (!WaitWhilePaused()) return;
    if (!Pace(t)) return;
    {
        std::lock_guard<std::mutex> lock(m_pictureMutex);
        if (!m_lastPicture) m_lastPicture = av_frame_alloc();
        if (m_lastPicture) {
            av_frame_unref(m_lastPicture);
            // On failure the frame is freed, so a null pointer keeps meaning that there is no
            // picture.
            if (av_frame_ref(m_lastPicture, frame) < 0) av_frame_free(&m_lastPicture);
        }
    }
    Publish(frame);
    m_playUs = t;
    const int64_t offset = m_absOffsetUs;
    // INT64_MIN stands for no absolute time seen so far; the -1 makes GetPlayStamp fail.
    m_playAbsUs = offset == INT64_MIN ? -1 : t + offset;
    ++m_shown;
}

// Waits until the picture is due and returns false if a stop or reset makes it obsolete. The due
// time counts from an anchor, a pair of stream time and wall time, so small delays do not add up.
bool PlayPort::Pace(int64_t t) {
    const auto now = std::chrono::steady_clock::now();
    const int64_t speed = m_speed;
    if (m_reanchor.exchange(false)) m_anchored = false;
    if (!m_anchored || t < m_lastPresentedUs || t - m_lastPresentedUs > kMaxPaceStepUs) {
        m_anchored = true;
        m_anchorTimeUs = t;
        m_anchorWall = now;
    }
    // Speed is in thousandths: at 2000 a picture 400000 microseconds after the anchor is due after
    // 200000.
    auto target = m_anchorWall + std::chrono::microseconds((t - m_anchorTimeUs) * 1000 / speed);
    if (target > now + std::chrono::microseconds(kMaxPaceStepUs) || target < now - std::chrono::seconds(1)) {
        // Far off the time line (a slow window, a jump): continue from here.
        m_anchorTimeUs = t;
        m_anchorWall = now;
        target = now;
    }
    m_lastPresentedUs = t;
    if (target <= now) return true;
    std::unique_lock<std::mutex> lock(m_queueMutex);
    // The wait returns the predicate's value: true for a stop or reset, false when the time is
    // reached. A pause does not cut it short and takes hold at the next picture.
    return !m_queueCv.wait_until(lock, target, [this]() { return m_stopRequested || m_resetPending; });
}

// Works on a second reference, so the crop is set there and the caller's frame keeps its full
// size.
bool PlayPort::ToImage(AVFrame* frame, int width, int height, bool crop, PictureConverter* conv, QImage* out) {
    if (!frame || frame->width <= 0 || frame->height <= 0 || width <= 0 || height <= 0) return false;
    AVFrame* src = av_frame_clone(frame);
    if (!src) return false;
    if (crop) {
        std::lock_guard<std::mutex> lock(m_pictureMutex);
        if (m_cropOn) {
            // The clamping leaves at least one pixel whatever the rectangle: with a width of 704,
            // a left of 800 becomes 703 and the right edge 704.
            const int l = std::clamp(m_crop.left, 0, frame->width - 1);
            const int t = std::clamp(m_crop.top, 0, frame->height - 1);
            const int r = std::clamp(m_crop.right, l + 1, frame->width);
            const int b = std::clamp(m_crop.bottom, t + 1, frame->height);
            // Left and top go down to even numbers, since a chroma sample of 4:2:0 video covers
            // two pixels each way.
            src->crop_left = size_t(l) & ~size_t(1);
            src->crop_top = size_t(t) & ~size_t(1);
            src->crop_right = size_t(frame->width - r);
            src->crop_bottom = size_t(frame->height - b);
        }
    }
    // The flag asks for the exact edge; without it the left edge may be moved to suit memory
    // alignment.
    if (crop && av_frame_apply_cropping(src, AV_FRAME_CROP_UNALIGNED) < 0) {
        av_frame_free(&src);
        return false;
    }
    const bool ok = conv->Convert(src, width, height, out);
    av_frame_free(&src);
    return ok;
}

void PlayPort::PublishNow(AVFrame* frame) {
    int tw, th;
    {
        std::lock_guard<std::mutex> lock(m_display->mutex);
        tw = m_display->targetWidth;
        th = m_display->targetHeight;
    }
    if (tw <= 0 || th <= 0) return;  // no window to show it in
    // The picture keeps its shape: it is scaled to fit the window, and the window
    // shows black bars beside or above and below it.
    int sw = frame->width, sh = frame->height;
    {
        // This lock must end before ToImage, which takes the same non-recursive mutex again.
        std::lock_guard<std::mutex> lock(m_pictureMutex);
        if (m_cropOn) {
            sw = std::clamp(m_crop.right - m_crop.left, 1, std::max(1, frame->width));
            sh = std::clamp(m_crop.bottom - m_crop.top, 1, std::max(1, frame->height));
        }
    }
    double aspect = sh > 0 ? double(sw) / sh : 1.0;
    // Pixels need not be square: 704x576 with a sample ratio of 16:11 has an aspect of 1.778, so
    // in a 1600x1000 window it becomes 1600x900.
    if (frame->sample_aspect_ratio.num > 0 && frame->sample_aspect_ratio.den > 0)
        aspect *= double(frame->sample_aspect_ratio.num) / frame->sample_aspect_ratio.den;
    if (aspect > 0 && double(tw) / th > aspect)
        tw = std::max(1, int(th * aspect + 0.5));
    else if (aspect > 0)
        th = std::max(1, int(tw / aspect + 0.5));
    QImage img;
    if (!ToImage(frame, tw, th, true, &m_converter, &img)) return;
    {
        std::lock_guard<std::mutex> lock(m_display->mutex);
        m_display->picture = std::move(img);
    }
    // Several pictures finished before the window repaints share one event, and the newest is the
    // one left to show.
    if (m_display->repaintPending.exchange(true)) return;  // a repaint is already on its way
    std::lock_guard<std::mutex> lock(m_surfaceMutex);
    if (m_surface) {
        QMetaObject::invokeMethod(m_surface, "requestRepaint", Qt::QueuedConnection);
    } else {
        // No repaint was posted, so the flag is taken back; left set, it would keep later pictures
        // from asking for one.
        m_display->repaintPending = false;
    }
}

// Sound plays only at normal speed and is otherwise dropped undecoded. It has no pacing of its
// own: it shares the decoding thread with the pictures, so their waits hold it back too.
void PlayPort::HandleAudio(Queued& q) {
    if (!m_soundOn || m_speed != 1000) return;
    const AudioCodec ac = DetectAudioCodec(q.data.data(), q.data.size(), q.encodeType);
    if (!m_audioDec || ac != m_audioCodec) {
        avcodec_free_context(&m_audioDec);
        AVCodecID id = ac == AudioCodec::AAC ? AV_CODEC_ID_AAC
                       : ac == AudioCodec::G711A ? AV_CODEC_ID_PCM_ALAW
                                                 : AV_CODEC_ID_PCM_MULAW;
        const AVCodec* dec = avcodec_find_decoder(id);
        if (!dec) return;
        m_audioDec = avcodec_alloc_context3(dec);
        if (!m_audioDec) return;
        // G.711 data carries no header, so rate and channel count must be set before opening.
        if (ac != AudioCodec::AAC) {
            m_audioDec->sample_rate = 8000;
            av_channel_layout_default(&m_audioDec->ch_layout, 1);
        }
        if (avcodec_open2(m_audioDec, dec, nullptr) < 0) {
            avcodec_free_context(&m_audioDec);
            return;
        }
        m_audioCodec = ac;
    }
    if (av_new_packet(m_packet, int(q.data.size())) < 0) return;
    std::memcpy(m_packet->data, q.data.data(), q.data.size());
    const int rc = avcodec_send_packet(m_audioDec, m_packet);
    av_packet_unref(m_packet);
    if (rc < 0) return;
    const int outRate = m_soundRate, outChannels = m_soundChannels;
    while (avcodec_receive_frame(m_audioDec, m_frame) == 0) {
        if (outRate > 0 && outChannels > 0 && m_frame->nb_samples > 0) {
            // The resampler is rebuilt whenever the decoded format or the output format differs
            // from the one it was made for.
            if (!m_swr || m_swrInRate != m_frame->sample_rate || m_swrInFormat != m_frame->format ||
                m_swrInChannels != m_frame->ch_layout.nb_channels || m_swrOutRate != outRate ||
                m_swrOutChannels != outChannels) {
                swr_free(&m_swr);
                AVChannelLayout outLayout;
                av_channel_layout_default(&outLayout, outChannels);
                if (swr_alloc_set_opts2(&m_swr, &outLayout, AV_SAMPLE_FMT_S16, outRate, &m_frame->ch_layout,
                                        AVSampleFormat(m_frame->format), m_frame->sample_rate, 0, nullptr) < 0 ||
                    swr_init(m_swr) < 0) {
                    swr_free(&m_swr);
                }
                m_swrInRate = m_frame->sample_rate;
                m_swrInFormat = m_frame->format;
                m_swrInChannels = m_frame->ch_layout.nb_channels;
                m_swrOutRate = outRate;
                m_swrOutChannels = outChannels;
            }
            if (m_swr) {
                // An upper bound that includes samples still inside the resampler; only the count
                // really returned is pushed.
                const int maxOut = swr_get_out_samples(m_swr, m_frame->nb_samples);
                if (maxOut > 0) {
                    // Two bytes a sample: 960 stereo samples take 3840 bytes.
                    std::vector<uint8_t> pcm(size_t(maxOut) * size_t(outChannels) * 2);
                    uint8_t* out[1] = {pcm.data()};
                    const int got = swr_convert(m_swr, out, maxOut, const_cast<const uint8_t**>(m_frame->extended_data),
                                                m_frame->nb_samples);
                    if (got > 0) m_sound->push(pcm.data(), size_t(got) * size_t(outChannels) * 2);
                }
            }
        }
        av_frame_unref(m_frame);
    }
}

// Opening twice is no error. The output's format is stored before m_soundOn is set, so the
// decoding thread does not convert to an old format.
int32_t PlayPort::OpenSound() {
    {
        std::lock_guard<std::mutex> lock(m_surfaceMutex);
        if (m_soundOutput) return ZR_OK;
    }
    SoundOutput* out = nullptr;
    if (!RunOnGuiThread([&]() { out = SoundOutput::create(m_sound); }) || !out) return ZR_ERR_FAIL;
    m_soundRate = out->format().sampleRate();
    m_soundChannels = out->format().channelCount();
    {
        std::lock_guard<std::mutex> lock(m_surfaceMutex);
        m_soundOutput = out;
    }
    m_soundOn = true;
    return ZR_OK;
}

// Switches sound off first, so that frames handled from then on are dropped, then detaches the
// output before its deletion is requested.
int32_t PlayPort::CloseSound() {
    m_soundOn = false;
    SoundOutput* out;
    {
        std::lock_guard<std::mutex> lock(m_surfaceMutex);
        out = m_soundOutput;
        m_soundOutput = nullptr;
    }
    DeleteOnGuiThread(out);
    m_sound->clear();
    return ZR_OK;
}

int32_t PlayPort::Refresh() {
    std::lock_guard<std::mutex> lock(m_surfaceMutex);
    if (m_surface) QMetaObject::invokeMethod(m_surface, "requestRepaint", Qt::AutoConnection);
    return ZR_OK;
}

// Gives the full size of the last picture, without crop or pixel shape; fails while there is none.
int32_t PlayPort::GetPictureSize(int32_t* w, int32_t* h) {
    if (!w || !h) return ZR_ERR_FAIL;
    std::lock_guard<std::mutex> lock(m_pictureMutex);
    if (!m_lastPicture) return ZR_ERR_FAIL;
    *w = m_lastPicture->width;
    *h = m_lastPicture->height;
    return ZR_OK;
}

// Null turns the crop off. The right and bottom edges may lie beyond the picture, since they are
// clamped when it is used; left and top must lie inside it once a picture is known.
int32_t PlayPort::ShowRect(const ZR_RECT* rect) {
    {
        std::lock_guard<std::mutex> lock(m_pictureMutex);
        if (!rect) {
            m_cropOn = false;
        } else {
            if (rect->left < 0 || rect->top < 0 || rect->right <= rect->left || rect->bottom <= rect->top) {
                return ZR_ERR_FAIL;
            }
            if (m_lastPicture && (rect->left >= m_lastPicture->width || rect->top >= m_lastPicture->height)) {
                return ZR_ERR_FAIL;
            }
            m_crop = *rect;
            m_cropOn = true;
        }
    }
    // Shows the last picture again with the new crop, during a pause as well.
    m_display->republish = true;
    m_queueCv.notify_all();
    return ZR_OK;
}

int32_t PlayPort::Snapshot(const char* path) {
    if (!path || !*path) return ZR_ERR_FAIL;
    AVFrame* copy = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_pictureMutex);
        if (m_lastPicture) copy = av_frame_clone(m_lastPicture);
    }
    if (!copy) return ZR_ERR_FAIL;
    // A converter of its own, because m_converter is used by the presenter thread. The snapshot
    // ignores the crop and the pixel shape.
    PictureConverter conv;
    QImage img;
    const bool ok = ToImage(copy, copy->width, copy->height, false, &conv, &img);
    av_frame_free(&copy);
    if (!ok) return ZR_ERR_FAIL;
    // JPEG, or BMP for a path ending in ".bmp".
    const QString file = QString::fromLocal8Bit(path);
    const bool bmp = file.endsWith(QLatin1String(".bmp"), Qt::CaseInsensitive);
    return img.save(file, bmp ? "BMP" : "JPEG", 90) ? ZR_OK : ZR_ERR_FAIL;
}

int32_t PlayPort::GetPlayTime(uint32_t* ms) {
    if (!ms) return ZR_ERR_FAIL;
    const int64_t us = m_playUs;
    *ms = us < 0 ? 0 : uint32_t(us / 1000);
    return ZR_OK;
}

int32_t PlayPort::Pause(bool pause) {
    {
        std::lock_guard<std::mutex> lock(m_queueMutex);
        m_paused = pause;
        // Steps not used up are forgotten on each change, so they cannot leak into a later pause.
        m_stepsLeft = 0;
    }
    m_queueCv.notify_all();
    return ZR_OK;
}

int32_t PlayPort::StepForward() {
    {
        std::lock_guard<std::mutex> lock(m_queueMutex);
        if (!m_paused) return ZR_ERR_FAIL;
        ++m_stepsLeft;
    }
    m_queueCv.notify_all();
    return ZR_OK;
}

// 1000 is normal speed, so the range runs from an eighth to sixteen times. The anchor must be
// renewed: going from 1000 to 2000 ten seconds after the old one would put the next picture at
// five seconds, already past.
int32_t PlayPort::SetSpeed(int32_t thousandths) {
    if (thousandths < 125 || thousandths > 16000) return ZR_ERR_FAIL;
    m_speed = thousandths;
    m_reanchor = true;
    return ZR_OK;
}

// Drops the queued frames and keeps the pause. The pending flag also ends a wait in Pace or
// WaitWhilePaused, so the picture held there is dropped instead of shown.
int32_t PlayPort::ResetBuffer() {
    {
        std::lock_guard<std::mutex> lock(m_queueMutex);
        m_queue.clear();
        m_queuedBytes = 0;
        m_clock.Reset();
        m_stepsLeft = 0;
        m_resetPending = true;
    }
    m_queueCv.notify_all();
    return ZR_OK;
}

int32_t PlayPort::GetPlayStamp(uint64_t* us) {
    const int64_t t = m_playAbsUs;
    if (!us || t < 0) return ZR_ERR_FAIL;
    *us = uint64_t(t);
    return ZR_OK;
}

int32_t PlayPort::GetShownPictures(uint64_t* count) {
    // A count of zero is reported as a failure, so success means at least one picture was
    // presented.
    if (!count || m_shown == 0) return ZR_ERR_FAIL;
    *count = m_shown;
    return ZR_OK;
}

int32_t PlayPort::GetTotalTime(uint32_t* ms) {
    if (!ms) return ZR_ERR_FAIL;
    const int64_t us = m_totalUs;
    *ms = us < 0 ? 0 : uint32_t(us / 1000);
    return ZR_OK;
}

}  // namespace zr

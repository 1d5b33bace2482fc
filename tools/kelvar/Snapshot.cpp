/*
 * Turns key frames into JPEG pictures off the recording thread and hands them to the store. Offer
 * filters the records, and at most one job per channel passes through the queue to Run, which
 * calls EncodeSnapshot: decode, convert to full-range 4:2:0, encode. The queue, the per-channel
 * state and the counts are shared under m_mutex, which is released while a picture is made and
 * stored. Finish lets the queue drain and joins the thread, so Results is final after it.
 */
#include "Snapshot.h"

#include <cstddef>
#include <memory>

#include "Kelvar.h"
#include "KelvarFrame.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace kcli {
namespace {

// Owns a codec context through the early returns; avcodec_free_context accepts a null one.
struct CodecCtx {
    AVCodecContext* c = nullptr;
    ~CodecCtx() { avcodec_free_context(&c); }
};
// The allocation can fail, so users test f before using it; Packet is tested the same way.
struct Frame {
    AVFrame* f = av_frame_alloc();
    ~Frame() { av_frame_free(&f); }
};
struct Packet {
    AVPacket* p = av_packet_alloc();
    ~Packet() { av_packet_free(&p); }
};

// JPEG quality on the encoder's scale (2 best .. 31 worst).
constexpr int kJpegQuality = 3;

// Opens a decoder for this one picture, so no state carries over between channels or codecs. `out`
// must be an allocated frame, and it owns the picture on success.
bool Decode(const uint8_t* au, size_t len, bool hevc, AVFrame* out, std::string* err) {
    const AVCodec* codec = avcodec_find_decoder(hevc ? AV_CODEC_ID_HEVC : AV_CODEC_ID_H264);
    CodecCtx dec;
    Packet pkt;
    if (!codec || !(dec.c = avcodec_alloc_context3(codec)) || !pkt.p || avcodec_open2(dec.c, codec, nullptr) < 0) {
        *err = "cannot open the video decoder";
        return false;
    }
    if (av_new_packet(pkt.p, int(len)) < 0) {
        *err = "out of memory";
        return false;
    }
    // The bytes are copied because the decoder may read past the end of its input: av_new_packet
    // adds the padding it requires, which the caller's buffer need not have.
    std::copy(au, au + len, pkt.p->data);
    pkt.p->flags = AV_PKT_FLAG_KEY;
    // The frame alone, then the end of the stream: the decoder hands out what it holds.
    if (avcodec_send_packet(dec.c, pkt.p) < 0 || avcodec_send_packet(dec.c, nullptr) < 0 ||
        avcodec_receive_frame(dec.c, out) < 0) {
        *err = "the key frame does not decode";
        return false;
    }
    return true;
}

}  // namespace

bool EncodeSnapshot(const uint8_t* au, size_t len, bool hevc, std::vector<uint8_t>* jpeg, std::string* err) {
    Frame pic, yuv;
    if (!pic.f || !yuv.f) {
        *err = "out of memory";
        return false;
    }
    if (!Decode(au, len, hevc, pic.f, err)) return false;
    const int w = pic.f->width, h = pic.f->height;
    // The MJPEG encoder takes full-range 4:2:0 (given as 4:2:0 with the JPEG range).
    yuv.f->format = AV_PIX_FMT_YUV420P;
    yuv.f->color_range = AVCOL_RANGE_JPEG;
    yuv.f->width = w;
    yuv.f->height = h;
    SwsContext* sws = sws_getContext(w, h, AVPixelFormat(pic.f->format), w, h, AV_PIX_FMT_YUV420P, SWS_BICUBIC, nullptr,
                                     nullptr, nullptr);
    // Only the ranges change here; the colour matrices and the picture controls are written back
    // as read. A limited-range source has its luma stretched from 16..235 to 0..255, while a
    // source already in JPEG range keeps its levels.
    if (sws) {
        int* inv = nullptr;
        int* table = nullptr;
        int srcRange = 0, dstRange = 0, brightness = 0, contrast = 0, saturation = 0;
        sws_getColorspaceDetails(sws, &inv, &srcRange, &table, &dstRange, &brightness, &contrast, &saturation);
        sws_setColorspaceDetails(sws, inv, pic.f->color_range == AVCOL_RANGE_JPEG ? 1 : 0, table, 1, brightness, contrast,
                                 saturation);
    }
    // The buffer is sized from the format, width and height set above, so those must come first.
    // sws_scale returns the lines written; anything but the full height counts as failure.
    const bool converted = sws && av_frame_get_buffer(yuv.f, 0) >= 0 &&
                           sws_scale(sws, pic.f->data, pic.f->linesize, 0, h, yuv.f->data, yuv.f->linesize) == h;
    sws_freeContext(sws);
    if (!converted) {
        *err = "cannot convert the picture for JPEG";
        return false;
    }
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MJPEG);
    CodecCtx enc;
    Packet pkt;
    if (!codec || !(enc.c = avcodec_alloc_context3(codec)) || !pkt.p) {
        *err = "no JPEG encoder";
        return false;
    }
    enc.c->width = w;
    enc.c->height = h;
    enc.c->pix_fmt = AV_PIX_FMT_YUV420P;
    enc.c->color_range = AVCOL_RANGE_JPEG;
    // The encoder does not open without a time base; for a single picture its value has no effect
    // on the image.
    enc.c->time_base = {1, 25};
    // Selects constant quality instead of a bit rate. The scale is in lambda units, so quality 3
    // becomes 3 * 118 = 354, and the frame carries the same value.
    enc.c->flags |= AV_CODEC_FLAG_QSCALE;
    enc.c->global_quality = FF_QP2LAMBDA * kJpegQuality;
    yuv.f->quality = enc.c->global_quality;
    yuv.f->pict_type = AV_PICTURE_TYPE_I;
    if (avcodec_open2(enc.c, codec, nullptr) < 0 || avcodec_send_frame(enc.c, yuv.f) < 0 ||
        avcodec_receive_packet(enc.c, pkt.p) < 0) {
        *err = "the JPEG encoder failed";
        return false;
    }
    jpeg->assign(pkt.p->data, pkt.p->data + pkt.p->size);
    return true;
}

// The size and the two type bytes are tested before the lock and the payload copy, so other frames
// cost next to nothing.
void Snapshotter::Offer(uint16_t chl, const std::vector<uint8_t>& rec) {
    if (rec.size() <= KELVAR_FRAME_HEAD_LEN || rec[offsetof(_stream_frame_head_, byMediaType)] != KELVAR_MEDIA_VIDEO ||
        rec[offsetof(_stream_frame_head_, byFrameType)] != KELVAR_FRAME_KEY)
        return;
    _stream_frame_head_ head;
    std::copy(rec.begin(), rec.begin() + KELVAR_FRAME_HEAD_LEN, reinterpret_cast<uint8_t*>(&head));
    const uint64_t t = uint64_t(head.dwTimeSec) * 1000000 + head.dwTimeUsec;
    const bool hevc = head.byEncodeType == KELVAR_ENCODE_H265 || head.byEncodeType == KELVAR_ENCODE_H265_ALT;
    std::lock_guard<std::mutex> g(m_mutex);
    const auto last = m_last.find(chl);
    // With an interval of 10 s and the last snapshot taken at 100 s, a key frame at 108 s is
    // passed over and one at 110 s is taken. After Finish nothing more is queued.
    if (m_done || m_waiting[chl] || (last != m_last.end() && t < last->second + m_everyUs)) return;
    // The time is noted when the job is queued, not when it succeeds, so a frame that fails to
    // decode is not followed by another try before the interval is over.
    m_last[chl] = t;
    m_waiting[chl] = true;
    m_jobs.push_back({chl, t, hevc, std::vector<uint8_t>(rec.begin() + KELVAR_FRAME_HEAD_LEN, rec.end())});
    m_cv.notify_one();
}

// The wait ends on a job or on m_done, but the thread returns only with the queue empty, so jobs
// queued before Finish are still made.
void Snapshotter::Run() {
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_cv.wait(lock, [this] { return m_done || !m_jobs.empty(); });
        if (m_jobs.empty()) return;
        Job job = std::move(m_jobs.front());
        m_jobs.pop_front();
        lock.unlock();
        std::vector<uint8_t> jpeg;
        std::string err;
        bool ok = EncodeSnapshot(job.au.data(), job.au.size(), job.hevc, &jpeg, &err);
        if (ok && KELVAR_AddPicture(job.chl, job.timeUs, kSnapshotType, 0, 0, jpeg.data(), uint32_t(jpeg.size())) != 0) {
            ok = false;
            err = "the store did not take the picture";
        }
        // The channel's waiting flag falls only after the picture is stored or has failed, which
        // keeps a slow encoder from piling up jobs.
        lock.lock();
        Counts& c = m_counts[job.chl];
        ++(ok ? c.stored : c.failed);
        if (!ok) c.lastError = err;
        m_waiting[job.chl] = false;
    }
}

// m_done is set under the lock so that Run cannot miss it between testing and sleeping. The
// joinable test makes a second call harmless, as when the destructor follows an explicit Finish.
void Snapshotter::Finish() {
    {
        std::lock_guard<std::mutex> g(m_mutex);
        m_done = true;
    }
    m_cv.notify_one();
    if (m_thread.joinable()) m_thread.join();
}

std::map<uint16_t, Snapshotter::Counts> Snapshotter::Results() {
    std::lock_guard<std::mutex> g(m_mutex);
    return m_counts;
}

}  // namespace kcli

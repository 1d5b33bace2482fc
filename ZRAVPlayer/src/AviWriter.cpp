/*
 * Copies timed video and G.711 frames into an AVI file without re-encoding. Input classifies a
 * frame, has m_clock give it a time and queues it in m_pending; Start derives frame rate, picture
 * size and streams from that queue, writes the header and drains it, and from then on Input writes
 * directly. Video is numbered in whole frames from m_origin, sound by the samples written. Open
 * must come first, and Close finishes the file. A failed write sets m_failed, after which Input
 * refuses further frames.
 */
#include "AviWriter.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/mathematics.h>
}

namespace zr {
namespace {

// How much of the stream is held back before the header is written: enough pictures
// to measure the frame rate and, once they are in, until the first sound frame or this
// much stream time after the first key picture, so that sound starting late still gets
// its stream.
constexpr size_t kLookAheadFrames = 25;
constexpr int64_t kLookAheadUs = 3000000;
// Bounds on what is held back, whatever the frame times say.
constexpr size_t kMaxPendingFrames = 2000;
constexpr size_t kMaxPendingBytes = size_t(32) << 20;
// Longer pauses between frames are closed up in the file.
constexpr int64_t kMaxGapUs = 2000000;

}  // namespace

// The result is lost here; a caller that must know whether the file is complete calls Close
// itself.
AviWriter::~AviWriter() { Close(); }

bool AviWriter::Open(const std::string& path, const ZR_STREAM_INFO* info) {
    if (path.empty() || m_oc) return false;
    if (avformat_alloc_output_context2(&m_oc, nullptr, "avi", path.c_str()) < 0 || !m_oc) {
        m_oc = nullptr;
        return false;
    }
    if (avio_open(&m_oc->pb, path.c_str(), AVIO_FLAG_WRITE) < 0) {
        avformat_free_context(m_oc);
        m_oc = nullptr;
        return false;
    }
    m_path = path;
    if (info) {
        m_fpsHint = info->wStreamAttr <= 240 ? info->wStreamAttr : 0;
        m_infoWidth = info->wWidth;
        m_infoHeight = info->wHeight;
    }
    return true;
}

bool AviWriter::Input(const InputFrame& f) {
    if (!m_oc || m_failed) return false;
    if (f.frameRateHint) m_fpsHint = f.frameRateHint;
    if (f.width && f.height) {
        m_infoWidth = f.width;
        m_infoHeight = f.height;
    }
    // G.711 has one byte per sample, so 160 bytes are 160 * 1000000 / 8000 = 20000 microseconds.
    const int64_t audioLenUs = int64_t(f.len) * 1000000 / 8000;
    Pending p;
    p.audio = f.audio;
    p.timed = f.timeKind != TimeKind::None;
    if (f.audio) {
        const AudioCodec ac = DetectAudioCodec(f.data, f.len, f.encodeType);
        if (ac == AudioCodec::AAC) return false;  // kept out of the file
        // The first codec recognised before the header is written holds for the file; frames of
        // another are refused.
        if (m_audioCodec == AudioCodec::Unknown && !m_started) m_audioCodec = ac;
        if (ac != m_audioCodec) return false;
        if (!m_seenKey) {
            m_clock.Next(f, m_frameUs, audioLenUs);
            return true;  // before the first key picture
        }
    } else {
        VideoCodec c = DetectVideoCodec(f.data, f.len);
        if (c == VideoCodec::Unknown) c = CodecFromEncodeType(f.encodeType);
        if (m_codec == VideoCodec::Unknown) {
            if (c == VideoCodec::Unknown) return false;  // nothing opens a stream yet
            if (!HasParameterSets(c, f.data, f.len) || !HasKeyPicture(c, f.data, f.len)) {
                m_clock.Next(f, m_frameUs, audioLenUs);
                return true;  // waiting for a stream head
            }
            // This frame has both parameter sets and a key picture, and it goes on to be queued
            // below, so m_pending begins with it; Start relies on that for the picture size and
            // the extradata.
            m_codec = c;
            m_encodeType = f.encodeType;
            m_seenKey = true;
        } else if (c != VideoCodec::Unknown && c != m_codec) {
            return false;  // another codec in the middle of the file
        }
        p.key = HasKeyPicture(m_codec, f.data, f.len) || f.keyFlag;
    }
    p.timeUs = m_clock.Next(f, m_frameUs, audioLenUs);
    p.data.assign(f.data, f.data + f.len);
    if (m_started) return WritePending(p);
    if (!p.audio) ++m_videoAfterKey;
    m_pendingBytes += p.data.size();
    m_pending.push_back(std::move(p));
    const Pending& first = m_pending.front();
    // Sound from before the first picture is dropped and does not count.
    if (!m_soundPending) m_soundPending = m_pending.back().audio && m_pending.back().timeUs >= first.timeUs;
    // The key picture is counted too. With pictures 40 ms apart the 26th comes 1 s after the first
    // and starts the file if sound is there; without sound the wait lasts until the 76th, at 3 s.
    const bool enoughPictures = m_videoAfterKey > kLookAheadFrames;
    const bool spanSeen = m_pending.back().timeUs - first.timeUs >= kLookAheadUs;
    if ((enoughPictures && (m_soundPending || spanSeen)) || m_pending.size() >= kMaxPendingFrames ||
        m_pendingBytes >= kMaxPendingBytes)
        return Start();
    return true;
}

bool AviWriter::Start() {
    if (m_started) return !m_failed;
    if (m_pending.empty() || m_codec == VideoCodec::Unknown) return false;
    const Pending& first = m_pending.front();

    // Frame rate: from the frame times, else what the stream declares, else the hint.
    std::vector<int64_t> steps;
    int64_t prev = -1;
    for (const Pending& p : m_pending) {
        if (p.audio || !p.timed) continue;
        // A pause of a second or more, or a step back, says nothing about the frame rate.
        if (prev >= 0 && p.timeUs > prev && p.timeUs - prev < 1000000) steps.push_back(p.timeUs - prev);
        prev = p.timeUs;
    }
    int width = 0, height = 0, fpsNum = 0, fpsDen = 1;
    const bool probed = ProbeVideo(m_codec, first.data.data(), first.data.size(), &width, &height, &fpsNum, &fpsDen);
    AVRational tb{0, 1};
    if (!steps.empty()) {
        // The median is not moved by a few lost frames: of 40000, 40000 and 80000 it is 40000,
        // which reduces to a time base of 1/25.
        std::nth_element(steps.begin(), steps.begin() + steps.size() / 2, steps.end());
        const int64_t step = steps[steps.size() / 2];
        av_reduce(&tb.num, &tb.den, step, 1000000, INT32_MAX);
    } else if (fpsNum > 0) {
        tb = AVRational{fpsDen, fpsNum};
    } else {
        tb = AVRational{1, int(m_fpsHint ? m_fpsHint : 25)};
    }
    // Rates outside 1 to 240 frames per second become 25.
    if (tb.num <= 0 || tb.den <= 0 || av_q2d(tb) > 1.0 || av_q2d(tb) < 1.0 / 240) tb = AVRational{1, 25};
    // At least 1, since WriteVideo divides by it; a time base of 1/30 gives 33333.
    m_frameUs = std::max<int64_t>(1, av_rescale_q(1, tb, AVRational{1, 1000000}));
    m_tbNum = tb.num;
    m_tbDen = tb.den;
    if (!probed) {
        width = m_infoWidth;
        height = m_infoHeight;
    }
    if (width <= 0 || height <= 0) {
        m_failed = true;
        return false;
    }

    m_video = avformat_new_stream(m_oc, nullptr);
    if (!m_video) {
        m_failed = true;
        return false;
    }
    AVCodecParameters* vp = m_video->codecpar;
    vp->codec_type = AVMEDIA_TYPE_VIDEO;
    vp->codec_id = m_codec == VideoCodec::H265 ? AV_CODEC_ID_HEVC : AV_CODEC_ID_H264;
    // The AVI muxer tags H.264 itself but leaves H.265 untagged; name both.
    vp->codec_tag = m_codec == VideoCodec::H265 ? MKTAG('H', 'E', 'V', 'C') : MKTAG('H', '2', '6', '4');
    vp->width = width;
    vp->height = height;
    const std::vector<uint8_t> ps = ExtractParameterSets(m_codec, first.data.data(), first.data.size());
    if (!ps.empty()) {
        // The zeroed padding is for parsers that read past the end. The stream's parameters own
        // the buffer, which is freed with the context.
        vp->extradata = static_cast<uint8_t*>(av_mallocz(ps.size() + AV_INPUT_BUFFER_PADDING_SIZE));
        if (vp->extradata) {
            std::memcpy(vp->extradata, ps.data(), ps.size());
            vp->extradata_size = int(ps.size());
        }
    }
    // Only a request: avformat_write_header may choose another time base, so the write methods
    // rescale to the one the stream ends up with.
    m_video->time_base = tb;
    m_video->avg_frame_rate = av_inv_q(tb);
    m_video->r_frame_rate = av_inv_q(tb);

    // Streams cannot be added after the header, so when sound first comes later there is no stream
    // for it and WriteAudio drops it.
    const bool haveAudio = std::any_of(m_pending.begin(), m_pending.end(),
                                       [&first](const Pending& p) { return p.audio && p.timeUs >= first.timeUs; });
    if (haveAudio && (m_audioCodec == AudioCodec::G711U || m_audioCodec == AudioCodec::G711A)) {
        m_audio = avformat_new_stream(m_oc, nullptr);
        if (m_audio) {
            AVCodecParameters* ap = m_audio->codecpar;
            ap->codec_type = AVMEDIA_TYPE_AUDIO;
            ap->codec_id = m_audioCodec == AudioCodec::G711A ? AV_CODEC_ID_PCM_ALAW : AV_CODEC_ID_PCM_MULAW;
            ap->sample_rate = 8000;
            av_channel_layout_default(&ap->ch_layout, 1);
            ap->bits_per_coded_sample = 8;
            ap->block_align = 1;
            ap->bit_rate = 64000;
            m_audio->time_base = AVRational{1, 8000};
        }
    }
    if (avformat_write_header(m_oc, nullptr) < 0) {
        m_failed = true;
        return false;
    }
    // Set only once the header is out, because Close decides by this flag whether to write the
    // trailer.
    m_started = true;
    // Copied now, because first refers to an element that the loop below removes.
    m_origin = first.timeUs;
    while (!m_pending.empty()) {
        // Sound from before the first picture is not kept.
        if (!(m_pending.front().audio && m_pending.front().timeUs < m_origin)) {
            if (!WritePending(m_pending.front())) {
                m_pending.clear();
                m_pendingBytes = 0;
                return false;
            }
        }
        m_pending.pop_front();
    }
    m_pendingBytes = 0;
    return true;
}

bool AviWriter::WritePending(const Pending& p) { return p.audio ? WriteAudio(p) : WriteVideo(p); }

bool AviWriter::WriteVideo(const Pending& p) {
    // Rounded to the nearest frame number: with m_frameUs 40000, a time 95000 after the origin
    // gives (95000 + 20000) / 40000 = 2. A frame that lands on a used or earlier number takes the
    // one after the last, as the muxer needs rising times.
    int64_t pts = (p.timeUs - m_origin + m_frameUs / 2) / m_frameUs;
    if (pts <= m_lastPts) pts = m_lastPts + 1;
    if (m_lastPts >= 0 && (pts - m_lastPts) * m_frameUs > kMaxGapUs) {
        // A gap in the recording: carry on right after the previous frame.
        const int64_t next = m_lastPts + 1;
        // Moving the origin keeps later frames in step. With 40000 per frame, a last pts of 100
        // and a frame at 400, the pause is 12 s; the frame gets 101, the origin moves by 299 *
        // 40000, and a frame due at 401 becomes 102.
        m_origin += (pts - next) * m_frameUs;
        pts = next;
    }
    AVPacket* pkt = av_packet_alloc();
    if (!pkt || av_new_packet(pkt, int(p.data.size())) < 0) {
        av_packet_free(&pkt);
        m_failed = true;
        return false;
    }
    std::memcpy(pkt->data, p.data.data(), p.data.size());
    pkt->stream_index = m_video->index;
    pkt->pts = pkt->dts = pts;
    pkt->duration = 1;
    if (p.key) pkt->flags |= AV_PKT_FLAG_KEY;
    av_packet_rescale_ts(pkt, AVRational{m_tbNum, m_tbDen}, m_video->time_base);
    const int rc = av_interleaved_write_frame(m_oc, pkt);
    // The write call has taken over the data; this frees the empty packet.
    av_packet_free(&pkt);
    m_lastPts = pts;
    if (rc < 0) m_failed = true;
    return rc >= 0;
}

// Timed by the samples written so far, not by p.timeUs: blocks of 160 bytes start at samples 0,
// 160 and 320, so sound runs on without holes.
bool AviWriter::WriteAudio(const Pending& p) {
    if (!m_audio) return true;  // the file has no sound stream
    AVPacket* pkt = av_packet_alloc();
    if (!pkt || av_new_packet(pkt, int(p.data.size())) < 0) {
        av_packet_free(&pkt);
        m_failed = true;
        return false;
    }
    std::memcpy(pkt->data, p.data.data(), p.data.size());
    pkt->stream_index = m_audio->index;
    pkt->pts = pkt->dts = av_rescale_q(m_audioSamples, AVRational{1, 8000}, m_audio->time_base);
    pkt->duration = av_rescale_q(int64_t(p.data.size()), AVRational{1, 8000}, m_audio->time_base);
    m_audioSamples += int64_t(p.data.size());
    const int rc = av_interleaved_write_frame(m_oc, pkt);
    av_packet_free(&pkt);
    if (rc < 0) m_failed = true;
    return rc >= 0;
}

bool AviWriter::Close() {
    if (!m_oc) return true;
    bool ok = true;
    // A short recording may end while it is still held back; Start then writes the header and the
    // queued frames.
    if (!m_started && m_seenKey && !m_failed) ok = Start();
    if (m_started) {
        if (av_write_trailer(m_oc) < 0) ok = false;
    }
    avio_closep(&m_oc->pb);
    avformat_free_context(m_oc);
    m_oc = nullptr;
    m_video = m_audio = nullptr;
    m_pending.clear();
    m_pendingBytes = 0;
    if (!m_started) {
        std::remove(m_path.c_str());  // nothing decodable was given
        ok = false;
    }
    return ok && !m_failed;
}

}  // namespace zr

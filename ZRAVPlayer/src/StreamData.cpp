/*
 * Reads the pieces of a stream handed to the player. ParseInput sorts a buffer into a whole frame
 * record or a bare payload and fills an InputFrame that points into the caller's memory. The
 * scanning functions walk that payload from start code to start code and judge codec, key pictures
 * and parameter sets by the NAL header bytes. StreamClock::Next gives a frame its place on the
 * time line; it is the one part that keeps state between calls, so frames must reach it in stream
 * order. ProbeVideo opens a decoder of its own for each call.
 */
#include "StreamData.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace zr {
namespace {

uint32_t Get32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

int H264Type(uint8_t b) { return b & 0x1F; }
// The type sits in bits 1 to 6: 0x42 gives 33, an SPS.
int H265Type(uint8_t b) { return (b >> 1) & 0x3F; }

}  // namespace

bool ParseInput(const uint8_t* data, uint32_t len, const ZR_STREAM_INFO* info, InputFrame* out) {
    if (!data || len == 0 || len > kMaxFrameLen + kFrameHeadLen || !out) return false;
    InputFrame f;
    // The length field must match the rest of the buffer exactly, for example 1000 with 1000 bytes
    // after the head; otherwise the whole buffer counts as payload.
    if (len > kFrameHeadLen && Get32(data + offsetof(_stream_frame_head_, dwDataLen)) == len - kFrameHeadLen) {
        // A whole stream frame record (little-endian fields).
        _stream_frame_head_ h;
        std::memcpy(&h, data, sizeof(h));
        f.audio = h.byMediaType != KELVAR_MEDIA_VIDEO;
        // A microsecond part of a full second or more marks the time as unusable, and the clock
        // then ignores timeUs.
        f.timeKind = h.dwTimeUsec < 1000000 ? TimeKind::Absolute : TimeKind::None;
        f.timeUs = uint64_t(h.dwTimeSec) * 1000000ull + h.dwTimeUsec;
        f.encodeType = h.byEncodeType;
        f.keyFlag = h.byFrameType == KELVAR_FRAME_KEY;
        f.frameRateHint = h.byFrameRate;
        f.width = h.wWidth;
        f.height = h.wHeight;
        f.data = data + kFrameHeadLen;
        f.len = len - kFrameHeadLen;
    } else {
        f.data = data;
        f.len = len;
        if (info) {
            f.audio = info->wMediaType != 0;
            // Only sound takes its stamp from the information record; video stays TimeKind::None
            // and is spaced by the frame duration.
            if (info->wMediaType != 0 && info->dwTimeUsec < 1000000) {
                f.timeKind = TimeKind::UsecOnly;
                f.timeUs = info->dwTimeUsec;
            }
            f.frameRateHint = info->wStreamAttr;
            f.width = info->wWidth;
            f.height = info->wHeight;
        }
    }
    if (f.frameRateHint > 240) f.frameRateHint = 0;
    // The check at the top leaves room for a head, so a bare payload slightly over the limit is
    // caught here.
    if (f.len > kMaxFrameLen) return false;
    if (!f.audio) {
        // Video starts at its first start code (a four-byte code stays whole).
        size_t p = NextStartCode(f.data, f.len, 0);
        if (p >= f.len) return false;
        // For 00 00 00 01 the search stops at the second zero; stepping back keeps the first.
        if (p > 0 && f.data[p - 1] == 0) --p;
        f.data += p;
        f.len -= p;
    }
    *out = f;
    return true;
}

// The codec whose parameter set the NAL header at h opens, or Unknown.
VideoCodec ParameterSetCodec(const uint8_t* p, size_t n, size_t h) {
    // A start code is reported when one header byte follows it, but the H.265 test needs two.
    if (h + 1 >= n) return VideoCodec::Unknown;
    const uint8_t b0 = p[h], b1 = p[h + 1];
    // H.265 parameter sets: VPS 0x40 0x01, SPS 0x42 0x01, PPS 0x44 0x01 (layer 0).
    if ((b0 == 0x40 || b0 == 0x42 || b0 == 0x44) && b1 == 0x01) return VideoCodec::H265;
    // Forbidden bit clear, non-zero reference bits and type 7: 0x67 passes.
    if ((b0 & 0x80) == 0 && (b0 & 0x60) != 0 && H264Type(b0) == 7) return VideoCodec::H264;
    return VideoCodec::Unknown;
}

VideoCodec DetectVideoCodec(const uint8_t* p, size_t n) {
    VideoCodec c = VideoCodec::Unknown;
    ForEachNal(p, n, [&](size_t h) {
        if (c == VideoCodec::Unknown) c = ParameterSetCodec(p, n, h);
    });
    return c;
}

PictureScan ScanPicture(VideoCodec codec, const uint8_t* p, size_t n) {
    PictureScan s;
    for (size_t i = NextStartCode(p, n, 0); i < n; i = NextStartCode(p, n, i + 3)) {
        const size_t h = i + 3;
        if (s.paramSetCodec == VideoCodec::Unknown) s.paramSetCodec = ParameterSetCodec(p, n, h);
        const int t = codec == VideoCodec::H264 ? H264Type(p[h]) : H265Type(p[h]);
        // H.265 types up to 31 are slice data; parameter sets start at 32, so they don't end the
        // scan.
        const bool slice = codec == VideoCodec::H264 ? t >= 1 && t <= 5 : t <= 31;
        if (slice) {
            s.key = codec == VideoCodec::H264 ? t == 5 : t >= 16 && t <= 21;
            break;
        }
    }
    return s;
}

VideoCodec CodecFromEncodeType(int encodeType) {
    if (encodeType == 0 || encodeType == 4) return VideoCodec::H264;
    if (encodeType == 3 || encodeType == 5) return VideoCodec::H265;
    return VideoCodec::Unknown;
}

// Unlike ScanPicture this walks the whole buffer, and an Unknown codec gives false.
bool HasKeyPicture(VideoCodec codec, const uint8_t* p, size_t n) {
    bool key = false;
    ForEachNal(p, n, [&](size_t h) {
        if (codec == VideoCodec::H264 && H264Type(p[h]) == 5) key = true;
        if (codec == VideoCodec::H265) {
            const int t = H265Type(p[h]);
            if (t >= 16 && t <= 21) key = true;
        }
    });
    return key;
}

bool HasParameterSets(VideoCodec codec, const uint8_t* p, size_t n) {
    bool ps = false;
    ForEachNal(p, n, [&](size_t h) {
        if (codec == VideoCodec::H264 && H264Type(p[h]) == 7) ps = true;
        if (codec == VideoCodec::H265 && H265Type(p[h]) == 32) ps = true;
    });
    return ps;
}

std::vector<uint8_t> ExtractParameterSets(VideoCodec codec, const uint8_t* p, size_t n) {
    std::vector<size_t> starts;  // NAL header offsets
    ForEachNal(p, n, [&](size_t h) { starts.push_back(h); });
    std::vector<uint8_t> out;
    for (size_t i = 0; i < starts.size(); ++i) {
        const size_t h = starts[i];
        // The next header lies three bytes past its start code: with headers at 5 and 20 this unit
        // ends at 17, or at 16 if byte 16 is the extra zero of a four-byte code.
        size_t end = i + 1 < starts.size() ? starts[i + 1] - 3 : n;
        while (end > h && p[end - 1] == 0) --end;  // zero bytes before the next start code
        const int t = codec == VideoCodec::H264 ? H264Type(p[h]) : H265Type(p[h]);
        const bool ps = codec == VideoCodec::H264 ? (t == 7 || t == 8) : (t >= 32 && t <= 34);
        if (!ps || end <= h) continue;
        static const uint8_t sc[4] = {0, 0, 0, 1};
        out.insert(out.end(), sc, sc + 4);
        out.insert(out.end(), p + h, p + end);
    }
    return out;
}

AudioCodec DetectAudioCodec(const uint8_t* p, size_t n, int encodeType) {
    // The mask skips the MPEG version and CRC bits, so both 0xF1 and 0xF9 pass.
    if (n >= 7 && p[0] == 0xFF && (p[1] & 0xF6) == 0xF0) {
        // The 13-bit length spans three bytes: 0x80, 0x2E, 0x7F give 0 + 368 + 3 = 371. Checking
        // it against n keeps G.711 samples that merely resemble a sync word from passing as AAC.
        const size_t frameLen = (size_t(p[3] & 0x03) << 11) | (size_t(p[4]) << 3) | (p[5] >> 5);
        if (frameLen >= 7 && frameLen <= n) return AudioCodec::AAC;
    }
    return encodeType == ZR_AUDIO_G711A ? AudioCodec::G711A : AudioCodec::G711U;
}

}  // namespace zr

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace zr {

int64_t StreamClock::Next(const InputFrame& f, int64_t videoFrameUs, int64_t audioLenUs) {
    const int64_t step = f.audio ? audioLenUs : videoFrameUs;
    int64_t t;
    if (f.timeKind == TimeKind::Absolute) {
        if (!m_haveBase) {
            // If untimed frames came first, the base is set so that this frame follows them: last
            // 80000 and step 40000 put it at 120000.
            m_base = int64_t(f.timeUs) - (m_started ? m_last + step : 0);
            m_haveBase = true;
        }
        t = int64_t(f.timeUs) - m_base;
        // Steps back of up to a second are kept as they are. From 10 s back to 4 s, a 40 ms video
        // frame lands at 10.04 s and the base moves with it.
        if (m_started && t < m_last - 1000000) {  // the clock stepped back: continue the line
            t = m_last + step;
            m_base = int64_t(f.timeUs) - t;
        }
    } else if (!m_started) {
        t = 0;
    } else if (f.timeKind == TimeKind::UsecOnly && m_haveUsec) {
        // The modulo carries the stamp over the second: 980000 to 20000 is a step of 40000.
        t = m_last + (int64_t(f.timeUs) - int64_t(m_lastUsec) + 1000000) % 1000000;
    } else if (f.audio) {
        t = m_last;
    } else {
        // Counted from the last video frame so that sound in between doesn't delay pictures: video
        // at 40000, sound at 50000, step 40000 gives 80000. The maximum keeps the line from
        // running backwards.
        t = m_lastVideo < 0 ? m_last : std::max(m_last, m_lastVideo + step);
    }
    if (f.timeKind == TimeKind::UsecOnly) {
        m_lastUsec = uint32_t(f.timeUs);
        m_haveUsec = true;
    }
    if (t < 0) t = 0;
    m_started = true;
    m_last = t;
    if (!f.audio) m_lastVideo = t;
    return t;
}

bool ProbeVideo(VideoCodec codec, const uint8_t* p, size_t n, int* width, int* height, int* fpsNum, int* fpsDen) {
    const AVCodec* dec = avcodec_find_decoder(codec == VideoCodec::H265 ? AV_CODEC_ID_HEVC : AV_CODEC_ID_H264);
    if (!dec || !p || n == 0 || n > kMaxFrameLen) return false;
    AVCodecContext* ctx = avcodec_alloc_context3(dec);
    AVPacket* pkt = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    bool ok = false;
    // av_new_packet adds the zeroed padding that decoders may read past the data, which the
    // caller's buffer need not have.
    if (ctx && pkt && frame && avcodec_open2(ctx, dec, nullptr) == 0 && av_new_packet(pkt, int(n)) == 0) {
        std::copy(p, p + n, pkt->data);
        avcodec_send_packet(ctx, pkt);
        avcodec_send_packet(ctx, nullptr);  // drain: the picture comes out at once
        while (avcodec_receive_frame(ctx, frame) == 0) {
            ok = frame->width > 0 && frame->height > 0;
            if (ok) break;
        }
        // The outputs stay untouched on failure; without a declared rate they get 0/1, so the
        // denominator is never zero.
        if (ok) {
            *width = frame->width;
            *height = frame->height;
            *fpsNum = ctx->framerate.num > 0 && ctx->framerate.den > 0 ? ctx->framerate.num : 0;
            *fpsDen = *fpsNum ? ctx->framerate.den : 1;
        }
    }
    // These calls accept null pointers, so a partly failed allocation is cleaned up here too.
    av_frame_free(&frame);
    av_packet_free(&pkt);
    avcodec_free_context(&ctx);
    return ok;
}

}  // namespace zr

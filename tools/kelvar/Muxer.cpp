#include "Muxer.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libavutil/mathematics.h>
}

namespace kcli {
namespace {

constexpr size_t kHeadLen = 36;
// How much of the stream is held back before the header is written: enough to learn the
// frame spacing and whether sound comes along (playback from a position may bring the
// first sound a second after the first picture).
constexpr int64_t kLookAheadUs = 2500000;
constexpr size_t kLookAheadMaxFrames = 250;
// Longer pauses between frames are closed up in the file.
constexpr int64_t kMaxGapUs = 2000000;
constexpr int kAudioG711A = 1;

uint32_t Le32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t Le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

std::string AvError(int rc) {
    char buf[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(rc, buf, sizeof(buf));
    return buf;
}

// NAL units of an Annex B payload: (offset of the header byte, length).
std::vector<std::pair<size_t, size_t>> NalUnits(const uint8_t* p, size_t n) {
    std::vector<std::pair<size_t, size_t>> units;
    size_t i = 0, start = SIZE_MAX;
    while (i + 3 <= n) {
        if (p[i] == 0 && p[i + 1] == 0 && p[i + 2] == 1) {
            if (start != SIZE_MAX) {
                size_t end = i;
                while (end > start && p[end - 1] == 0) --end;
                units.emplace_back(start, end - start);
            }
            i += 3;
            start = i;
        } else {
            ++i;
        }
    }
    if (start != SIZE_MAX && start < n) units.emplace_back(start, n - start);
    return units;
}

int NalType(bool hevc, uint8_t b) { return hevc ? (b >> 1) & 0x3F : b & 0x1F; }
bool IsParamSet(bool hevc, int t) { return hevc ? (t >= 32 && t <= 34) : (t == 7 || t == 8); }
bool IsKeyPicture(bool hevc, int t) { return hevc ? (t >= 16 && t <= 21) : t == 5; }

bool HasKeyAndParams(bool hevc, const uint8_t* p, size_t n) {
    bool params = false, key = false;
    for (const auto& u : NalUnits(p, n)) {
        const int t = NalType(hevc, p[u.first]);
        params |= IsParamSet(hevc, t);
        key |= IsKeyPicture(hevc, t);
    }
    return params && key;
}

std::vector<uint8_t> ParamSets(bool hevc, const uint8_t* p, size_t n) {
    std::vector<uint8_t> out;
    for (const auto& u : NalUnits(p, n)) {
        if (!IsParamSet(hevc, NalType(hevc, p[u.first]))) continue;
        static const uint8_t sc[4] = {0, 0, 0, 1};
        out.insert(out.end(), sc, sc + 4);
        out.insert(out.end(), p + u.first, p + u.first + u.second);
    }
    return out;
}

// The coded picture size from the parameter sets (libavcodec's parser).
bool ProbeSize(bool hevc, const uint8_t* p, size_t n, int* w, int* h) {
    const AVCodecID id = hevc ? AV_CODEC_ID_HEVC : AV_CODEC_ID_H264;
    AVCodecParserContext* parser = av_parser_init(id);
    AVCodecContext* ctx = avcodec_alloc_context3(nullptr);
    bool ok = false;
    if (parser && ctx) {
        parser->flags |= PARSER_FLAG_COMPLETE_FRAMES;
        std::vector<uint8_t> buf(p, p + n);
        buf.resize(n + AV_INPUT_BUFFER_PADDING_SIZE, 0);
        uint8_t* out = nullptr;
        int outLen = 0;
        av_parser_parse2(parser, ctx, &out, &outLen, buf.data(), int(n), AV_NOPTS_VALUE, AV_NOPTS_VALUE, 0);
        int cw = parser->width > 0 ? parser->width : ctx->width;
        int ch = parser->height > 0 ? parser->height : ctx->height;
        if (cw > 0 && ch > 0) {
            *w = cw;
            *h = ch;
            ok = true;
        }
    }
    if (parser) av_parser_close(parser);
    avcodec_free_context(&ctx);
    return ok;
}

}  // namespace

Muxer::~Muxer() {
    std::string ignored;
    Close(&ignored);
}

bool Muxer::FormatFor(const std::string& path, std::string* format) {
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos) return false;
    std::string ext = path.substr(dot + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    if (ext == "avi") *format = "avi";
    else if (ext == "mp4") *format = "mp4";
    else if (ext == "mkv") *format = "matroska";
    else return false;
    return true;
}

bool Muxer::Open(const std::string& path, std::string* err) {
    if (m_oc) return false;
    if (!FormatFor(path, &m_format)) {
        *err = "the output must end in .avi, .mp4 or .mkv";
        return false;
    }
    if (avformat_alloc_output_context2(&m_oc, nullptr, m_format.c_str(), path.c_str()) < 0 || !m_oc) {
        m_oc = nullptr;
        *err = "no muxer for " + m_format;
        return false;
    }
    const int rc = avio_open(&m_oc->pb, path.c_str(), AVIO_FLAG_WRITE);
    if (rc < 0) {
        avformat_free_context(m_oc);
        m_oc = nullptr;
        *err = "cannot create " + path + ": " + AvError(rc);
        return false;
    }
    m_path = path;
    return true;
}

bool Muxer::Add(const uint8_t* rec, size_t len, std::string* err) {
    if (!m_oc) return false;
    if (len <= kHeadLen || Le32(rec + 32) != len - kHeadLen) {
        ++m_skipped;
        return true;
    }
    const uint8_t* payload = rec + kHeadLen;
    const size_t n = len - kHeadLen;
    Pending p;
    p.audio = rec[0] != 0;
    p.timeUs = int64_t(Le32(rec + 4)) * 1000000 + std::min<uint32_t>(Le32(rec + 8), 999999);
    if (p.audio) {
        const int enc = rec[20];
        if (!m_seenHead) return true;  // sound before the first picture is not kept
        if (m_audioEncodeType < 0 && !m_started) m_audioEncodeType = enc == kAudioG711A ? kAudioG711A : 2;
        if ((enc == kAudioG711A) != (m_audioEncodeType == kAudioG711A)) {
            ++m_skipped;
            return true;
        }
    } else {
        const int enc = rec[20];
        const bool hevc = enc == 3 || enc == 5;
        if (!m_seenHead) {
            if (!(enc == 0 || enc == 4 || hevc) || !HasKeyAndParams(hevc, payload, n)) {
                ++m_skipped;
                return true;  // waiting for a frame that opens the stream
            }
            m_seenHead = true;
            m_hevc = hevc;
            m_width = Le16(rec + 24);
            m_height = Le16(rec + 26);
        } else if (hevc != m_hevc) {
            ++m_skipped;
            return true;  // another codec in the middle of the window
        }
        p.key = rec[16] == 1 || HasKeyAndParams(m_hevc, payload, n);
    }
    p.data.assign(payload, payload + n);
    if (m_started) return Write(p, err);
    if (!p.audio) ++m_pendingVideo;
    m_pending.push_back(std::move(p));
    if (m_pendingVideo > kLookAheadMaxFrames || m_pending.back().timeUs - m_pending.front().timeUs >= kLookAheadUs)
        return Start(err);
    return true;
}

bool Muxer::Start(std::string* err) {
    if (m_started) return true;
    const Pending& first = m_pending.front();
    // Frame spacing: the median step of the first frames, within reason.
    std::vector<int64_t> steps;
    int64_t prev = -1;
    for (const Pending& p : m_pending) {
        if (p.audio) continue;
        if (prev >= 0 && p.timeUs > prev && p.timeUs - prev < 1000000) steps.push_back(p.timeUs - prev);
        prev = p.timeUs;
    }
    AVRational tb{1, 25};
    if (!steps.empty()) {
        std::nth_element(steps.begin(), steps.begin() + steps.size() / 2, steps.end());
        av_reduce(&tb.num, &tb.den, steps[steps.size() / 2], 1000000, INT32_MAX);
        if (av_q2d(tb) > 1.0 || av_q2d(tb) < 1.0 / 240) tb = AVRational{1, 25};
    }
    m_frameUs = std::max<int64_t>(1, av_rescale_q(1, tb, AVRational{1, 1000000}));
    int w = 0, h = 0;
    if (!ProbeSize(m_hevc, first.data.data(), first.data.size(), &w, &h)) {
        w = m_width;
        h = m_height;
    }
    if (w <= 0 || h <= 0) {
        *err = "the picture size of the stream is unknown";
        return false;
    }
    m_video = avformat_new_stream(m_oc, nullptr);
    if (!m_video) {
        *err = "out of memory";
        return false;
    }
    AVCodecParameters* vp = m_video->codecpar;
    vp->codec_type = AVMEDIA_TYPE_VIDEO;
    vp->codec_id = m_hevc ? AV_CODEC_ID_HEVC : AV_CODEC_ID_H264;
    // The AVI muxer leaves H.265 untagged; name it (and H.264) there.
    if (m_format == "avi") vp->codec_tag = m_hevc ? MKTAG('H', 'E', 'V', 'C') : MKTAG('H', '2', '6', '4');
    if (m_format == "mp4" && m_hevc) vp->codec_tag = MKTAG('h', 'v', 'c', '1');
    vp->width = w;
    vp->height = h;
    const std::vector<uint8_t> ps = ParamSets(m_hevc, first.data.data(), first.data.size());
    if (!ps.empty()) {
        vp->extradata = static_cast<uint8_t*>(av_mallocz(ps.size() + AV_INPUT_BUFFER_PADDING_SIZE));
        if (vp->extradata) {
            std::memcpy(vp->extradata, ps.data(), ps.size());
            vp->extradata_size = int(ps.size());
        }
    }
    m_video->time_base = tb;
    m_video->avg_frame_rate = av_inv_q(tb);
    m_video->r_frame_rate = av_inv_q(tb);

    const bool haveAudio = std::any_of(m_pending.begin(), m_pending.end(), [](const Pending& p) { return p.audio; });
    const AVCodecID audioId = m_audioEncodeType == kAudioG711A ? AV_CODEC_ID_PCM_ALAW : AV_CODEC_ID_PCM_MULAW;
    if (haveAudio && avformat_query_codec(m_oc->oformat, audioId, FF_COMPLIANCE_NORMAL) == 1) {
        m_audio = avformat_new_stream(m_oc, nullptr);
        if (m_audio) {
            AVCodecParameters* ap = m_audio->codecpar;
            ap->codec_type = AVMEDIA_TYPE_AUDIO;
            ap->codec_id = audioId;
            ap->sample_rate = 8000;
            av_channel_layout_default(&ap->ch_layout, 1);
            ap->bits_per_coded_sample = 8;
            ap->block_align = 1;
            ap->bit_rate = 64000;
            m_audio->time_base = AVRational{1, 8000};
        }
    } else if (haveAudio) {
        std::fprintf(stderr, "kelvar: the %s container does not take G.711 sound; writing the video only\n",
                     m_format.c_str());
    }
    const int rc = avformat_write_header(m_oc, nullptr);
    if (rc < 0) {
        *err = "cannot write the file header: " + AvError(rc);
        return false;
    }
    m_started = true;
    m_origin = first.timeUs;
    while (!m_pending.empty()) {
        if (!(m_pending.front().audio && m_pending.front().timeUs < m_origin) && !Write(m_pending.front(), err)) {
            m_pending.clear();
            return false;
        }
        m_pending.pop_front();
    }
    return true;
}

bool Muxer::Write(const Pending& p, std::string* err) {
    AVStream* st = p.audio ? m_audio : m_video;
    if (!st) return true;  // no sound stream in this file
    AVPacket* pkt = av_packet_alloc();
    if (!pkt || av_new_packet(pkt, int(p.data.size())) < 0) {
        av_packet_free(&pkt);
        *err = "out of memory";
        return false;
    }
    std::memcpy(pkt->data, p.data.data(), p.data.size());
    pkt->stream_index = st->index;
    if (p.audio) {
        pkt->pts = pkt->dts = m_audioSamples;
        pkt->duration = int64_t(p.data.size());
        m_audioSamples += int64_t(p.data.size());
        av_packet_rescale_ts(pkt, AVRational{1, 8000}, st->time_base);
    } else {
        int64_t pts = (p.timeUs - m_origin + m_frameUs / 2) / m_frameUs;
        if (pts <= m_lastPts) pts = m_lastPts + 1;
        if (m_lastPts >= 0 && (pts - m_lastPts) * m_frameUs > kMaxGapUs) {
            // A pause in the recording: carry on right after the previous frame.
            const int64_t next = m_lastPts + 1;
            m_origin += (pts - next) * m_frameUs;
            pts = next;
            // Keep the sound on the same line as the pictures.
            if (m_audio) m_audioSamples = std::max(m_audioSamples, next * m_frameUs * 8000 / 1000000);
        }
        pkt->pts = pkt->dts = pts;
        pkt->duration = 1;
        if (p.key) pkt->flags |= AV_PKT_FLAG_KEY;
        av_packet_rescale_ts(pkt, AVRational{int(m_frameUs), 1000000}, st->time_base);
        m_lastPts = pts;
    }
    const int rc = av_interleaved_write_frame(m_oc, pkt);
    av_packet_free(&pkt);
    if (rc < 0) {
        *err = "writing " + m_path + " failed: " + AvError(rc);
        return false;
    }
    ++(p.audio ? m_audioWritten : m_videoWritten);
    return true;
}

bool Muxer::Close(std::string* err) {
    if (!m_oc) return true;
    bool ok = true;
    if (!m_started && m_seenHead && !m_pending.empty()) ok = Start(err);
    if (m_started && av_write_trailer(m_oc) < 0) {
        *err = "cannot complete " + m_path;
        ok = false;
    }
    avio_closep(&m_oc->pb);
    avformat_free_context(m_oc);
    m_oc = nullptr;
    m_video = m_audio = nullptr;
    m_pending.clear();
    if (!m_started) {
        std::remove(m_path.c_str());
        if (ok) *err = "the window holds no picture that starts a stream; nothing was written";
        ok = false;
    }
    return ok;
}

}  // namespace kcli

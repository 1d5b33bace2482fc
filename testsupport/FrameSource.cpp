/*
 * Turns sample files into timed stream frame records and reads such records back.
 * FrameSource::Open loads the video file, has libavcodec's parser cut it into access units and
 * loads the optional audio. Next then merges the two by time: it keeps one running index for video
 * and one for audio, derives a time from each and wraps the earlier item with MakeFrameRecord.
 * Open has to succeed before Next can deliver anything, since Next works from the units, sizes and
 * defaults that Open stores.
 */
#include "FrameSource.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
}

#ifndef KELVAR_SAMPLES_DEFAULT_DIR
// Used when the build defines no directory; KELVAR_SAMPLES_DIR still overrides it at run time.
#define KELVAR_SAMPLES_DEFAULT_DIR "samples"
#endif

namespace kts {
namespace {

// Assembles little-endian values byte by byte, so the pointer needs no alignment: bytes 80 02 give
// 0x0280 = 640.
uint16_t Get16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t Get32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

void SetErr(std::string* err, const std::string& msg) { if (err) *err = msg; }

// Calls fn(nalHeaderPos) for every NAL unit of an Annex B buffer.
template <typename Fn>
void ForEachNal(const uint8_t* p, size_t n, Fn fn) {
    // Searching for the three-byte code also finds the four-byte form: in 00 00 00 01 67 the match
    // is at i = 1 and fn gets 4. A start code at the very end has no header byte and is not
    // reported.
    for (size_t i = 0; i + 3 <= n; ++i) {
        if (p[i] == 0 && p[i + 1] == 0 && p[i + 2] == 1) {
            if (i + 3 < n) fn(i + 3);
            i += 2;
        }
    }
}

bool IsH264Family(uint8_t enc) { return enc == 0 || enc == 4; }
bool IsH265Family(uint8_t enc) { return enc == 3 || enc == 5; }

}  // namespace

// The caller's dwDataLen is ignored in favour of len. Head bytes not set here stay zero because
// both buffers start zeroed.
std::vector<uint8_t> MakeFrameRecord(const FrameHead& h, const uint8_t* payload, size_t len) {
    std::vector<uint8_t> rec(kFrameHeadLen + len, 0);
    _stream_frame_head_ head{};
    head.byMediaType = h.byMediaType;
    head.dwTimeSec = h.dwTimeSec;
    head.dwTimeUsec = h.dwTimeUsec;
    head.byFrameType = h.byFrameType;
    head.byEncodeType = h.byEncodeType;
    head.wWidth = h.wWidth;
    head.wHeight = h.wHeight;
    head.byFrameRate = h.byFrameRate;
    head.dwDataLen = uint32_t(len);
    std::memcpy(rec.data(), &head, sizeof(head));
    // An empty payload may come with a null pointer, which memcpy must not be given.
    if (len) std::memcpy(rec.data() + kFrameHeadLen, payload, len);
    return rec;
}

// The output is written after both checks pass, so a rejected record leaves it untouched; a null h
// merely validates.
bool ParseFrameRecord(const uint8_t* rec, size_t len, FrameHead* h) {
    if (!rec || len < kFrameHeadLen) return false;
    // The match is exact, so a record with extra bytes at the end fails just as a truncated one
    // does.
    if (Get32(rec + 32) != len - kFrameHeadLen) return false;
    if (h) {
        h->byMediaType = rec[0];
        h->dwTimeSec = Get32(rec + 4);
        h->dwTimeUsec = Get32(rec + 8);
        h->byFrameType = rec[16];
        h->byEncodeType = rec[20];
        h->wWidth = Get16(rec + 24);
        h->wHeight = Get16(rec + 26);
        h->byFrameRate = rec[28];
        h->dwDataLen = Get32(rec + 32);
    }
    return true;
}

bool IsStreamHead(const uint8_t* rec, size_t len) {
    // Byte 40 follows the 36-byte head and the four-byte start code, so at least 41 bytes are
    // needed.
    if (!rec || len <= 40 || rec[0] != 0) return false;
    const uint8_t enc = rec[20];
    if (IsH264Family(enc)) return (rec[40] & 0x1F) == 7;
    // H.265 keeps the NAL type in bits 1 to 6, and 0x40 there is type 32, the VPS. Bit 0 belongs
    // to the next field and is masked out.
    if (IsH265Family(enc)) return (rec[40] & 0x7E) == 0x40;
    return false;
}

bool IsKeyFrame(const uint8_t* rec, size_t len) {
    // A bare 36-byte head is enough here because the frame type lies at byte 16; IsStreamHead
    // applies its own longer limit.
    if (!rec || len < kFrameHeadLen || rec[0] != 0) return false;
    return IsStreamHead(rec, len) || rec[16] == 1;
}

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>* out, std::string* err) {
    out->clear();
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) { SetErr(err, "cannot open " + path); return false; }
    uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out->insert(out->end(), buf, buf + n);
    const bool bad = std::ferror(f) != 0;
    std::fclose(f);
    if (bad) { SetErr(err, "read error on " + path); return false; }
    return true;
}

VideoCodec CodecFromName(const std::string& path) {
    auto ends = [&](const char* s) {
        const size_t n = std::strlen(s);
        // The size test comes first so that the subtraction cannot wrap for names shorter than the
        // suffix. The comparison is case-sensitive.
        return path.size() >= n && path.compare(path.size() - n, n, s) == 0;
    };
    return (ends(".h265") || ends(".hevc") || ends(".265")) ? VideoCodec::H265 : VideoCodec::H264;
}

bool SplitAccessUnits(const std::vector<uint8_t>& es, VideoCodec codec, std::vector<AccessUnit>* out,
                      int* width, int* height, std::string* err) {
    out->clear();
    if (width) *width = 0;
    if (height) *height = 0;
    const AVCodecID id = codec == VideoCodec::H265 ? AV_CODEC_ID_HEVC : AV_CODEC_ID_H264;
    AVCodecParserContext* parser = av_parser_init(id);
    const AVCodec* dec = avcodec_find_decoder(id);
    AVCodecContext* ctx = dec ? avcodec_alloc_context3(dec) : nullptr;
    // One of the two may exist while the other failed, so both are released; avcodec_free_context
    // accepts a null context.
    if (!parser || !ctx) {
        if (parser) av_parser_close(parser);
        avcodec_free_context(&ctx);
        SetErr(err, "no parser for the codec");
        return false;
    }
    size_t pos = 0;      // bytes fed so far
    size_t emitted = 0;  // bytes handed out in units
    bool flushing = false;
    while (true) {
        uint8_t* outBuf = nullptr;
        int outLen = 0;
        // The parser holds back a picture until it sees the next one begin. After the input runs
        // out, empty calls make it hand over what it still holds.
        const size_t chunk = flushing ? 0 : std::min<size_t>(es.size() - pos, 1 << 16);
        const int used = av_parser_parse2(parser, ctx, &outBuf, &outLen, es.data() + pos, int(chunk),
                                          AV_NOPTS_VALUE, AV_NOPTS_VALUE, 0);
        if (used < 0) break;
        // The parser may take less than it was offered; the rest is offered again on the next
        // round.
        pos += size_t(used);
        if (outLen > 0) {
            AccessUnit au;
            au.offset = emitted;
            // The bytes are copied because the output buffer is not ours to keep beyond the next
            // parser call.
            au.bytes.assign(outBuf, outBuf + outLen);
            emitted += size_t(outLen);
            bool first = true;
            ForEachNal(au.bytes.data(), au.bytes.size(), [&](size_t h) {
                const uint8_t b = au.bytes[h];
                if (codec == VideoCodec::H264) {
                    const int t = b & 0x1F;
                    // The first NAL unit alone decides streamHead, while a key picture may sit
                    // further back behind its parameter sets.
                    if (first) au.streamHead = t == 7;
                    if (t == 5) au.key = true;
                } else {
                    const int t = (b >> 1) & 0x3F;
                    if (first) au.streamHead = t == 32;
                    if (t >= 16 && t <= 21) au.key = true;
                }
                first = false;
            });
            // Keeps the first size the parser reports; later changes within the stream do not
            // replace it.
            if (width && parser->width > 0 && *width == 0) *width = parser->width;
            if (height && parser->height > 0 && *height == 0) *height = parser->height;
            out->push_back(std::move(au));
        }
        if (flushing && outLen == 0) break;
        if (!flushing && pos >= es.size()) flushing = true;
    }
    av_parser_close(parser);
    avcodec_free_context(&ctx);
    // Units must add up to the input. This also catches a loop that stopped early on a parser
    // error with bytes still outstanding.
    if (emitted != es.size()) {
        SetErr(err, "parser lost bytes of the stream");
        return false;
    }
    if (out->empty()) {
        SetErr(err, "no access units in the stream");
        return false;
    }
    return true;
}

std::string SamplesDir() {
    const char* env = std::getenv("KELVAR_SAMPLES_DIR");
    // An empty variable counts as unset.
    return (env && *env) ? std::string(env) : std::string(KELVAR_SAMPLES_DEFAULT_DIR);
}

std::string SamplePath(const std::string& name) { return SamplesDir() + "/" + name; }

bool FrameSource::Open(const std::string& videoPath, const Options& opt, std::string* err) {
    m_opt = opt;
    // Zero would become a divisor in VideoTimeUs and in Next, so both settings fall back to
    // defaults: 25 fps and 160 bytes.
    if (m_opt.fps == 0) m_opt.fps = 25;
    if (m_opt.audioFrameBytes == 0) m_opt.audioFrameBytes = 160;
    m_videoIndex = m_audioIndex = 0;
    m_codec = CodecFromName(videoPath);
    std::vector<uint8_t> es;
    if (!ReadWholeFile(videoPath, &es, err)) return false;
    if (!SplitAccessUnits(es, m_codec, &m_units, &m_width, &m_height, err)) return false;
    m_audio.clear();
    if (!m_opt.audioPath.empty() && !ReadWholeFile(m_opt.audioPath, &m_audio, err)) return false;
    return true;
}

// Computed from the index instead of adding up a rounded step, so errors do not accumulate: at 30
// fps picture 3 is at 100000, not 3 * 33333 = 99999.
uint64_t FrameSource::VideoTimeUs(uint64_t index) const { return index * 1000000ull / m_opt.fps; }

uint64_t FrameSource::AudioTimeUs(uint64_t index) const {
    // G.711 uses one byte per sample at 8000 samples per second, so frame 3 of 160 bytes starts at
    // 60000.
    return index * uint64_t(m_opt.audioFrameBytes) * 1000000ull / 8000ull;
}

void FrameSource::FillTime(FrameHead* h, uint64_t offsetUs) const {
    // Adding everything in microseconds before splitting carries overflow into the seconds: 990000
    // + 40000 becomes one more second and 30000.
    const uint64_t t = uint64_t(m_opt.startSec) * 1000000ull + m_opt.startUsec + offsetUs;
    h->dwTimeSec = uint32_t(t / 1000000ull);
    h->dwTimeUsec = uint32_t(t % 1000000ull);
}

bool FrameSource::Next(std::vector<uint8_t>* record) {
    if (m_units.empty()) return false;
    // Rounds up so that a short last frame counts: 400 bytes in frames of 160 make 3, the last
    // holding 80.
    const uint64_t audioPerPass = (m_audio.size() + m_opt.audioFrameBytes - 1) / m_opt.audioFrameBytes;
    const bool videoLeft = m_opt.loop || m_videoIndex < m_units.size();
    const bool audioLeft = audioPerPass > 0 && (m_opt.loop || m_audioIndex < audioPerPass);
    if (!videoLeft && !audioLeft) return false;
    // Video wins a tie. At 25 fps with 20 ms audio the order is video 0, audio 0, audio 20000,
    // video 40000, audio 40000.
    const bool takeAudio = audioLeft && (!videoLeft || AudioTimeUs(m_audioIndex) < VideoTimeUs(m_videoIndex));
    FrameHead h;
    if (takeAudio) {
        // The modulo picks the place in the file while the index keeps growing, so times continue
        // across a loop. Audio and video wrap independently, each at its own length.
        const size_t off = size_t(m_audioIndex % audioPerPass) * m_opt.audioFrameBytes;
        const size_t len = std::min<size_t>(m_opt.audioFrameBytes, m_audio.size() - off);
        h.byMediaType = 1;
        h.byEncodeType = m_opt.audioEncodeType;
        FillTime(&h, AudioTimeUs(m_audioIndex));
        *record = MakeFrameRecord(h, m_audio.data() + off, len);
        ++m_audioIndex;
        return true;
    }
    const AccessUnit& au = m_units[size_t(m_videoIndex % m_units.size())];
    h.byMediaType = 0;
    h.byFrameType = au.key ? 1 : 0;
    h.byEncodeType = uint8_t(m_codec);
    h.wWidth = uint16_t(m_width);
    h.wHeight = uint16_t(m_height);
    // The head has one byte for the rate; rates above 255 are written as 0 instead of being cut to
    // a wrong number.
    h.byFrameRate = uint8_t(m_opt.fps > 255 ? 0 : m_opt.fps);
    FillTime(&h, VideoTimeUs(m_videoIndex));
    if (au.bytes.size() >= 3 && au.bytes[0] == 0 && au.bytes[1] == 0 && au.bytes[2] == 1) {
        // A record's payload starts with a four-byte start code.
        std::vector<uint8_t> payload(au.bytes.size() + 1, 0);
        std::memcpy(payload.data() + 1, au.bytes.data(), au.bytes.size());
        *record = MakeFrameRecord(h, payload.data(), payload.size());
    } else {
        *record = MakeFrameRecord(h, au.bytes.data(), au.bytes.size());
    }
    ++m_videoIndex;
    return true;
}

}  // namespace kts

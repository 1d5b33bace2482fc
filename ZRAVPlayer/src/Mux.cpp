#include "Mux.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libavutil/mathematics.h>
#include <libavutil/frame.h>
#include <libavutil/dict.h>
#include <libavutil/log.h>
}

namespace zr {
namespace {

// How much of the stream is held back before the header is written: enough pictures
// to measure the frame spacing and, once they are in, until the first sound frame or
// this much stream time after the first key picture.
constexpr size_t kLookAheadFrames = 25;
constexpr int64_t kLookAheadUs = 3000000;
// Bounds on what is held back, whatever the frame times say.
constexpr size_t kMaxPendingFrames = 2000;
constexpr size_t kMaxPendingBytes = size_t(32) << 20;
// Longer pauses between frames are closed up in the file.
constexpr int64_t kMaxGapUs = 2000000;
// G.711: 8 kHz, one byte a sample. Longer gaps inside the sound are filled with silence.
constexpr int kSampleRate = 8000;
constexpr int64_t kAudioGapSamples = kSampleRate / 10;
constexpr int64_t kSilenceChunk = kSampleRate / 2;
// The byte of silence: mu-law 0xFF, A-law 0xD5.
constexpr uint8_t kSilenceMuLaw = 0xFF;
constexpr uint8_t kSilenceALaw = 0xD5;

// One ADTS frame: where its AAC data starts and the AudioSpecificConfig it implies.
// False for anything that is not exactly one whole frame of one raw data block.
struct Adts {
    size_t headerLen = 0;
    int sampleRate = 0;
    uint8_t config[2] = {};
};
bool ParseAdts(const uint8_t* p, size_t n, Adts* a) {
    static const int kRates[] = {96000, 88200, 64000, 48000, 44100, 32000, 24000, 22050, 16000, 12000, 11025, 8000, 7350};
    if (n < 7 || p[0] != 0xFF || (p[1] & 0xF6) != 0xF0) return false;
    const size_t headerLen = (p[1] & 0x01) ? 7 : 9;
    const int objectType = ((p[2] >> 6) & 0x03) + 1;
    const int rateIndex = (p[2] >> 2) & 0x0F;
    const int channels = ((p[2] & 0x01) << 2) | (p[3] >> 6);
    const size_t frameLen = (size_t(p[3] & 0x03) << 11) | (size_t(p[4]) << 3) | (p[5] >> 5);
    if (rateIndex > 12 || channels == 0 || (p[6] & 0x03) != 0 || frameLen != n || frameLen <= headerLen) return false;
    a->headerLen = headerLen;
    a->sampleRate = kRates[rateIndex];
    a->config[0] = uint8_t((objectType << 3) | (rateIndex >> 1));
    a->config[1] = uint8_t(((rateIndex & 1) << 7) | (channels << 3));
    return true;
}
constexpr int64_t kAacFrameSamples = 1024;

std::string AvError(int rc) {
    char buf[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(rc, buf, sizeof(buf));
    return buf;
}

// base, or base with a number behind it: a name no file has yet.
std::string UnusedName(const std::string& base) {
    std::string name = base;
    for (int i = 1; i < 1000; ++i) {
        FILE* f = std::fopen(name.c_str(), "rb");
        if (!f) break;
        std::fclose(f);
        name = base + std::to_string(i);
    }
    return name;
}

}  // namespace

Mux::~Mux() {
    Close();
    FreeTranscoder();
    av_packet_free(&m_pkt);
}

bool Mux::Fail(const std::string& what, int rc) {
    m_failed = true;
    m_error = rc ? what + ": " + AvError(rc) : what;
    return false;
}

bool Mux::CreateOutput() {
    if (avformat_alloc_output_context2(&m_oc, nullptr, m_format.c_str(), m_path.c_str()) < 0 || !m_oc) {
        m_oc = nullptr;
        return Fail("no muxer for " + m_format);
    }
    const int rc = avio_open(&m_oc->pb, m_path.c_str(), AVIO_FLAG_WRITE);
    if (rc < 0) {
        avformat_free_context(m_oc);
        m_oc = nullptr;
        return Fail("cannot create " + m_path, rc);
    }
    return true;
}

bool Mux::Open(const std::string& path, const std::string& format, uint32_t fpsHint, uint16_t width,
               uint16_t height) {
    if (path.empty() || format.empty() || m_oc) return false;
    m_path = path;
    m_format = format;
    m_fpsHint = fpsHint <= 240 ? fpsHint : 0;
    m_widthHint = width;
    m_heightHint = height;
    m_failed = false;
    m_error.clear();
    return CreateOutput();
}

Mux::Result Mux::Add(const InputFrame& f) {
    if (!m_oc || m_failed) {
        if (m_error.empty()) m_error = "the file is not open";
        return Result::Failed;
    }
    if (!f.data || f.len == 0 || f.len > kMaxFrameLen) {
        ++m_skipped;
        return Result::Skipped;
    }
    if (f.frameRateHint && f.frameRateHint <= 240) m_fpsHint = f.frameRateHint;
    if (f.width && f.height) {
        m_widthHint = f.width;
        m_heightHint = f.height;
    }
    int64_t audioLenUs = int64_t(f.len) * 1000000 / kSampleRate;
    Pending p;
    p.audio = f.audio;
    if (f.audio) {
        const AudioCodec ac = DetectAudioCodec(f.data, f.len, f.encodeType);
        if (ac == AudioCodec::AAC) {
            // AVI files carry G.711 only; MP4 and Matroska take the AAC data of
            // each ADTS frame, all frames of one configuration.
            Adts adts;
            if (m_format == "avi" || !ParseAdts(f.data, f.len, &adts) ||
                (m_aacRate && (adts.sampleRate != m_aacRate || std::memcmp(adts.config, m_aacConfig, 2) != 0))) {
                ++m_skipped;
                return Result::Skipped;
            }
            audioLenUs = kAacFrameSamples * 1000000 / adts.sampleRate;
            if (m_seenKey && !m_aacRate) {
                m_aacRate = adts.sampleRate;
                std::memcpy(m_aacConfig, adts.config, 2);
            }
        }
        if (!m_seenKey) {
            m_clock.Next(f, m_frameUs, audioLenUs);
            return Result::Taken;  // sound before the first picture is not kept
        }
        if (m_audioCodec == AudioCodec::Unknown) {
            m_audioCodec = ac;
        } else if (ac != m_audioCodec) {
            ++m_skipped;
            return Result::Skipped;
        }
    } else {
        // Once the codec is known, one scan up to the picture's first slice tells both.
        const bool known = m_codec != VideoCodec::Unknown;
        const PictureScan scan = known ? ScanPicture(m_codec, f.data, f.len) : PictureScan{};
        VideoCodec c = known ? scan.paramSetCodec : DetectVideoCodec(f.data, f.len);
        if (c == VideoCodec::Unknown) c = CodecFromEncodeType(f.encodeType);
        if (!known) {
            if (c == VideoCodec::Unknown) {
                ++m_skipped;
                return Result::Skipped;  // nothing says what it is
            }
            if (!HasParameterSets(c, f.data, f.len) || !HasKeyPicture(c, f.data, f.len)) {
                m_clock.Next(f, m_frameUs, audioLenUs);
                ++m_skipped;
                return Result::Taken;  // waiting for a stream head
            }
            m_codec = c;
            m_seenKey = true;
        } else if (c != VideoCodec::Unknown && c != m_codec) {
            ++m_skipped;
            return Result::Skipped;  // another codec in the middle of the file
        }
        p.key = (known ? scan.key : HasKeyPicture(m_codec, f.data, f.len)) || f.keyFlag;
    }
    p.timeUs = m_clock.Next(f, m_frameUs, audioLenUs);
    if (m_started) return Write(Unit{p.audio, p.key, p.timeUs, f.data, f.len});  // no copy: written from the caller's buffer
    p.data.assign(f.data, f.data + f.len);

    if (!p.audio) ++m_videoAfterKey;
    m_pendingBytes += p.data.size();
    m_pending.push_back(std::move(p));
    const Pending& first = m_pending.front();
    // Sound from before the first picture does not count.
    if (!m_soundPending) m_soundPending = m_pending.back().audio && m_pending.back().timeUs >= first.timeUs;
    const bool enoughPictures = m_videoAfterKey > kLookAheadFrames;
    const bool spanSeen = m_pending.back().timeUs - first.timeUs >= kLookAheadUs;
    if ((enoughPictures && (m_soundPending || spanSeen)) || m_pending.size() >= kMaxPendingFrames ||
        m_pendingBytes >= kMaxPendingBytes) {
        if (!Start()) return Result::Failed;
    }
    return Result::Taken;
}

int Mux::AudioRate() const { return m_audioCodec == AudioCodec::AAC ? m_aacRate : kSampleRate; }

bool Mux::ContainerTakesAudio() const {
    if (m_audioCodec == AudioCodec::AAC) return m_oc && m_format != "avi";
    // Matroska stores G.711 as ACM sound, though it does not list it as its own; MP4
    // gets it encoded to AAC.
    if (m_format == "matroska" || m_format == "mp4") return m_oc != nullptr;
    const AVCodecID id = m_audioCodec == AudioCodec::G711A ? AV_CODEC_ID_PCM_ALAW : AV_CODEC_ID_PCM_MULAW;
    return m_oc && avformat_query_codec(m_oc->oformat, id, FF_COMPLIANCE_NORMAL) == 1;
}

// The video stream, set up from the stream head, or as a copy of a stream set up before.
bool Mux::AddVideoStream(const AVCodecParameters* from) {
    m_video = avformat_new_stream(m_oc, nullptr);
    if (!m_video) return Fail("out of memory");
    AVCodecParameters* vp = m_video->codecpar;
    if (from) {
        if (avcodec_parameters_copy(vp, from) < 0) return Fail("out of memory");
    } else {
        vp->codec_type = AVMEDIA_TYPE_VIDEO;
        vp->codec_id = m_codec == VideoCodec::H265 ? AV_CODEC_ID_HEVC : AV_CODEC_ID_H264;
        // The AVI muxer tags H.264 itself but leaves H.265 untagged; name both.
        if (m_format == "avi") vp->codec_tag = m_codec == VideoCodec::H265 ? MKTAG('H', 'E', 'V', 'C') : MKTAG('H', '2', '6', '4');
        if (m_format == "mp4" && m_codec == VideoCodec::H265) vp->codec_tag = MKTAG('h', 'v', 'c', '1');
        vp->width = m_width;
        vp->height = m_height;
        if (!m_paramSets.empty()) {
            vp->extradata = static_cast<uint8_t*>(av_mallocz(m_paramSets.size() + AV_INPUT_BUFFER_PADDING_SIZE));
            if (!vp->extradata) return Fail("out of memory");
            std::memcpy(vp->extradata, m_paramSets.data(), m_paramSets.size());
            vp->extradata_size = int(m_paramSets.size());
        }
    }
    const AVRational tb{m_tbNum, m_tbDen};
    m_video->time_base = tb;
    m_video->avg_frame_rate = av_inv_q(tb);
    m_video->r_frame_rate = av_inv_q(tb);
    return true;
}

bool Mux::AddAudioStream() {
    m_audio = avformat_new_stream(m_oc, nullptr);
    if (!m_audio) return Fail("out of memory");
    AVCodecParameters* ap = m_audio->codecpar;
    ap->codec_type = AVMEDIA_TYPE_AUDIO;
    if (m_audioCodec == AudioCodec::AAC) {
        ap->codec_id = AV_CODEC_ID_AAC;
        ap->sample_rate = m_aacRate;
        const int channels = ((m_aacConfig[1] >> 3) & 0x0F) == 7 ? 8 : (m_aacConfig[1] >> 3) & 0x0F;
        av_channel_layout_default(&ap->ch_layout, channels);
        ap->frame_size = int(kAacFrameSamples);
        ap->extradata = static_cast<uint8_t*>(av_mallocz(2 + AV_INPUT_BUFFER_PADDING_SIZE));
        if (!ap->extradata) return Fail("out of memory");
        std::memcpy(ap->extradata, m_aacConfig, 2);
        ap->extradata_size = 2;
        m_audio->time_base = AVRational{1, m_aacRate};
        return true;
    }
    if (m_format == "mp4") {
        if (!OpenTranscoder()) return false;
        const int rc = avcodec_parameters_from_context(ap, m_aacEnc);
        if (rc < 0) return Fail("cannot set up the AAC sound", rc);
        m_audio->time_base = AVRational{1, kSampleRate};
        return true;
    }
    ap->codec_id = m_audioCodec == AudioCodec::G711A ? AV_CODEC_ID_PCM_ALAW : AV_CODEC_ID_PCM_MULAW;
    ap->sample_rate = kSampleRate;
    av_channel_layout_default(&ap->ch_layout, 1);
    ap->bits_per_coded_sample = 8;
    ap->block_align = 1;
    ap->bit_rate = 8 * kSampleRate;
    m_audio->time_base = AVRational{1, kSampleRate};
    return true;
}

bool Mux::Start() {
    if (m_started) return !m_failed;
    if (m_pending.empty() || m_codec == VideoCodec::Unknown) return false;
    const Pending& first = m_pending.front();

    // Frame spacing: the median step of the first frames, else what the stream
    // declares, else the hint.
    std::vector<int64_t> steps;
    int64_t prev = -1;
    for (const Pending& p : m_pending) {
        if (p.audio) continue;
        if (prev >= 0 && p.timeUs > prev && p.timeUs - prev < 1000000) steps.push_back(p.timeUs - prev);
        prev = p.timeUs;
    }
    int width = 0, height = 0, fpsNum = 0, fpsDen = 1;
    const bool probed = ProbeVideo(m_codec, first.data.data(), first.data.size(), &width, &height, &fpsNum, &fpsDen);
    AVRational tb{0, 1};
    if (!steps.empty()) {
        std::nth_element(steps.begin(), steps.begin() + steps.size() / 2, steps.end());
        av_reduce(&tb.num, &tb.den, steps[steps.size() / 2], 1000000, INT32_MAX);
    } else if (fpsNum > 0) {
        tb = AVRational{fpsDen, fpsNum};
    } else {
        tb = AVRational{1, int(m_fpsHint ? m_fpsHint : 25)};
    }
    if (tb.num <= 0 || tb.den <= 0 || av_q2d(tb) > 1.0 || av_q2d(tb) < 1.0 / 240) tb = AVRational{1, 25};
    m_frameUs = std::max<int64_t>(1, av_rescale_q(1, tb, AVRational{1, 1000000}));
    m_tbNum = tb.num;
    m_tbDen = tb.den;
    m_width = probed ? width : m_widthHint;
    m_height = probed ? height : m_heightHint;
    if (m_width <= 0 || m_height <= 0) return Fail("the picture size of the stream is unknown");
    m_paramSets = ExtractParameterSets(m_codec, first.data.data(), first.data.size());
    if (!AddVideoStream()) return false;

    const bool haveAudio = std::any_of(m_pending.begin(), m_pending.end(),
                                       [&first](const Pending& p) { return p.audio && p.timeUs >= first.timeUs; });
    if (haveAudio && ContainerTakesAudio() && !AddAudioStream()) return false;
    const int rc = avformat_write_header(m_oc, nullptr);
    if (rc < 0) return Fail("cannot write the file header", rc);
    m_headerWritten = true;
    m_started = true;
    m_origin = first.timeUs;
    while (!m_pending.empty()) {
        const Result r = Write(UnitOf(m_pending.front()));
        m_pending.pop_front();
        if (r == Result::Failed) {
            m_pending.clear();
            m_pendingBytes = 0;
            return false;
        }
    }
    m_pendingBytes = 0;
    return true;
}

Mux::Result Mux::Write(const Unit& p) {
    int64_t fileUs = p.timeUs - m_origin;
    if (p.audio) {
        if (fileUs < 0) return Result::Taken;  // sound from before the first picture is not kept
        if (!m_audio && !ContainerTakesAudio()) {
            ++m_audioRefused;
            return Result::Skipped;
        }
    }
    if (fileUs > m_endUs + kMaxGapUs) {
        // A pause in the recording: carry on where the file ends.
        m_origin += fileUs - m_endUs;
        fileUs = m_endUs;
    }
    if (p.audio && !m_audio && !RestartWithAudio(fileUs)) return Result::Failed;
    const bool ok = p.audio ? WriteAudio(p, fileUs) : WriteVideo(p, fileUs);
    return ok ? Result::Taken : Result::Failed;
}

bool Mux::WritePacket(AVStream* st, const uint8_t* data, size_t len, int64_t pts, int64_t duration, bool key) {
    if (!m_pkt) m_pkt = av_packet_alloc();
    AVPacket* pkt = m_pkt;
    if (!pkt || av_new_packet(pkt, int(len)) < 0) return Fail("out of memory");
    std::memcpy(pkt->data, data, len);
    pkt->stream_index = st->index;
    pkt->pts = pkt->dts = pts;
    pkt->duration = duration;
    if (key) pkt->flags |= AV_PKT_FLAG_KEY;
    const AVRational from = st == m_audio ? AVRational{1, AudioRate()} : AVRational{m_tbNum, m_tbDen};
    av_packet_rescale_ts(pkt, from, st->time_base);
    const int rc = av_interleaved_write_frame(m_oc, pkt);  // takes the packet's data, leaves pkt blank
    av_packet_unref(pkt);
    return rc >= 0 || Fail("writing " + m_path + " failed", rc);
}

bool Mux::WriteVideo(const Unit& p, int64_t fileUs) {
    int64_t pts = fileUs >= 0 ? (fileUs + m_frameUs / 2) / m_frameUs : 0;
    if (pts <= m_lastPts) pts = m_lastPts + 1;
    if (!WritePacket(m_video, p.data, p.len, pts, 1, p.key)) return false;
    m_lastPts = pts;
    m_endUs = std::max(m_endUs, (pts + 1) * m_frameUs);
    ++m_videoWritten;
    return true;
}

bool Mux::WriteSilence(int64_t samples) {
    const uint8_t fill = m_audioCodec == AudioCodec::G711A ? kSilenceALaw : kSilenceMuLaw;
    const std::vector<uint8_t> chunk(size_t(std::min(samples, kSilenceChunk)), fill);
    while (samples > 0) {
        const int64_t n = std::min<int64_t>(samples, int64_t(chunk.size()));
        if (!WriteG711(chunk.data(), size_t(n))) return false;
        m_audioSamples += n;
        samples -= n;
    }
    return true;
}

bool Mux::WriteAudio(const Unit& p, int64_t fileUs) {
    if (m_audioCodec == AudioCodec::AAC) {
        // Placed by its frame time; frames close together are kept back to back.
        Adts adts;
        if (!ParseAdts(p.data, p.len, &adts)) return true;  // checked when added
        const int64_t target = fileUs * m_aacRate / 1000000;
        const int64_t pts = target - m_audioSamples > m_aacRate / 10 ? target : m_audioSamples;
        if (!WritePacket(m_audio, p.data + adts.headerLen, p.len - adts.headerLen, pts,
                         kAacFrameSamples, true))
            return false;
        m_audioSamples = pts + kAacFrameSamples;
        m_endUs = std::max(m_endUs, m_audioSamples * 1000000 / m_aacRate);
        ++m_audioWritten;
        return true;
    }
    // Where the frame belongs in the sound stream; silence before it when the sound
    // starts after the pictures or has a gap.
    const int64_t target = fileUs * kSampleRate / 1000000;
    const int64_t gap = target - m_audioSamples;
    if (gap > (m_audioWritten == 0 ? 0 : kAudioGapSamples) && !WriteSilence(gap)) return false;
    const int64_t n = int64_t(p.len);
    if (!WriteG711(p.data, p.len)) return false;
    m_audioSamples += n;
    m_endUs = std::max(m_endUs, m_audioSamples * 1000000 / kSampleRate);
    ++m_audioWritten;
    return true;
}

// G.711 samples at m_audioSamples: as they are, or through the AAC encoder.
bool Mux::WriteG711(const uint8_t* data, size_t len) {
    if (!m_aacEnc) return WritePacket(m_audio, data, len, m_audioSamples, int64_t(len), false);
    if (av_new_packet(m_pkt, int(len)) < 0) return Fail("out of memory");
    std::memcpy(m_pkt->data, data, len);
    int rc = avcodec_send_packet(m_g711Dec, m_pkt);
    av_packet_unref(m_pkt);
    if (rc < 0) return Fail("cannot decode the G.711 sound", rc);
    while ((rc = avcodec_receive_frame(m_g711Dec, m_frame)) >= 0) {
        const auto* s16 = reinterpret_cast<const int16_t*>(m_frame->data[0]);
        for (int i = 0; i < m_frame->nb_samples; ++i) m_pcm.push_back(float(s16[i]) / 32768.0f);
        av_frame_unref(m_frame);
    }
    if (rc != AVERROR(EAGAIN) && rc != AVERROR_EOF) return Fail("cannot decode the G.711 sound", rc);
    return EncodeAac(false);
}

bool Mux::OpenTranscoder() {
    FreeTranscoder();
    const AVCodec* dec = avcodec_find_decoder(m_audioCodec == AudioCodec::G711A ? AV_CODEC_ID_PCM_ALAW : AV_CODEC_ID_PCM_MULAW);
    const AVCodec* enc = avcodec_find_encoder_by_name("aac");
    if (!dec || !enc) return Fail("this FFmpeg has no G.711 decoder or AAC encoder");
    m_g711Dec = avcodec_alloc_context3(dec);
    m_aacEnc = avcodec_alloc_context3(enc);
    m_frame = av_frame_alloc();
    if (!m_pkt) m_pkt = av_packet_alloc();
    if (!m_g711Dec || !m_aacEnc || !m_frame || !m_pkt) return Fail("out of memory");
    m_g711Dec->sample_rate = kSampleRate;
    av_channel_layout_default(&m_g711Dec->ch_layout, 1);
    int rc = avcodec_open2(m_g711Dec, dec, nullptr);
    if (rc < 0) return Fail("cannot open the G.711 decoder", rc);
    m_aacEnc->sample_fmt = AV_SAMPLE_FMT_FLTP;
    m_aacEnc->sample_rate = kSampleRate;
    av_channel_layout_default(&m_aacEnc->ch_layout, 1);
    m_aacEnc->bit_rate = 24000;  // telephone sound: 8 kHz, one channel
    m_aacEnc->time_base = AVRational{1, kSampleRate};
    // The encoder reports its statistics at information level when it closes: one
    // level quieter, so only warnings and errors reach the user.
    m_aacEnc->log_level_offset = AV_LOG_VERBOSE - AV_LOG_INFO;
    if (m_oc->oformat->flags & AVFMT_GLOBALHEADER) m_aacEnc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    // The fast coder: telephone sound gains nothing from the slower search.
    AVDictionary* opts = nullptr;
    av_dict_set(&opts, "aac_coder", "fast", 0);
    rc = avcodec_open2(m_aacEnc, enc, &opts);
    av_dict_free(&opts);
    if (rc < 0) return Fail("cannot open the AAC encoder", rc);
    m_pcm.clear();
    m_encodedSamples = 0;
    return true;
}

// Encodes the whole frames of samples held (flush: the rest too, then drains the
// encoder) and writes what comes out.
bool Mux::EncodeAac(bool flush) {
    const size_t frameSize = m_aacEnc->frame_size > 0 ? size_t(m_aacEnc->frame_size) : size_t(kAacFrameSamples);
    size_t used = 0;
    int rc = 0;
    while (m_pcm.size() - used >= frameSize || (flush && used < m_pcm.size())) {
        const size_t n = std::min(frameSize, m_pcm.size() - used);
        m_frame->nb_samples = int(n);
        m_frame->format = AV_SAMPLE_FMT_FLTP;
        m_frame->sample_rate = kSampleRate;
        if ((rc = av_channel_layout_copy(&m_frame->ch_layout, &m_aacEnc->ch_layout)) < 0 ||
            (rc = av_frame_get_buffer(m_frame, 0)) < 0)
            return Fail("out of memory", rc);
        std::memcpy(m_frame->data[0], m_pcm.data() + used, n * sizeof(float));
        m_frame->pts = m_encodedSamples;
        m_encodedSamples += int64_t(n);
        used += n;
        rc = avcodec_send_frame(m_aacEnc, m_frame);
        av_frame_unref(m_frame);
        if (rc < 0) return Fail("cannot encode the sound to AAC", rc);
        if (!DrainAac()) return false;
    }
    m_pcm.erase(m_pcm.begin(), m_pcm.begin() + std::ptrdiff_t(used));
    if (!flush) return true;
    if ((rc = avcodec_send_frame(m_aacEnc, nullptr)) < 0) return Fail("cannot encode the sound to AAC", rc);
    return DrainAac();
}

// Writes the packets the encoder has ready.
bool Mux::DrainAac() {
    int rc;
    while ((rc = avcodec_receive_packet(m_aacEnc, m_pkt)) >= 0) {
        m_pkt->stream_index = m_audio->index;
        av_packet_rescale_ts(m_pkt, m_aacEnc->time_base, m_audio->time_base);
        rc = av_interleaved_write_frame(m_oc, m_pkt);
        av_packet_unref(m_pkt);
        if (rc < 0) return Fail("writing " + m_path + " failed", rc);
    }
    return rc == AVERROR(EAGAIN) || rc == AVERROR_EOF || Fail("cannot encode the sound to AAC", rc);
}

void Mux::FreeTranscoder() {
    avcodec_free_context(&m_g711Dec);
    avcodec_free_context(&m_aacEnc);
    av_frame_free(&m_frame);
    m_pcm.clear();
}

// The header has no sound stream and sound has come: the file written so far is
// completed, put aside and copied into a new file that has one, with silence beside
// the pictures up to where the sound begins (soundUs, file time).
bool Mux::RestartWithAudio(int64_t soundUs) {
    AVCodecParameters* video = avcodec_parameters_alloc();
    if (!video || avcodec_parameters_copy(video, m_video->codecpar) < 0) {
        avcodec_parameters_free(&video);
        return Fail("out of memory");
    }
    int rc = av_write_trailer(m_oc);
    avio_closep(&m_oc->pb);
    avformat_free_context(m_oc);
    m_oc = nullptr;
    m_video = m_audio = nullptr;
    m_headerWritten = false;
    if (rc < 0) {
        avcodec_parameters_free(&video);
        return Fail("cannot complete " + m_path, rc);
    }
    const std::string part = UnusedName(m_path + ".part");
    if (std::rename(m_path.c_str(), part.c_str()) != 0) {
        avcodec_parameters_free(&video);
        return Fail("cannot rename " + m_path + " to add its sound");
    }
    bool ok = CreateOutput() && AddVideoStream(video) && AddAudioStream();
    avcodec_parameters_free(&video);
    if (ok && (rc = avformat_write_header(m_oc, nullptr)) < 0) ok = Fail("cannot write the file header", rc);
    m_headerWritten = ok;

    AVFormatContext* ic = nullptr;
    if (ok && (rc = avformat_open_input(&ic, part.c_str(), nullptr, nullptr)) < 0) {
        ic = nullptr;
        ok = Fail("cannot read back " + part, rc);
    }
    int index = -1;
    for (unsigned i = 0; ok && i < ic->nb_streams && index < 0; ++i)
        if (ic->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) index = int(i);
    AVPacket* pkt = ok ? av_packet_alloc() : nullptr;
    if (ok && (index < 0 || !pkt)) ok = Fail("cannot read back " + part);
    const int64_t soundSamples = soundUs * AudioRate() / 1000000;
    while (ok && av_read_frame(ic, pkt) >= 0) {
        if (pkt->stream_index == index && pkt->size > 0) {
            const int64_t ts = pkt->pts != AV_NOPTS_VALUE ? pkt->pts : pkt->dts;
            const int64_t pts = av_rescale_q(ts, ic->streams[index]->time_base, AVRational{m_tbNum, m_tbDen});
            const int64_t until = std::min(soundSamples, pts * m_frameUs * kSampleRate / 1000000);
            if (until > m_audioSamples && m_audioCodec != AudioCodec::AAC) ok = WriteSilence(until - m_audioSamples);
            if (ok) ok = WritePacket(m_video, pkt->data, size_t(pkt->size), pts, 1, (pkt->flags & AV_PKT_FLAG_KEY) != 0);
        }
        av_packet_unref(pkt);
    }
    av_packet_free(&pkt);
    avformat_close_input(&ic);
    if (ok) {
        std::remove(part.c_str());
        return true;
    }
    // Back to the file as it was (complete, without sound); nothing more is written.
    if (m_oc) {
        avio_closep(&m_oc->pb);
        avformat_free_context(m_oc);
        m_oc = nullptr;
    }
    m_video = m_audio = nullptr;
    m_headerWritten = false;
    std::remove(m_path.c_str());
    std::rename(part.c_str(), m_path.c_str());
    return false;
}

bool Mux::Close() {
    if (!m_oc) return m_started && !m_failed;
    bool ok = !m_failed;
    if (!m_started && m_seenKey && !m_failed) ok = Start();
    if (m_headerWritten && m_aacEnc && m_audio && ok && !EncodeAac(true)) ok = false;
    if (m_headerWritten) {
        const int rc = av_write_trailer(m_oc);
        if (rc < 0) ok = Fail("cannot complete " + m_path, rc);
    }
    avio_closep(&m_oc->pb);
    avformat_free_context(m_oc);
    m_oc = nullptr;
    m_video = m_audio = nullptr;
    m_headerWritten = false;
    m_pending.clear();
    m_pendingBytes = 0;
    FreeTranscoder();
    if (!m_started) {
        std::remove(m_path.c_str());  // nothing decodable was given
        m_noPicture = !m_seenKey;
        ok = false;
    }
    return ok;
}

}  // namespace zr

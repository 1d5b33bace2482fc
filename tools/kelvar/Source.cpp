/*
 * Reads a media file or network stream through FFmpeg and turns its H.264 or H.265 video, and its
 * sound if usable, into frame records: a fixed head followed by the payload. Open must succeed
 * first; it picks the streams and prepares the Annex B filter. Pull then reads packets, converts
 * them and queues records with the time each is due, while Next also waits for that time and
 * stamps the record. At the end of a looped file Pull calls Rewind, which shifts the time line so
 * that due times keep growing. Nothing here locks, so calls on one Source must not overlap.
 */
#include "Source.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include "KelvarFrame.h"
#include "Platform/Platform.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavcodec/bsf.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
}

namespace kcli {
namespace {

constexpr size_t kHeadLen = KELVAR_FRAME_HEAD_LEN;
constexpr uint8_t kStartCode[4] = {0, 0, 0, 1};

// A monotonic clock, so setting the system time neither stalls nor hurries the pacing.
int64_t SteadyUs() {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::string AvError(int rc) {
    char buf[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(rc, buf, sizeof(buf));
    return buf;
}

// Writes the low byte first whatever the host's byte order: 0x01020304 is stored as 04 03 02 01.
void Put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}
void Put16(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

// H.264 keeps the type in the low five bits of the header byte, H.265 in the six bits above the
// lowest one: 0x67 gives 7 (SPS) in H.264, 0x40 gives 32 (VPS) in H.265.
int NalType(bool hevc, uint8_t b) { return hevc ? (b >> 1) & 0x3F : b & 0x1F; }
bool IsSlice(bool hevc, int t) { return hevc ? t < 32 : (t >= 1 && t <= 5); }

// The next three-byte start code at or after `from`, or n.
size_t NextStartCode(const uint8_t* p, size_t n, size_t from) {
    // memchr jumps to the next zero byte, and its range stops two bytes short of the end so that
    // p[i + 2] stays inside the buffer. In 00 00 00 01 the match is at offset 1; the leading zero
    // is left to the unit before.
    while (from + 3 <= n) {
        const void* z = std::memchr(p + from, 0, n - from - 2);
        if (!z) return n;
        const size_t i = size_t(static_cast<const uint8_t*>(z) - p);
        if (p[i + 1] == 0 && p[i + 2] == 1) return i;
        from = i + 1;
    }
    return n;
}

// NAL units of an Annex B buffer as (offset of the header byte, length). With
// `toFirstSlice`, the scan ends at the first slice, whose unit then runs to the end of
// the buffer (the picture's other slices with it): parameter sets and delimiters come
// before the slices of an access unit, so the slice data need not be read.
std::vector<std::pair<size_t, size_t>> NalUnits(const uint8_t* p, size_t n, bool hevc = false, bool toFirstSlice = false) {
    std::vector<std::pair<size_t, size_t>> units;
    size_t i = NextStartCode(p, n, 0);
    while (i < n) {
        const size_t start = i + 3;
        if (start >= n) break;
        if (toFirstSlice && IsSlice(hevc, NalType(hevc, p[start]))) {
            units.emplace_back(start, n - start);
            break;
        }
        i = NextStartCode(p, n, start);
        // Zeros before the next start code are cut off: they are padding or the first byte of a
        // four-byte start code, since a NAL unit itself does not end in a zero byte.
        size_t end = i;
        while (end > start && p[end - 1] == 0) --end;
        units.emplace_back(start, end - start);
    }
    return units;
}

// VPS, SPS and PPS (32 to 34) in H.265, SPS and PPS (7 and 8) in H.264.
bool IsParamSet(bool hevc, int t) { return hevc ? (t >= 32 && t <= 34) : (t == 7 || t == 8); }
bool IsAud(bool hevc, int t) { return hevc ? t == 35 : t == 9; }
// The parameter set that the others refer back to, and so the one a decodable stream starts with:
// VPS in H.265, SPS in H.264.
bool IsStreamOpener(bool hevc, int t) { return hevc ? t == 32 : t == 7; }

// Collects the parameter sets ahead of the first slice, each behind a four-byte start code; empty
// when there are none.
std::vector<uint8_t> ParamSetsOf(bool hevc, const uint8_t* p, size_t n) {
    std::vector<std::pair<int, std::pair<size_t, size_t>>> sets;
    for (const auto& u : NalUnits(p, n, hevc, true)) {
        const int t = NalType(hevc, p[u.first]);
        if (IsParamSet(hevc, t)) sets.push_back({t, u});
    }
    // Ascending type numbers are also the order of dependence (VPS, SPS, PPS). The sort is stable
    // so that several sets of one type keep the order they had in the stream.
    std::stable_sort(sets.begin(), sets.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<uint8_t> out;
    for (const auto& s : sets) {
        out.insert(out.end(), kStartCode, kStartCode + 4);
        out.insert(out.end(), p + s.second.first, p + s.second.first + s.second.second);
    }
    return out;
}

// True when a file's header already says all the reading needs (codec, picture size,
// frame rate and parameter sets of the video; codec and rate of the sound), as Matroska
// and MP4 headers do: probing the streams would decode pictures of every input for nothing.
bool HeaderSuffices(const AVFormatContext* ic) {
    // The demuxer's name is a comma-separated list of aliases, such as "matroska,webm", hence the
    // search for a part of it.
    if (!ic->iformat || (std::strstr(ic->iformat->name, "matroska") == nullptr && std::strstr(ic->iformat->name, "mp4") == nullptr))
        return false;
    bool video = false;
    for (unsigned i = 0; i < ic->nb_streams; ++i) {
        const AVStream* st = ic->streams[i];
        const AVCodecParameters* par = st->codecpar;
        if (par->codec_type == AVMEDIA_TYPE_VIDEO) {
            if (par->codec_id == AV_CODEC_ID_NONE) return false;
            if (par->codec_id == AV_CODEC_ID_H264 || par->codec_id == AV_CODEC_ID_HEVC) {
                if (par->width <= 0 || par->height <= 0 || par->extradata_size <= 0 || st->avg_frame_rate.num <= 0 ||
                    st->avg_frame_rate.den <= 0)
                    return false;
                video = true;
            }
        } else if (par->codec_type == AVMEDIA_TYPE_AUDIO) {
            if (par->codec_id == AV_CODEC_ID_NONE || par->sample_rate <= 0) return false;
        }
    }
    // Without H.264 or H.265 video in the header the answer is false, and Open probes the streams
    // before it gives up on the file.
    return video;
}

}  // namespace

// Also runs after an Open that stopped halfway or a Rewind that failed: the free functions accept
// null, and the input is closed only if there is one.
Source::~Source() {
    AVPacket* pkt = static_cast<AVPacket*>(m_pkt);
    av_packet_free(&pkt);
    AVBSFContext* bsf = static_cast<AVBSFContext*>(m_bsf);
    av_bsf_free(&bsf);
    AVFormatContext* ic = static_cast<AVFormatContext*>(m_ic);
    if (ic) avformat_close_input(&ic);
}

std::string Source::Describe() const {
    std::string s = m_hevc ? "H.265" : "H.264";
    s += " " + std::to_string(m_width) + "x" + std::to_string(m_height);
    if (m_audioKind == KELVAR_AUDIO_G711A) s += " + G.711 A-law";
    if (m_audioKind == KELVAR_AUDIO_G711U) s += " + G.711 mu-law";
    if (m_audioKind == KELVAR_AUDIO_AAC_ADTS) s += " + AAC";
    return s;
}

// FFmpeg calls this during blocking reads and connects; a non-zero result makes the operation fail
// with AVERROR_EXIT. An empty stop function means never interrupt.
int Source::Interrupted(void* self) {
    const Source* s = static_cast<const Source*>(self);
    return s->m_stop && s->m_stop() ? 1 : 0;
}

// Opens m_url with m_options into *ic (an AVFormatContext) that honours the stop function.
bool Source::OpenInput(void** out, std::vector<std::string>* unused, int* rc) {
    // The context is allocated here rather than by avformat_open_input so that the interrupt
    // callback is already in place while the connection is being made.
    AVFormatContext* ic = avformat_alloc_context();
    if (!ic) {
        *rc = AVERROR(ENOMEM);
        return false;
    }
    ic->interrupt_callback.callback = &Source::Interrupted;
    ic->interrupt_callback.opaque = this;
    AVDictionary* opts = nullptr;
    bool transportGiven = false;
    for (const auto& o : m_options) {
        av_dict_set(&opts, o.first.c_str(), o.second.c_str(), 0);
        transportGiven |= o.first == "rtsp_transport";
    }
    // Cameras are read over TCP unless told otherwise: no frames lost to UDP.
    if (m_url.rfind("rtsp://", 0) == 0 && !transportGiven) av_dict_set(&opts, "rtsp_transport", "tcp", 0);
    *rc = avformat_open_input(&ic, m_url.c_str(), nullptr, &opts);  // frees ic on failure
    // FFmpeg leaves the options it did not use in the dictionary. Their names go to the caller,
    // except for the transport default added above, which the user did not ask for.
    if (unused) {
        const AVDictionaryEntry* e = nullptr;
        while ((e = av_dict_get(opts, "", e, AV_DICT_IGNORE_SUFFIX)))
            if (std::string(e->key) != "rtsp_transport" || transportGiven) unused->push_back(e->key);
    }
    av_dict_free(&opts);
    if (*rc < 0) return false;
    *out = ic;
    return true;
}

// Leaves the Source ready for Pull. After a failure, whatever was already created stays in the
// members for the destructor to free.
bool Source::Open(const std::string& url, bool loop, const Options& options, std::vector<std::string>* unused,
                  std::string* err) {
    m_url = url;
    m_loop = loop;
    m_options = options;
    m_live = url.find("://") != std::string::npos && url.rfind("file:", 0) != 0;
    {
        // Only a regular file never blocks a read for long: a pipe or a device may wait for
        // its writer, so it is not read by a thread that serves other inputs too.
        plat::FileIdentity id;
        const std::string path = url.rfind("file:", 0) == 0 ? url.substr(5) : url;
        m_regularFile = !m_live && plat::IdentifyPath(path, &id) && id.regularFile;
    }
    void* opened = nullptr;
    int rc = 0;
    if (!OpenInput(&opened, unused, &rc)) {
        *err = "cannot open " + url + ": " + (rc == AVERROR_EXIT ? std::string("stopped") : AvError(rc));
        return false;
    }
    AVFormatContext* ic = static_cast<AVFormatContext*>(opened);
    m_ic = ic;
    if (!HeaderSuffices(ic) && (rc = avformat_find_stream_info(ic, nullptr)) < 0) {
        *err = "cannot read " + url + ": " + AvError(rc);
        return false;
    }
    for (unsigned i = 0; i < ic->nb_streams; ++i) {
        const AVCodecParameters* par = ic->streams[i]->codecpar;
        // The first matching stream of each kind wins; later ones are ignored.
        if (m_videoIndex < 0 && (par->codec_id == AV_CODEC_ID_H264 || par->codec_id == AV_CODEC_ID_HEVC)) {
            m_videoIndex = int(i);
            m_hevc = par->codec_id == AV_CODEC_ID_HEVC;
            m_width = par->width;
            m_height = par->height;
            const AVRational fr = ic->streams[i]->avg_frame_rate;
            // Rounds to whole frames: 30000/1001 becomes 30. The lower bound keeps the divisions
            // 1000000 / m_fps valid, and the upper one lets the rate fit the single byte in the
            // record head.
            if (fr.num > 0 && fr.den > 0) m_fps = std::clamp(int(av_q2d(fr) + 0.5), 1, 240);
        } else if (m_audioIndex < 0 && par->codec_type == AVMEDIA_TYPE_AUDIO) {
            // A sound codec other than these three is skipped without setting m_audioIndex, so a
            // later stream with a usable codec can still be chosen.
            if (par->codec_id == AV_CODEC_ID_PCM_ALAW) m_audioKind = KELVAR_AUDIO_G711A;
            else if (par->codec_id == AV_CODEC_ID_PCM_MULAW) m_audioKind = KELVAR_AUDIO_G711U;
            else if (par->codec_id == AV_CODEC_ID_AAC) m_audioKind = KELVAR_AUDIO_AAC_ADTS;
            else continue;
            m_audioIndex = int(i);
            if (m_audioKind == KELVAR_AUDIO_AAC_ADTS) {
                // The position in this table is the sampling frequency index that an ADTS header
                // carries: 44100 is index 4.
                static const int rates[] = {96000, 88200, 64000, 48000, 44100, 32000, 24000, 22050, 16000, 12000, 11025, 8000, 7350};
                for (int r = 0; r < 13; ++r)
                    if (rates[r] == par->sample_rate) m_aacRateIndex = r;
                // The ADTS profile is the MPEG-4 object type less one, which is also FFmpeg's
                // numbering; 1 (AAC-LC) stands in for profiles that do not fit its two bits.
                m_aacProfile = par->profile >= 0 && par->profile <= 3 ? par->profile : 1;
                m_aacChannels = std::clamp(par->ch_layout.nb_channels, 1, 7);
                // The AudioSpecificConfig, when there is one, says it exactly.
                if (par->extradata_size >= 2) {
                    // The config starts with five bits of object type, four of rate index and four
                    // of channels. For 0x12 0x10 that gives object 2 (profile 1), rate index 4
                    // (44100 Hz) and 2 channels. Values out of range leave the guesses above in
                    // place.
                    const int object = par->extradata[0] >> 3;
                    const int rate = ((par->extradata[0] & 7) << 1) | (par->extradata[1] >> 7);
                    const int chans = (par->extradata[1] >> 3) & 0xF;
                    if (object >= 1 && object <= 4) m_aacProfile = object - 1;
                    if (rate < 13) m_aacRateIndex = rate;
                    if (chans >= 1 && chans <= 7) m_aacChannels = chans;
                }
            }
        }
    }
    if (m_videoIndex < 0) {
        *err = url + " carries no H.264 or H.265 video";
        return false;
    }
    // Changes the length-prefixed NAL units of MP4 and Matroska into start-code form; video that
    // is already Annex B passes through.
    const AVBitStreamFilter* f = av_bsf_get_by_name(m_hevc ? "hevc_mp4toannexb" : "h264_mp4toannexb");
    AVBSFContext* bsf = nullptr;
    if (!f || av_bsf_alloc(f, &bsf) < 0) {
        *err = "no Annex B filter";
        return false;
    }
    // Handed to the member before it is initialised, so the destructor frees it if a later step
    // fails. av_bsf_init reads the parameters and time base, which therefore have to be set before
    // it.
    m_bsf = bsf;
    avcodec_parameters_copy(bsf->par_in, ic->streams[m_videoIndex]->codecpar);
    bsf->time_base_in = ic->streams[m_videoIndex]->time_base;
    if ((rc = av_bsf_init(bsf)) < 0) {
        *err = "cannot prepare the video of " + url + ": " + AvError(rc);
        return false;
    }
    // Extradata beginning with two zeros is Annex B and can be scanned at once. The MP4 forms
    // begin with a version byte instead; for those, Pull picks up the sets from the filter's
    // output.
    const AVCodecParameters* par = ic->streams[m_videoIndex]->codecpar;
    if (par->extradata_size > 3 && par->extradata[0] == 0 && par->extradata[1] == 0)
        m_paramSets = ParamSetsOf(m_hevc, par->extradata, size_t(par->extradata_size));
    m_pkt = av_packet_alloc();
    return m_pkt != nullptr;
}

// Goes back to the start of the file for another pass, by seeking or, failing that, by reopening.
// The filter and the stream choice are kept from Open.
bool Source::Rewind(std::string* err) {
    AVFormatContext* ic = static_cast<AVFormatContext*>(m_ic);
    int rc = av_seek_frame(ic, -1, ic->start_time == AV_NOPTS_VALUE ? 0 : ic->start_time, AVSEEK_FLAG_BACKWARD);
    if (rc < 0) {
        // Elementary streams cannot seek: open the file again.
        avformat_close_input(&ic);
        // Cleared so that the destructor does not close the old input a second time if reopening
        // fails.
        m_ic = nullptr;
        void* opened = nullptr;
        if (OpenInput(&opened, nullptr, &rc)) ic = static_cast<AVFormatContext*>(opened);
        // The stream indexes found by Open go on being used, so the reopened input must have at
        // least as many streams as they need.
        if (rc < 0 || (rc = avformat_find_stream_info(ic, nullptr)) < 0 || int(ic->nb_streams) <= m_videoIndex ||
            int(ic->nb_streams) <= m_audioIndex) {
            if (ic) avformat_close_input(&ic);
            *err = "cannot loop " + m_url + ": " + AvError(rc);
            return false;
        }
        m_ic = ic;
    }
    // Drops what the filter still holds from the last pass, including any end-of-stream state,
    // before packets from the start arrive.
    av_bsf_flush(static_cast<AVBSFContext*>(m_bsf));
    // The next pass continues the time line one frame after the last packet.
    m_loopOffsetUs += m_lastPtsUs + 1000000 / m_fps - m_firstPtsUs;
    // At 25 fps with times from 0 to 9960000 us, the offset grows by 10000000 and the last time
    // becomes -40000, so an untimed first video packet comes out at 0 again.
    m_lastPtsUs = m_firstPtsUs - 1000000 / m_fps;  // a packet without a time comes one frame on: the first's
    return true;
}

// Rebuilds a key picture so that a decoder can start at it. One that already opens with its VPS or
// SPS is left alone; otherwise its own parameter sets go in front, or the last ones remembered if
// it has none.
void Source::FixKeyFrame(std::vector<uint8_t>* au) const {
    const auto units = NalUnits(au->data(), au->size(), m_hevc, true);
    if (!units.empty() && IsStreamOpener(m_hevc, NalType(m_hevc, (*au)[units[0].first]))) return;
    std::vector<uint8_t> out = ParamSetsOf(m_hevc, au->data(), au->size());
    if (out.empty()) out = m_paramSets;
    if (out.empty()) return;  // nothing to open the stream with yet
    for (const auto& u : units) {
        const int t = NalType(m_hevc, (*au)[u.first]);
        // The sets are in front already, and a delimiter is only valid as the first unit, so both
        // are dropped. Other units, such as SEI, stay in order. The last unit from the scan holds
        // all the slices, with the start codes between them.
        if (IsParamSet(m_hevc, t) || IsAud(m_hevc, t)) continue;
        out.insert(out.end(), kStartCode, kStartCode + 4);
        out.insert(out.end(), au->begin() + long(u.first), au->begin() + long(u.first + u.second));
    }
    au->swap(out);
}

// Overwrites just the two time fields in the head; the record must be at least a head long.
void Source::Stamp(std::vector<uint8_t>* rec, uint32_t sec, uint32_t usec) {
    Put32(rec->data() + offsetof(_stream_frame_head_, dwTimeSec), sec);
    Put32(rec->data() + offsetof(_stream_frame_head_, dwTimeUsec), usec);
}

// The blocking form of Pull. False with an empty err means the end of the input or a stop; false
// with text in err means a failure.
bool Source::Next(std::vector<uint8_t>* rec, const std::function<void(uint32_t*, uint32_t*)>& clock,
                  const std::function<bool()>& stop, std::string* err) {
    int64_t due = 0;
    if (!Pull(rec, &due, stop, err)) return false;
    // Sleeps at most 20 ms at a time, so a stop is noticed soon even when the next frame is far
    // off.
    while (SteadyUs() < due) {
        if (stop()) return false;
        std::this_thread::sleep_for(std::chrono::microseconds(std::min<int64_t>(due - SteadyUs(), 20000)));
    }
    uint32_t sec = 0, usec = 0;
    // Read after the wait, so the record carries the time it is delivered and not the time in the
    // file.
    clock(&sec, &usec);
    Stamp(rec, sec, usec);
    return true;
}

// Hands out the next record without waiting for its due time, which is on the SteadyNowUs clock;
// the head's time fields stay zero until Stamp. Reading the input itself may block.
bool Source::Pull(std::vector<uint8_t>* rec, int64_t* dueUs, const std::function<bool()>& stop, std::string* err) {
    err->clear();
    AVFormatContext* ic = static_cast<AVFormatContext*>(m_ic);
    AVBSFContext* bsf = static_cast<AVBSFContext*>(m_bsf);
    AVPacket* pkt = static_cast<AVPacket*>(m_pkt);
    // Reads only when the queue is empty. One packet can yield no record or several from the
    // filter, and the surplus is returned by the following calls.
    while (m_queue.empty()) {
        if (stop()) return false;
        int rc = av_read_frame(ic, pkt);
        if (rc == AVERROR_EOF && m_loop && !m_live) {
            if (!Rewind(err)) return false;
            // Rewind may have replaced the input, so the local pointer is fetched again.
            ic = static_cast<AVFormatContext*>(m_ic);
            continue;
        }
        if (rc == AVERROR_EOF) return false;
        if (rc < 0 && stop()) return false;  // a blocking read broken off
        if (rc < 0) {
            *err = "reading " + m_url + " failed: " + AvError(rc);
            return false;
        }
        const int index = pkt->stream_index;
        if (index != m_videoIndex && index != m_audioIndex) {
            // av_read_frame does not release what the packet held before, so each path has to let
            // go of it before the next read.
            av_packet_unref(pkt);
            continue;
        }
        const AVRational tb = ic->streams[index]->time_base;
        // Without a presentation time the decoding time serves. With neither, video comes one
        // frame after the last video time and sound takes that time itself.
        const int64_t ts = pkt->pts != AV_NOPTS_VALUE ? pkt->pts : pkt->dts;
        int64_t ptsUs = ts == AV_NOPTS_VALUE ? m_lastPtsUs + (index == m_videoIndex ? 1000000 / m_fps : 0)
                                             : av_rescale_q(ts, tb, AVRational{1, 1000000});
        // The first packet fixes the origin of the time line. If that packet is at 2000000 us, one
        // at 2040000 us is due 40000 us after the start. m_paceStartUs, when set, is used as the
        // start in place of the present moment.
        if (m_firstPtsUs == INT64_MIN) {
            m_firstPtsUs = ptsUs;
            m_lastPtsUs = ptsUs;
            m_startSteadyUs = m_paceStartUs != INT64_MIN ? m_paceStartUs : SteadyUs();
        }
        // With B-frames the times are not in order: for 0, 120, 40, 80 ms the value stays at 120.
        // Rewind needs the latest time, or the next pass would overlap this one.
        if (index == m_videoIndex) m_lastPtsUs = std::max(m_lastPtsUs, ptsUs);
        // A file keeps its own pace (real time); a live source is due as it comes.
        const int64_t due = m_live ? SteadyUs() : m_startSteadyUs + (ptsUs - m_firstPtsUs) + m_loopOffsetUs;
        if (index == m_audioIndex) {
            // Tests the twelve sync bits and the two layer bits, which are zero in ADTS. The mask
            // leaves out the version and checksum bits, so both 0xF1 and 0xF9 pass as the second
            // byte.
            const bool adts = pkt->size >= 7 && pkt->data[0] == 0xFF && (pkt->data[1] & 0xF6) == 0xF0;
            const bool addAdts = m_audioKind == KELVAR_AUDIO_AAC_ADTS && !adts;
            if (pkt->size <= 0) {
                av_packet_unref(pkt);
                continue;
            }
            // The vector starts zeroed, so head fields not set below are zero.
            std::vector<uint8_t> r(kHeadLen + (addAdts ? 7 : 0) + size_t(pkt->size));
            r[offsetof(_stream_frame_head_, byMediaType)] = 1;  // sound
            r[offsetof(_stream_frame_head_, byEncodeType)] = uint8_t(m_audioKind);
            if (addAdts) {
                // ADTS header of a raw AAC frame (MPEG-TS and ADTS inputs have theirs already).
                const size_t len = size_t(pkt->size) + 7;
                // The length counts the header too and is spread over three bytes. For 200 bytes
                // of AAC-LC at 44100 Hz in stereo, len is 207 and the header is FF F1 50 80 19 FF
                // FC.
                const uint8_t head[7] = {0xFF, 0xF1, uint8_t(((m_aacProfile & 3) << 6) | (m_aacRateIndex << 2) | (m_aacChannels >> 2)),
                                         uint8_t(((m_aacChannels & 3) << 6) | (len >> 11)), uint8_t((len >> 3) & 0xFF),
                                         uint8_t(((len & 7) << 5) | 0x1F), 0xFC};
                std::memcpy(r.data() + kHeadLen, head, 7);
            }
            // Placed from the end of the record, which is right with or without the added header.
            std::memcpy(r.data() + r.size() - size_t(pkt->size), pkt->data, size_t(pkt->size));
            av_packet_unref(pkt);
            Put32(r.data() + offsetof(_stream_frame_head_, dwDataLen), uint32_t(r.size() - kHeadLen));
            m_queue.push_back({std::move(r), due});
            break;
        }
        // On success the filter takes over the packet's data and leaves pkt blank for the receive
        // loop to reuse; on failure the data is still ours to release.
        if ((rc = av_bsf_send_packet(bsf, pkt)) < 0) {
            av_packet_unref(pkt);
            *err = "bad video in " + m_url + ": " + AvError(rc);
            return false;
        }
        while (av_bsf_receive_packet(bsf, pkt) == 0) {
            const bool key = (pkt->flags & AV_PKT_FLAG_KEY) != 0;
            // Too short for a start code and a NAL header.
            if (pkt->size < 4) {
                av_packet_unref(pkt);
                continue;
            }
            const uint8_t* data = pkt->data;
            size_t len = size_t(pkt->size);
            // Remembered from any picture, key or not, and before FixKeyFrame runs, so that a
            // later key picture without sets gets the latest ones.
            std::vector<uint8_t> ps = ParamSetsOf(m_hevc, data, len);
            if (!ps.empty()) m_paramSets = std::move(ps);
            std::vector<uint8_t> fixed;
            if (key) {
                // A key picture opens the stream: its parameter sets first.
                fixed.assign(data, data + len);
                FixKeyFrame(&fixed);
                data = fixed.data();
                len = fixed.size();
            }
            // Records start with a four-byte start code. If the data begins 00 00 01, the extra
            // byte, already zero in the new vector, completes it and is counted in dwDataLen.
            const bool fourByteStart = len >= 4 && data[0] == 0 && data[1] == 0 && data[2] == 0 && data[3] == 1;
            const size_t pad = fourByteStart ? 0 : 1;  // a leading zero makes a four-byte start code
            std::vector<uint8_t> r(kHeadLen + pad + len);
            r[offsetof(_stream_frame_head_, byMediaType)] = KELVAR_MEDIA_VIDEO;
            r[offsetof(_stream_frame_head_, byFrameType)] = key ? KELVAR_FRAME_KEY : 0;
            r[offsetof(_stream_frame_head_, byEncodeType)] = m_hevc ? KELVAR_ENCODE_H265 : KELVAR_ENCODE_H264;
            Put16(r.data() + offsetof(_stream_frame_head_, wWidth), uint16_t(m_width));
            Put16(r.data() + offsetof(_stream_frame_head_, wHeight), uint16_t(m_height));
            r[offsetof(_stream_frame_head_, byFrameRate)] = uint8_t(m_fps);
            Put32(r.data() + offsetof(_stream_frame_head_, dwDataLen), uint32_t(pad + len));
            std::memcpy(r.data() + kHeadLen + pad, data, len);
            // Only after the copy: for a picture that is not key, data still points into the
            // packet.
            av_packet_unref(pkt);
            m_queue.push_back({std::move(r), due});
        }
    }
    *rec = std::move(m_queue.front().first);
    *dueUs = m_queue.front().second;
    m_queue.erase(m_queue.begin());
    return true;
}

// Lets a caller of Pull compare the due time against the very clock it was computed from.
int64_t Source::SteadyNowUs() { return SteadyUs(); }

}  // namespace kcli

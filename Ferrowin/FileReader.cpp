/*
 * Turns a video file into a queue of records, each a _stream_frame_head_ followed by one picture
 * or piece of sound, by way of FFmpeg. A successful open comes first: it picks the streams and
 * settles how sound is treated. After that next hands out records, and whenever the queue is empty
 * it has readPacket read on, which passes pictures to videoRecord and sound to soundRecords, both
 * ending in pushRecord. The seeking methods share the read position, the queue, the picture count
 * and the keyOnly switch with that path, so they empty the queue and put keyOnly back as it was.
 * Times inside run in microseconds from the start of the file, and base shifts them to the clock
 * of the records.
 */
#include "FileReader.h"

#include <QCoreApplication>
#include <QFile>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavcodec/bsf.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

#include "KelvarFrame.h"

namespace {

// Whether an Annex B access unit starts a picture that decodes on its own: it holds a
// parameter set or an IDR (H.264) or IRAP (H.265) picture.
bool holdsKeyPicture(const uint8_t* p, int n, bool h265) {
    // The bound keeps the byte after the start code inside the buffer. A four-byte start code is
    // found too, by its last three bytes.
    for (int i = 0; i + 3 < n; ++i) {
        if (p[i] != 0 || p[i + 1] != 0 || p[i + 2] != 1) continue;
        const uint8_t nal = p[i + 3];
        if (h265) {
            // H.265 keeps the type in the six bits above the lowest one: 0x42 gives 33, a
            // parameter set. H.264 below uses the low five bits: 0x65 gives 5, an IDR picture.
            const int type = (nal >> 1) & 0x3f;
            if ((type >= 16 && type <= 21) || type == 32 || type == 33) return true;
        } else {
            const int type = nal & 0x1f;
            if (type == 5 || type == 7) return true;
        }
    }
    return false;
}

// The head is copied out because the bytes of a record need not be aligned for the struct. The
// seconds are widened first, as their product with 1000000 does not fit 32 bits.
uint64_t recordUs(const QByteArray& rec) {
    _stream_frame_head_ head;
    std::memcpy(&head, rec.constData(), sizeof head);
    return uint64_t(head.dwTimeSec) * 1000000 + head.dwTimeUsec;
}

// Seven bytes is the shortest ADTS header. The mask leaves out the MPEG version bit and the
// checksum bit, so 0xF1 and 0xF9 both pass, while the layer bits must be zero.
bool isAdts(const uint8_t* p, int n) { return n >= 7 && p[0] == 0xFF && (p[1] & 0xF6) == 0xF0; }

// The sound the player is given: 8 kHz mono G.711.
constexpr int kSoundRate = 8000;
// The longest ADTS frame (a 13-bit length).
constexpr int kMaxAdtsLen = 8191;

}  // namespace

// The FFmpeg free functions take a null pointer as nothing to free, so this also serves a reader
// that opened without sound, without a filter or not at all.
FileReader::~FileReader() {
    av_packet_free(&encPacket);
    av_frame_free(&convFrame);
    av_frame_free(&soundFrame);
    swr_free(&swr);
    avcodec_free_context(&soundEnc);
    avcodec_free_context(&soundDec);
    av_packet_free(&packet);
    av_bsf_free(&bsf);
    avformat_close_input(&fmt);
}

bool FileReader::open(const QString& path, QString* error) {
    const auto fail = [&](const QString& why) {
        *error = why;
        // Closing also sets fmt to null, which is what makes readPacket, seekFileUs and keyBefore
        // answer false after a failed open.
        avformat_close_input(&fmt);
        return false;
    };
    const QByteArray name = QFile::encodeName(path);
    if (avformat_open_input(&fmt, name.constData(), nullptr, nullptr) < 0)
        return fail(QCoreApplication::translate("FileReader", "The file cannot be opened or is not a video file."));
    if (avformat_find_stream_info(fmt, nullptr) < 0)
        return fail(QCoreApplication::translate("FileReader", "The file cannot be read: it is damaged or incomplete."));
    stream = av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (stream < 0) return fail(QCoreApplication::translate("FileReader", "The file holds no video."));
    const AVCodecParameters* par = fmt->streams[stream]->codecpar;
    if (par->codec_id != AV_CODEC_ID_H264 && par->codec_id != AV_CODEC_ID_HEVC)
        return fail(QCoreApplication::translate("FileReader", "The file's video is neither H.264 nor H.265."));
    h265 = par->codec_id == AV_CODEC_ID_HEVC;
    // FFmpeg's bare H.264 and H.265 demuxers give no usable times, so for these files the time of
    // a picture comes from counting frames.
    raw = std::strcmp(fmt->iformat->name, "h264") == 0 || std::strcmp(fmt->iformat->name, "hevc") == 0;
    // MP4 and Matroska hold length-prefixed pictures: the player takes start codes.
    if (par->extradata_size > 0 && par->extradata[0] == 1) {
        // Extradata that starts with 1 is the configuration record of length-prefixed video.
        // Otherwise bsf stays null and readPacket passes the packets on unchanged.
        const AVBitStreamFilter* f = av_bsf_get_by_name(h265 ? "hevc_mp4toannexb" : "h264_mp4toannexb");
        // The filter needs its parameters and time base before av_bsf_init, so the comma
        // expression sets the time base in between, once the copy has succeeded.
        if (!f || av_bsf_alloc(f, &bsf) < 0 || avcodec_parameters_copy(bsf->par_in, par) < 0 ||
            (bsf->time_base_in = fmt->streams[stream]->time_base, av_bsf_init(bsf) < 0))
            return fail(QCoreApplication::translate("FileReader", "The file's video cannot be prepared for playing."));
    }
    const AVRational rate = fmt->streams[stream]->avg_frame_rate;
    // A rate outside 1 to 240 is not believed and frameSec keeps its former value. 25 pictures a
    // second give 0.04.
    if (rate.num > 0 && rate.den > 0 && av_q2d(rate) >= 1 && av_q2d(rate) <= 240) frameSec = 1.0 / av_q2d(rate);
    // Rounded up to whole seconds: 10200000 microseconds become 11.
    if (fmt->duration > 0) duration = uint32_t((fmt->duration + AV_TIME_BASE - 1) / AV_TIME_BASE);
    // Some containers start their clock above zero. fileUsOf takes this origin off and seekFileUs
    // adds it back, so the two must stay in step.
    if (!raw && fmt->start_time != AV_NOPTS_VALUE && fmt->start_time > 0) originUs = fmt->start_time;
    packet = av_packet_alloc();
    if (!packet) return fail(QCoreApplication::translate("FileReader", "The file cannot be opened or is not a video file."));
    if (raw) {
        // An elementary stream tells no length: its pictures are counted once.
        QByteArray rec;
        while (next(&rec)) {
        }
        // Rounds up: at 0.04 s a frame, 251 frames last 10.04 s and give 11, while 250 frames give
        // 10.
        duration = uint32_t(frames * frameSec + 0.999);
        if (!restart()) return fail(QCoreApplication::translate("FileReader", "The file cannot be read: it is damaged or incomplete."));
    } else {
        if (duration == 0 && !measureLength())
            return fail(QCoreApplication::translate("FileReader", "The file cannot be read: it is damaged or incomplete."));
        if (!openSound()) soundKind = Sound::None;  // the pictures play without it
    }
    return true;
}

// Tries the ways that keep the sound as it is before the one that decodes it. On false the caller
// sets soundKind to None, and contexts allocated by then are left to the destructor.
bool FileReader::openSound() {
    // Naming the video stream as the related one makes FFmpeg prefer sound of the same program.
    soundStream = av_find_best_stream(fmt, AVMEDIA_TYPE_AUDIO, -1, stream, nullptr, 0);
    if (soundStream < 0) return false;
    const AVStream* st = fmt->streams[soundStream];
    const AVCodecParameters* par = st->codecpar;
    const bool mono8k = par->sample_rate == kSoundRate && par->ch_layout.nb_channels == 1;
    if (par->codec_id == AV_CODEC_ID_PCM_ALAW && mono8k) return soundKind = Sound::G711A, true;
    if (par->codec_id == AV_CODEC_ID_PCM_MULAW && mono8k) return soundKind = Sound::G711U, true;
    if (par->codec_id == AV_CODEC_ID_AAC) {
        if (par->extradata_size == 0) return soundKind = Sound::Adts, true;  // the frames carry their headers
        // AudioSpecificConfig: object type (5 bits), rate index (4), channels (4).
        const uint8_t* e = par->extradata;
        const int object = par->extradata_size >= 2 ? e[0] >> 3 : 0;
        // For the bytes 0x14 0x08 the object type is 2, the rate index 8 and the channel value 1.
        // With fewer than two bytes the object type is 0, which the test below turns down.
        const int rateIndex = object ? ((e[0] & 7) << 1) | (e[1] >> 7) : 15, channels = object ? (e[1] >> 3) & 15 : 0;
        // These are the values an ADTS header can express: its profile field has two bits and
        // holds the object type less one. Anything else goes on to be decoded.
        if (object >= 1 && object <= 4 && rateIndex < 13 && channels >= 1 && channels <= 7) {
            adtsHead[0] = uint8_t(object - 1);
            adtsHead[1] = uint8_t(rateIndex);
            adtsHead[2] = uint8_t(channels);
            return soundKind = Sound::RawAac, true;
        }
    }
    // Any other sound is decoded and given to the player as G.711 mu-law, 8 kHz mono.
    const AVCodec* dec = avcodec_find_decoder(par->codec_id);
    const AVCodec* enc = avcodec_find_encoder(AV_CODEC_ID_PCM_MULAW);
    if (!dec || !enc) return false;
    soundDec = avcodec_alloc_context3(dec);
    soundEnc = avcodec_alloc_context3(enc);
    if (!soundDec || !soundEnc || avcodec_parameters_to_context(soundDec, par) < 0) return false;
    // convertSound uses this time base to turn the times of decoded frames into microseconds.
    soundDec->pkt_timebase = st->time_base;
    if (avcodec_open2(soundDec, dec, nullptr) < 0) return false;
    soundEnc->sample_fmt = AV_SAMPLE_FMT_S16;
    soundEnc->sample_rate = kSoundRate;
    av_channel_layout_default(&soundEnc->ch_layout, 1);
    if (avcodec_open2(soundEnc, enc, nullptr) < 0) return false;
    soundFrame = av_frame_alloc();
    convFrame = av_frame_alloc();
    encPacket = av_packet_alloc();
    if (!soundFrame || !convFrame || !encPacket) return false;
    // Set last, so that Convert implies that both codecs are open and the frames and the packet
    // exist.
    soundKind = Sound::Convert;
    return true;
}

// Needs packet allocated, so open calls it after that. The length is the start time of the last
// picture, rounded up: 12300000 microseconds give 13 seconds.
bool FileReader::measureLength() {
    // A file written as a stream (no length in its header): its packets are read once
    // for the time of the last picture, then it is read from its start again.
    int64_t last = 0;
    while (av_read_frame(fmt, packet) >= 0) {
        // A picture without a time yields -1, which the maximum ignores.
        if (packet->stream_index == stream) last = std::max(last, fileUsOf(packet, stream));
        av_packet_unref(packet);
    }
    duration = uint32_t((last + 999999) / 1000000);
    // The loop above has run to the end of the file, so without going back next would find
    // nothing. Where the container cannot seek by time, restart goes back by bytes.
    return avformat_seek_file(fmt, -1, INT64_MIN, fmt->start_time != AV_NOPTS_VALUE ? fmt->start_time : 0, INT64_MAX,
                              0) >= 0 ||
           restart();
}

// -1 stands for no time at all. Times before the origin become 0, so they cannot be mistaken for
// it. With a 1/90000 time base and an origin of 1000000, 270000 gives 2000000.
int64_t FileReader::fileUsOf(const AVPacket* pkt, int streamIndex) const {
    const int64_t ts = pkt->pts != AV_NOPTS_VALUE ? pkt->pts : pkt->dts;
    if (ts == AV_NOPTS_VALUE) return -1;
    return std::max<int64_t>(0, av_rescale_q(ts, fmt->streams[streamIndex]->time_base, AV_TIME_BASE_Q) - originUs);
}

// Copies the data, so the caller may release or reuse its buffer at once. Empty data and data too
// long for one record are dropped without notice.
void FileReader::pushRecord(bool video, int64_t fileUs, bool key, const uint8_t* data, int len, uint8_t encodeType) {
    if (len <= 0 || uint32_t(len) > KELVAR_FRAME_MAX_LEN - KELVAR_FRAME_HEAD_LEN) return;
    _stream_frame_head_ head{};
    head.byMediaType = video ? KELVAR_MEDIA_VIDEO : 1;
    // Adding in microseconds carries whole seconds over: base 100 and 1500000 give 101 s and
    // 500000 microseconds.
    const uint64_t us = uint64_t(base) * 1000000 + uint64_t(std::max<int64_t>(0, fileUs));
    head.dwTimeSec = uint32_t(us / 1000000);
    head.dwTimeUsec = uint32_t(us % 1000000);
    head.byFrameType = key ? KELVAR_FRAME_KEY : 0;
    head.byEncodeType = encodeType;
    // Rounded to the nearest whole rate, so 29.97 becomes 30, and held to 1 to 240 to fit the
    // byte. Sound leaves the field 0.
    if (video) head.byFrameRate = uint8_t(qBound(1, int(1.0 / frameSec + 0.5), 240));
    head.dwDataLen = uint32_t(len);
    QByteArray record;
    record.reserve(int(sizeof head) + len);
    record.append(reinterpret_cast<const char*>(&head), int(sizeof head));
    record.append(reinterpret_cast<const char*>(data), len);
    ready.push_back(std::move(record));
}

void FileReader::videoRecord(AVPacket* pkt) {
    const int64_t us = raw ? -1 : fileUsOf(pkt, stream);
    // Without a time of its own a picture is placed by its number: frame 50 at 0.04 s lies at
    // 2000000.
    const int64_t fileUs = us >= 0 ? us : int64_t(frames * frameSec * 1e6 + 0.5);
    // Counted before the keyOnly test, since skipped pictures take up time too and the raw search
    // in seekFileUs depends on the count.
    ++frames;
    const bool key = (pkt->flags & AV_PKT_FLAG_KEY) || holdsKeyPicture(pkt->data, pkt->size, h265);
    if (keyOnly && !key) return;
    pushRecord(true, fileUs, key, pkt->data, pkt->size, h265 ? KELVAR_ENCODE_H265_ALT : KELVAR_ENCODE_H264);
}

void FileReader::soundRecords(AVPacket* pkt) {
    const int64_t us = fileUsOf(pkt, soundStream);
    if (us < 0) return;  // sound without a time cannot be placed
    switch (soundKind) {
    case Sound::None: return;
    case Sound::G711A: return pushRecord(false, us, false, pkt->data, pkt->size, KELVAR_AUDIO_G711A);
    case Sound::G711U: return pushRecord(false, us, false, pkt->data, pkt->size, KELVAR_AUDIO_G711U);
    case Sound::Adts:
        if (isAdts(pkt->data, pkt->size)) pushRecord(false, us, false, pkt->data, pkt->size, KELVAR_AUDIO_AAC_ADTS);
        return;
    case Sound::RawAac: {
        // The length field counts the seven header bytes as well: 200 bytes of sound give 207.
        const int len = 7 + pkt->size;
        if (len > kMaxAdtsLen) return;
        std::vector<uint8_t> f(static_cast<size_t>(len));
        f[0] = 0xFF;
        f[1] = 0xF1;  // MPEG-4, no checksum
        // Profile, rate index and the top bit of the channel value share this byte: 1, 8 and 1
        // give 0x60, and the rest of the channel value makes the next byte 0x40.
        f[2] = uint8_t((adtsHead[0] << 6) | (adtsHead[1] << 2) | (adtsHead[2] >> 2));
        f[3] = uint8_t(((adtsHead[2] & 3) << 6) | ((len >> 11) & 3));
        // The 13-bit length is spread over three bytes. For 207 the top two bits are 0, this byte
        // is 25, and the low three bits are 7, making the next byte 0xFF.
        f[4] = uint8_t((len >> 3) & 0xFF);
        f[5] = uint8_t(((len & 7) << 5) | 0x1F);
        f[6] = 0xFC;
        std::memcpy(f.data() + 7, pkt->data, size_t(pkt->size));
        return pushRecord(false, us, false, f.data(), len, KELVAR_AUDIO_AAC_ADTS);
    }
    case Sound::Convert: return convertSound(pkt, us);
    }
}

// One packet may yield no frame or several. Each frame is resampled, encoded and pushed with its
// own time, or with the packet's time when it has none.
void FileReader::convertSound(AVPacket* pkt, int64_t fileUs) {
    if (avcodec_send_packet(soundDec, pkt) < 0) return;  // damaged sound is skipped
    while (avcodec_receive_frame(soundDec, soundFrame) == 0) {
        int64_t us = fileUs;
        if (soundFrame->best_effort_timestamp != AV_NOPTS_VALUE)
            us = std::max<int64_t>(
                0, av_rescale_q(soundFrame->best_effort_timestamp, soundDec->pkt_timebase, AV_TIME_BASE_Q) - originUs);
        if (!swr || soundDec->sample_rate != soundFrame->sample_rate) {
            swr_free(&swr);
            AVChannelLayout mono;
            av_channel_layout_default(&mono, 1);
            // The input layout, format and rate come from the decoded frame itself.
            if (swr_alloc_set_opts2(&swr, &mono, AV_SAMPLE_FMT_S16, kSoundRate, &soundFrame->ch_layout,
                                    AVSampleFormat(soundFrame->format), soundFrame->sample_rate, 0, nullptr) < 0 ||
                swr_init(swr) < 0) {
                // With swr null, maxOut below is 0 and this frame is dropped. The next frame tries
                // again.
                swr_free(&swr);
            }
        }
        // An upper bound that counts samples still held in the resampler. The real number is known
        // after swr_convert and replaces it in nb_samples before encoding.
        const int maxOut = swr ? swr_get_out_samples(swr, soundFrame->nb_samples) : 0;
        // Releases the previous buffer and resets the fields, so format, rate, layout and sample
        // count are set again before av_frame_get_buffer, which sizes the buffer from them.
        av_frame_unref(convFrame);
        convFrame->format = AV_SAMPLE_FMT_S16;
        convFrame->sample_rate = kSoundRate;
        av_channel_layout_default(&convFrame->ch_layout, 1);
        convFrame->nb_samples = maxOut;
        if (maxOut > 0 && av_frame_get_buffer(convFrame, 0) == 0) {
            const int got = swr_convert(swr, convFrame->data, maxOut,
                                        const_cast<const uint8_t**>(soundFrame->extended_data), soundFrame->nb_samples);
            convFrame->nb_samples = std::max(0, got);
            if (got > 0 && avcodec_send_frame(soundEnc, convFrame) == 0) {
                while (avcodec_receive_packet(soundEnc, encPacket) == 0) {
                    pushRecord(false, us, false, encPacket->data, encPacket->size, KELVAR_AUDIO_G711U);
                    av_packet_unref(encPacket);
                }
            }
        }
        av_frame_unref(soundFrame);
    }
}

// True means that reading can go on, not that a record was queued: a packet may be skipped, or a
// filter or decoder may hold it back. False also covers a reader that is not open.
bool FileReader::readPacket() {
    if (!fmt || !packet) return false;
    if (av_read_frame(fmt, packet) < 0) return false;  // the end, or a read error
    if (packet->stream_index == stream && packet->size > 0 && packet->size <= int(KELVAR_FRAME_MAX_LEN)) {
        // A container marks its key pictures: the others are not even converted.
        if (keyOnly && !raw && !(packet->flags & AV_PKT_FLAG_KEY)) {
            av_packet_unref(packet);
            return true;
        }
        if (!bsf) {
            videoRecord(packet);
        } else if (av_bsf_send_packet(bsf, packet) == 0) {
            // The filter took over the packet's contents when it was sent, so the same packet can
            // receive the output, which may be more than one.
            while (av_bsf_receive_packet(bsf, packet) == 0) {
                if (packet->size > 0) videoRecord(packet);
                av_packet_unref(packet);
            }
        }
    } else if (packet->stream_index == soundStream && !keyOnly && packet->size > 0) {
        soundRecords(packet);
    }
    av_packet_unref(packet);
    return true;
}

// Loops because one packet may add no record or several. On false the caller's record is left as
// it was.
bool FileReader::next(QByteArray* record) {
    while (ready.empty())
        if (!readPacket()) return false;
    *record = std::move(ready.front());
    ready.pop_front();
    return true;
}

// Called around jumps: records still queued, and data held in the filter or sound decoder, belong
// to the old position and would otherwise turn up after it.
void FileReader::dropReady() {
    ready.clear();
    if (bsf) av_bsf_flush(bsf);
    if (soundDec) avcodec_flush_buffers(soundDec);
}

// Goes back by bytes, which works without an index. The demuxer's buffered data is flushed after
// the move, and frames returns to 0 because the times of a raw stream are computed from it. Needs
// fmt to be open.
bool FileReader::restart() {
    dropReady();
    if (avio_seek(fmt->pb, 0, SEEK_SET) < 0) return false;
    avformat_flush(fmt);
    frames = 0;
    return true;
}

// The time counts from the start of the file, not from base. A container lands on a key picture at
// or before it, so the first pictures read may be earlier than asked.
bool FileReader::seekFileUs(int64_t us) {
    if (!fmt) return false;
    if (!raw) {
        dropReady();
        const AVStream* st = fmt->streams[stream];
        const int64_t ts = av_rescale_q(us + originUs, AV_TIME_BASE_Q, st->time_base);
        return av_seek_frame(fmt, stream, ts, AVSEEK_FLAG_BACKWARD) >= 0;
    }
    // A raw stream has no index and no times: it is read from the start to find the
    // last key frame at or before the time, then read again up to it.
    const bool wasKeyOnly = keyOnly;
    // With keyOnly on, next would run through to the following key picture and overshoot both
    // loops, which rely on advancing frame by frame.
    keyOnly = false;
    int64_t key = 0;
    QByteArray rec;
    bool ok = restart();
    // With key frames 0, 50 and 100 at 0.04 s and a time of 3000000, this reads frames 0 to 75 and
    // leaves key at 50. The second pass reads frames 0 to 49, so next then gives frame 50.
    while (ok && frames * frameSec * 1e6 <= us && next(&rec))
        if (uint8_t(rec[int(offsetof(_stream_frame_head_, byFrameType))]) == KELVAR_FRAME_KEY) key = frames - 1;
    ok = ok && restart();
    while (ok && frames < key && next(&rec)) {
    }
    keyOnly = wasKeyOnly;
    return ok;
}

// Takes a time on the clock of base. Anything before base goes to the start, and testing first
// keeps the unsigned difference from wrapping.
bool FileReader::seek(uint32_t sec) { return seekFileUs(int64_t(sec > base ? sec - base : 0) * 1000000); }

// Finds the last key picture strictly before the time. The read position ends wherever the search
// stopped, so seek before reading on with next.
bool FileReader::keyBefore(uint64_t beforeUs, QByteArray* record) {
    const uint64_t baseUs = uint64_t(base) * 1000000;
    if (!fmt || beforeUs <= baseUs) return false;
    const int64_t rel = int64_t(beforeUs - baseUs);
    const bool wasKeyOnly = keyOnly;
    keyOnly = true;
    bool found = false;
    QByteArray rec;
    // Looks in a window before the time that doubles until a key picture is in it; a
    // raw stream has no index and is read from its start.
    for (int64_t window = 1000000;; window *= 2) {
        // For a time 10 s into the file the search starts at 9, 8, 6, 2 and then 0 s until a key
        // picture turns up. Reaching 0 ends it, as nothing lies earlier.
        const int64_t from = raw ? 0 : std::max<int64_t>(0, rel - window);
        if (raw ? !restart() : !seekFileUs(from)) break;
        // keyOnly leaves out sound and other pictures, so each record here is a key picture and
        // the last one copied is the nearest.
        while (next(&rec) && recordUs(rec) < beforeUs) {
            *record = rec;
            found = true;
        }
        if (found || from == 0) break;
    }
    keyOnly = wasKeyOnly;
    dropReady();
    return found;
}

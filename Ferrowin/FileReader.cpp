#include "FileReader.h"

#include <QCoreApplication>
#include <QFile>

#include <cstddef>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavcodec/bsf.h>
#include <libavformat/avformat.h>
}

#include "KelvarFrame.h"

namespace {

// Whether an Annex B access unit starts a picture that decodes on its own: it holds a
// parameter set or an IDR (H.264) or IRAP (H.265) picture.
bool holdsKeyPicture(const uint8_t* p, int n, bool h265) {
    for (int i = 0; i + 3 < n; ++i) {
        if (p[i] != 0 || p[i + 1] != 0 || p[i + 2] != 1) continue;
        const uint8_t nal = p[i + 3];
        if (h265) {
            const int type = (nal >> 1) & 0x3f;
            if ((type >= 16 && type <= 21) || type == 32 || type == 33) return true;
        } else {
            const int type = nal & 0x1f;
            if (type == 5 || type == 7) return true;
        }
    }
    return false;
}

}  // namespace

FileReader::~FileReader() {
    av_packet_free(&packet);
    av_bsf_free(&bsf);
    avformat_close_input(&fmt);
}

bool FileReader::open(const QString& path, QString* error) {
    const auto fail = [&](const QString& why) {
        *error = why;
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
    raw = std::strcmp(fmt->iformat->name, "h264") == 0 || std::strcmp(fmt->iformat->name, "hevc") == 0;
    // MP4 and Matroska hold length-prefixed pictures: the player takes start codes.
    if (par->extradata_size > 0 && par->extradata[0] == 1) {
        const AVBitStreamFilter* f = av_bsf_get_by_name(h265 ? "hevc_mp4toannexb" : "h264_mp4toannexb");
        if (!f || av_bsf_alloc(f, &bsf) < 0 || avcodec_parameters_copy(bsf->par_in, par) < 0 ||
            (bsf->time_base_in = fmt->streams[stream]->time_base, av_bsf_init(bsf) < 0))
            return fail(QCoreApplication::translate("FileReader", "The file's video cannot be prepared for playing."));
    }
    const AVRational rate = fmt->streams[stream]->avg_frame_rate;
    if (rate.num > 0 && rate.den > 0 && av_q2d(rate) >= 1 && av_q2d(rate) <= 240) frameSec = 1.0 / av_q2d(rate);
    if (fmt->duration > 0) duration = uint32_t((fmt->duration + AV_TIME_BASE - 1) / AV_TIME_BASE);
    packet = av_packet_alloc();
    if (!packet) return fail(QCoreApplication::translate("FileReader", "The file cannot be opened or is not a video file."));
    if (raw) {
        // An elementary stream tells no length: its pictures are counted once.
        QByteArray rec;
        while (next(&rec)) {
        }
        duration = uint32_t(frames * frameSec + 0.999);
        if (!restart()) return fail(QCoreApplication::translate("FileReader", "The file cannot be read: it is damaged or incomplete."));
    }
    return true;
}

bool FileReader::toRecord(AVPacket* pkt, QByteArray* record) {
    const AVStream* st = fmt->streams[stream];
    const int64_t ts = raw ? AV_NOPTS_VALUE : pkt->pts != AV_NOPTS_VALUE ? pkt->pts : pkt->dts;
    double sec = ts != AV_NOPTS_VALUE ? ts * av_q2d(st->time_base) : frames * frameSec;
    if (st->start_time != AV_NOPTS_VALUE && ts != AV_NOPTS_VALUE) sec -= st->start_time * av_q2d(st->time_base);
    if (sec < 0) sec = 0;
    ++frames;
    _stream_frame_head_ head{};
    head.byMediaType = KELVAR_MEDIA_VIDEO;
    const uint64_t us = uint64_t(sec * 1e6 + 0.5);
    head.dwTimeSec = base + uint32_t(us / 1000000);
    head.dwTimeUsec = uint32_t(us % 1000000);
    const bool key = (pkt->flags & AV_PKT_FLAG_KEY) || holdsKeyPicture(pkt->data, pkt->size, h265);
    head.byFrameType = key ? KELVAR_FRAME_KEY : 0;
    head.byEncodeType = h265 ? 5 : 0;
    head.byFrameRate = uint8_t(qBound(1, int(1.0 / frameSec + 0.5), 240));
    head.dwDataLen = uint32_t(pkt->size);
    record->clear();
    record->reserve(int(sizeof head) + pkt->size);
    record->append(reinterpret_cast<const char*>(&head), int(sizeof head));
    record->append(reinterpret_cast<const char*>(pkt->data), pkt->size);
    return true;
}

bool FileReader::next(QByteArray* record) {
    if (!fmt || !packet) return false;
    for (;;) {
        if (bsf) {
            const int r = av_bsf_receive_packet(bsf, packet);
            if (r == 0) {
                const bool ok = packet->size > 0 && toRecord(packet, record);
                av_packet_unref(packet);
                if (ok) return true;
                continue;
            }
        }
        const int r = av_read_frame(fmt, packet);
        if (r < 0) return false;  // the end, or a read error
        if (packet->stream_index != stream || packet->size <= 0 ||
            packet->size > int(KELVAR_FRAME_MAX_LEN)) {
            av_packet_unref(packet);
            continue;
        }
        if (bsf) {
            if (av_bsf_send_packet(bsf, packet) < 0) av_packet_unref(packet);
            continue;
        }
        const bool ok = toRecord(packet, record);
        av_packet_unref(packet);
        if (ok) return true;
    }
}

bool FileReader::restart() {
    if (bsf) av_bsf_flush(bsf);
    if (avio_seek(fmt->pb, 0, SEEK_SET) < 0) return false;
    avformat_flush(fmt);
    frames = 0;
    return true;
}

bool FileReader::seek(uint32_t sec) {
    if (!fmt) return false;
    const uint32_t rel = sec > base ? sec - base : 0;
    const AVStream* st = fmt->streams[stream];
    if (!raw) {
        int64_t ts = av_rescale_q(int64_t(rel) * AV_TIME_BASE, AV_TIME_BASE_Q, st->time_base);
        if (st->start_time != AV_NOPTS_VALUE) ts += st->start_time;
        if (bsf) av_bsf_flush(bsf);
        return av_seek_frame(fmt, stream, ts, AVSEEK_FLAG_BACKWARD) >= 0;
    }
    // A raw stream has no index and no times: it is read from the start to find the
    // last key frame at or before the time, then read again up to it.
    if (!restart()) return false;
    int64_t key = 0;
    QByteArray rec;
    while (frames * frameSec <= rel && next(&rec))
        if (uint8_t(rec[int(offsetof(_stream_frame_head_, byFrameType))]) == KELVAR_FRAME_KEY) key = frames - 1;
    if (!restart()) return false;
    while (frames < key && next(&rec)) {
    }
    return true;
}

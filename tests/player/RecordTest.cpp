// AVI files written by stream copy: what ffprobe and ffmpeg make of them and whether
// the packets read back are the payloads handed in.
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>

#include "PlayerTestUtil.h"

extern "C" {
#include <libavformat/avformat.h>
}

namespace {

std::string RunCommand(const std::string& cmd) {
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return "popen failed";
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
    return out;
}

// ffprobe's key=value lines for the streams and the format.
std::map<std::string, std::string> Probe(const std::string& path, const char* stream) {
    const std::string out = RunCommand("ffprobe -v error -select_streams " + std::string(stream) +
                                " -count_packets -show_entries stream=codec_name,codec_tag_string,nb_read_packets,"
                                "width,height,r_frame_rate:format=duration -of default=noprint_wrappers=1 '" +
                                path + "' 2>&1");
    std::map<std::string, std::string> kv;
    size_t pos = 0;
    while (pos < out.size()) {
        const size_t nl = out.find('\n', pos);
        const std::string line = out.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
        const size_t eq = line.find('=');
        if (eq != std::string::npos) kv[line.substr(0, eq)] = line.substr(eq + 1);
        if (nl == std::string::npos) break;
        pos = nl + 1;
    }
    return kv;
}

struct AviContent {
    std::vector<std::vector<uint8_t>> video;
    std::vector<std::vector<uint8_t>> audio;
    size_t audioBytes = 0;
};

bool ReadAvi(const std::string& path, AviContent* c) {
    AVFormatContext* ic = nullptr;
    if (avformat_open_input(&ic, path.c_str(), nullptr, nullptr) < 0) return false;
    AVPacket* pkt = av_packet_alloc();
    while (av_read_frame(ic, pkt) >= 0) {
        const AVMediaType type = ic->streams[pkt->stream_index]->codecpar->codec_type;
        if (type == AVMEDIA_TYPE_VIDEO && pkt->size > 0) c->video.emplace_back(pkt->data, pkt->data + pkt->size);
        if (type == AVMEDIA_TYPE_AUDIO) {
            c->audioBytes += size_t(pkt->size);
            c->audio.emplace_back(pkt->data, pkt->data + pkt->size);
        }
        av_packet_unref(pkt);
    }
    av_packet_free(&pkt);
    avformat_close_input(&ic);
    return true;
}

std::vector<uint8_t> Payload(const std::vector<uint8_t>& rec) {
    return std::vector<uint8_t>(rec.begin() + kts::kFrameHeadLen, rec.end());
}

struct CodecCase {
    const char* file;
    const char* codecName;
    const char* tag;
};

class AviByCodec : public ::testing::TestWithParam<CodecCase> {
protected:
    QTemporaryDir dir;
    std::string PathOf(const char* name) { return QDir(dir.path()).filePath(name).toStdString(); }
};

// Whole frame records with sound, and an hour-long gap after the second stream head.
TEST_P(AviByCodec, StreamCopyWithSoundAndAGapDecodesCleanly) {
    const CodecCase& c = GetParam();
    kts::FrameSource src;
    kts::FrameSource::Options o;
    o.audioPath = kts::SamplePath("audio_mulaw.ul");
    std::string err;
    ASSERT_TRUE(src.Open(kts::SamplePath(c.file), o, &err)) << err;

    const std::string path = PathOf("out.avi");
    ZR_STREAM_INFO info{};
    info.wVideoCode = 96;
    info.wSystemFormat = 19;
    uint32_t h = 0;
    ASSERT_EQ(ZR_OpenStreamRecord(path.c_str(), &info, &h), ZR_OK);
    ASSERT_NE(h, 0u);

    std::vector<std::vector<uint8_t>> videoPayloads;
    size_t audioBytes = 0;
    std::vector<uint8_t> rec;
    size_t video = 0;
    while (src.Next(&rec)) {
        kts::FrameHead head;
        ASSERT_TRUE(kts::ParseFrameRecord(rec.data(), rec.size(), &head));
        const bool isVideo = head.byMediaType == 0;
        if (isVideo && video >= 50) {
            pt::SetTime(&rec, (uint64_t(head.dwTimeSec) + 3600) * 1000000 + head.dwTimeUsec);
        } else if (!isVideo && video > 50) {
            pt::SetTime(&rec, (uint64_t(head.dwTimeSec) + 3600) * 1000000 + head.dwTimeUsec);
        }
        if (isVideo) {
            videoPayloads.push_back(Payload(rec));
            ++video;
        } else {
            audioBytes += rec.size() - kts::kFrameHeadLen;
        }
        ASSERT_EQ(ZR_InputRecordData(h, rec.data(), uint32_t(rec.size()), &info), ZR_OK);
    }
    ASSERT_EQ(ZR_CloseStreamRecord(h), ZR_OK);
    EXPECT_EQ(ZR_CloseStreamRecord(h), ZR_ERR_FAIL);  // the handle is gone

    auto v = Probe(path, "v");
    EXPECT_EQ(v["codec_name"], c.codecName);
    EXPECT_EQ(v["codec_tag_string"], c.tag);
    EXPECT_EQ(v["nb_read_packets"], "100");
    EXPECT_EQ(v["width"], "640");
    EXPECT_EQ(v["r_frame_rate"], "25/1");
    const double duration = std::atof(v["duration"].c_str());
    EXPECT_GT(duration, 3.5);
    EXPECT_LT(duration, 5.0);  // the hour of nothing is not in the file
    auto a = Probe(path, "a");
    EXPECT_EQ(a["codec_name"], "pcm_mulaw");

    EXPECT_EQ(RunCommand("ffmpeg -nostdin -v error -i '" + path + "' -f null - 2>&1"), "");

    AviContent content;
    ASSERT_TRUE(ReadAvi(path, &content));
    ASSERT_EQ(content.video.size(), videoPayloads.size());
    for (size_t i = 0; i < videoPayloads.size(); ++i) EXPECT_TRUE(content.video[i] == videoPayloads[i]) << i;
    EXPECT_EQ(content.audioBytes, audioBytes);
}

// The viewer's export: bare payloads with the information record, starting in the
// middle of a GOP. The file begins at the next stream head.
TEST_P(AviByCodec, ViewerExportStartsAtTheNextStreamHead) {
    const CodecCase& c = GetParam();
    kts::FrameSource src;
    std::string err;
    ASSERT_TRUE(src.Open(kts::SamplePath(c.file), kts::FrameSource::Options(), &err)) << err;
    std::vector<std::vector<uint8_t>> recs;
    std::vector<uint8_t> rec;
    while (src.Next(&rec)) recs.push_back(rec);

    // The viewer passes the path in Latin-1.
    const std::string path = PathOf("export-\xC3\xB6.avi");  // UTF-8 on disk
    const QByteArray latin1 = QString::fromStdString(path).toLatin1();
    uint32_t h = 0;
    for (size_t i = 10; i < recs.size(); ++i) {
        const pt::ViewerFrame v = pt::AsViewer(recs[i], true);
        if (h == 0) {
            ASSERT_EQ(ZR_OpenStreamRecord(latin1.constData(), &v.info, &h), ZR_OK);
        }
        ZR_InputRecordData(h, v.data, v.len, &v.info);
    }
    ASSERT_EQ(ZR_CloseStreamRecord(h), ZR_OK);
    ASSERT_TRUE(QFileInfo::exists(QString::fromStdString(path)));

    auto v = Probe(path, "v");
    EXPECT_EQ(v["codec_tag_string"], c.tag);
    EXPECT_EQ(v["nb_read_packets"], "50");
    EXPECT_EQ(v["r_frame_rate"], "25/1");
    EXPECT_EQ(RunCommand("ffmpeg -nostdin -v error -i '" + path + "' -f null - 2>&1"), "");
    AviContent content;
    ASSERT_TRUE(ReadAvi(path, &content));
    ASSERT_EQ(content.video.size(), 50u);
    EXPECT_TRUE(content.video.front() == Payload(recs[50]));
    EXPECT_TRUE(content.video.back() == Payload(recs[99]));
}

// Playback that leaves out the sound of the first second and a half: the sound still
// gets its stream, packet for packet, and the pictures are all there.
TEST_P(AviByCodec, SoundStartingLateGetsItsStream) {
    const CodecCase& c = GetParam();
    kts::FrameSource src;
    kts::FrameSource::Options o;
    o.audioPath = kts::SamplePath("audio_mulaw.ul");
    std::string err;
    ASSERT_TRUE(src.Open(kts::SamplePath(c.file), o, &err)) << err;

    const std::string path = PathOf("late-sound.avi");
    uint32_t h = 0;
    std::vector<std::vector<uint8_t>> videoPayloads, audioPayloads;
    uint64_t firstVideoUs = 0;
    std::vector<uint8_t> rec;
    while (src.Next(&rec)) {
        kts::FrameHead head;
        ASSERT_TRUE(kts::ParseFrameRecord(rec.data(), rec.size(), &head));
        const uint64_t us = uint64_t(head.dwTimeSec) * 1000000 + head.dwTimeUsec;
        const bool isVideo = head.byMediaType == 0;
        if (isVideo && videoPayloads.empty()) firstVideoUs = us;
        if (!isVideo && (videoPayloads.empty() || us < firstVideoUs + 1500000)) continue;
        const pt::ViewerFrame v = pt::AsViewer(rec, true);
        if (h == 0) {
            ASSERT_EQ(ZR_OpenStreamRecord(path.c_str(), &v.info, &h), ZR_OK);
        }
        ASSERT_EQ(ZR_InputRecordData(h, rec.data(), uint32_t(rec.size()), &v.info), ZR_OK);
        (isVideo ? videoPayloads : audioPayloads).push_back(Payload(rec));
    }
    ASSERT_EQ(ZR_CloseStreamRecord(h), ZR_OK);
    ASSERT_FALSE(audioPayloads.empty());
    ASSERT_EQ(videoPayloads.size(), 100u);

    auto v = Probe(path, "v");
    EXPECT_EQ(v["codec_tag_string"], c.tag);
    EXPECT_EQ(v["nb_read_packets"], "100");
    EXPECT_EQ(v["r_frame_rate"], "25/1");
    auto a = Probe(path, "a");
    EXPECT_EQ(a["codec_name"], "pcm_mulaw");
    EXPECT_EQ(a["nb_read_packets"], std::to_string(audioPayloads.size()));
    EXPECT_EQ(RunCommand("ffmpeg -nostdin -v error -i '" + path + "' -f null - 2>&1"), "");

    AviContent content;
    ASSERT_TRUE(ReadAvi(path, &content));
    ASSERT_EQ(content.video.size(), videoPayloads.size());
    for (size_t i = 0; i < videoPayloads.size(); ++i) EXPECT_TRUE(content.video[i] == videoPayloads[i]) << i;
    ASSERT_EQ(content.audio.size(), audioPayloads.size());
    for (size_t i = 0; i < audioPayloads.size(); ++i) EXPECT_TRUE(content.audio[i] == audioPayloads[i]) << i;
}

INSTANTIATE_TEST_SUITE_P(Samples, AviByCodec,
                         ::testing::Values(CodecCase{"main_h264.h264", "h264", "H264"},
                                           CodecCase{"main_h265.h265", "hevc", "HEVC"}),
                         [](const ::testing::TestParamInfo<CodecCase>& i) { return std::string(i.param.tag); });

TEST(AviRecord, RefusesWhatCannotBecomeAFile) {
    QTemporaryDir dir;
    ZR_STREAM_INFO info{};
    uint32_t h = 123;
    EXPECT_EQ(ZR_OpenStreamRecord("/nonexistent-dir/x.avi", &info, &h), ZR_ERR_FAIL);
    EXPECT_EQ(h, 0u);
    EXPECT_EQ(ZR_OpenStreamRecord(nullptr, &info, &h), ZR_ERR_FAIL);
    EXPECT_EQ(ZR_OpenStreamRecord("/tmp/x.avi", &info, nullptr), ZR_ERR_FAIL);
    const uint8_t data[] = {0, 0, 0, 1, 0x67, 1, 2, 3};
    EXPECT_EQ(ZR_InputRecordData(0, data, sizeof data, &info), ZR_ERR_FAIL);
    EXPECT_EQ(ZR_InputRecordData(777, data, sizeof data, &info), ZR_ERR_FAIL);
    EXPECT_EQ(ZR_CloseStreamRecord(0), ZR_ERR_FAIL);

    // Only garbage and frames without a stream head: no file is left behind.
    const std::string path = QDir(dir.path()).filePath("empty.avi").toStdString();
    ASSERT_EQ(ZR_OpenStreamRecord(path.c_str(), &info, &h), ZR_OK);
    const uint8_t slice[] = {0, 0, 0, 1, 0x41, 0x9A, 0x00, 0x10};
    EXPECT_EQ(ZR_InputRecordData(h, nullptr, 10, &info), ZR_ERR_FAIL);
    EXPECT_EQ(ZR_InputRecordData(h, slice, 0, &info), ZR_ERR_FAIL);
    ZR_InputRecordData(h, slice, sizeof slice, &info);
    ZR_CloseStreamRecord(h);
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(path)));
}

}  // namespace

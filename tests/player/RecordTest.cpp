// AVI files written by stream copy: what ffprobe and ffmpeg make of them and whether
// the packets read back are the payloads handed in.
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>

#include "PlayerTestUtil.h"

extern "C" {
#include <libavformat/avformat.h>
}

namespace {

// Each test opens a recording, feeds it records from kts::FrameSource, closes it and only then
// judges the finished file from outside. On the way in, records may have their times moved, their
// sound dropped or their payloads padded, and most tests keep what they expect to read back. The
// result is read by the ffprobe and ffmpeg tools through the shell, by libavformat in the process
// and, for the largest file, byte by byte. Shell commands report through their printed text alone,
// since the exit status is dropped; a failed popen also yields text, so a check for empty output
// cannot pass by accident.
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
    // Stream and format keys share one map, and a repeated key keeps its last value. Lines without
    // '=' are dropped, so a failed probe shows up as missing keys, which read as empty strings in
    // the tests.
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

// Where the last packet of a stream ends, by ffprobe's packet times.
double StreamEndSec(const std::string& path, const char* stream) {
    const std::string out = RunCommand("ffprobe -v error -select_streams " + std::string(stream) +
                                       " -show_entries packet=dts_time,duration_time -of csv=p=0 '" + path + "'");
    // The largest end is kept rather than the last one read. A line that doesn't hold two numbers
    // is skipped, and a stream without packets gives 0.
    double end = 0;
    size_t pos = 0;
    while (pos < out.size()) {
        double dts = 0, dur = 0;
        if (std::sscanf(out.c_str() + pos, "%lf,%lf", &dts, &dur) == 2) end = std::max(end, dts + dur);
        const size_t nl = out.find('\n', pos);
        if (nl == std::string::npos) break;
        pos = nl + 1;
    }
    return end;
}

struct AviContent {
    std::vector<std::vector<uint8_t>> video;
    std::vector<std::vector<uint8_t>> audio;
    size_t audioBytes = 0;
};

// Collects the packets in file order, without decoding. Any negative answer from av_read_frame
// ends the loop, a read error as well as the end of the file, so callers must compare the counts
// or sizes with what they handed in.
bool ReadAvi(const std::string& path, AviContent* c) {
    AVFormatContext* ic = nullptr;
    if (avformat_open_input(&ic, path.c_str(), nullptr, nullptr) < 0) return false;
    AVPacket* pkt = av_packet_alloc();
    while (av_read_frame(ic, pkt) >= 0) {
        const AVMediaType type = ic->streams[pkt->stream_index]->codecpar->codec_type;
        // Empty video packets are left out, so that entry i can be compared with the i-th payload
        // handed in.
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

// The record must be at least kFrameHeadLen bytes long, otherwise the range would start behind its
// end.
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
    // gtest builds a new fixture for each test, so each one gets its own directory, which goes
    // away with its files when the fixture is destroyed.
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
        // video counts the pictures already passed, so the picture with index 50 is the first one
        // moved. Sound moves only once the count is above 50, that is, after this picture; sound
        // that arrives just before it still belongs to the time before the gap.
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
        // The whole record goes in, head included, so the shifted time travels with it.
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
    // 100 pictures at 25 per second last 4 seconds, and the limits leave some room around that. A
    // missing duration becomes 0 and fails the lower limit.
    const double duration = std::atof(v["duration"].c_str());
    EXPECT_GT(duration, 3.5);
    EXPECT_LT(duration, 5.0);  // the hour of nothing is not in the file
    auto a = Probe(path, "a");
    EXPECT_EQ(a["codec_name"], "pcm_mulaw");

    // At this log level ffmpeg prints errors only, so empty output means that the whole file was
    // decoded without a complaint.
    EXPECT_EQ(RunCommand("ffmpeg -nostdin -v error -i '" + path + "' -f null - 2>&1"), "");

    AviContent content;
    ASSERT_TRUE(ReadAvi(path, &content));
    ASSERT_EQ(content.video.size(), videoPayloads.size());
    // Comparing inside EXPECT_TRUE keeps gtest from printing whole payloads on a mismatch; the
    // index tells which picture differs.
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
    // The name's two UTF-8 bytes C3 B6 become the single Latin-1 byte F6 here, while the existence
    // check below looks for the UTF-8 name.
    const QByteArray latin1 = QString::fromStdString(path).toLatin1();
    uint32_t h = 0;
    for (size_t i = 10; i < recs.size(); ++i) {
        const pt::ViewerFrame v = pt::AsViewer(recs[i], true);
        if (h == 0) {
            ASSERT_EQ(ZR_OpenStreamRecord(latin1.constData(), &v.info, &h), ZR_OK);
        }
        // The answer is not asserted, because records 10 to 49 come before the stream head at
        // record 50 and don't end up in the file.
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
    // Of records 10 to 99, those from 50 on remain, which makes 50 pictures; the first and last
    // payloads pin both ends of that range.
    ASSERT_EQ(content.video.size(), 50u);
    EXPECT_TRUE(content.video.front() == Payload(recs[50]));
    EXPECT_TRUE(content.video.back() == Payload(recs[99]));
}

INSTANTIATE_TEST_SUITE_P(Samples, AviByCodec,
                         ::testing::Values(CodecCase{"main_h264.h264", "h264", "H264"},
                                           CodecCase{"main_h265.h265", "hevc", "HEVC"}),
                         [](const ::testing::TestParamInfo<CodecCase>& i) { return std::string(i.param.tag); });

// Sound that is missing at the start or for a while inside the recording: the sound
// stream is padded with G.711 silence so that every sound frame plays at its time, and
// sound that first comes after the file's header was written still gets its stream.
struct SyncCase {
    const char* name;
    const char* video;
    // Selects the sound sample, the encode type, the silence byte and the codec name expected in
    // the file, which must all agree.
    bool alaw;
    uint64_t soundFromUs;  // sound frames before this (from the first picture) are left out
    uint64_t holeAtUs, holeLenUs;  // and those in [holeAt, holeAt + holeLen)
    // The recording stops after this many pictures of 40 ms each: 100 make 4 seconds, 200 make 8.
    size_t videoFrames;
};

class SoundInSync : public ::testing::TestWithParam<SyncCase> {};

TEST_P(SoundInSync, SilenceKeepsTheSoundAtItsTime) {
    const SyncCase& c = GetParam();
    kts::FrameSource src;
    kts::FrameSource::Options o;
    // The 200-picture case needs more pictures than one pass of the sample gives, which is 100.
    o.loop = true;
    o.audioPath = kts::SamplePath(c.alaw ? "audio_alaw.al" : "audio_mulaw.ul");
    o.audioEncodeType = c.alaw ? kts::kAudioG711A : kts::kAudioG711U;
    std::string err;
    ASSERT_TRUE(src.Open(kts::SamplePath(c.video), o, &err)) << err;
    QTemporaryDir dir;
    const std::string path = QDir(dir.path()).filePath("sync.avi").toStdString();

    const uint8_t silence = c.alaw ? 0xD5 : 0xFF;
    // G.711 at 8000 Hz takes one byte per sample, so sound that starts at 1.5 s is expected behind
    // 12000 bytes of silence, and sound that starts at 5 s behind 40000.
    std::vector<uint8_t> wantSound(size_t(c.soundFromUs * 8000 / 1000000), silence);
    std::vector<std::vector<uint8_t>> videoPayloads;
    uint64_t firstUs = 0;
    bool holeFilled = false;
    double soundEndSec = 0;  // where the last sound frame ends, from the first picture
    uint32_t h = 0;
    std::vector<uint8_t> rec;
    // The count is tested before the next record is fetched, so the recording ends with its last
    // picture and no sound after it is read.
    while (videoPayloads.size() < c.videoFrames && src.Next(&rec)) {
        kts::FrameHead head;
        ASSERT_TRUE(kts::ParseFrameRecord(rec.data(), rec.size(), &head));
        const uint64_t us = uint64_t(head.dwTimeSec) * 1000000 + head.dwTimeUsec;
        // Until the first picture is stored, each record resets the origin, so sound ahead of it
        // counts as time 0 and the unsigned subtraction below cannot wrap there.
        if (videoPayloads.empty()) firstUs = us;
        const uint64_t at = us - firstUs;
        if (head.byMediaType != 0) {
            // Skipped sound is neither handed in nor expected. With a hole length of 0 the second
            // range is empty and drops nothing.
            if (at < c.soundFromUs || (at >= c.holeAtUs && at < c.holeAtUs + c.holeLenUs)) continue;
            // The silence for the hole is added once, just ahead of the first sound frame behind
            // it, which keeps wantSound in playing order: 500000 us give 4000 bytes.
            if (c.holeLenUs && at >= c.holeAtUs && !holeFilled) {
                wantSound.insert(wantSound.end(), size_t(c.holeLenUs * 8000 / 1000000), silence);
                holeFilled = true;
            }
            wantSound.insert(wantSound.end(), rec.begin() + kts::kFrameHeadLen, rec.end());
            // One byte lasts 125 us at 8000 Hz, so a 320-byte frame at 1.5 s would end at 1.54 s.
            soundEndSec = (at + (rec.size() - kts::kFrameHeadLen) * 125) / 1e6;
        } else {
            videoPayloads.push_back(Payload(rec));
        }
        const pt::ViewerFrame v = pt::AsViewer(rec, true);
        if (h == 0) {
            ASSERT_EQ(ZR_OpenStreamRecord(path.c_str(), &v.info, &h), ZR_OK);
        }
        ASSERT_EQ(ZR_InputRecordData(h, rec.data(), uint32_t(rec.size()), &v.info), ZR_OK);
    }
    ASSERT_EQ(ZR_CloseStreamRecord(h), ZR_OK);
    // Closing must not leave a ".part" file beside the finished one.
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(path + ".part")));

    auto v = Probe(path, "v");
    auto a = Probe(path, "a");
    EXPECT_EQ(v["nb_read_packets"], std::to_string(c.videoFrames));
    EXPECT_EQ(a["codec_name"], c.alaw ? "pcm_alaw" : "pcm_mulaw");
    // The sound ends on the pictures' time line where it ended in the recording.
    EXPECT_NEAR(StreamEndSec(path, "v"), c.videoFrames * 0.04, 0.001);
    // The tolerance is one picture time, wider than the 1 ms allowed for the pictures.
    EXPECT_NEAR(StreamEndSec(path, "a"), soundEndSec, 0.040);
    EXPECT_EQ(RunCommand("ffmpeg -nostdin -v error -i '" + path + "' -f null - 2>&1"), "");

    AviContent content;
    ASSERT_TRUE(ReadAvi(path, &content));
    ASSERT_EQ(content.video.size(), videoPayloads.size());
    for (size_t i = 0; i < videoPayloads.size(); ++i) ASSERT_TRUE(content.video[i] == videoPayloads[i]) << i;
    // The packets are joined before comparing, so the file may cut the sound differently from the
    // frames handed in; the bytes and their order must still match exactly, silence included.
    std::vector<uint8_t> sound;
    for (const auto& pkt : content.audio) sound.insert(sound.end(), pkt.begin(), pkt.end());
    ASSERT_EQ(sound.size(), wantSound.size());
    EXPECT_TRUE(sound == wantSound);
}

INSTANTIATE_TEST_SUITE_P(
    Gaps, SoundInSync,
    ::testing::Values(SyncCase{"LateWhileTheHeaderWaits", "main_h264.h264", false, 1500000, 0, 0, 100},
                      SyncCase{"LateAfterTheHeader", "main_h265.h265", true, 5000000, 0, 0, 200},
                      SyncCase{"HoleInside", "main_h264.h264", true, 0, 2000000, 500000, 100}),
    [](const ::testing::TestParamInfo<SyncCase>& i) { return std::string(i.param.name); });

TEST(AviRecord, RefusesWhatCannotBecomeAFile) {
    QTemporaryDir dir;
    ZR_STREAM_INFO info{};
    // A value other than 0 shows that a failed open really clears the handle.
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
    // Opening succeeds although no usable data has come yet; whether a file remains is decided by
    // what follows.
    ASSERT_EQ(ZR_OpenStreamRecord(path.c_str(), &info, &h), ZR_OK);
    // An H.264 slice that is not a key picture, with no parameter sets ahead of it.
    const uint8_t slice[] = {0, 0, 0, 1, 0x41, 0x9A, 0x00, 0x10};
    EXPECT_EQ(ZR_InputRecordData(h, nullptr, 10, &info), ZR_ERR_FAIL);
    EXPECT_EQ(ZR_InputRecordData(h, slice, 0, &info), ZR_ERR_FAIL);
    ZR_InputRecordData(h, slice, sizeof slice, &info);
    ZR_CloseStreamRecord(h);
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(path)));
}

}  // namespace

namespace {

// Reads four bytes, lowest first: 10 27 00 00 gives 10000. The caller makes sure that at + 3 lies
// inside the buffer, as nothing is checked here. The casts keep the shift by 24 out of signed
// arithmetic.
uint32_t Le32At(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

// Gives all len bytes or an empty vector, never a part. The walk over the RIFF parts below relies
// on this to stop at the end of the file.
std::vector<uint8_t> ReadAt(FILE* f, uint64_t at, size_t len) {
    std::vector<uint8_t> b(len);
    if (fseeko(f, off_t(at), SEEK_SET) != 0 || fread(b.data(), 1, len, f) != len) b.clear();
    return b;
}

// A recording of more than 1 GiB: the file goes on in AVIX parts and carries the
// OpenDML index (a super index 'indx' pointing at one 'ix00' chunk per part) that
// covers every picture. Frames of about 1 MiB: the sample's access units with filler
// data behind them.
TEST(AviRecord, OverOneGibibyteCarriesTheOpenDmlIndex) {
    // 1150 pictures of about 1 MiB come to roughly 1.12 GiB, enough to force a second part.
    constexpr size_t kFrames = 1150;
    constexpr size_t kFrameBytes = size_t(1) << 20;
    kts::FrameSource src;
    kts::FrameSource::Options o;
    o.loop = true;
    std::string err;
    ASSERT_TRUE(src.Open(kts::SamplePath("sub_h264.h264"), o, &err)) << err;
    QTemporaryDir dir;
    const std::string path = QDir(dir.path()).filePath("big.avi").toStdString();
    uint32_t h = 0;
    std::vector<uint8_t> rec;
    for (size_t i = 0; i < kFrames; ++i) {
        ASSERT_TRUE(src.Next(&rec));
        // The record must not already be larger than kFrameBytes, or this unsigned difference
        // would wrap. With the five bytes in front and the one behind, each record ends up 6 bytes
        // over 1 MiB.
        const size_t fill = kFrameBytes - rec.size();
        rec.insert(rec.end(), {0, 0, 0, 1, 0x0C});  // filler data NAL unit
        rec.insert(rec.end(), fill, 0xFF);
        rec.push_back(0x80);
        const uint32_t len = uint32_t(rec.size() - kts::kFrameHeadLen);
        // The payload has grown, so the length in the record head is rewritten to match; this has
        // to come after the last byte is appended.
        std::memcpy(rec.data() + 32, &len, 4);
        const pt::ViewerFrame v = pt::AsViewer(rec, true);
        if (h == 0) {
            ASSERT_EQ(ZR_OpenStreamRecord(path.c_str(), &v.info, &h), ZR_OK);
        }
        ASSERT_EQ(ZR_InputRecordData(h, rec.data(), uint32_t(rec.size()), &v.info), ZR_OK) << i;
    }
    ASSERT_EQ(ZR_CloseStreamRecord(h), ZR_OK);

    auto v = Probe(path, "v");
    EXPECT_EQ(v["nb_read_packets"], std::to_string(kFrames));

    FILE* f = fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    // Top level: RIFF 'AVI ', then RIFF 'AVIX' parts, each ending after the picture that
    // took it past 1 GiB.
    std::vector<std::string> parts;
    uint64_t at = 0;
    // Twelve bytes cover the tag, the size and the form type. The size doesn't count the first 8
    // bytes, so the next part starts at 8 plus the size.
    for (std::vector<uint8_t> head; !(head = ReadAt(f, at, 12)).empty(); at += 8 + Le32At(head, 4)) {
        ASSERT_EQ(std::string(head.begin(), head.begin() + 4), "RIFF") << at;
        parts.emplace_back(head.begin() + 8, head.end());
        // One of the two extra pictures is the one that crosses 1 GiB, the other leaves room for
        // whatever else the part holds.
        EXPECT_LE(Le32At(head, 4), (1u << 30) + 2 * kFrameBytes);
    }
    ASSERT_GE(parts.size(), 2u);
    EXPECT_EQ(parts[0], "AVI ");
    for (size_t i = 1; i < parts.size(); ++i) EXPECT_EQ(parts[i], "AVIX");

    // The video stream's super index in the header.
    const std::vector<uint8_t> hdr = ReadAt(f, 0, 64 * 1024);
    const std::string hs(hdr.begin(), hdr.end());
    // The first match is the video stream's index, since only pictures were handed in.
    const size_t indx = hs.find("indx");
    ASSERT_NE(indx, std::string::npos);
    const uint32_t entries = Le32At(hdr, indx + 12);
    EXPECT_EQ(hs.substr(indx + 16, 4), "00dc");
    ASSERT_GE(entries, parts.size());
    uint64_t indexed = 0, duration = 0;
    for (uint32_t e = 0; e < entries; ++e) {
        // Entries are 16 bytes each and start 32 bytes into the chunk. Entry 1 thus lies at indx +
        // 48, with its 64-bit file offset first, low half ahead, and its duration at indx + 60.
        const size_t p = indx + 32 + size_t(e) * 16;
        const uint64_t offset = uint64_t(Le32At(hdr, p)) | uint64_t(Le32At(hdr, p + 4)) << 32;
        duration += Le32At(hdr, p + 12);
        // A standard index chunk of the part: its entries point at picture chunks.
        const std::vector<uint8_t> ix = ReadAt(f, offset, 32);
        ASSERT_EQ(ix.size(), 32u) << e;
        ASSERT_EQ(std::string(ix.begin(), ix.begin() + 4), "ix00") << e;
        const uint32_t n = Le32At(ix, 12);
        indexed += n;
        const uint64_t base = uint64_t(Le32At(ix, 20)) | uint64_t(Le32At(ix, 24)) << 32;
        const std::vector<uint8_t> first = ReadAt(f, offset + 32, 8);
        ASSERT_EQ(first.size(), 8u);
        // An entry's offset is relative to base and points at the picture's data, so the chunk's
        // tag and size are found 8 bytes earlier.
        const std::vector<uint8_t> chunk = ReadAt(f, base + Le32At(first, 0) - 8, 8);
        ASSERT_EQ(chunk.size(), 8u);
        EXPECT_EQ(std::string(chunk.begin(), chunk.begin() + 4), "00dc") << e;
        // The top bit of an entry's size is a flag for pictures that are not key frames, so it is
        // masked off before the sizes are compared.
        EXPECT_EQ(Le32At(chunk, 4), Le32At(first, 4) & 0x7FFFFFFFu) << e;
    }
    fclose(f);
    // Both sums must reach 1150: the entries of the index chunks and the durations in the super
    // index, which count pictures. A part left out of the index would make them fall short.
    EXPECT_EQ(indexed, kFrames);
    EXPECT_EQ(duration, kFrames);
}

}  // namespace

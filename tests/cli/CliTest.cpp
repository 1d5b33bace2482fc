// The kelvar tool as users run it: a small image is recorded once in this process
// (fake clock), then the built program lists and exports it. Looking at a disk never
// changes it; exported files hold the recorded frames byte for byte.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <random>
#include <sstream>

#include "Format/DiskLayout.h"
#include "ImageHash.h"
#include "FrameSource.h"
#include "HDDManager/RecordInfoManager/LogInfoRW.h"
#include "Format/RecordFileFormat.h"
#include "Kelvar.h"
#include <nlohmann/json.hpp>
#include "Platform/Platform.h"

extern "C" {
#include <libavformat/avformat.h>
}

namespace {

namespace fs = std::filesystem;

struct Result {
    int rc = -1;
    std::string out, err;
};

std::string Slurp(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Runs a command line; stdout and stderr are captured apart.
Result Shell(const std::string& cmd, const std::string& dir) {
    const std::string o = dir + "/stdout.txt", e = dir + "/stderr.txt";
    const int st = std::system((cmd + " >" + o + " 2>" + e + " </dev/null").c_str());
    Result r;
    r.rc = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    r.out = Slurp(o);
    r.err = Slurp(e);
    return r;
}

uint32_t TimeOf(const std::vector<uint8_t>& rec) {
    uint32_t t;
    std::memcpy(&t, rec.data() + 4, 4);
    return t;
}

std::mutex g_mutex;
std::map<std::pair<uint16_t, uint16_t>, bool> g_open;
std::map<uint16_t, bool> g_audio;

void OnOpt(uint32_t opt, uint16_t chl, uint16_t stream) {
    std::lock_guard<std::mutex> g(g_mutex);
    if (opt & 0x1) g_open[{chl, stream}] = true;
    if (opt & 0x2) g_open[{chl, stream}] = false;
    if (opt & 0x4) g_audio[chl] = true;
    if (opt & 0x8) g_audio[chl] = false;
}

bool IsOpen(uint16_t chl, bool audio) {
    std::lock_guard<std::mutex> g(g_mutex);
    return g_open[{chl, 0}] && (!audio || g_audio[chl]);
}

// Channel 1: H.264 with G.711 sound, a pause from T0+8 to the first stream head after
// T0+14. Channel 2: H.265 without sound. Twenty seconds each, main stream.
class CliTest : public ::testing::Test {
protected:
    static constexpr uint32_t kSeconds = 20;
    static inline std::string s_dir, s_image, s_kelvar = KELVAR_CLI_PATH;
    static inline uint32_t s_t0 = 0;
    static inline uint64_t s_capacity = 0;
    static inline std::map<uint16_t, std::vector<std::vector<uint8_t>>> s_accepted;
    static inline std::string s_setupError;

    static void SetUpTestSuite() {
        s_t0 = plat::FromLocal({2024, 1, 1, 12, 0, 0, 0});
        s_dir = (fs::temp_directory_path() / ("kelvar_cli_" + std::to_string(std::random_device{}()))).string();
        fs::create_directories(s_dir);
        s_image = s_dir + "/disk.img";
        s_capacity = 0x100000ULL + 352325632ULL + (5ULL << 30) + 4096;
        s_setupError = Record();
        KELVAR_Quit();
        plat::test::UseRealClock();
    }

    static void TearDownTestSuite() {
        std::error_code ec;
        if (!std::getenv("KELVAR_CLI_KEEP")) fs::remove_all(s_dir, ec);
    }

    static std::string Record() {
        plat::test::SetFakeNow(s_t0);
        if (!plat::CreateSparseFile(s_image, s_capacity)) return "cannot create the image";
        uint32_t progress = 0;
        if (KELVAR_FormatHDD(0, s_image.c_str(), 512, s_capacity, &progress, 0, 1) != 0) return "format failed";
        KELVAR_Initial();
        KELVAR_SetChlStreamOptCallBackFunc(&OnOpt);
        KELVAR_Start();
        if (KELVAR_AddHDD(0, s_image.c_str(), 512, s_capacity) != 0) return "add failed";
        std::vector<_schedule_period_> week;
        for (uint8_t d = 0; d < 7; ++d) week.push_back({0, 86399, d, {}});
        _record_schedule_ sched{1, week.data(), 7};
        _chl_record_info_ info{&sched, 1, 1, 0, 0};
        KELVAR_AddChl(1, &info);
        KELVAR_AddChl(2, &info);

        struct Feed {
            uint16_t chl;
            kts::FrameSource src;
            std::vector<uint8_t> next;
            bool has = false;
            bool paused = false;
        } feeds[2];
        std::string err;
        kts::FrameSource::Options o;
        o.startSec = s_t0;
        o.loop = true;
        o.audioPath = kts::SamplePath("audio_mulaw.ul");
        feeds[0].chl = 1;
        if (!feeds[0].src.Open(kts::SamplePath("main_h264.h264"), o, &err)) return err;
        o.audioPath.clear();
        feeds[1].chl = 2;
        if (!feeds[1].src.Open(kts::SamplePath("main_h265.h265"), o, &err)) return err;
        for (uint32_t s = 0; s <= kSeconds; ++s) {
            const uint32_t now = s_t0 + s;
            plat::test::SetFakeNow(now);
            for (Feed& f : feeds) {
                for (;;) {
                    if (!f.has) f.has = f.src.Next(&f.next);
                    if (!f.has || TimeOf(f.next) >= now) break;
                    f.has = false;
                    const uint32_t t = TimeOf(f.next);
                    if (f.chl == 1 && t >= s_t0 + 8 && t < s_t0 + 14) {
                        f.paused = true;
                        continue;
                    }
                    if (f.paused) {
                        if (!kts::IsStreamHead(f.next.data(), f.next.size())) continue;
                        f.paused = false;
                    }
                    if (!IsOpen(f.chl, f.next[0] != 0)) continue;
                    if (KELVAR_InputStream(f.chl, 0, f.next.data(), int32_t(f.next.size())) == 0)
                        s_accepted[f.chl].push_back(f.next);
                }
            }
            plat::SleepMs(40);
        }
        KELVAR_CloseStream(1, 0);
        KELVAR_CloseStream(2, 0);
        KELVAR_Stop();
        if (s_accepted[1].size() < 200 || s_accepted[2].size() < 200) return "too few frames accepted";
        return "";
    }

    void SetUp() override { ASSERT_EQ(s_setupError, "") << "recording the test image failed"; }

    Result Kelvar(const std::string& args) { return Shell(Quote(s_kelvar) + " " + args, s_dir); }
    static std::string T(uint32_t offset) { return std::to_string(s_t0 + offset); }

    // Video payloads recorded for a channel with times in [from, to), from the first stream head on.
    static std::vector<std::vector<uint8_t>> RecordedVideo(uint16_t chl, uint32_t from, uint32_t to) {
        std::vector<std::vector<uint8_t>> out;
        for (const auto& r : s_accepted[chl]) {
            if (r[0] != 0 || TimeOf(r) < from || TimeOf(r) >= to) continue;
            if (out.empty() && !kts::IsStreamHead(r.data(), r.size())) continue;
            out.emplace_back(r.begin() + 36, r.end());
        }
        return out;
    }
};

struct FileStreams {
    std::string error;
    std::vector<std::string> codecs;          // per stream
    std::vector<std::vector<uint8_t>> video;  // packets of the first video stream
    size_t audioPackets = 0;
    double durationSec = 0;       // of the video: the end of its last picture
    double audioDurationSec = 0;  // the end of the last sound packet
};

FileStreams ReadFile(const std::string& path) {
    FileStreams fsr;
    AVFormatContext* ic = nullptr;
    if (avformat_open_input(&ic, path.c_str(), nullptr, nullptr) < 0) {
        fsr.error = "cannot open " + path;
        return fsr;
    }
    avformat_find_stream_info(ic, nullptr);
    int video = -1;
    for (unsigned i = 0; i < ic->nb_streams; ++i) {
        fsr.codecs.push_back(avcodec_get_name(ic->streams[i]->codecpar->codec_id));
        if (video < 0 && ic->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) video = int(i);
    }
    AVPacket* pkt = av_packet_alloc();
    int64_t lastEnd = 0, audioEnd = 0;
    while (av_read_frame(ic, pkt) >= 0) {
        if (pkt->stream_index == video) {
            fsr.video.emplace_back(pkt->data, pkt->data + pkt->size);
            const AVRational tb = ic->streams[video]->time_base;
            const AVRational frame = av_inv_q(ic->streams[video]->avg_frame_rate);
            const int64_t dur = pkt->duration > 0 ? av_rescale_q(pkt->duration, tb, AVRational{1, 1000000})
                                                  : av_rescale_q(1, frame, AVRational{1, 1000000});
            const int64_t ts = pkt->pts != AV_NOPTS_VALUE ? pkt->pts : pkt->dts;
            if (ts != AV_NOPTS_VALUE) lastEnd = std::max<int64_t>(lastEnd, av_rescale_q(ts, tb, AVRational{1, 1000000}) + dur);
        } else {
            ++fsr.audioPackets;
            const AVRational tb = ic->streams[pkt->stream_index]->time_base;
            const int64_t ts = pkt->pts != AV_NOPTS_VALUE ? pkt->pts : pkt->dts;
            if (ts != AV_NOPTS_VALUE)
                audioEnd = std::max<int64_t>(audioEnd, av_rescale_q(ts + pkt->duration, tb, AVRational{1, 1000000}));
        }
        av_packet_unref(pkt);
    }
    fsr.durationSec = lastEnd / 1e6;
    fsr.audioDurationSec = audioEnd / 1e6;
    av_packet_free(&pkt);
    avformat_close_input(&ic);
    return fsr;
}

// The NAL units of an Annex B access unit, without their start codes.
std::vector<std::vector<uint8_t>> NalUnitsOf(const std::vector<uint8_t>& au) {
    std::vector<std::vector<uint8_t>> units;
    size_t start = SIZE_MAX;
    for (size_t i = 0; i + 3 <= au.size();) {
        if (au[i] == 0 && au[i + 1] == 0 && au[i + 2] == 1) {
            if (start != SIZE_MAX) {
                size_t end = i;
                while (end > start && au[end - 1] == 0) --end;
                units.emplace_back(au.begin() + long(start), au.begin() + long(end));
            }
            i += 3;
            start = i;
        } else {
            ++i;
        }
    }
    if (start != SIZE_MAX) units.emplace_back(au.begin() + long(start), au.end());
    return units;
}

// The packets are consecutive access units of the elementary stream SAMPLE (which
// loops), each with a four-byte start code; byte for byte, or, with nalsOnly (a stream
// that came through a network protocol, where start codes may change length), NAL unit
// for NAL unit.
void ExpectUnitsOfSample(std::vector<std::vector<uint8_t>> packets, const std::string& sample,
                         kts::VideoCodec codec, bool nalsOnly = false) {
    ASSERT_FALSE(packets.empty());
    std::vector<uint8_t> es;
    std::string err;
    ASSERT_TRUE(kts::ReadWholeFile(sample, &es, &err)) << err;
    std::vector<kts::AccessUnit> units;
    ASSERT_TRUE(kts::SplitAccessUnits(es, codec, &units, nullptr, nullptr, &err)) << err;
    ASSERT_FALSE(units.empty());
    for (auto& u : units)  // frames begin with a four-byte start code
        if (u.bytes.size() > 3 && u.bytes[2] == 1) u.bytes.insert(u.bytes.begin(), 0);
    if (nalsOnly) {
        auto flatten = [](const std::vector<uint8_t>& au) {
            std::vector<uint8_t> out;
            for (const auto& n : NalUnitsOf(au)) {
                out.push_back(0xA5);  // a separator that keeps units apart
                out.insert(out.end(), n.begin(), n.end());
            }
            return out;
        };
        for (auto& p : packets) p = flatten(p);
        for (auto& u : units) u.bytes = flatten(u.bytes);
    }
    for (const auto& p : packets)
        ASSERT_TRUE(p.size() > 4 && p[0] == (nalsOnly ? 0xA5 : 0) && (nalsOnly || (p[1] == 0 && p[2] == 0 && p[3] == 1)));
    size_t k = 0;
    while (k < units.size() && units[k].bytes != packets.front()) ++k;
    ASSERT_LT(k, units.size()) << "the first frame is not one of the input";
    if (!nalsOnly) {
        for (size_t i = 0; i < packets.size(); ++i)
            ASSERT_EQ(packets[i], units[(k + i) % units.size()].bytes) << "packet " << i;
        return;
    }
    // A live source may lose frames before they reach the store (a server that falls
    // behind on a loaded machine drops them): every stored frame is still one whole
    // frame of the input, in the input's order, and few are missing.
    size_t skipped = 0;
    for (size_t i = 1; i < packets.size(); ++i) {
        size_t step = 1;
        while (step < units.size() && units[(k + step) % units.size()].bytes != packets[i]) ++step;
        ASSERT_LT(step, units.size()) << "packet " << i << " is not a frame of the input";
        skipped += step - 1;
        k = (k + step) % units.size();
    }
    EXPECT_LE(skipped * 20, packets.size()) << skipped << " of " << packets.size() + skipped << " frames lost";
}

// A loopback TCP port that was free a moment ago (0 when none could be had).
int FreePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return 0;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof(addr);
    const bool ok = ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0 &&
                    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0;
    ::close(fd);
    return ok ? ntohs(addr.sin_port) : 0;
}

// Every frame record of one channel's main stream, read back through the store.
std::vector<std::vector<uint8_t>> StoredFrames(const std::string& image, uint16_t chl, std::string* err) {
    std::vector<std::vector<uint8_t>> frames;
    uint64_t size = 0;
    auto f = plat::File::Open(image, plat::kModeRead | plat::kModeOpenExisting);
    if (!f || !f->GetSize(&size)) {
        *err = "cannot open " + image;
        return frames;
    }
    f.reset();
    KELVAR_Initial();
    if (KELVAR_AddHDDReadOnly(0, image.c_str(), 512, size) != 0 || KELVAR_Start() != 0) {
        *err = "the store refused " + image;
    } else if (const uint32_t task = KELVAR_CreatePlayback(chl, 1, 0xFFFFFFFF, 0, 0xFFFFFFFE)) {
        for (int idle = 0; idle < 5000;) {
            void* p = nullptr;
            const int32_t n = KELVAR_GetTaskNextData(task, &p);
            if (n < 0) break;
            if (n == 0) {
                ++idle;
                plat::SleepMs(2);
                continue;
            }
            idle = 0;
            frames.emplace_back(static_cast<const uint8_t*>(p), static_cast<const uint8_t*>(p) + n);
        }
        KELVAR_DestoryTask(task);
    } else {
        *err = "nothing recorded on channel " + std::to_string(chl);
    }
    KELVAR_Stop();
    KELVAR_Quit();
    return frames;
}

// An MP4 of an H.264 elementary stream with 4 s of a 440 Hz tone in AAC beside it.
Result MakeH264AacMp4(const std::string& h264, const std::string& mp4) {
    return Shell("ffmpeg -nostdin -v error -y -f h264 -r 25 -i " + Quote(h264) +
                     " -f lavfi -i sine=frequency=440:sample_rate=16000:duration=4 -map 0 -map 1 -c:v copy"
                     " -c:a aac -b:a 32k -shortest " + Quote(mp4),
                 std::filesystem::path(mp4).parent_path().string());
}

// Raw AAC packets of the first audio stream of a file.
std::vector<std::vector<uint8_t>> AudioPackets(const std::string& path) {
    std::vector<std::vector<uint8_t>> out;
    AVFormatContext* ic = nullptr;
    if (avformat_open_input(&ic, path.c_str(), nullptr, nullptr) < 0) return out;
    avformat_find_stream_info(ic, nullptr);
    const int audio = av_find_best_stream(ic, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    AVPacket* pkt = av_packet_alloc();
    while (audio >= 0 && av_read_frame(ic, pkt) >= 0) {
        if (pkt->stream_index == audio) out.emplace_back(pkt->data, pkt->data + pkt->size);
        av_packet_unref(pkt);
    }
    av_packet_free(&pkt);
    avformat_close_input(&ic);
    return out;
}

TEST_F(CliTest, ListShowsPeriodsAndDaysWithoutWriting) {
    const uint64_t before = ImageHash(s_image);
    Result r = Kelvar("list " + Quote(s_image) + " --json");
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_NE(r.out.find("\"channel\": 1"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"channel\": 2"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"start_time\": \"2024-01-01 12:00:0"), std::string::npos) << r.out;

    // One channel, text form: one period.
    r = Kelvar("list " + Quote(s_image) + " --channel 2 --from '2024-01-01 11:00:00' --to " + T(3600));
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 2) << r.out;  // title and one period
    EXPECT_NE(r.out.find("2024-01-01 12:00:"), std::string::npos) << r.out;

    // The sub stream was not recorded.
    r = Kelvar("list " + Quote(s_image) + " --sub --json");
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.out, "[]\n");

    r = Kelvar("list " + Quote(s_image) + " --days");
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.out, "2024-01-01\n");

    // A window without recording lists nothing, successfully.
    r = Kelvar("list " + Quote(s_image) + " --json --from '2023-01-01 00:00:00' --to '2023-01-02 00:00:00'");
    EXPECT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.out, "[]\n");
    EXPECT_EQ(ImageHash(s_image), before);
}

TEST_F(CliTest, ExportAviHoldsTheRecordedFramesAndClosesThePause) {
    const uint64_t before = ImageHash(s_image);
    const std::string out = s_dir + "/chl1.avi";
    const Result r = Kelvar("export " + Quote(s_image) + " --channel 1 --from " + T(0) + " --to " + T(60) + " -o " + Quote(out));
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_NE(r.out.find("exported channel 1"), std::string::npos) << r.out;
    EXPECT_NE(r.err.find("100%"), std::string::npos);  // the progress bar

    const FileStreams f = ReadFile(out);
    ASSERT_EQ(f.error, "");
    ASSERT_EQ(f.codecs.size(), 2u);
    EXPECT_EQ(f.codecs[0], "h264");
    EXPECT_EQ(f.codecs[1], "pcm_mulaw");
    EXPECT_GT(f.audioPackets, 100u);
    const auto want = RecordedVideo(1, s_t0, s_t0 + 60);
    ASSERT_EQ(f.video.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) ASSERT_EQ(f.video[i], want[i]) << "packet " << i;
    // The six seconds without recording are not in the file: it lasts as long as its frames.
    EXPECT_NEAR(f.durationSec, want.size() * 0.04, 0.041);
    EXPECT_EQ(ImageHash(s_image), before);
}

// G.711 sound goes where a player can play it: as it is into AVI and Matroska; MP4 has
// no tag for it that players know, so there it is encoded to AAC beside the video.
TEST_F(CliTest, ExportG711SoundWhereTheContainerTakesIt) {
    // Sound frames the disk holds from the first stream head on: the file starts there.
    std::string err;
    const auto stored = StoredFrames(s_image, 1, &err);
    ASSERT_EQ(err, "");
    size_t recorded = 0;
    bool started = false;
    for (const auto& r : stored) {
        if (r[0] == 0 && kts::IsStreamHead(r.data(), r.size())) started = true;
        if (started && r[0] != 0) ++recorded;
    }
    ASSERT_GT(recorded, 100u);
    struct Case {
        const char* ext;
        const char* audio;
    };
    for (const Case& c : {Case{"avi", "pcm_mulaw"}, Case{"mkv", "pcm_mulaw"}, Case{"mp4", "aac"}}) {
        SCOPED_TRACE(c.ext);
        const std::string out = s_dir + "/g711." + c.ext;
        const Result r = Kelvar("export " + Quote(s_image) + " --channel 1 --from " + T(0) + " --to " + T(60) +
                                " -q -o " + Quote(out));
        ASSERT_EQ(r.rc, 0) << r.err;
        const FileStreams f = ReadFile(out);
        ASSERT_EQ(f.error, "");
        EXPECT_EQ(f.codecs, (std::vector<std::string>{"h264", c.audio}));
        EXPECT_EQ(r.err, "");
        if (std::string(c.audio) == "pcm_mulaw") {
            // Silence is written where the sound starts after the pictures or has a
            // gap; here at the start and across the closed pause.
            EXPECT_GE(f.audioPackets, recorded);
            EXPECT_LE(f.audioPackets, recorded + 2);
        }
        // The sound, silence included, runs beside the whole video (an AAC frame at
        // 8 kHz is 128 ms).
        EXPECT_NEAR(f.audioDurationSec, f.durationSec, 0.3) << "video " << f.durationSec;
        const Result dec = Shell("ffmpeg -nostdin -v error -i " + Quote(out) + " -f null -", s_dir);
        EXPECT_EQ(dec.rc, 0);
        EXPECT_EQ(dec.err, "");
    }
}

TEST_F(CliTest, ExportWindowInEveryContainer) {
    // From a key frame (the streams have one every two seconds) for four seconds.
    const auto want = RecordedVideo(2, s_t0 + 2, s_t0 + 6);
    const auto wantLonger = RecordedVideo(2, s_t0 + 2, s_t0 + 7);
    ASSERT_GT(want.size(), 90u);
    for (const char* ext : {"avi", "mp4", "mkv"}) {
        SCOPED_TRACE(ext);
        const std::string out = s_dir + "/chl2." + ext;
        const Result r = Kelvar("export " + Quote(s_image) + " --channel 2 --from '2024-01-01 12:00:02' --to " + T(6) +
                                " -q -o " + Quote(out));
        ASSERT_EQ(r.rc, 0) << r.err;
        const FileStreams f = ReadFile(out);
        ASSERT_EQ(f.error, "");
        ASSERT_EQ(f.codecs.size(), 1u);
        EXPECT_EQ(f.codecs[0], "hevc");
        EXPECT_GE(f.video.size(), want.size());
        EXPECT_LE(f.video.size(), wantLonger.size());
        EXPECT_NEAR(f.durationSec, f.video.size() * 0.04, 0.041);
        // AVI carries the recorded Annex B payloads as they are.
        if (std::string(ext) == "avi") {
            for (size_t i = 0; i < f.video.size() && i < wantLonger.size(); ++i)
                ASSERT_EQ(f.video[i], wantLonger[i]) << "packet " << i;
        }
    }
    const std::string avi = Quote(s_dir + "/chl2.avi");
    const Result tag = Shell("ffprobe -v error -select_streams v:0 -show_entries stream=codec_tag_string -of csv=p=0 " + avi, s_dir);
    EXPECT_EQ(tag.out, "HEVC\n");
    const Result dec = Shell("ffmpeg -nostdin -v error -i " + avi + " -f null -", s_dir);
    EXPECT_EQ(dec.rc, 0);
    EXPECT_EQ(dec.err, "");
}

TEST_F(CliTest, BadInputIsRefusedAndWritesNothing) {
    const std::string unformatted = s_dir + "/blank.img";
    ASSERT_TRUE(plat::CreateSparseFile(unformatted, 1ULL << 31));
    const uint64_t before = ImageHash(s_image);
    const std::string img = Quote(s_image), out = s_dir + "/bad.avi";
    struct Case {
        std::string args;
        int rc;
        const char* message;
    } cases[] = {
        {"list " + Quote(s_dir + "/missing.img"), 2, "cannot open"},
        {"list " + Quote(unformatted), 2, "not a formatted store disk"},
        {"list " + img + " --from " + T(10) + " --to " + T(5), 2, "ends before it starts"},
        {"list " + img + " --from 'yesterday'", 2, "bad time"},
        {"list " + img + " --from '2024-02-30 00:00:00'", 2, "bad time"},
        {"list", 2, "DISK"},
        {"frobnicate " + img, 2, ""},
        {"export " + img + " --channel 7 --from " + T(0) + " --to " + T(60) + " -o " + Quote(out), 1, "no main stream recorded"},
        {"export " + img + " --channel 1 --from " + T(60) + " --to " + T(0) + " -o " + Quote(out), 2, "ends before it starts"},
        {"export " + img + " --channel 1 --from " + T(0) + " --to " + T(60) + " -o " + Quote(s_dir + "/bad.mov"), 2, ".avi, .mp4 or .mkv"},
        {"export " + img + " --channel 1 --from " + T(0) + " --to " + T(60) + " -o " + Quote(s_dir + "/no/such/dir/x.avi"), 1, "cannot create"},
        {"export " + img + " --channel 1 --from " + T(0) + " -o " + Quote(out), 2, "--to"},
        {"export " + Quote(unformatted) + " --channel 1 --from " + T(0) + " --to " + T(60) + " -o " + Quote(out), 2, "not a formatted"},
        {"info " + Quote(s_dir + "/missing.img"), 2, "cannot open"},
    };
    const uint64_t blankBefore = ImageHash(unformatted);
    for (const Case& c : cases) {
        const Result r = Kelvar(c.args);
        EXPECT_EQ(r.rc, c.rc) << c.args << "\n" << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << "\n" << r.err;
        EXPECT_EQ(r.out, "") << c.args;
    }
    EXPECT_FALSE(fs::exists(out));
    EXPECT_FALSE(fs::exists(s_dir + "/no"));
    EXPECT_EQ(ImageHash(s_image), before);
    EXPECT_EQ(ImageHash(unformatted), blankBefore);
    EXPECT_EQ(Kelvar("--help").rc, 0);
}

// The record command on a fresh image: a Matroska file with H.264 and G.711 into
// channel 3 and a looped H.265 elementary stream into channel 4, five seconds of real
// time. What comes back out is the inputs' access units, in order.
TEST_F(CliTest, RecordInputsThenListAndExportThem) {
    const std::string img = s_dir + "/rec.img", mkv = s_dir + "/in.mkv";
    const std::string h264 = kts::SamplePath("main_h264.h264"), h265 = kts::SamplePath("main_h265.h265");
    Result r = Shell("ffmpeg -nostdin -v error -y -f h264 -r 25 -i " + Quote(h264) +
                         " -f mulaw -ar 8000 -ac 1 -i " + Quote(kts::SamplePath("audio_mulaw.ul")) +
                         " -map 0 -map 1 -c copy " + Quote(mkv),
                     s_dir);
    ASSERT_EQ(r.rc, 0) << r.err;
    ASSERT_TRUE(plat::CreateSparseFile(img, s_capacity));
    ASSERT_EQ(Kelvar("format " + Quote(img)).rc, 0);

    r = Kelvar("record " + Quote(img) + " --channel 3=" + Quote(mkv) + " --channel 4=" + Quote(h265) +
               " --loop --duration 5");
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_NE(r.out.find("(H.264 640x360 + G.711 mu-law)"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("audio frames accepted"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("recording (types 0x1)"), std::string::npos) << r.out;

    r = Kelvar("list " + Quote(img) + " --json");
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_NE(r.out.find("\"channel\": 3"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"channel\": 4"), std::string::npos) << r.out;

    struct Case {
        uint16_t chl;
        std::string sample;
        kts::VideoCodec codec;
        bool audio;
    } cases[] = {{3, h264, kts::VideoCodec::H264, true}, {4, h265, kts::VideoCodec::H265, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chl);
        const std::string out = s_dir + "/rec" + std::to_string(c.chl) + ".avi";
        r = Kelvar("export " + Quote(img) + " --channel " + std::to_string(c.chl) + " --from 0 --to 4294967294 -q -o " +
                   Quote(out));
        ASSERT_EQ(r.rc, 0) << r.err;
        const FileStreams f = ReadFile(out);
        ASSERT_EQ(f.error, "");
        EXPECT_EQ(f.codecs.size(), c.audio ? 2u : 1u);
        if (c.audio) {
            EXPECT_GT(f.audioPackets, 50u);
        }
        // Five seconds at 25 frames a second, less what came before the first stream head.
        EXPECT_GE(f.video.size(), 70u);
        EXPECT_LE(f.video.size(), 130u);
        ExpectUnitsOfSample(f.video, c.sample, c.codec);
    }
}

// --fast: ten minutes of a looped file in a few seconds of real time, with nothing
// refused. The store holds every accepted frame, in the input's order, timed at the
// file's pace over the whole span (the store's clock followed the frames).
TEST_F(CliTest, FastRecordingKeepsEveryFrameAtTheFilesPace) {
    const std::string img = s_dir + "/fast.img", h264 = kts::SamplePath("main_h264.h264");
    ASSERT_TRUE(plat::CreateSparseFile(img, s_capacity));
    ASSERT_EQ(Kelvar("format " + Quote(img)).rc, 0);
    const Result r = Kelvar("record " + Quote(img) + " --channel 5=" + Quote(h264) + " --loop --fast --duration 600");
    ASSERT_EQ(r.rc, 0) << r.err;
    unsigned long long accepted = 0, audio = 0, refused = 0;
    const size_t at = r.out.find("channel 5 main: ", r.out.find('\n'));
    ASSERT_NE(at, std::string::npos) << r.out;
    ASSERT_EQ(std::sscanf(r.out.c_str() + at, "channel 5 main: %llu video frames accepted, %llu audio frames accepted, %llu refused",
                          &accepted, &audio, &refused),
              3)
        << r.out;
    EXPECT_EQ(refused, 0u) << r.out;
    EXPECT_GE(accepted, 600u * 25 - 25);
    EXPECT_LE(accepted, 600u * 25);

    std::string err;
    const std::vector<std::vector<uint8_t>> frames = StoredFrames(img, 5, &err);
    ASSERT_EQ(err, "");
    ASSERT_EQ(frames.size(), accepted);
    auto timeUs = [](const std::vector<uint8_t>& f) {
        uint32_t sec = 0, usec = 0;
        std::memcpy(&sec, f.data() + 4, 4);
        std::memcpy(&usec, f.data() + 8, 4);
        return uint64_t(sec) * 1000000 + usec;
    };
    std::vector<std::vector<uint8_t>> payloads;
    for (size_t i = 0; i < frames.size(); ++i) {
        ASSERT_GT(frames[i].size(), 36u);
        if (i > 0) {
            const uint64_t step = timeUs(frames[i]) - timeUs(frames[i - 1]);
            ASSERT_TRUE(step >= 39000 && step <= 41000) << "frame " << i << " comes " << step << " us after the one before";
        }
        payloads.emplace_back(frames[i].begin() + 36, frames[i].end());
    }
    ExpectUnitsOfSample(payloads, h264, kts::VideoCodec::H264);
    const auto list = nlohmann::json::parse(Kelvar("list " + Quote(img) + " --channel 5 --json").out);
    ASSERT_EQ(list.size(), 1u) << list.dump();
    EXPECT_GE(list[0]["end"].get<uint32_t>() - list[0]["start"].get<uint32_t>(), 598u) << list.dump();
}

// Ctrl-C ends a recording without an end set: every frame the store accepted is on the disk.
TEST_F(CliTest, InterruptedRecordingKeepsEveryAcceptedFrame) {
    const std::string img = s_dir + "/int.img";
    ASSERT_TRUE(plat::CreateSparseFile(img, s_capacity));
    ASSERT_EQ(Kelvar("format " + Quote(img)).rc, 0);
    const Result r = Shell("(" + Quote(s_kelvar) + " record " + Quote(img) + " --channel 6=" +
                               Quote(kts::SamplePath("main_h264.h264")) +
                               " --loop & pid=$!; sleep 5; kill -INT $pid; wait $pid)",
                           s_dir);
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_NE(r.err.find("stopped"), std::string::npos) << r.err;
    unsigned long long accepted = 0;
    const size_t at = r.out.find("channel 6 main: ", r.out.find('\n'));
    ASSERT_NE(at, std::string::npos) << r.out;
    ASSERT_EQ(std::sscanf(r.out.c_str() + at, "channel 6 main: %llu video frames accepted", &accepted), 1) << r.out;
    EXPECT_GT(accepted, 25u);
    const std::string out = s_dir + "/int.mkv";
    const Result e = Kelvar("export " + Quote(img) + " --channel 6 --from 0 --to 4294967294 -q -o " + Quote(out));
    ASSERT_EQ(e.rc, 0) << e.err;
    EXPECT_EQ(ReadFile(out).video.size(), accepted);
}

// A recording killed with SIGKILL leaves its section being written: `kelvar repair`
// closes it and says which channels end where; a record log whose head was damaged is
// rebuilt from the record files and says with how many entries; a disk with nothing to
// repair says so. Each run ends with a check of the whole disk (exit 0: consistent).
TEST_F(CliTest, RepairSaysWhatItRepairedAndRebuilt) {
    const std::string img = s_dir + "/crash.img";
    ASSERT_TRUE(plat::CreateSparseFile(img, s_capacity));
    ASSERT_EQ(Kelvar("format " + Quote(img)).rc, 0);
    Shell("(" + Quote(s_kelvar) + " record " + Quote(img) + " --channel 6=" + Quote(kts::SamplePath("main_h264.h264")) +
              " --loop & pid=$!; sleep 4; kill -KILL $pid; wait $pid)",
          s_dir);
    Result r = Kelvar("repair " + Quote(img) + " --deep");
    ASSERT_EQ(r.rc, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("(main): repaired"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("  channel 6 ends at "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("consistent (every frame walked)"), std::string::npos) << r.out;
    EXPECT_EQ(Kelvar("check --deep " + Quote(img)).rc, 0);
    const std::string listed = Kelvar("list " + Quote(img) + " --channel 6 --json").out;
    ASSERT_NE(listed.find("\"start\": "), std::string::npos) << listed;

    // One byte of the main log's head changed.
    kelvar::DiskHead head{};
    {
        std::ifstream f(img, std::ios::binary);
        f.seekg(std::streamoff(kelvar::kStartPos));
        f.read(reinterpret_cast<char*>(&head), sizeof(head));
    }
    {
        std::fstream f(img, std::ios::binary | std::ios::in | std::ios::out);
        f.seekp(std::streamoff(kelvar::kStartPos + head.ullMainLogOffset));
        f.put(char(0x5A));
    }
    r = Kelvar("repair " + Quote(img));
    ASSERT_EQ(r.rc, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("main log: was not readable, rebuilt from the record files with 1 entries"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(Kelvar("list " + Quote(img) + " --channel 6 --json").out, listed);

    r = Kelvar("repair " + Quote(img));
    EXPECT_EQ(r.rc, 0) << r.err;
    EXPECT_NE(r.out.find("nothing to repair"), std::string::npos) << r.out;
    EXPECT_EQ(Kelvar("repair " + Quote(s_dir + "/missing.img")).rc, 2);
}

// Event recording: nothing is recorded by schedule; an event two seconds in records,
// with one second of pre-record and one of post-record, as record type 0x2.
// Snapshots while recording: every channel gets a JPEG picture every two seconds, at the
// time of a key frame; they are listed to the microsecond, fetched by pasting a listed
// time, open as JPEG of the channel's size, and looking at them writes nothing. A picture
// added by hand comes back byte for byte with its type, sub-type and attribute, and goes
// away when removed.
TEST_F(CliTest, SnapshotsAreListedAndFetchedAsJpeg) {
    const std::string img = s_dir + "/snap.img";
    ASSERT_TRUE(plat::CreateSparseFile(img, s_capacity));
    ASSERT_EQ(Kelvar("format " + Quote(img)).rc, 0);
    Result r = Kelvar("record " + Quote(img) + " --channel 3=" + Quote(kts::SamplePath("main_h264.h264")) + " --channel 4=" +
                      Quote(kts::SamplePath("main_h265.h265")) + " --loop --duration 5 --snapshot-every 2");
    if (r.err.find("not available in this build") != std::string::npos) GTEST_SKIP() << "this build has no picture store";
    ASSERT_EQ(r.rc, 0) << r.out << r.err;
    const uint64_t before = ImageHash(img);
    r = Kelvar("pictures " + Quote(img) + " --json");
    ASSERT_EQ(r.rc, 0) << r.err;
    const nlohmann::json list = nlohmann::json::parse(r.out);
    std::map<int, std::vector<nlohmann::json>> byChannel;
    for (const auto& p : list) byChannel[p["channel"].get<int>()].push_back(p);
    ASSERT_EQ(byChannel.size(), 2u) << r.out;
    for (const int chl : {3, 4}) {
        SCOPED_TRACE(chl);
        const auto& pics = byChannel[chl];
        ASSERT_GE(pics.size(), 2u);
        ASSERT_LE(pics.size(), 3u);
        for (size_t i = 0; i < pics.size(); ++i) {
            EXPECT_EQ(pics[i]["type"], 1);
            EXPECT_EQ(pics[i]["sub_type"], 0);
            EXPECT_EQ(pics[i]["attribute"], 0);
            if (i > 0) {
                EXPECT_GE(pics[i]["time_us"].get<uint64_t>(), pics[i - 1]["time_us"].get<uint64_t>() + 2000000);
            }
        }
        const std::string jpg = s_dir + "/snap" + std::to_string(chl) + ".jpg";
        r = Kelvar("picture get " + Quote(img) + " --channel " + std::to_string(chl) + " --time " +
                   Quote(pics[0]["time"].get<std::string>()) + " -o " + Quote(jpg));
        ASSERT_EQ(r.rc, 0) << r.err;
        EXPECT_EQ(fs::file_size(jpg), pics[0]["length"].get<uint64_t>());
        r = Shell("ffprobe -v error -show_entries stream=codec_name,width,height -of csv=p=0 " + Quote(jpg), s_dir);
        EXPECT_EQ(r.out, "mjpeg,640,360\n") << r.err;
        // The whole picture decodes, at the channel's size.
        r = Shell("ffmpeg -nostdin -v error -i " + Quote(jpg) + " -f rawvideo -pix_fmt gray -", s_dir);
        EXPECT_EQ(r.rc, 0) << r.err;
        EXPECT_EQ(r.out.size(), 640u * 360u);
    }
    EXPECT_EQ(ImageHash(img), before);
    r = Kelvar("info " + Quote(img));
    EXPECT_NE(r.out.find("picture(s)"), std::string::npos) << r.out;
    EXPECT_EQ(Kelvar("check " + Quote(img)).rc, 0);

    const std::string mine = s_dir + "/mine.bin", back = s_dir + "/back.bin";
    std::string bytes(70000, 'x');
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = char(i * 7);
    std::ofstream(mine, std::ios::binary) << bytes;
    const std::string at = " --channel 9 --time '2024-01-01 12:00:03.000007'";
    r = Kelvar("picture add " + Quote(img) + at + " --type 0x800 --sub-type 4 --attribute 9 " + Quote(mine));
    ASSERT_EQ(r.rc, 0) << r.err;
    r = Kelvar("pictures " + Quote(img) + " --channel 9 --type 0x800 --sub-type-mask 6");
    EXPECT_NE(r.out.find("2024-01-01 12:00:03.000007  0x800      4        9         70000"), std::string::npos) << r.out;
    r = Kelvar("pictures " + Quote(img) + " --channel 9 --type 0x800 --sub-type-mask 2 --json");
    EXPECT_EQ(r.out, "[]\n");
    r = Kelvar("picture get " + Quote(img) + " --channel 9 --time 1704110403.000007 -o " + Quote(back));
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_TRUE(Slurp(back) == bytes);
    EXPECT_EQ(Kelvar("picture remove " + Quote(img) + " --channel 9 --time " + std::to_string(s_t0 * 1000000ull + 3000007) + "us").rc, 0);
    EXPECT_EQ(Kelvar("picture remove " + Quote(img) + at).rc, 1);
    EXPECT_EQ(Kelvar("picture get " + Quote(img) + at + " -o " + Quote(back)).rc, 1);
    EXPECT_EQ(Kelvar("check " + Quote(img)).rc, 0);
}

// Face frames fed from files: listed per face with their arrival times and feature
// lengths, fetched whole by a listed time (the store writes the arrival time into bytes
// 8 to 15, the rest comes back as fed), and counted by info; looking writes nothing.
TEST_F(CliTest, FacesFedFromFilesAreListedAndFetched) {
    const std::string img = s_dir + "/faces.img";
    ASSERT_TRUE(plat::CreateSparseFile(img, s_capacity));
    ASSERT_EQ(Kelvar("format " + Quote(img)).rc, 0);
    // Frames of 1, 3 and 2 faces with features of 16 * (face + 1) bytes, 256-byte records.
    std::vector<std::string> files;
    std::vector<std::string> frames;
    for (const uint32_t faces : {1u, 3u, 2u}) {
        std::string f(448 + 256 * faces, '\0');
        auto put = [&](size_t at, uint32_t v) { std::memcpy(&f[at], &v, 4); };
        put(24, faces);
        for (uint32_t i = 0; i < faces; ++i) {
            put(28 + 4 * i, 256);
            put(448 + 256 * i + 164, 16 * (i + 1));
            for (uint32_t b = 0; b < 16 * (i + 1); ++b) f.at(448 + 256 * i + 192 + b) = char(faces * 10 + i + b);
        }
        files.push_back(s_dir + "/frame" + std::to_string(faces) + ".face");
        std::ofstream(files.back(), std::ios::binary) << f;
        frames.push_back(f);
    }
    Result r = Kelvar("face add " + Quote(img) + " --channel 5 " + Quote(files[0]) + " " + Quote(files[1]));
    if (r.err.find("not available in this build") != std::string::npos) GTEST_SKIP() << "this build has no face store";
    ASSERT_EQ(r.rc, 0) << r.out << r.err;
    // The second feed adds the disk again, usually within the second the first one's faces
    // arrived in: they stay.
    ASSERT_EQ(Kelvar("face add " + Quote(img) + " --channel 6 " + Quote(files[2])).rc, 0);
    const uint64_t before = ImageHash(img);
    r = Kelvar("faces " + Quote(img) + " --json");
    ASSERT_EQ(r.rc, 0) << r.err;
    const nlohmann::json list = nlohmann::json::parse(r.out);
    ASSERT_EQ(list.size(), 6u) << r.out;
    std::map<int, std::vector<nlohmann::json>> byChannel;
    for (const auto& f : list) byChannel[f["channel"].get<int>()].push_back(f);
    ASSERT_EQ(byChannel[5].size(), 4u);
    ASSERT_EQ(byChannel[6].size(), 2u);
    for (size_t i = 0; i < 4; ++i) {
        const int face = i == 0 ? 0 : int(i - 1);
        EXPECT_EQ(byChannel[5][i]["face"], face) << r.out;
        EXPECT_EQ(byChannel[5][i]["feature_len"], 16 * (face + 1)) << r.out;
    }
    r = Kelvar("faces " + Quote(img) + " --channel 6");
    EXPECT_NE(r.out.find("  1    32"), std::string::npos) << r.out;
    struct Fetch {
        int chl;
        nlohmann::json item;
        size_t frame;
    } fetches[] = {{5, byChannel[5][0], 0}, {5, byChannel[5][3], 1}, {6, byChannel[6][1], 2}};
    for (const Fetch& f : fetches) {
        SCOPED_TRACE(f.frame);
        const std::string out = s_dir + "/back.face";
        r = Kelvar("face get " + Quote(img) + " --channel " + std::to_string(f.chl) + " --time " +
                   Quote(f.item["time"].get<std::string>()) + " --face " + std::to_string(f.item["face"].get<int>()) +
                   " -o " + Quote(out));
        ASSERT_EQ(r.rc, 0) << r.err;
        std::string back = Slurp(out), want = frames[f.frame];
        ASSERT_EQ(back.size(), want.size());
        uint64_t stamped = 0;
        std::memcpy(&stamped, back.data() + 8, 8);
        EXPECT_EQ(stamped, f.item["time_us"].get<uint64_t>());
        std::fill(back.begin() + 8, back.begin() + 16, '\0');
        EXPECT_TRUE(back == want);
    }
    EXPECT_EQ(Kelvar("face get " + Quote(img) + " --channel 7 --time " + Quote(byChannel[5][0]["time"].get<std::string>()) +
                     " -o " + Quote(s_dir + "/none.face")).rc, 1);
    EXPECT_EQ(ImageHash(img), before);
    r = Kelvar("info " + Quote(img) + " --json");
    EXPECT_NE(r.out.find("\"features\": 6"), std::string::npos) << r.out;
    r = Kelvar("check " + Quote(img));
    EXPECT_EQ(r.rc, 0) << r.out;
}

TEST_F(CliTest, RecordByEventKeepsOnlyTheEventSpan) {
    const std::string img = s_dir + "/event.img";
    ASSERT_TRUE(plat::CreateSparseFile(img, s_capacity));
    ASSERT_EQ(Kelvar("format " + Quote(img)).rc, 0);
    Result r = Kelvar("record " + Quote(img) + " --channel 8=" + Quote(kts::SamplePath("main_h264.h264")) +
                      " --loop --duration 7 --event-at 3 --pre 1 --post 1");
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_NE(r.err.find("event on channel 8 started"), std::string::npos) << r.err;
    r = Kelvar("list " + Quote(img) + " --channel 8 --json");
    ASSERT_EQ(r.rc, 0) << r.err;
    unsigned start = 0, end = 0, type = 0;
    const size_t at = r.out.find("\"start\": ");
    ASSERT_NE(at, std::string::npos) << r.out;
    ASSERT_EQ(std::sscanf(r.out.c_str() + at, "\"start\": %u, \"end\": %u", &start, &end), 2) << r.out;
    ASSERT_EQ(std::sscanf(r.out.c_str() + r.out.find("\"record_type\": "), "\"record_type\": %u", &type), 1);
    EXPECT_EQ(type, 2u);
    EXPECT_GE(end - start, 1u) << r.out;
    EXPECT_LE(end - start, 4u) << r.out;  // not the whole seven seconds
    EXPECT_EQ(r.out.find("\"record_type\": 1"), std::string::npos) << r.out;
}

// A device that fills up while recording: writes past a point fail with "file too large"
// (a file size limit here, as a full sparse image or thin device refuses the blocks it
// has not allocated yet). The tool says which disk, what happened and what was kept, and
// exits 1; the disk stays readable.
TEST_F(CliTest, RecordOnADeviceThatFillsUpExitsOneAndSaysSo) {
    const std::string img = s_dir + "/full.img";
    ASSERT_TRUE(plat::CreateSparseFile(img, s_capacity));
    ASSERT_EQ(Kelvar("format " + Quote(img)).rc, 0);
    kelvar::DiskHead head{};
    {
        std::ifstream in(img, std::ios::binary);
        in.seekg(std::streamoff(kelvar::kStartPos));
        ASSERT_TRUE(in.read(reinterpret_cast<char*>(&head), sizeof(head)));
    }
    // Everything up to the first data block of section 0 can be written, nothing after.
    const uint64_t limit = kelvar::SectionBase(head, 0) +
                           uint64_t(kelvar::ComputeRecordFileLayout(kelvar::SectionLen(head, 0)).byDataStartBlock) *
                               kelvar::kRecordBlockLen;
    // In real time, and with --fast, where the store stops taking frames once it cannot
    // write them and the tool must not wait for it for ever (killed after 90 s).
    for (const char* how : {" --duration 6", " --fast --duration 600"}) {
        SCOPED_TRACE(how);
        const Result r = Shell("trap '' XFSZ; exec timeout -s KILL 90 prlimit --fsize=" + std::to_string(limit) + " " +
                                   Quote(s_kelvar) + " record " + Quote(img) + " --channel 2=" +
                                   Quote(kts::SamplePath("main_h264.h264")) + " --loop" + how,
                               s_dir);
        EXPECT_EQ(r.rc, 1) << r.out << r.err;
        const size_t at = r.err.find("kelvar: " + img + ": recording stopped at ");
        ASSERT_NE(at, std::string::npos) << r.err;
        const std::string line = r.err.substr(at, r.err.find('\n', at) - at);
        EXPECT_NE(line.find("the device is full"), std::string::npos) << line;
        EXPECT_NE(line.find("everything recorded before was kept"), std::string::npos) << line;
        EXPECT_EQ(Kelvar("list " + Quote(img)).rc, 0);
    }
}

TEST_F(CliTest, RecordRefusesBadInputWithoutWriting) {
    const std::string blank = s_dir + "/blank2.img";
    ASSERT_TRUE(plat::CreateSparseFile(blank, 1ULL << 31));
    const std::string img = Quote(s_image), h264 = Quote(kts::SamplePath("main_h264.h264"));
    const uint64_t before = ImageHash(s_image), blankBefore = ImageHash(blank);
    struct Case {
        std::string args;
        int rc;
        const char* message;
    } cases[] = {
        {"record " + img + " --channel 1=" + Quote(s_dir + "/missing.h264") + " --duration 1", 1, "cannot open"},
        {"record " + img + " --channel 1=" + Quote(s_dir) + " --duration 1", 1, "cannot"},
        {"record " + img + " --channel x=" + h264 + " --duration 1", 2, "CHANNEL=INPUT"},
        {"record " + img + " --channel 1=" + h264 + " --channel 1=" + h264, 2, "two main inputs"},
        {"record " + img + " --channel 1=" + h264 + " --schedule 25:00-26:00", 2, "bad schedule"},
        {"record " + img + " --duration 1", 2, "at least one"},
        {"record " + Quote(blank) + " --channel 1=" + h264 + " --duration 1", 2, "not a formatted"},
        {"record " + img + " --channel 1=" + h264 + " --schedule 12:00:60-13:00", 2, "bad schedule"},
        {"record " + img + " --channel 1=" + h264 + " --schedule 12:00-12:00:00", 2, "bad schedule"},
        {"record " + img + " --channel 1=" + h264 + " --schedule 12:00-13:00:5x", 2, "bad schedule"},
        {"record " + img + " --channel 1=" + h264 + " --input-option novalue", 2, "KEY=VALUE"},
        {"record " + img + " --channel 1=" + h264 + " --input-option no_such_option=1", 2, "no input takes the option 'no_such_option'"},
        {"record " + img + " --channel 1=" + h264 + " --fast --event-at 1", 2, "--fast records by schedule only"},
    };
    for (const Case& c : cases) {
        const Result r = Kelvar(c.args);
        EXPECT_EQ(r.rc, c.rc) << c.args << "\n" << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << "\n" << r.err;
    }
    EXPECT_EQ(ImageHash(s_image), before);
    EXPECT_EQ(ImageHash(blank), blankBefore);
}

TEST_F(CliTest, InfoShowsStructuresAndRecordedChannelsWithoutWriting) {
    const uint64_t before = ImageHash(s_image);
    Result r = Kelvar("info " + Quote(s_image) + " --json");
    ASSERT_EQ(r.rc, 0) << r.err;
    for (const char* want : {"\"formatted\": true", "\"version\": 3", "{\"type\": \"main record\", \"state\": \"closed\", \"count\": 1}",
                             "\"main\": {\"valid\": true, \"used\": 2,", "\"channel\": 1, \"spans\": 1, \"first\": \"2024-01-01 12:00:00\"",
                             "\"channel\": 2, \"spans\": 1", "\"sub\": []"})
        EXPECT_NE(r.out.find(want), std::string::npos) << want << "\n" << r.out;
    r = Kelvar("info " + Quote(s_image));
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_NE(r.out.find("main record  closed"), std::string::npos) << r.out;
    EXPECT_EQ(ImageHash(s_image), before);

    const std::string blank = s_dir + "/blank3.img";
    ASSERT_TRUE(plat::CreateSparseFile(blank, 1ULL << 31));
    r = Kelvar("info " + Quote(blank) + " --json");
    EXPECT_EQ(r.rc, 0);
    EXPECT_NE(r.out.find("\"formatted\": false"), std::string::npos) << r.out;
}

// kelvar check: a freshly recorded disk is clean; each hand-made damage is found and
// named by its place; the disk is only read.
TEST_F(CliTest, CheckFindsEveryDamage) {
    Result r = Kelvar("check " + Quote(s_image));
    ASSERT_EQ(r.rc, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("clean"), std::string::npos);

    using namespace kelvar;
    auto readAt = [](const std::string& path, uint64_t pos, void* out, size_t len) {
        std::ifstream f(path, std::ios::binary);
        f.seekg(std::streamoff(pos));
        f.read(static_cast<char*>(out), std::streamsize(len));
        return bool(f);
    };
    DiskHead head{};
    ASSERT_TRUE(readAt(s_image, kStartPos, &head, sizeof(head)));
    const uint64_t table = kStartPos + head.ullFileSectionTableOffset;
    std::vector<FileSectionEntry> entries(head.dwFileSectionNum);
    ASSERT_TRUE(readAt(s_image, table, entries.data(), entries.size() * sizeof(FileSectionEntry)));
    uint32_t sec = 0;
    while (sec < entries.size() && entries[sec].usFileType != 1) ++sec;
    ASSERT_LT(sec, entries.size());
    const uint64_t file = SectionBase(head, sec);
    _record_file_head_ rh{};
    ASSERT_TRUE(readAt(s_image, file, &rh, sizeof(rh)));
    ASSERT_GE(rh.usUsedDataBlockNum, 2);
    ASSERT_GE(rh.dwValidKeyFrameIndexNum, 1u);
    // First flagged slot of a log area.
    auto firstSlot = [&](uint64_t offset) -> uint64_t {
        LogHead lh{};
        readAt(s_image, kStartPos + offset, &lh, sizeof(lh));
        for (uint32_t w = 0; w < lh.dwFlagWordNum; ++w) {
            uint64_t word = 0;
            readAt(s_image, kStartPos + offset + lh.dwFlagOffset + w * 8ull, &word, 8);
            for (uint32_t b = 0; b < 64; ++b)
                if (word >> b & 1) return kStartPos + offset + lh.dwItemOffset + (w * 64ull + b) * kLogItemSize;
        }
        return 0;
    };
    const uint64_t mainSlot = firstSlot(head.ullMainLogOffset), detailSlot = firstSlot(head.ullDetailLogOffset);
    ASSERT_NE(mainSlot, 0u);
    ASSERT_NE(detailSlot, 0u);

    auto u32 = [](uint32_t v) { return std::vector<uint8_t>{uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}; };
    auto u16 = [](uint16_t v) { return std::vector<uint8_t>{uint8_t(v), uint8_t(v >> 8)}; };
    const std::string secs = std::to_string(sec);
    struct Damage {
        const char* name;
        uint64_t pos;
        std::vector<uint8_t> bytes;
        int rc;
        std::string report;
    } damages[] = {
        {"disk signature", kStartPos + offsetof(DiskHead, abySignature), {0x00}, 2, "not a store disk"},
        {"disk capacity beyond the device", kStartPos + offsetof(DiskHead, ullCapacity), {0, 0, 0, 0, 0, 1, 0, 0}, 1,
         "disk head"},
        {"section entry index", table + sec * 32ull + offsetof(FileSectionEntry, dwIndex), u32(77), 1,
         "section table entry " + secs + ": carries index 77"},
        {"section entry type", table + sec * 32ull + offsetof(FileSectionEntry, usFileType), u16(9), 1,
         "section table entry " + secs + ": file type 9"},
        {"log head", kStartPos + head.ullSubLogOffset, u32(0), 1, "sub log: head"},
        {"main log item section", mainSlot + offsetof(_record_log_item_, dwIndex), u32(99999), 1,
         "main log slot 0: points at section 99999"},
        {"main log item times", mainSlot + offsetof(_record_log_item_, dwStartTime), u32(0xFFFFFFF0), 1,
         "main log slot 0: ends"},
        {"detail log record type", detailSlot + offsetof(_detail_log_item_, dwEventType), u32(3), 1,
         "detail log slot 0: record type 0x3"},
        {"record file magic", file, {'X'}, 1, "record file in section " + secs + ": head"},
        {"block index channel", file + BlockIndexOffset(rh), u16(42), 1,
         "section " + secs + ", data block 0: trailer says channel"},
        {"trailer length", file + DataBlockOffset(rh, 1) + kRecordBlockLen - kBlockTrailerLen + 4, u32(0x7FFFFFFF), 1,
         "section " + secs + ", data block 1: trailer data length"},
        {"trailer file", file + DataBlockOffset(rh, 0) + kRecordBlockLen - kBlockTrailerLen + 8, {0xEE, 0xEE}, 1,
         "section " + secs + ", data block 0: trailer belongs to another file"},
        {"key frame block", file + KeyFrameIndexOffset(rh) + offsetof(_key_frame_index_item_, usBlockNo), u16(60000), 1,
         "section " + secs + ", key frame 0: points outside"},
    };
    const std::string copy = s_dir + "/damaged.img";
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.name);
        ASSERT_EQ(Shell("cp --sparse=always " + Quote(s_image) + " " + Quote(copy), s_dir).rc, 0);
        {
            std::fstream f(copy, std::ios::binary | std::ios::in | std::ios::out);
            f.seekp(std::streamoff(d.pos));
            f.write(reinterpret_cast<const char*>(d.bytes.data()), std::streamsize(d.bytes.size()));
            ASSERT_TRUE(bool(f));
        }
        const uint64_t before = ImageHash(copy);
        r = Kelvar("check " + Quote(copy));
        EXPECT_EQ(r.rc, d.rc) << r.out << r.err;
        EXPECT_NE((r.out + r.err).find(d.report), std::string::npos) << r.out << r.err;
        EXPECT_EQ(ImageHash(copy), before);
    }
    r = Kelvar("check " + Quote(s_dir + "/missing.img"));
    EXPECT_EQ(r.rc, 2);
    EXPECT_NE(r.err.find("cannot open"), std::string::npos);
}

// AAC sound beside H.264 in MP4 and Matroska (raw AAC frames) and MPEG-TS (ADTS frames):
// each sound frame is stored as one ADTS frame with the stream's own header and the
// input's AAC data, marked with encode type 3. MP4 and Matroska exports carry the AAC
// data; AVI exports leave it out and say so.
TEST_F(CliTest, RecordAacSoundAsAdtsFrames) {
    const std::string h264 = kts::SamplePath("main_h264.h264"), mp4 = s_dir + "/aac.mp4";
    Result r = MakeH264AacMp4(h264, mp4);
    ASSERT_EQ(r.rc, 0) << r.err;
    for (const char* ext : {"mkv", "ts"})
        ASSERT_EQ(Shell("ffmpeg -nostdin -v error -y -i " + Quote(mp4) + " -c copy " + Quote(s_dir + "/aac." + ext), s_dir).rc, 0);
    const std::vector<std::vector<uint8_t>> aac = AudioPackets(mp4);
    ASSERT_GT(aac.size(), 50u);

    const std::string img = s_dir + "/aac.img";
    ASSERT_TRUE(plat::CreateSparseFile(img, s_capacity));
    ASSERT_EQ(Kelvar("format " + Quote(img)).rc, 0);
    r = Kelvar("record " + Quote(img) + " --channel 20=" + Quote(mp4) + " --channel 21=" + Quote(s_dir + "/aac.mkv") +
               " --channel 22=" + Quote(s_dir + "/aac.ts") + " --loop --duration 4");
    ASSERT_EQ(r.rc, 0) << r.err;
    for (const char* want : {"channel 20 main: ", "channel 21 main: ", "channel 22 main: "})
        EXPECT_NE(r.out.find(std::string(want) + s_dir), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("(H.264 640x360 + AAC)"), std::string::npos) << r.out;

    // LC profile, 16 kHz (rate index 8), mono: the fixed part of every ADTS header.
    const uint8_t fixed[4] = {0xFF, 0xF1, uint8_t((1 << 6) | (8 << 2)), uint8_t(1 << 6)};
    size_t stored22 = 0;
    for (uint16_t chl : {20, 21, 22}) {
        SCOPED_TRACE(chl);
        std::string err;
        const auto frames = StoredFrames(img, chl, &err);
        ASSERT_EQ(err, "");
        std::vector<std::vector<uint8_t>> sound;
        for (const auto& f : frames) {
            if (f[0] == 0) continue;
            ASSERT_EQ(f[20], 3) << "encode type of AAC sound";
            ASSERT_GE(f.size(), 36u + 7u);
            const uint8_t* a = f.data() + 36;
            ASSERT_EQ(std::vector<uint8_t>(a, a + 3), std::vector<uint8_t>(fixed, fixed + 3));
            ASSERT_EQ(a[3] & 0xFC, fixed[3]);
            const size_t len = (size_t(a[3] & 3) << 11) | (size_t(a[4]) << 3) | (a[5] >> 5);
            ASSERT_EQ(len, f.size() - 36) << "one whole ADTS frame";
            sound.emplace_back(a + 7, f.data() + f.size());
        }
        if (chl == 22) stored22 = sound.size();
        ASSERT_GT(sound.size(), 40u);  // 4 s at 15.6 frames a second, less what came before the first picture
        size_t k = 0;
        while (k < aac.size() && aac[k] != sound.front()) ++k;
        ASSERT_LT(k, aac.size()) << "the first sound frame is not one of the input";
        for (size_t i = 0; i < sound.size(); ++i) ASSERT_EQ(sound[i], aac[(k + i) % aac.size()]) << "frame " << i;
    }

    for (const char* ext : {"mp4", "mkv", "avi"}) {
        SCOPED_TRACE(ext);
        const bool aacIn = std::string(ext) != "avi";
        const std::string out = s_dir + "/aac_out." + ext;
        r = Kelvar("export " + Quote(img) + " --channel 22 --from 0 --to 4294967294 -q -o " + Quote(out));
        ASSERT_EQ(r.rc, 0) << r.err;
        EXPECT_EQ(r.err.find("AAC sound frames left out") != std::string::npos, !aacIn) << r.err;
        const FileStreams f = ReadFile(out);
        ASSERT_EQ(f.error, "");
        EXPECT_GT(f.video.size(), 60u);
        if (!aacIn) {
            EXPECT_EQ(f.codecs, std::vector<std::string>{"h264"});
            continue;
        }
        EXPECT_EQ(f.codecs, (std::vector<std::string>{"h264", "aac"}));
        EXPECT_GE(f.audioPackets + 1, stored22);
        EXPECT_LE(f.audioPackets, stored22);
        // Raw AAC frames with the stream's configuration: a decoder takes all of them.
        const Result probe = Shell("ffprobe -v error -select_streams a:0 -show_entries stream=sample_rate,channels "
                                   "-of csv=p=0 " + Quote(out), s_dir);
        EXPECT_EQ(probe.out, "16000,1\n");
        const Result dec = Shell("ffmpeg -nostdin -v error -i " + Quote(out) + " -f null -", s_dir);
        EXPECT_EQ(dec.rc, 0);
        EXPECT_EQ(dec.err, "");
    }
}

// A live source over the loopback: the tool listens as an RTSP server (demuxer options
// through --input-option) and an ffmpeg process pushes H.264 with AAC to it. What is
// recorded is the pushed stream's access units.
TEST_F(CliTest, RecordLiveRtspSourceOverLoopback) {
    const Result formats = Shell("ffmpeg -hide_banner -formats", s_dir);
    if (formats.out.find(" DE rtsp ") == std::string::npos)
        GTEST_SKIP() << "this ffmpeg cannot push and receive RTSP";
    const std::string h264 = kts::SamplePath("main_h264.h264"), mp4 = s_dir + "/live.mp4";
    Result r = MakeH264AacMp4(h264, mp4);
    ASSERT_EQ(r.rc, 0) << r.err;
    const std::string img = s_dir + "/live.img";
    ASSERT_TRUE(plat::CreateSparseFile(img, s_capacity));
    ASSERT_EQ(Kelvar("format " + Quote(img)).rc, 0);

    const int port = FreePort();
    ASSERT_GT(port, 0);
    const std::string url = "rtsp://127.0.0.1:" + std::to_string(port) + "/live";

    // The pusher tries again until the tool listens, and is ended with it.
    r = Shell("(timeout 60 " + Quote(s_kelvar) + " record " + Quote(img) + " --channel 9=" + url +
                  " --input-option rtsp_flags=listen --input-option listen_timeout=20 --duration 3 & k=$!; "
                  "(while kill -0 $k 2>/dev/null; do timeout 30 ffmpeg -nostdin -v quiet -re -stream_loop -1 -i " +
                  Quote(mp4) + " -t 20 -c copy -f rtsp -rtsp_transport tcp " + url + "; sleep 0.2; done) & p=$!; "
                  "wait $k; rc=$?; wait $p; exit $rc)",
              s_dir);
    ASSERT_EQ(r.rc, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("channel 9 main: " + url + " (H.264 640x360 + AAC)"), std::string::npos) << r.out;
    unsigned long long video = 0, audio = 0;
    const size_t at = r.out.find("channel 9 main: ", r.out.find('\n'));
    ASSERT_NE(at, std::string::npos) << r.out;
    ASSERT_EQ(std::sscanf(r.out.c_str() + at, "channel 9 main: %llu video frames accepted, %llu audio", &video, &audio), 2);
    EXPECT_GE(video, 40u) << r.out;
    EXPECT_GE(audio, 20u) << r.out;

    const std::string out = s_dir + "/live.avi";
    r = Kelvar("export " + Quote(img) + " --channel 9 --from 0 --to 4294967294 -q -o " + Quote(out));
    ASSERT_EQ(r.rc, 0) << r.err;
    const FileStreams f = ReadFile(out);
    ASSERT_EQ(f.error, "");
    EXPECT_EQ(f.video.size(), video);
    ExpectUnitsOfSample(f.video, h264, kts::VideoCodec::H264, true);
}

// A live source that never answers does not hold the tool: Ctrl-C while it waits for
// the source ends it at once, and the disk is not touched.
TEST_F(CliTest, InterruptWhileWaitingForLiveSource) {
    const int port = FreePort();
    ASSERT_GT(port, 0);
    const std::string url = "rtsp://127.0.0.1:" + std::to_string(port) + "/none";
    const uint64_t before = ImageHash(s_image);
    const Result r = Shell("(timeout 30 " + Quote(s_kelvar) + " record " + Quote(s_image) + " --channel 1=" + url +
                               " --input-option rtsp_flags=listen & k=$!; sleep 2; kill -INT $k; wait $k)",
                           s_dir);
    EXPECT_EQ(r.rc, 1) << r.err;  // not 124: the timeout did not have to end it
    EXPECT_NE(r.err.find("cannot open " + url + ": stopped"), std::string::npos) << r.err;
    EXPECT_EQ(ImageHash(s_image), before);
}

// A schedule window a few seconds from now: only what falls inside it is recorded.
TEST_F(CliTest, RecordOnlyInsideTheScheduleWindow) {
    const std::string img = s_dir + "/sched.img";
    ASSERT_TRUE(plat::CreateSparseFile(img, s_capacity));
    ASSERT_EQ(Kelvar("format " + Quote(img)).rc, 0);
    const uint32_t now = plat::Now(), from = now + 3, to = now + 7;
    auto dayTime = [](uint32_t t) {
        const plat::LocalTime lt = plat::ToLocal(t);
        char buf[16];
        std::snprintf(buf, sizeof(buf), "%02d:%02d:%02d", lt.hour, lt.minute, lt.second);
        return std::string(buf);
    };
    Result r = Kelvar("record " + Quote(img) + " --channel 12=" + Quote(kts::SamplePath("main_h264.h264")) +
                      " --loop --duration 10 --schedule " + dayTime(from) + "-" + dayTime(to));
    ASSERT_EQ(r.rc, 0) << r.err;
    r = Kelvar("list " + Quote(img) + " --json");
    ASSERT_EQ(r.rc, 0) << r.err;
    unsigned start = 0, end = 0;
    const size_t at = r.out.find("\"start\": ");
    ASSERT_NE(at, std::string::npos) << r.out;
    ASSERT_EQ(std::sscanf(r.out.c_str() + at, "\"start\": %u, \"end\": %u", &start, &end), 2) << r.out;
    EXPECT_EQ(r.out.find("\"start\": ", at + 1), std::string::npos) << "one period only\n" << r.out;
    // Recording begins at the first key frame (every 2 s) in the window and ends within
    // a status pass (1 s) after it; a second more for a loaded machine.
    EXPECT_GE(start, from) << r.out;
    EXPECT_LE(start, from + 4) << r.out;
    EXPECT_GT(end, start) << r.out;
    EXPECT_LE(end, to + 2) << r.out;

    const std::string out = s_dir + "/sched.mkv";
    r = Kelvar("export " + Quote(img) + " --channel 12 --from 0 --to 4294967294 -q -o " + Quote(out));
    ASSERT_EQ(r.rc, 0) << r.err;
    const FileStreams f = ReadFile(out);
    EXPECT_GE(f.video.size(), 20u);
    EXPECT_LE(f.video.size(), size_t(to + 2 - from) * 25) << "frames from outside the window";
}

}  // namespace

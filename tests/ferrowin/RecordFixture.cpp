// Records a store disk image for the viewer's tests and screenshots.
//   ferrowin_record_fixture DIR SECONDS FPS AUDIO [CHANNELS]
// Formats DIR/disk.img (sparse), records SECONDS of channel 1's main stream (or of each
// channel of the comma-separated list CHANNELS, the same pictures in each) from the
// sample H.264 stream at FPS frames a second (with G.711 audio when AUDIO is 1), the
// first frame at 2024-01-01 12:00:00 local time, and writes DIR/recorded.h264 (the
// accepted video payloads one after another) and DIR/frames.txt (one line per accepted
// video frame: its time in seconds and 1 for a key frame). The store runs on a fake
// clock moved on by the feed, so an hour records in seconds.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "FrameSource.h"
#include "Kelvar.h"
#include "Platform/Platform.h"

namespace {

std::mutex g_mutex;
std::map<uint16_t, std::pair<bool, bool>> g_open;  // channel -> video, audio asked for

void onStreamOpt(uint32_t opt, uint16_t chl, uint16_t stream) {
    if (stream != 0) return;
    std::lock_guard<std::mutex> g(g_mutex);
    auto& o = g_open[chl];
    if (opt & 0x1) o.first = true;
    if (opt & 0x2) o.first = false;
    if (opt & 0x4) o.second = true;
    if (opt & 0x8) o.second = false;
}

bool streamOpen(uint16_t chl, bool audio) {
    std::lock_guard<std::mutex> g(g_mutex);
    const auto& o = g_open[chl];
    return o.first && (!audio || o.second);
}

int fail(const std::string& why) {
    std::fprintf(stderr, "ferrowin_record_fixture: %s\n", why.c_str());
    KELVAR_Stop();
    KELVAR_Quit();
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5 && argc != 6) {
        std::fprintf(stderr, "usage: ferrowin_record_fixture DIR SECONDS FPS AUDIO [CHANNELS]\n");
        return 2;
    }
    std::vector<uint16_t> chls;
    if (argc == 6) {
        for (const char* p = argv[5]; *p;) {
            char* end = nullptr;
            const unsigned long c = std::strtoul(p, &end, 10);
            if (end == p || c > 65535) return 2;
            chls.push_back(uint16_t(c));
            p = *end == ',' ? end + 1 : end;
        }
    }
    if (chls.empty()) chls.push_back(1);
    const std::string dir = argv[1];
    const uint32_t seconds = uint32_t(std::strtoul(argv[2], nullptr, 10));
    const uint32_t fps = uint32_t(std::strtoul(argv[3], nullptr, 10));
    const bool audio = std::string(argv[4]) == "1";
    if (seconds == 0 || fps == 0 || fps > 60) return 2;

    const uint32_t t0 = plat::FromLocal({2024, 1, 1, 12, 0, 0, 0});  // a Monday
    plat::test::SetFakeNow(t0);
    const std::string image = dir + "/disk.img";
    const uint64_t capacity = 0x100000ULL + 352325632ULL + (5ULL << 30) + 4096;
    if (!plat::CreateSparseFile(image, capacity)) return fail("cannot create " + image);
    uint32_t progress = 0;
    if (KELVAR_FormatHDD(5, image.c_str(), 512, capacity, &progress, 0, 1) != 0) return fail("format");
    if (KELVAR_Initial() != 0 || KELVAR_SetChlStreamOptCallBackFunc(&onStreamOpt) != 0 || KELVAR_Start() != 0 ||
        KELVAR_AddHDD(5, image.c_str(), 512, capacity) != 0)
        return fail("store start");
    std::vector<_schedule_period_> week;
    for (uint8_t d = 0; d < 7; ++d) week.push_back({0, 86399, d, {}});
    _record_schedule_ sched{1, week.data(), 7};
    _chl_record_info_ info{&sched, 1, 1, 0, 0};
    for (uint16_t c : chls)
        if (KELVAR_AddChl(c, &info) != 0) return fail("channel");

    kts::FrameSource src;
    kts::FrameSource::Options o;
    o.startSec = t0;
    o.fps = fps;
    o.loop = true;
    if (audio) o.audioPath = kts::SamplePath("audio_mulaw.ul");
    std::string err;
    if (!src.Open(kts::SamplePath("main_h264.h264"), o, &err)) return fail(err);
    std::ofstream es(dir + "/recorded.h264", std::ios::binary);
    std::ofstream frames(dir + "/frames.txt");
    std::vector<uint8_t> next;
    bool has = false;
    int accepted = 0;
    std::map<uint16_t, bool> started;
    for (uint32_t s = 0; s <= seconds; ++s) {
        plat::test::SetFakeNow(t0 + s);
        for (;;) {
            if (!has) has = src.Next(&next);
            uint32_t t;
            std::memcpy(&t, next.data() + 4, 4);
            if (!has || t >= t0 + s) break;
            has = false;
            const bool isVideo = next[0] == 0;
            bool taken = false;
            for (uint16_t chl : chls) {
                if (!streamOpen(chl, !isVideo)) continue;  // the store has not asked for it yet
                int r = KELVAR_InputStream(chl, 0, next.data(), int32_t(next.size()));
                if (r != 0 && !started[chl]) continue;  // the stream starts at a stream head
                // The stream queue may be full for a moment: offer the frame again.
                for (int tries = 0; tries < 500 && r != 0; ++tries) {
                    plat::SleepMs(2);
                    r = KELVAR_InputStream(chl, 0, next.data(), int32_t(next.size()));
                }
                if (r != 0) return fail("frame at " + std::to_string(t) + " refused");
                started[chl] = true;
                taken = taken || chl == chls.front();
            }
            if (!taken) continue;
            if (isVideo) {
                ++accepted;
                frames << t << ' ' << (kts::IsKeyFrame(next.data(), next.size()) ? 1 : 0) << '\n';
                es.write(reinterpret_cast<const char*>(next.data()) + kts::kFrameHeadLen,
                         std::streamsize(next.size() - kts::kFrameHeadLen));
            }
        }
        // The store's threads work in real time: the first seconds go in step with them
        // so the recording's spans open, then the clock moves on in larger strides.
        if (s <= 30 || s % 8 == 0) plat::SleepMs(s <= 30 ? 40 : 5);
    }
    for (uint16_t c : chls) KELVAR_CloseStream(c, 0);
    KELVAR_Stop();
    KELVAR_Quit();
    std::printf("%d video frames from %u\n", accepted, t0);
    return accepted > 0 ? 0 : 1;
}

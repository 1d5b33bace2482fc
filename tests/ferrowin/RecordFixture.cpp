// Records a store disk image for the viewer's tests and screenshots.
//   ferrowin_record_fixture DIR SECONDS FPS AUDIO
// Formats DIR/disk.img (sparse), records SECONDS of channel 1's main stream from the
// sample H.264 stream at FPS frames a second (with G.711 audio when AUDIO is 1), the
// first frame at 2024-01-01 12:00:00 local time, and writes DIR/recorded.h264 (the
// accepted video payloads one after another) and DIR/frames.txt (one line per accepted
// video frame: its time in seconds and 1 for a key frame). The store runs on a fake
// clock moved on by the feed, so an hour records in seconds.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "FrameSource.h"
#include "Kelvar.h"
#include "Platform/Platform.h"

namespace {

constexpr uint16_t kChl = 1;
std::mutex g_mutex;
bool g_videoOpen = false;
bool g_audioOpen = false;

void onStreamOpt(uint32_t opt, uint16_t chl, uint16_t stream) {
    if (chl != kChl || stream != 0) return;
    std::lock_guard<std::mutex> g(g_mutex);
    if (opt & 0x1) g_videoOpen = true;
    if (opt & 0x2) g_videoOpen = false;
    if (opt & 0x4) g_audioOpen = true;
    if (opt & 0x8) g_audioOpen = false;
}

bool streamOpen(bool audio) {
    std::lock_guard<std::mutex> g(g_mutex);
    return g_videoOpen && (!audio || g_audioOpen);
}

int fail(const std::string& why) {
    std::fprintf(stderr, "ferrowin_record_fixture: %s\n", why.c_str());
    KELVAR_Stop();
    KELVAR_Quit();
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: ferrowin_record_fixture DIR SECONDS FPS AUDIO\n");
        return 2;
    }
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
    if (KELVAR_AddChl(kChl, &info) != 0) return fail("channel");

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
    for (uint32_t s = 0; s <= seconds; ++s) {
        plat::test::SetFakeNow(t0 + s);
        for (;;) {
            if (!has) has = src.Next(&next);
            uint32_t t;
            std::memcpy(&t, next.data() + 4, 4);
            if (!has || t >= t0 + s) break;
            has = false;
            const bool isVideo = next[0] == 0;
            if (!streamOpen(!isVideo)) continue;  // the store has not asked for it yet
            int r = KELVAR_InputStream(kChl, 0, next.data(), int32_t(next.size()));
            if (r != 0 && accepted == 0) continue;  // the stream starts at a stream head
            // The stream queue may be full for a moment: offer the frame again.
            for (int tries = 0; tries < 500 && r != 0; ++tries) {
                plat::SleepMs(2);
                r = KELVAR_InputStream(kChl, 0, next.data(), int32_t(next.size()));
            }
            if (r != 0) return fail("frame at " + std::to_string(t) + " refused");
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
    KELVAR_CloseStream(kChl, 0);
    KELVAR_Stop();
    KELVAR_Quit();
    std::printf("%d video frames from %u\n", accepted, t0);
    return accepted > 0 ? 0 : 1;
}

// Pictures beside recordings on one disk, through the exports: JPEG pictures of several
// channels added while a channel records are read back byte for byte, found and
// removed; after a stop, quit and a fresh start with the disk added again every picture
// is still there and the recording still plays back frame for frame.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>

#include "FrameSource.h"
#include "Kelvar.h"
#include "Platform/Platform.h"
#include "PictureTestUtil.h"

using namespace pictest;

namespace {

// Guards g_open, which the stream callback writes and the feeding loop reads through IsOpen.
std::mutex g_mutex;
bool g_open = false;

// Follows stream 0 of channel 1 alone. The close bit is tested last, so a call carrying both bits
// leaves the stream closed.
void OnOpt(uint32_t opt, uint16_t chl, uint16_t stream) {
    if (chl != 1 || stream != 0) return;
    std::lock_guard<std::mutex> g(g_mutex);
    if (opt & 0x1) g_open = true;
    if (opt & 0x2) g_open = false;
}

bool IsOpen() {
    std::lock_guard<std::mutex> g(g_mutex);
    return g_open;
}

// JPEG pictures made with FFmpeg (of growing sizes); random bytes when FFmpeg is missing.
std::vector<std::vector<uint8_t>> MakeJpegs(const std::string& dir) {
    const char* sizes[] = {"160x120", "640x480", "1280x720", "1920x1080"};
    std::vector<std::vector<uint8_t>> out;
    for (size_t i = 0; i < std::size(sizes); ++i) {
        const std::string file = dir + "/pic" + std::to_string(i) + ".jpg";
        // One frame is encoded per size. -nostdin keeps ffmpeg from reading the test's own input,
        // and -y overwrites a file left by an earlier run.
        const std::string cmd = std::string("ffmpeg -nostdin -v error -y -f lavfi -i testsrc2=size=") + sizes[i] +
                                ":duration=1 -frames:v 1 -q:v 2 " + file + " >/dev/null 2>&1";
        std::vector<uint8_t> bytes;
        if (std::system(cmd.c_str()) == 0) {
            std::ifstream in(file, std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        // Also taken when ffmpeg reports success but the file reads empty. The lengths are 5000,
        // 20000, 45000 and 80000 bytes, so the last one needs two picture blocks of 65512 bytes.
        if (bytes.empty()) bytes = Bytes(uint32_t(i), 5000 * (i + 1) * (i + 1));
        out.push_back(std::move(bytes));
    }
    return out;
}

// Collects the frames of channel 1 until the task returns a negative value. Zero means no data
// yet, a positive value is the length of the frame at p. The poll limit keeps a stalled task from
// hanging the test; the caller's count check then shows the missing frames.
std::vector<std::vector<uint8_t>> Play(uint32_t from, uint32_t to) {
    std::vector<std::vector<uint8_t>> frames;
    const uint32_t task = KELVAR_CreatePlayback(1, 1, 0xFFFFFFFF, from, to);
    EXPECT_NE(task, 0u);
    if (task == 0) return frames;
    void* p = nullptr;
    for (int polls = 0; polls < 20000; ++polls) {
        const int32_t r = KELVAR_GetTaskNextData(task, &p);
        if (r < 0) break;
        if (r == 0) {
            plat::SleepMs(2);
            continue;
        }
        frames.emplace_back(static_cast<uint8_t*>(p), static_cast<uint8_t*>(p) + r);
    }
    KELVAR_DestoryTask(task);
    return frames;
}

class PicturesWithRecording : public StoreFixture {};

TEST_F(PicturesWithRecording, PicturesAndRecordingsShareTheDisk) {
    const uint32_t T0 = dmtest::Day(10, 0);
    // Set before the disk is added, because adding a disk clears pictures later than the current
    // second.
    plat::test::SetFakeNow(T0);
    MakeDisks(1, 3);
    const std::vector<std::vector<uint8_t>> jpegs = MakeJpegs(std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp"));
    ASSERT_EQ(KELVAR_SetChlStreamOptCallBackFunc(&OnOpt), 0);
    StartStore();
    AddDisk(0);
    std::vector<_schedule_period_> week;
    // One period per day, from second 0 to 86399, so the channel is scheduled around the clock.
    for (uint8_t d = 0; d < 7; ++d) week.push_back({0, 86399, d, {}});
    _record_schedule_ sched{1, week.data(), 7};
    _chl_record_info_ info{&sched, 1, 1, 0, 0};
    ASSERT_EQ(KELVAR_AddChl(1, &info), 0);

    kts::FrameSource src;
    kts::FrameSource::Options o;
    o.startSec = T0;
    o.loop = true;
    std::string err;
    ASSERT_TRUE(src.Open(kts::SamplePath("main_h264.h264"), o, &err)) << err;

    struct Stored {
        uint16_t chl;
        uint64_t t;
        size_t jpeg;
    };
    std::vector<Stored> stored;
    std::vector<std::vector<uint8_t>> accepted;
    std::vector<uint8_t> next;
    bool has = false;
    for (uint32_t s = 0; s <= 12; ++s) {
        plat::test::SetFakeNow(T0 + s);
        for (;;) {
            // A frame that is not due yet stays in next with has still true, and the following
            // second takes it up again. With s = 3, frames stamped before T0 + 3 go in and the
            // first one at T0 + 3 waits.
            if (!has) has = src.Next(&next);
            uint32_t t;
            std::memcpy(&t, next.data() + 4, 4);
            if (!has || t >= T0 + s) break;
            has = false;
            // Frames read while the stream is closed, or refused by the store, are dropped here,
            // so accepted lists exactly what playback must return.
            if (IsOpen() && KELVAR_InputStream(1, 0, next.data(), int32_t(next.size())) == 0) accepted.push_back(next);
        }
        for (uint16_t chl = 1; chl <= 3; ++chl) {
            // The channel shifts the time by 1000 microseconds per number. For s = 3 and channel 2
            // the picture lies 2000 microseconds into the second and uses jpegs[(3 + 2) % 4], the
            // second one.
            const Stored st{chl, uint64_t(T0 + s) * 1000000ULL + chl * 1000, (s + chl) % jpegs.size()};
            ASSERT_EQ(Add(st.chl, st.t, jpegs[st.jpeg], 0x800, uint8_t(1 << (chl - 1)), uint8_t(s)), 0);
            stored.push_back(st);
        }
        plat::SleepMs(40);
    }
    // Without this, an empty recording would match an empty playback.
    ASSERT_GT(accepted.size(), 100u);
    EXPECT_EQ(KELVAR_CloseStream(1, 0), 1);
    KELVAR_Stop();
    ASSERT_EQ(KELVAR_Start(), 0);

    auto checkPictures = [&](const std::vector<Stored>& want) {
        for (const Stored& st : want) {
            int32_t r = 0;
            ASSERT_EQ(Get(st.chl, st.t, &r), jpegs[st.jpeg]) << st.chl << " " << st.t;
        }
        for (uint16_t chl = 1; chl <= 3; ++chl) {
            size_t n = 0;
            for (const Stored& st : want) n += st.chl == chl ? 1 : 0;
            EXPECT_EQ(Search(chl, 0x800, 0xFF, T0, T0 + 3600).size(), n) << chl;
            // Pictures carry the sub-type bit 1 << (chl - 1), while this mask names another
            // channel's bit: channel 1 stores 0x01 and is searched with 0x02, channel 3 stores
            // 0x04 and is searched with 0x01. Nothing may match.
            EXPECT_EQ(Search(chl, 0x800, uint32_t(1 << (chl % 3)), T0, T0 + 3600).size(), 0u) << chl;
        }
    };
    checkPictures(stored);
    std::vector<std::vector<uint8_t>> got = Play(T0, T0 + 3600);
    ASSERT_EQ(got.size(), accepted.size());
    for (size_t i = 0; i < got.size(); ++i) ASSERT_EQ(got[i], accepted[i]) << "frame " << i;

    // The first picture of every channel goes.
    for (uint16_t chl = 1; chl <= 3; ++chl) EXPECT_EQ(KELVAR_RemovePicture(chl, stored[chl - 1].t), 0);
    // Pictures were stored channel by channel within each second, so the first three entries are
    // the ones just removed.
    stored.erase(stored.begin(), stored.begin() + 3);
    checkPictures(stored);

    // The fake clock still stands at T0 + 12. The last pictures lie within that second, so adding
    // the disk again keeps them.
    Restart();
    checkPictures(stored);
    got = Play(T0, T0 + 3600);
    ASSERT_EQ(got.size(), accepted.size());
    for (size_t i = 0; i < got.size(); ++i) ASSERT_EQ(got[i], accepted[i]) << "frame " << i;
}

}  // namespace

// The whole store through its exports: a host records one channel's main stream with
// audio, then finds it with the record log search and plays it back; every frame the
// store accepted comes back byte for byte and in order.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <random>

#include "FrameSource.h"
#include "Kelvar.h"
#include "Platform/Platform.h"

namespace {

std::mutex g_mutex;
std::map<uint16_t, bool> g_open;  // stream type -> open
bool g_audio = false;

// Bits 0x1 and 0x2 open and close the given stream; 0x4 and 0x8 switch audio on and off. Closing
// is tested after opening, so a call with both bits leaves the stream closed. The audio flag is
// not kept per stream.
void OnOpt(uint32_t opt, uint16_t chl, uint16_t stream) {
    if (chl != 1) return;
    std::lock_guard<std::mutex> g(g_mutex);
    if (opt & 0x1) g_open[stream] = true;
    if (opt & 0x2) g_open[stream] = false;
    if (opt & 0x4) g_audio = true;
    if (opt & 0x8) g_audio = false;
}

// A stream that no callback has named yet is added by operator[] as closed, so frames are held
// back until the store reports stream 0 open. Audio frames also need the audio flag.
bool IsOpen(bool isAudio) {
    std::lock_guard<std::mutex> g(g_mutex);
    return g_open[0] && (!isAudio || g_audio);
}

TEST(RoundTripTest, RecordSearchAndPlayBackThroughTheExports) {
    const uint32_t T0 = plat::FromLocal({2024, 1, 1, 12, 0, 0, 0});  // a Monday
    plat::test::SetFakeNow(T0);
    std::error_code ec;
    const std::string dir =
        (std::filesystem::temp_directory_path() / ("retrieval_rt_" + std::to_string(std::random_device{}()))).string();
    ASSERT_TRUE(std::filesystem::create_directory(dir, ec));
    // The destructor also runs when a failed ASSERT leaves the test early. The store is quit
    // before the directory with its disk image is removed.
    struct Cleanup {
        std::string dir;
        ~Cleanup() {
            KELVAR_Quit();
            std::error_code e;
            std::filesystem::remove_all(dir, e);
            plat::test::UseRealClock();
        }
    } cleanup{dir};

    const std::string path = dir + "/disk.img";
    // Comes to 5,722,087,424 bytes, a whole multiple of the 512 passed with it below. The ULL
    // suffix matters, since 5 << 30 does not fit in a 32-bit int.
    const uint64_t capacity = 0x100000ULL + 352325632ULL + (5ULL << 30) + 4096;
    ASSERT_TRUE(plat::CreateSparseFile(path, capacity));
    uint32_t progress = 0;
    ASSERT_EQ(KELVAR_FormatHDD(5, path.c_str(), 512, capacity, &progress, 0, 1), 0);
    ASSERT_EQ(KELVAR_Initial(), 0);
    // Registered before the store starts and the channel is added: an opening reported earlier
    // would be missed, and IsOpen would then hold frames back.
    ASSERT_EQ(KELVAR_SetChlStreamOptCallBackFunc(&OnOpt), 0);
    ASSERT_EQ(KELVAR_Start(), 0);
    ASSERT_EQ(KELVAR_AddHDD(5, path.c_str(), 512, capacity), 0);
    std::vector<_schedule_period_> week;
    // One period for each day number 0 to 6, from second 0 to 86399, the last second of a day (24
    // * 3600 - 1).
    for (uint8_t d = 0; d < 7; ++d) week.push_back({0, 86399, d, {}});
    _record_schedule_ sched{1, week.data(), 7};
    _chl_record_info_ info{&sched, 1, 1, 0, 0};
    ASSERT_EQ(KELVAR_AddChl(1, &info), 0);

    kts::FrameSource src;
    kts::FrameSource::Options o;
    o.startSec = T0;
    o.loop = true;
    o.audioPath = kts::SamplePath("audio_mulaw.ul");
    std::string err;
    ASSERT_TRUE(src.Open(kts::SamplePath("main_h264.h264"), o, &err)) << err;
    std::vector<std::vector<uint8_t>> accepted;
    std::vector<uint8_t> next;
    bool has = false;
    const uint32_t kSeconds = 24;
    // Each pass moves the fake clock on by one second and feeds the frames then due: s = 1 feeds
    // those stamped T0, s = 24 those stamped T0 + 23.
    for (uint32_t s = 0; s <= kSeconds; ++s) {
        const uint32_t now = T0 + s;
        plat::test::SetFakeNow(now);
        for (;;) {
            // A frame read ahead but not yet due stays in next with has set, so the following pass
            // feeds it first and the order is kept.
            if (!has) has = src.Next(&next);
            uint32_t t;
            std::memcpy(&t, next.data() + 4, 4);
            if (!has || t >= now) break;
            has = false;
            if (!IsOpen(next[0] != 0)) continue;
            if (KELVAR_InputStream(1, 0, next.data(), int32_t(next.size())) == 0) accepted.push_back(next);
        }
        plat::SleepMs(40);
    }
    ASSERT_GT(accepted.size(), 100u);
    EXPECT_EQ(KELVAR_CloseStream(1, 0), 1);
    // Stopping writes the partly filled blocks; the store then runs again for playback.
    KELVAR_Stop();
    ASSERT_EQ(KELVAR_Start(), 0);

    // The search finds the recording.
    const uint16_t chl = 1;
    const uint32_t search = KELVAR_CreateRecLogSearch(&chl, 1, 1, 0xFFFFFFFF, 0, 0xFFFFFFFF, 1, -1);
    ASSERT_NE(search, 0u);
    void* p = nullptr;
    const int32_t n = KELVAR_GetTaskNextData(search, &p);
    ASSERT_GE(n, 20);
    uint32_t first = 0xFFFFFFFF, last = 0, dataLen = 0;
    for (int32_t i = 0; i < n / 20; ++i) {
        uint32_t v[5];
        // An item is 20 bytes, read here as five 32-bit words: word 1 is the start, word 2 the end
        // and word 4 the data length.
        std::memcpy(v, static_cast<uint8_t*>(p) + i * 20, 20);
        first = std::min(first, v[1]);
        last = std::max(last, v[2]);
        dataLen += v[4];
    }
    EXPECT_LE(first, T0 + 1);
    EXPECT_GE(last, T0 + kSeconds - 2);
    EXPECT_GT(dataLen, 0u);
    EXPECT_EQ(KELVAR_GetTaskNextData(search, &p), -1);
    // Reaching the end with -1 does not remove the task; it must still be destroyed, and the
    // second attempt returns 0 because the ID is gone.
    EXPECT_EQ(KELVAR_DestoryTask(search), 1);
    EXPECT_EQ(KELVAR_DestoryTask(search), 0);

    // Playback from the start hands back every accepted frame, the sound of the first
    // second too.
    auto drain = [&](uint32_t task) {
        std::vector<std::vector<uint8_t>> frames;
        // Zero means nothing is ready yet, a negative result the end. The poll limit keeps a
        // stalled task from hanging the test: 20000 empty polls sleep about 40 s in all.
        for (int polls = 0; polls < 20000; ++polls) {
            const int32_t r = KELVAR_GetTaskNextData(task, &p);
            if (r < 0) break;
            if (r == 0) {
                plat::SleepMs(2);
                continue;
            }
            frames.emplace_back(static_cast<uint8_t*>(p), static_cast<uint8_t*>(p) + r);
        }
        return frames;
    };
    auto timeOf = [](const std::vector<uint8_t>& f) {
        uint32_t sec, usec;
        std::memcpy(&sec, f.data() + 4, 4);
        std::memcpy(&usec, f.data() + 8, 4);
        // Widened to 64 bits before multiplying: 1.7 billion seconds are about 1.7e15
        // microseconds, far beyond 32 bits.
        return uint64_t(sec) * 1000000u + usec;
    };
    // Picks the audio frames, marked by a nonzero first byte, that are stamped at or after from; 0
    // keeps all of them.
    auto sound = [](const std::vector<std::vector<uint8_t>>& frames, uint64_t from) {
        std::vector<std::vector<uint8_t>> out;
        for (const auto& f : frames) {
            uint32_t sec, usec;
            std::memcpy(&sec, f.data() + 4, 4);
            std::memcpy(&usec, f.data() + 8, 4);
            if (f[0] != 0 && uint64_t(sec) * 1000000u + usec >= from) out.push_back(f);
        }
        return out;
    };
    const uint32_t play = KELVAR_CreatePlayback(1, 1, 0xFFFFFFFF, T0, T0 + 3600);
    ASSERT_NE(play, 0u);
    const std::vector<std::vector<uint8_t>> got = drain(play);
    ASSERT_GT(sound(accepted, 0).size(), 0u);
    ASSERT_EQ(got.size(), accepted.size());
    for (size_t i = 0; i < got.size(); ++i) ASSERT_EQ(got[i], accepted[i]) << "frame " << i;
    EXPECT_EQ(KELVAR_DestoryTask(play), 1);

    // Played from 2.5 s in, the sound comes from that moment on, in order with the
    // pictures, which start at a key frame before it.
    const uint32_t seek = KELVAR_CreatePlayback(1, 1, 0xFFFFFFFF, T0, T0 + 3600);
    ASSERT_NE(seek, 0u);
    ASSERT_EQ(KELVAR_NormalPlayback(seek, T0 + 2, 500000), 0);
    const std::vector<std::vector<uint8_t>> fromPos = drain(seek);
    const uint64_t pos = uint64_t(T0 + 2) * 1000000u + 500000u;
    // Sound must match exactly from 2.5 s on, so one audio frame too early or too late fails.
    // Pictures are left out here because they begin earlier.
    EXPECT_EQ(sound(fromPos, 0), sound(accepted, pos));
    ASSERT_FALSE(fromPos.empty());
    EXPECT_EQ(fromPos.back(), accepted.back());
    EXPECT_LE(timeOf(fromPos.front()), pos);
    EXPECT_EQ(KELVAR_DestoryTask(seek), 1);
    KELVAR_Stop();
}

TEST(RoundTripTest, TaskExportsRefuseBadInput) {
    ASSERT_EQ(KELVAR_Initial(), 0);
    const uint16_t chl = 1;
    // Starts as a non-null value so that the check at the end can see the poll clear it.
    void* p = reinterpret_cast<void*>(1);
    // The calls run from top to bottom while the array is filled; the loop only compares results.
    // Signed results are cast, so -1 is held as 0xFFFFFFFF.
    struct Case {
        const char* name;
        uint32_t result;
        uint32_t expected;
    } cases[] = {
        {"null channel array", KELVAR_CreateRecLogSearch(nullptr, 1, 1, 0xFFFFFFFF, 0, 100, 0, -1), 0},
        {"no channels", KELVAR_CreateRecLogSearch(&chl, 0, 1, 0xFFFFFFFF, 0, 100, 0, -1), 0},
        {"negative count", KELVAR_CreateRecDateSearch(&chl, -5, 1, 0xFFFFFFFF, 0, 100), 0},
        {"absurd count", KELVAR_CreateRecDateSearch(&chl, 0x7FFFFFFF, 1, 0xFFFFFFFF, 0, 100), 0},
        {"inverted search window", KELVAR_CreateRecLogSearch(&chl, 1, 1, 0xFFFFFFFF, 100, 0, 0, -1), 0},
        {"inverted backup window", KELVAR_CreateBackupRecLogSearch(1, 1, 0xFFFFFFFF, 100, 0, 0), 0},
        {"inverted data window", KELVAR_GetChlRecordDataLen(1, 1, 0xFFFFFFFF, 100, 0), 0},
        {"inverted play window", KELVAR_CreatePlayback(1, 1, 0xFFFFFFFF, 100, 0), 0},
        {"nothing recorded", KELVAR_CreatePlayback(1, 1, 0xFFFFFFFF, 0, 100), 0},
        {"poll without out-pointer", uint32_t(KELVAR_GetTaskNextData(1, nullptr)), uint32_t(-1)},
        {"poll of an unknown task", uint32_t(KELVAR_GetTaskNextData(12345, &p)), uint32_t(-1)},
        {"play of an unknown task", uint32_t(KELVAR_NormalPlayback(12345, 1, 0)), uint32_t(-1)},
        {"seek of an unknown task", KELVAR_SeekIndex(12345, 1, 2, 3), 0},
        {"destroy of an unknown task", KELVAR_DestoryTask(12345), 0},
    };
    for (const Case& c : cases) EXPECT_EQ(c.result, c.expected) << c.name;
    EXPECT_EQ(p, nullptr);  // an unknown task's poll clears the pointer
    KELVAR_Quit();
}

}  // namespace

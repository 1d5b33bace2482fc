// The face store through the exports on a formatted image, while a channel records
// video: face frames of several channels go in, the face search finds exactly them, each
// reads back byte for byte (the time field holds the arrival time), the recording still
// plays back whole, and all of it is still there after the store was quit and the disk
// added again. A feeding process killed at random moments leaves a disk whose repaired
// face files read back whole. Refusals of the input export.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "FaceFrameBuilder.h"
#include "Format/FaceFileFormat.h"
#include "FrameSource.h"
#include "Kelvar.h"
#include "Platform/Platform.h"
#include "Tamsel.h"

using namespace facetest;

namespace {

using Frames = std::vector<std::vector<uint8_t>>;

uint32_t g_optChl = 0xFFFF;
void OnOpt(uint32_t, uint16_t usChlNo, uint16_t) { g_optChl = usChlNo; }

// The frame fed on a channel as number i: 1 to 105 faces, features up to 2048 bytes,
// now and then larger than a block.
std::vector<uint8_t> FedFrame(uint16_t chl, uint32_t i) {
    std::mt19937 rng(chl * 100003u + i);
    FrameSpec s;
    s.ullSeed = (uint64_t(chl) << 32) | i;
    const uint32_t n = i % 17 == 0 ? 105 : 1 + rng() % 6;
    for (uint32_t k = 0; k < n; ++k) s.faces.push_back({uint32_t(rng() % 2049), 0});
    s.dwAreaLen = i % 11 == 0 ? 200000 + rng() % 100000 : rng() % 4096;
    s.dwEntryNum = rng() % 8;
    return BuildFaceFrame(s);
}

class FaceExportTest : public ::testing::Test {
protected:
    static constexpr uint16_t kHDD = 5;
    uint32_t T0 = 0;

    void SetUp() override {
        setenv("TZ", "UTC", 1);
        tzset();
        plat::LocalTime lt{2026, 3, 2, 12, 0, 0, 0};
        T0 = plat::FromLocal(lt);
        plat::test::SetFakeNow(T0);
        m_dir = (std::filesystem::temp_directory_path() / ("faces_export_" + std::to_string(std::random_device{}())))
                    .string();
        std::error_code ec;
        ASSERT_TRUE(std::filesystem::create_directory(m_dir, ec));
        m_path = m_dir + "/disk.img";
        m_capacity = 0x8000000ULL + 352325632ULL + (9ULL << 30) + 4096;
        ASSERT_TRUE(plat::CreateSparseFile(m_path, m_capacity));
        uint32_t progress = 0;
        ASSERT_EQ(KELVAR_FormatHDD(kHDD, m_path.c_str(), 512, m_capacity, &progress, 0, 1), 0);
        TAMSEL_Initial();
    }
    void TearDown() override {
        KELVAR_Stop();
        KELVAR_Quit();
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
        plat::test::UseRealClock();
    }
    void Up() {
        ASSERT_EQ(KELVAR_Initial(), 0);
        ASSERT_EQ(KELVAR_SetChlStreamOptCallBackFunc(&OnOpt), 0);
        ASSERT_EQ(KELVAR_Start(), 0);
        ASSERT_EQ(KELVAR_AddHDD(kHDD, m_path.c_str(), 512, m_capacity), 0);
    }

    // Every face the search finds on the channels in the window, as (channel, face no,
    // time), and per channel the frames read back (seed -> bytes).
    struct Found {
        std::vector<kelvar::_face_log_item_> items;
        std::map<uint64_t, std::vector<uint8_t>> frames;
    };
    Found SearchAll(std::vector<uint32_t> chls, uint32_t b, uint32_t e) {
        Found out;
        const uint32_t task = KELVAR_CreateFaceInfoSearch(chls.data(), int32_t(chls.size()), b, e, 0, nullptr, 0);
        if (!task) return out;
        void* p = nullptr;
        int32_t n;
        while ((n = KELVAR_GetTaskNextLogInfo(task, &p)) > 0) {
            const auto* it = static_cast<const kelvar::_face_log_item_*>(p);
            out.items.insert(out.items.end(), it, it + n / 24);
        }
        for (const auto& it : out.items) {
            if (it.byFaceNo != 0) continue;
            EXPECT_EQ(KELVAR_SeekIndex(task, uint32_t(it.ullTime), uint32_t(it.ullTime >> 32), 0), 1);
            n = KELVAR_GetTaskNextData(task, &p);
            EXPECT_GT(n, 0) << "channel " << it.usChlNo;
            if (n <= 0) continue;
            std::vector<uint8_t> f(static_cast<uint8_t*>(p), static_cast<uint8_t*>(p) + n);
            uint64_t t;
            std::memcpy(&t, f.data() + 8, 8);
            EXPECT_EQ(t, it.ullTime);
            out.frames[SeedOf(f)] = f;
        }
        KELVAR_DestoryTask(task);
        return out;
    }

    // The fed frames of each channel must be found, each face once, byte for byte.
    void ExpectAllFound(const std::map<uint64_t, std::vector<uint8_t>>& fed, uint32_t b, uint32_t e) {
        std::set<uint32_t> chls;
        size_t faces = 0;
        for (const auto& kv : fed) {
            chls.insert(uint32_t(kv.first >> 32));
            uint32_t n;
            std::memcpy(&n, kv.second.data() + 24, 4);
            faces += n;
        }
        const Found found = SearchAll(std::vector<uint32_t>(chls.begin(), chls.end()), b, e);
        EXPECT_EQ(found.items.size(), faces);
        ASSERT_EQ(found.frames.size(), fed.size());
        for (const auto& kv : fed) {
            auto it = found.frames.find(kv.first);
            ASSERT_NE(it, found.frames.end()) << kv.first;
            EXPECT_TRUE(SameExceptTime(kv.second, it->second.data(), it->second.size())) << kv.first;
        }
    }

    std::string m_dir, m_path;
    uint64_t m_capacity = 0;
};

}  // namespace

TEST_F(FaceExportTest, RefusedWithoutDiskStoppedOrBroken) {
    const auto good = FedFrame(1, 1);
    ASSERT_EQ(KELVAR_Initial(), 0);
    ASSERT_EQ(KELVAR_Start(), 0);
    EXPECT_EQ(KELVAR_InputFaceStream(1, good.data(), int32_t(good.size())), 0u);  // no disk
    ASSERT_EQ(KELVAR_AddHDD(kHDD, m_path.c_str(), 512, m_capacity), 0);
    EXPECT_EQ(KELVAR_InputFaceStream(1, good.data(), int32_t(good.size())), 1u);
    // Broken layouts, no frame, a bad handle.
    auto broken = good;
    Put32(broken, 24, 200);
    EXPECT_EQ(KELVAR_InputFaceStream(1, broken.data(), int32_t(broken.size())), 0u);
    EXPECT_EQ(KELVAR_InputFaceStream(1, good.data(), int32_t(good.size()) - 1), 0u);
    EXPECT_EQ(KELVAR_InputFaceStream(1, nullptr, 100), 0u);
    EXPECT_EQ(KELVAR_InputFaceStream(1, good.data(), 0), 0u);
    EXPECT_EQ(KELVAR_InputFaceStream(1, reinterpret_cast<const void*>(uintptr_t(0xDEAD)), -1), 0u);
    // A Tamsel buffer is taken as well; the store keeps its own copy.
    const auto viaHandle = FedFrame(1, 2);
    const uint32_t h = TAMSEL_New(viaHandle.data(), int32_t(viaHandle.size()), int32_t(viaHandle.size()));
    ASSERT_NE(h, 0u);
    EXPECT_EQ(KELVAR_InputFaceStream(1, reinterpret_cast<const void*>(uintptr_t(h)), -1), 1u);
    TAMSEL_Delete(h);
    // Plain bytes are copied before the call returns.
    auto scratch = FedFrame(1, 3);
    const auto copy = scratch;
    EXPECT_EQ(KELVAR_InputFaceStream(1, scratch.data(), int32_t(scratch.size())), 1u);
    std::fill(scratch.begin(), scratch.end(), 0xAB);
    KELVAR_Stop();
    ASSERT_EQ(KELVAR_Start(), 0);
    ExpectAllFound({{SeedOf(good), good}, {SeedOf(viaHandle), viaHandle}, {SeedOf(copy), copy}}, T0, T0);
    KELVAR_Stop();
    EXPECT_EQ(KELVAR_InputFaceStream(1, good.data(), int32_t(good.size())), 0u);  // stopped
    // A search with nothing to find, or no channel, gives no task.
    const uint32_t chl = 9;
    ASSERT_EQ(KELVAR_Start(), 0);
    EXPECT_EQ(KELVAR_CreateFaceInfoSearch(&chl, 1, T0, T0 + 10, 0, nullptr, 0), 0u);
    EXPECT_EQ(KELVAR_CreateFaceInfoSearch(nullptr, 1, T0, T0 + 10, 0, nullptr, 0), 0u);
    EXPECT_EQ(KELVAR_CreateFaceInfoSearch(&chl, 1, T0 + 10, T0, 0, nullptr, 0), 0u);
}

// A disk of 4096-byte sectors: every face file transfer (the 1024-byte head areas and
// the indexes behind them included) goes in whole 4096-byte units with unbuffered I/O.
TEST_F(FaceExportTest, WorksOnA4096ByteSectorDisk) {
    uint32_t progress = 0;
    ASSERT_EQ(KELVAR_FormatHDD(kHDD, m_path.c_str(), 4096, m_capacity, &progress, 0, 1), 0);
    ASSERT_EQ(KELVAR_Initial(), 0);
    ASSERT_EQ(KELVAR_Start(), 0);
    ASSERT_EQ(KELVAR_AddHDD(kHDD, m_path.c_str(), 4096, m_capacity), 0);
    std::map<uint64_t, std::vector<uint8_t>> fed;
    for (uint32_t i = 0; i < 40; ++i) {
        const auto face = FedFrame(uint16_t(i % 2), i);
        ASSERT_EQ(KELVAR_InputFaceStream(uint16_t(i % 2), face.data(), int32_t(face.size())), 1u);
        fed[SeedOf(face)] = face;
    }
    KELVAR_Stop();
    KELVAR_Quit();
    ASSERT_EQ(KELVAR_Initial(), 0);
    ASSERT_EQ(KELVAR_Start(), 0);
    ASSERT_EQ(KELVAR_AddHDD(kHDD, m_path.c_str(), 4096, m_capacity), 0);
    ExpectAllFound(fed, T0, T0);
}

TEST_F(FaceExportTest, RoundTripWhileRecordingAndAfterTheDiskIsAddedAgain) {
    Up();
    // Channel 1 records its main stream all day.
    std::vector<_schedule_period_> week;
    for (uint8_t d = 0; d < 7; ++d) week.push_back({0, 86399, d, {}});
    _record_schedule_ sched{0x1, week.data(), 7};
    _chl_record_info_ info{&sched, 1, 0, 0, 0};
    ASSERT_EQ(KELVAR_AddChl(1, &info), 0);
    for (int i = 0; i < 2500 && g_optChl != 1; ++i) plat::SleepMs(2);
    kts::FrameSource src;
    kts::FrameSource::Options o;
    o.startSec = T0;
    o.loop = true;
    std::string err;
    ASSERT_TRUE(src.Open(kts::SamplePath("main_h264.h264"), o, &err)) << err;

    std::map<uint64_t, std::vector<uint8_t>> fed;
    Frames video;
    std::vector<uint8_t> f;
    uint32_t i = 0;
    uint32_t last = T0;
    while (src.Next(&f)) {
        uint32_t t;
        std::memcpy(&t, f.data() + 4, 4);
        if (t >= T0 + 40) break;
        plat::test::SetFakeNow(t);
        last = t;
        if (KELVAR_InputStream(1, 0, f.data(), int32_t(f.size())) == 0) video.push_back(f);
        for (uint16_t chl : {0, 1, 2}) {
            if ((i + chl) % 3 != 0) continue;
            const auto face = FedFrame(chl, i);
            if (KELVAR_InputFaceStream(chl, face.data(), int32_t(face.size())) == 1)
                fed[SeedOf(face)] = face;
            else
                ADD_FAILURE() << "face frame refused";
        }
        ++i;
        plat::SleepMs(1);
    }
    ASSERT_GT(fed.size(), 100u);
    ASSERT_GT(video.size(), 100u);
    KELVAR_Stop();
    ASSERT_EQ(KELVAR_Start(), 0);
    ExpectAllFound(fed, T0, last);
    // A window finds exactly the faces inside it.
    const Found part = SearchAll({0, 1, 2}, T0 + 10, T0 + 19);
    for (const auto& it : part.items) {
        EXPECT_GE(it.ullTime / 1000000, T0 + 10);
        EXPECT_LE(it.ullTime / 1000000, T0 + 19);
    }
    EXPECT_FALSE(part.items.empty());

    // Quit and come back: everything is still there, the recording plays.
    KELVAR_Stop();
    KELVAR_Quit();
    Up();
    ExpectAllFound(fed, T0, last);
    const uint32_t play = KELVAR_CreatePlayback(1, 1, 0xFFFFFFFF, T0 - 60, T0 + 3600);
    ASSERT_NE(play, 0u);
    Frames got;
    void* p = nullptr;
    for (int polls = 0; polls < 50000; ++polls) {
        const int32_t r = KELVAR_GetTaskNextData(play, &p);
        if (r < 0) break;
        if (r == 0) {
            plat::SleepMs(1);
            continue;
        }
        got.emplace_back(static_cast<uint8_t*>(p), static_cast<uint8_t*>(p) + r);
    }
    KELVAR_DestoryTask(play);
    EXPECT_EQ(got, video);
}

TEST_F(FaceExportTest, KilledWhileFeedingLeavesWholeFacesAndPlayableRecordings) {
    // The video of each round, by frame time: what playback gives must be these frames.
    std::map<std::pair<uint32_t, uint32_t>, std::vector<uint8_t>> videoByTime;
    auto roundStart = [&](int round) { return T0 + uint32_t(round) * 1000; };
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // The child records channel 1 and feeds faces of channels 0 to 2 until it is
            // killed; its clock follows the video.
            plat::test::SetFakeNow(roundStart(round));
            if (KELVAR_Initial() != 0 || KELVAR_SetChlStreamOptCallBackFunc(&OnOpt) != 0 || KELVAR_Start() != 0 ||
                KELVAR_AddHDD(kHDD, m_path.c_str(), 512, m_capacity) != 0)
                _exit(2);
            std::vector<_schedule_period_> week;
            for (uint8_t d = 0; d < 7; ++d) week.push_back({0, 86399, d, {}});
            _record_schedule_ sched{0x1, week.data(), 7};
            _chl_record_info_ info{&sched, 1, 0, 0, 0};
            if (KELVAR_AddChl(1, &info) != 0) _exit(3);
            kts::FrameSource src;
            kts::FrameSource::Options o;
            o.startSec = roundStart(round);
            o.loop = true;
            std::string err;
            if (!src.Open(kts::SamplePath("main_h264.h264"), o, &err)) _exit(4);
            uint32_t cur = roundStart(round);
            std::vector<uint8_t> f;
            for (uint32_t i = 0; src.Next(&f); ++i) {
                uint32_t t;
                std::memcpy(&t, f.data() + 4, 4);
                if (t > cur) plat::test::AdvanceFake(t - cur);  // the tick count moves with it
                cur = std::max(cur, t);
                KELVAR_InputStream(1, 0, f.data(), int32_t(f.size()));
                const uint16_t chl = uint16_t(i % 3);
                const auto face = FedFrame(chl, 100000 * uint32_t(round) + i);
                KELVAR_InputFaceStream(chl, face.data(), int32_t(face.size()));
                plat::SleepMs(1);
            }
            _exit(5);
        }
        {
            kts::FrameSource src;
            kts::FrameSource::Options o;
            o.startSec = roundStart(round);
            o.loop = true;
            std::string err;
            ASSERT_TRUE(src.Open(kts::SamplePath("main_h264.h264"), o, &err)) << err;
            std::vector<uint8_t> f;
            for (int i = 0; i < 5000 && src.Next(&f); ++i) {
                uint32_t t, us;
                std::memcpy(&t, f.data() + 4, 4);
                std::memcpy(&us, f.data() + 8, 4);
                videoByTime[{t, us}] = f;
            }
        }
        std::mt19937 rng(uint32_t(round) * 7 + 1);
        plat::SleepMs(800 + rng() % 800);
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself: " << status;
        // The disk is added again (the clock after everything fed): the files left open
        // are repaired.
        plat::test::SetFakeNow(T0 + 100000);
        Up();
        const Found found = SearchAll({0, 1, 2}, T0, T0 + 10000);
        size_t faces = 0;
        for (const auto& kv : found.frames) {
            const uint16_t chl = uint16_t(kv.first >> 32);
            const auto want = FedFrame(chl, uint32_t(kv.first));
            EXPECT_TRUE(SameExceptTime(want, kv.second.data(), kv.second.size())) << kv.first;
            uint32_t n;
            std::memcpy(&n, kv.second.data() + 24, 4);
            faces += n;
        }
        EXPECT_EQ(faces, found.items.size());  // every indexed face reads back
        // The periodic flush (every 6 s of the clock) indexed faces before the kill.
        EXPECT_FALSE(found.items.empty());
        // The recording plays: every frame is one that was fed, in order.
        const uint32_t play = KELVAR_CreatePlayback(1, 1, 0xFFFFFFFF, T0 - 60, T0 + 10000);
        size_t played = 0;
        if (play) {
            void* p = nullptr;
            std::pair<uint32_t, uint32_t> last{0, 0};
            for (int polls = 0; polls < 100000; ++polls) {
                const int32_t r = KELVAR_GetTaskNextData(play, &p);
                if (r < 0) break;
                if (r == 0) {
                    plat::SleepMs(1);
                    continue;
                }
                const auto* b = static_cast<const uint8_t*>(p);
                std::pair<uint32_t, uint32_t> key;
                std::memcpy(&key.first, b + 4, 4);
                std::memcpy(&key.second, b + 8, 4);
                auto it = videoByTime.find(key);
                ASSERT_NE(it, videoByTime.end()) << key.first << "." << key.second;
                EXPECT_TRUE(it->second.size() == size_t(r) && std::memcmp(it->second.data(), b, size_t(r)) == 0);
                EXPECT_LT(last, key);
                last = key;
                ++played;
            }
            KELVAR_DestoryTask(play);
        }
        EXPECT_GT(played, 0u);
        KELVAR_Stop();
        KELVAR_Quit();
    }
}

// A process adding pictures is killed with SIGKILL at random moments. When the disk is
// added again, every picture the index lists reads back whole and byte for byte, or
// answers 0: never other bytes; and what the process recorded before it began adding
// pictures still plays back frame for frame.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <set>

#include "Kelvar.h"
#include "Platform/Platform.h"
#include "PictureStore/PictureTask.h"
#include "PictureTestUtil.h"
#include "RecordingFeed.h"

using namespace pictest;

namespace {

const char* const kImageEnv = "PICTURE_CRASH_IMAGE";
const char* const kRoundEnv = "PICTURE_CRASH_ROUND";

// Where round r records channel 1 before it adds pictures: 10 s from RecordStart(r).
uint32_t RecordStart(int round) { return dmtest::Day(9, 0) + uint32_t(round) * 600; }
constexpr uint32_t kRecordSeconds = 10;

// The child's recording: channel 1 for kRecordSeconds, then stopped (its blocks written).
void Record(int round) {
    const uint32_t t0 = RecordStart(round);
    plat::test::SetFakeNow(t0);
    Channel1Feed feed;
    ASSERT_TRUE(feed.Begin(t0));
    for (uint32_t s = 0; s <= kRecordSeconds; ++s) {
        plat::test::SetFakeNow(t0 + s);
        feed.FeedUntil(t0 + s);
        plat::SleepMs(40);
    }
    KELVAR_CloseStream(1, 0);
    KELVAR_RemoveChl(1);
    KELVAR_Stop();
    plat::test::SetFakeNow(dmtest::Day(12, 0));
    ASSERT_EQ(KELVAR_Start(), 0);
}

uint32_t SeedOf(uint16_t chl, uint64_t t) { return uint32_t(t * 2654435761u) ^ (uint32_t(chl) << 24); }
uint32_t LenOf(uint32_t seed) { return 1 + seed % 150000; }

// The child: adds pictures of four channels until it is killed. Skipped unless started
// by the crash test.
TEST(PictureCrashChild, AddsPicturesUntilKilled) {
    const char* image = std::getenv(kImageEnv);
    const char* round = std::getenv(kRoundEnv);
    if (!image || !round) GTEST_SKIP() << "run by PictureCrash only";
    plat::test::SetFakeNow(dmtest::Day(12, 0));
    CPictureTask::SetMaxFileLen(64 * 0x10000ULL);  // 61 data blocks: pictures are overwritten often
    ASSERT_EQ(KELVAR_Initial(), 0);
    ASSERT_TRUE(Channel1Feed::RegisterCallback());
    ASSERT_EQ(KELVAR_Start(), 0);
    ASSERT_EQ(KELVAR_AddHDD(1, image, 512, dmtest::CapacityFor(3)), 0);
    Record(std::atoi(round));
    std::printf("recorded\n");
    std::fflush(stdout);
    const uint64_t base = uint64_t(dmtest::Day(10, 0) + uint32_t(std::atoi(round)) * 100) * 1000000ULL;
    for (uint64_t i = 0;; ++i) {
        const uint16_t chl = uint16_t(i % 4);
        const uint64_t t = base + i * 7919;
        const uint32_t seed = SeedOf(chl, t);
        ASSERT_EQ(Add(chl, t, Bytes(seed, LenOf(seed))), 0);
    }
}

class PictureCrash : public StoreFixture {};

TEST_F(PictureCrash, KilledWhileAddingPictures) {
    MakeDisks(1, 3);
    StartStore();
    std::mt19937 rng(12345);
    size_t listedTotal = 0, wholeTotal = 0;
    for (int round = 0; round < 4; ++round) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            setenv(kImageEnv, m_disks[0]->Path().c_str(), 1);
            setenv(kRoundEnv, std::to_string(round).c_str(), 1);
            const int null = open("/dev/null", O_WRONLY);
            dup2(fds[1], 1);
            dup2(null, 2);
            close(fds[0]);
            execl("/proc/self/exe", "picture_tests", "--gtest_filter=PictureCrashChild.AddsPicturesUntilKilled",
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        // The child's prints go through the pipe; the kill comes at a random moment once
        // its recording is on the disk and it adds pictures.
        std::string out;
        char buf[4096];
        while (out.find("\nrecorded\n") == std::string::npos && out.rfind("recorded\n", 0) != 0) {
            const ssize_t n = read(fds[0], buf, sizeof(buf));
            if (n <= 0) break;
            out.append(buf, size_t(n));
            if (out.size() > (1u << 20)) out.erase(0, out.size() - 64);
        }
        plat::SleepMs(50 + rng() % 400);
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        close(fds[0]);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself: " << status;

        AddDisk(0);
        size_t listed = 0, whole = 0;
        for (uint16_t chl = 0; chl < 4; ++chl) {
            for (const auto& it : Search(chl, 1, 0, dmtest::Day(9, 0), dmtest::Day(11, 0))) {
                ++listed;
                const uint32_t seed = SeedOf(chl, it.ullTime);
                ASSERT_EQ(it.dwLen, LenOf(seed)) << "round " << round;
                int32_t r = -1;
                const std::vector<uint8_t> got = Get(chl, it.ullTime, &r);
                ASSERT_TRUE(r == 0 || r == int32_t(it.dwLen)) << "round " << round << ": " << r;
                if (r > 0) {
                    ASSERT_EQ(got, Bytes(seed, it.dwLen)) << "round " << round;
                    ++whole;
                }
            }
        }
        EXPECT_GT(listed, 0u) << "round " << round;
        // This round's recording plays back as the source made it (the disk's three
        // sections hold the picture file and two recordings: older rounds are covered).
        for (int r = std::max(0, round - 1); r <= round; ++r) {
            kts::FrameSource src;
            ASSERT_TRUE(OpenSource(src, RecordStart(r)));
            std::set<std::vector<uint8_t>> made;
            std::vector<uint8_t> f;
            while (src.Next(&f) && FrameTime(f) < RecordStart(r) + kRecordSeconds + 1) made.insert(f);
            const auto played = Play(1, RecordStart(r), RecordStart(r) + kRecordSeconds);
            EXPECT_GT(played.size(), 100u) << "round " << round << ", recording " << r;
            for (const auto& p : played) ASSERT_TRUE(made.count(p)) << "round " << round << ", recording " << r;
        }
        listedTotal += listed;
        wholeTotal += whole;
        ASSERT_EQ(KELVAR_RemoveHDD(1), 0);
    }
    // Only pictures whose blocks the addition cut by the kill was writing may answer 0.
    EXPECT_GT(wholeTotal * 2, listedTotal);
}

}  // namespace

// A process adding pictures is killed with SIGKILL at random moments. When the disk is
// added again, every picture the index lists reads back whole and byte for byte, or
// answers 0: never other bytes.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <random>

#include "Kelvar.h"
#include "Platform/Platform.h"
#include "PictureStore/PictureTask.h"
#include "PictureTestUtil.h"

using namespace pictest;

namespace {

const char* const kImageEnv = "PICTURE_CRASH_IMAGE";
const char* const kRoundEnv = "PICTURE_CRASH_ROUND";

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
    ASSERT_EQ(KELVAR_Start(), 0);
    ASSERT_EQ(KELVAR_AddHDD(1, image, 512, dmtest::CapacityFor(3)), 0);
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
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            setenv(kImageEnv, m_disks[0]->Path().c_str(), 1);
            setenv(kRoundEnv, std::to_string(round).c_str(), 1);
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
            execl("/proc/self/exe", "picture_tests", "--gtest_filter=PictureCrashChild.AddsPicturesUntilKilled",
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        plat::SleepMs(150 + rng() % 500);
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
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
        listedTotal += listed;
        wholeTotal += whole;
        ASSERT_EQ(KELVAR_RemoveHDD(1), 0);
    }
    // Only pictures whose blocks the addition cut by the kill was writing may answer 0.
    EXPECT_GT(wholeTotal * 2, listedTotal);
}

}  // namespace

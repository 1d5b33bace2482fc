// The exports of the store's lifecycle and disk families: refusals of bad input, the
// disk registry, Quit, and exports racing with Quit.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <functional>
#include <thread>

#include "HDDManager/HDDSpace.h"
#include "Kelvar.h"
#include "KelvarManager.h"
#include "Platform/Platform.h"
#include "Singleton.h"
#include "TestUtil.h"

namespace {

// 2 GiB. The refusal table uses one byte less as a capacity that is too small.
constexpr uint64_t k2G = 0x80000000ull;

// Each test starts with an initialised but not started store and three sparse images. TearDown
// quits the store while dir and the paths still exist, because members are destroyed after it.
// Tests that already called Quit themselves rely on a second Quit being harmless.
class Exports : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(KELVAR_Initial(), 0);
        plain = dir.File("plain.img");
        ASSERT_TRUE(plat::CreateSparseFile(plain, 3 * k2G));
        random = dir.File("random.img");
        ASSERT_TRUE(plat::CreateSparseFile(random, 3 * k2G));
        std::vector<uint8_t> noise(8192);
        uint32_t x = 12345;
        // A linear congruential generator with a fixed seed, so the noise is the same on every
        // run. The top byte is used because the low bits of such a generator repeat after short
        // periods.
        for (auto& b : noise) b = static_cast<uint8_t>((x = x * 1103515245u + 12345u) >> 24);
        // 0x8000000 (128 MiB) is the start position that CHDDSpace reports for a disk, so the
        // noise lies where the store looks for its own data.
        WriteBytes(random, 0x8000000, noise);
        truncated = dir.File("truncated.img");
        // The file ends 100 bytes past the start position, so not even one 512-byte sector can be
        // read there in full.
        ASSERT_TRUE(plat::CreateSparseFile(truncated, 0x8000000 + 100));
        // The name alone has 300 characters, which puts the path over the limit of 255 whatever
        // the temporary directory is called.
        longPath = dir.Path() + "/" + std::string(300, 'a');
    }
    void TearDown() override { KELVAR_Quit(); }

    TempDir dir;
    std::string plain, random, truncated, longPath;
};

// One refused call with its expected result and print. The call is stored rather than made at
// once, so the loop can run it inside its own PrintCapture. The int64_t result holds both the -1
// of most exports and the 0 of CreatePlayback.
struct Refusal {
    const char* name;
    std::function<int64_t()> call;
    int64_t result;
    const char* message;  // part of an error print, or "" for any error print
};

TEST_F(Exports, BadInputIsRefusedWithAnErrorPrint) {
    uint32_t pct = 0;
    uint64_t total = 9, freeBytes = 9;
    const char* p = plain.c_str();
    const std::string dirPath = dir.Path();
    const std::string missing = dir.File("missing.img");
    // Adding a disk succeeds even when the image holds noise or ends early; the damage only shows
    // when GetHDDCapacity has to read it. Indexes 40 and 41 stay clear of 1 and 9, which the table
    // uses as free or unknown disks.
    ASSERT_EQ(KELVAR_AddHDD(40, random.c_str(), 512, 3 * k2G), 0);
    ASSERT_EQ(KELVAR_AddHDD(41, truncated.c_str(), 512, 3 * k2G), 0);

    // The lambdas capture the locals by reference, so they see the values that the loop resets
    // before each call. Order matters for the last entry, since the GetHDDCapacity case for disk
    // 41 needs it still registered.
    const Refusal cases[] = {
        {"AddHDD null path", [&] { return KELVAR_AddHDD(1, nullptr, 512, k2G); }, -1, "szPath is null"},
        {"AddHDD empty path", [&] { return KELVAR_AddHDD(1, "", 512, k2G); }, -1, "szPath is empty"},
        {"AddHDD long path", [&] { return KELVAR_AddHDD(1, longPath.c_str(), 512, k2G); }, -1, "at most 255"},
        {"AddHDD sector 0", [&] { return KELVAR_AddHDD(1, p, 0, k2G); }, -1, "dwSectorLen=0 is not supported"},
        {"AddHDD sector 520", [&] { return KELVAR_AddHDD(1, p, 520, k2G); }, -1, "dwSectorLen=520"},
        {"AddHDD small", [&] { return KELVAR_AddHDD(1, p, 512, k2G - 1); }, -1, "is too small,"},
        {"AddHDD missing", [&] { return KELVAR_AddHDD(1, missing.c_str(), 512, k2G); }, -1, "open fail"},
        {"AddHDD directory", [&] { return KELVAR_AddHDD(1, dirPath.c_str(), 512, k2G); }, -1, "is a directory"},
        {"IsHDDFormat null", [&] { return KELVAR_IsHDDFormat(nullptr, 512, k2G); }, -1, "szPath is null"},
        {"IsHDDFormat empty", [&] { return KELVAR_IsHDDFormat("", 512, k2G); }, -1, "szPath is empty"},
        {"IsHDDFormat long", [&] { return KELVAR_IsHDDFormat(longPath.c_str(), 512, k2G); }, -1, "at most 255"},
        {"IsHDDFormat sector 0", [&] { return KELVAR_IsHDDFormat(p, 0, k2G); }, -1, "not supported"},
        {"IsHDDFormat missing", [&] { return KELVAR_IsHDDFormat(missing.c_str(), 512, k2G); }, -1, "open fail"},
        {"IsHDDFormat directory", [&] { return KELVAR_IsHDDFormat(dirPath.c_str(), 512, k2G); }, -1, "directory"},
        {"IsHDDFormat truncated", [&] { return KELVAR_IsHDDFormat(truncated.c_str(), 512, k2G); }, -1, "open fail"},
        {"FormatHDD null progress", [&] { return KELVAR_FormatHDD(1, p, 512, k2G, nullptr, 0, 1); }, -1, "pdwProgress is null"},
        {"FormatHDD no disks", [&] { return KELVAR_FormatHDD(1, p, 512, k2G, &pct, 0, 0); }, -1, "out of range"},
        {"FormatHDD index < 0", [&] { return KELVAR_FormatHDD(1, p, 512, k2G, &pct, -1, 2); }, -1, "out of range"},
        {"FormatHDD index = count", [&] { return KELVAR_FormatHDD(1, p, 512, k2G, &pct, 2, 2); }, -1, "out of range"},
        {"FormatHDD null path", [&] { return KELVAR_FormatHDD(1, nullptr, 512, k2G, &pct, 0, 1); }, -1, "szPath is null"},
        {"FormatHDD empty path", [&] { return KELVAR_FormatHDD(1, "", 512, k2G, &pct, 0, 1); }, -1, "szPath is empty"},
        {"FormatHDD long path", [&] { return KELVAR_FormatHDD(1, longPath.c_str(), 512, k2G, &pct, 0, 1); }, -1, "255"},
        {"FormatHDD sector 0", [&] { return KELVAR_FormatHDD(1, p, 0, k2G, &pct, 0, 1); }, -1, "not supported"},
        {"FormatHDD sector 8192", [&] { return KELVAR_FormatHDD(1, p, 8192, k2G, &pct, 0, 1); }, -1, "not supported"},
        {"FormatHDD small", [&] { return KELVAR_FormatHDD(1, p, 512, 1 << 20, &pct, 0, 1); }, -1, "is too small,"},
        {"FormatHDD missing", [&] { return KELVAR_FormatHDD(1, missing.c_str(), 512, k2G, &pct, 0, 1); }, -1, "open fail"},
        {"FormatHDD directory", [&] { return KELVAR_FormatHDD(1, dirPath.c_str(), 512, k2G, &pct, 0, 1); }, -1, "directory"},
        {"GetHDDCapacity null total", [&] { return KELVAR_GetHDDCapacity(40, nullptr, &freeBytes); }, -1, "null"},
        {"GetHDDCapacity null free", [&] { return KELVAR_GetHDDCapacity(40, &total, nullptr); }, -1, "null"},
        {"GetHDDCapacity unknown", [&] { return KELVAR_GetHDDCapacity(9, &total, &freeBytes); }, -1, "Get Capacity fail usHDDIndex=9,"},
        {"GetHDDCapacity random", [&] { return KELVAR_GetHDDCapacity(40, &total, &freeBytes); }, -1, "open fail"},
        {"GetHDDCapacity truncated", [&] { return KELVAR_GetHDDCapacity(41, &total, &freeBytes); }, -1, "open fail"},
        {"RemoveHDD unknown", [&] { return KELVAR_RemoveHDD(9); }, -1, "HDD 9 is no exist"},
        {"CreatePlayback inverted window", [&] { return KELVAR_CreatePlayback(0, 1, 1, 100, 0); }, 0, "is after dwEndTime"},
        {"GetTaskNextData null", [&] { return KELVAR_GetTaskNextData(1, nullptr); }, -1, "ppData is null"},
        // Last: formatting the disk of index 41 takes it out of the registry first.
        {"FormatHDD truncated", [&] { return KELVAR_FormatHDD(41, truncated.c_str(), 512, k2G, &pct, 0, 1); }, -1, "format fail usHDDIndex=41,"},
    };
    for (const Refusal& c : cases) {
        // A new capture for each case, so an error print of an earlier call cannot satisfy this
        // one.
        PrintCapture prints;
        pct = 0;
        // Starts from 9 so that the zeros expected below can only come from the export.
        total = freeBytes = 9;
        EXPECT_EQ(c.call(), c.result) << c.name;
        EXPECT_TRUE(prints.HasError(c.message)) << c.name << "\n" << prints.Dump();
        // rfind at position 0 is a starts-with test. The cases with a null output are left out, as
        // they hand over only one of the two variables; the unknown, random and truncated disks
        // must set both to 0.
        if (std::string(c.name).rfind("GetHDDCapacity", 0) == 0 && std::string(c.name).find("null") == std::string::npos) {
            EXPECT_EQ(total, 0u) << c.name;
            EXPECT_EQ(freeBytes, 0u) << c.name;
        }
    }
    // Neither the missing image nor anything in it was created.
    EXPECT_FALSE(plat::IdentifyPath(missing, nullptr) || access(missing.c_str(), F_OK) == 0);
    // Unformatted, random and truncated images are simply not formatted.
    EXPECT_EQ(KELVAR_IsHDDFormat(plain.c_str(), 512, k2G), -1);
    EXPECT_EQ(KELVAR_IsHDDFormat(random.c_str(), 512, k2G), -1);
}

TEST_F(Exports, AddHDDTwiceKeepsTheFirstRegistration) {
    PrintCapture prints;
    ASSERT_EQ(KELVAR_AddHDD(3, plain.c_str(), 512, 3 * k2G), 0);
    // Path and sector length both differ from the first registration, so the getters below would
    // reveal a partial overwrite.
    EXPECT_EQ(KELVAR_AddHDD(3, random.c_str(), 4096, 3 * k2G), -1);
    EXPECT_TRUE(prints.Has(GRINDEL_LEVEL_ERROR, "CKelvarManager::AddHDD", "HDD 3 is exist"));
    CHDDSpace& space = CHDDSpace::GetInstance();
    EXPECT_EQ(space.GetPath(3), plain);
    EXPECT_EQ(space.GetSectorLen(3), 512u);
    EXPECT_EQ(space.GetStartPos(3), 0x8000000u);
    EXPECT_EQ(KELVAR_RemoveHDD(3), 0);
    EXPECT_TRUE(prints.Has(GRINDEL_LEVEL_NORMAL, "CKelvarManager::RemoveHDD", "usHDDIndex=3, RemoveHDD End"));
    EXPECT_EQ(KELVAR_RemoveHDD(3), -1);
    // Once removed, the index is free again and takes the image and sector length that were
    // refused before.
    EXPECT_EQ(KELVAR_AddHDD(3, random.c_str(), 4096, 3 * k2G), 0);
}

TEST_F(Exports, OneImageNeverHasTwoWriters) {
    ASSERT_EQ(KELVAR_AddHDD(1, plain.c_str(), 512, 3 * k2G), 0);
    // Both names reach the same file: one differs only in spelling, the other is a separate
    // directory entry for the same inode. Comparing path strings would miss them, so the store has
    // to compare the identity of the file.
    const std::string samePath = dir.Path() + "/./plain.img";
    const std::string hardLink = dir.File("link.img");
    ASSERT_EQ(link(plain.c_str(), hardLink.c_str()), 0);
    PrintCapture prints;
    EXPECT_EQ(KELVAR_AddHDD(2, samePath.c_str(), 512, 3 * k2G), -1);
    EXPECT_EQ(KELVAR_AddHDD(2, hardLink.c_str(), 512, 3 * k2G), -1);
    EXPECT_TRUE(prints.HasError("is already added as HDD 1"));
    uint32_t pct = 0;
    // Clears the counters so that bytesWritten covers the refused format alone. Index 2 is unused,
    // so the refusal must come from the image belonging to HDD 1, and before a single byte is
    // written.
    plat::test::ResetIoStats();
    EXPECT_EQ(KELVAR_FormatHDD(2, hardLink.c_str(), 512, k2G, &pct, 0, 1), -1);
    EXPECT_EQ(plat::test::GetIoStats().bytesWritten, 0u);
    EXPECT_TRUE(CHDDSpace::GetInstance().IsExist(1));
    EXPECT_FALSE(CHDDSpace::GetInstance().IsExist(2));
    // Another image is fine.
    EXPECT_EQ(KELVAR_AddHDD(2, random.c_str(), 512, 3 * k2G), 0);
}

TEST_F(Exports, QuitForgetsEverythingAndInitialStartsFresh) {
    ASSERT_EQ(KELVAR_Start(), 0);
    ASSERT_EQ(KELVAR_AddHDD(1, plain.c_str(), 512, 3 * k2G), 0);
    ASSERT_EQ(KELVAR_AddHDD(2, random.c_str(), 512, 3 * k2G), 0);
    // Both settings are moved away from the values a new manager has, cover 1 and expiration 0.
    // Otherwise the checks after the second Initial could not tell a reset from a setting that
    // survived.
    KELVAR_SetCover(0);
    KELVAR_SetExpirationTime(3600);
    CKelvarManager* before = CSingleTon<CKelvarManager>::GetInstance();
    EXPECT_EQ(before->GetCover(), 0);
    EXPECT_EQ(before->GetExpirationTime(), 3600u);
    EXPECT_TRUE(before->IsStarted());

    KELVAR_Quit();  // without Stop: Quit stops first
    // Null here means the manager is gone, so the pointer in before must not be used from now on.
    EXPECT_EQ(CSingleTon<CKelvarManager>::Peek(), nullptr);
    // The disk registry is a singleton of its own and has to be emptied separately. An entry left
    // behind would make the AddHDD calls at the end fail, as both index and image would count as
    // taken.
    EXPECT_TRUE(CHDDSpace::GetInstance().GetIndexes().empty());

    ASSERT_EQ(KELVAR_Initial(), 0);
    CKelvarManager* after = CSingleTon<CKelvarManager>::GetInstance();
    EXPECT_EQ(after->GetCover(), 1);
    EXPECT_EQ(after->GetExpirationTime(), 0u);
    EXPECT_FALSE(after->IsStarted());
    EXPECT_EQ(KELVAR_AddHDD(1, plain.c_str(), 512, 3 * k2G), 0);
    EXPECT_EQ(KELVAR_AddHDD(2, random.c_str(), 512, 3 * k2G), 0);
}

TEST_F(Exports, LifecycleAndRetentionTraces) {
    PrintCapture prints;
    EXPECT_EQ(KELVAR_CreateFrameNumSearch(), 0u);
    EXPECT_TRUE(prints.Has(GRINDEL_LEVEL_ERROR, "KELVAR_CreateFrameNumSearch", "ASSERT"));
    KELVAR_SetCover(1);
    KELVAR_SetExpirationTime(86400);
    // The comma in the expected text closes the number, so a print of IsCover=10 would not match.
    EXPECT_TRUE(prints.Has(GRINDEL_LEVEL_NORMAL, "CKelvarManager::SetCover", "IsCover=1,"));
    EXPECT_TRUE(prints.Has(GRINDEL_LEVEL_NORMAL, "CKelvarManager::SetExpirationTime", "ExpirationTime=86400,"));
    // The store was not started in this test, yet StopChangeSysTime leaves it running. That is why
    // the test ends with a Stop.
    KELVAR_StartChangeSysTime();
    EXPECT_FALSE(CSingleTon<CKelvarManager>::GetInstance()->IsStarted());
    KELVAR_StopChangeSysTime();
    EXPECT_TRUE(CSingleTon<CKelvarManager>::GetInstance()->IsStarted());
    EXPECT_TRUE(prints.Has(GRINDEL_LEVEL_NORMAL, "CKelvarManager::StopBeforeChangeSysTime", "StopBeforeChangeSysTime Begin time="));
    EXPECT_TRUE(prints.Has(GRINDEL_LEVEL_NORMAL, "CKelvarManager::StartAfterChangeSysTime", "StartAfterChangeSysTime End time="));
    KELVAR_Stop();
}

void DropPrint(void*, int32_t, const char*, const char*, int32_t, const char*, const char*) {}

// Three workers call exports in a loop while this thread creates and quits the store 60 times. The
// workers do not call Initial, so between a Quit and the next Initial they meet a store without a
// manager. The proof is that nothing crashes and the registry ends up empty.
TEST_F(Exports, ExportsRacingWithQuitNeverSeeAFreedManager) {
    GRINDEL_SetPrintSink(&DropPrint, nullptr);  // thousands of traces
    std::atomic<bool> stop{false};
    std::vector<std::thread> workers;
    for (int t = 0; t < 3; ++t) {
        workers.emplace_back([&, t] {
            uint64_t total = 0, freeBytes = 0;
            const uint16_t idx = static_cast<uint16_t>(10 + t);
            // Worker 0 has plain to itself. Workers 1 and 2 share random under indexes 11 and 12,
            // so they also compete for one image.
            const std::string& img = t == 0 ? plain : random;
            while (!stop.load()) {
                // Results are ignored in this loop, since each call may succeed or be refused
                // depending on where the other threads are.
                KELVAR_AddHDD(idx, img.c_str(), 512, 3 * k2G);
                KELVAR_GetHDDCapacity(idx, &total, &freeBytes);
                KELVAR_SetCover(static_cast<uint8_t>(t & 1));
                KELVAR_SetExpirationTime(60);
                KELVAR_IsHDDFormat(img.c_str(), 512, 3 * k2G);
                KELVAR_RemoveHDD(idx);
                KELVAR_Start();
                KELVAR_Stop();
            }
        });
    }
    for (int i = 0; i < 60; ++i) {
        KELVAR_Initial();
        KELVAR_Start();
        plat::SleepMs(1);
        KELVAR_Quit();
    }
    // The workers loop until they see this flag, so it must be set before the joins. They also use
    // the fixture's paths by reference and have to end before the test does. The last Quit then
    // runs without rivals, and the registry check sees a settled state.
    stop = true;
    for (auto& w : workers) w.join();
    KELVAR_Quit();
    GRINDEL_SetPrintSink(nullptr, nullptr);
    EXPECT_TRUE(CHDDSpace::GetInstance().GetIndexes().empty());
}

}  // namespace

namespace {

// Counts a host could get wrong, and settings of a channel that was never added: each is
// refused with -1 and an error print, and nothing is read past the host's arrays.
TEST_F(Exports, ChannelCountsAndUnknownChannelsAreRefused) {
    ASSERT_EQ(KELVAR_Start(), 0);
    // Seconds 0 to 86399 cover one whole day.
    _schedule_period_ period{0, 86399, 1, {}};
    _record_schedule_ sched{0x1, &period, 1};
    _record_schedule_ noPeriods{0x1, nullptr, 3};
    // Only one period exists behind the pointer while the count claims 4,294,967,295, so the count
    // has to be refused before the array is walked. hugeCount below does the same with schedules.
    _record_schedule_ hugePeriods{0x1, &period, 0xFFFFFFFFu};
    _chl_record_info_ hugeCount{&sched, 0xFFFFFFFFu, 0, 0, 0};
    _chl_record_info_ tooMany{&sched, 65, 0, 0, 0};
    _chl_record_info_ noSchedules{nullptr, 2, 0, 0, 0};
    _chl_record_info_ nullPeriods{&noPeriods, 1, 0, 0, 0};
    _chl_record_info_ hugePeriodCount{&hugePeriods, 1, 0, 0, 0};
    const Refusal cases[] = {
        {"AddChl dwScheduleNum 0xFFFFFFFF", [&] { return KELVAR_AddChl(1, &hugeCount); }, -1, "dwScheduleNum=4294967295"},
        {"AddChl dwScheduleNum 65", [&] { return KELVAR_AddChl(1, &tooMany); }, -1, "dwScheduleNum=65"},
        {"AddChl null schedules", [&] { return KELVAR_AddChl(1, &noSchedules); }, -1, "pSchedule is null"},
        {"AddChl null periods", [&] { return KELVAR_AddChl(1, &nullPeriods); }, -1, "pPeriod is null"},
        {"AddChl dwPeriodNum 0xFFFFFFFF", [&] { return KELVAR_AddChl(1, &hugePeriodCount); }, -1, "dwPeriodNum=4294967295"},
        {"SetChlRecordSchedule unknown", [&] { return KELVAR_SetChlRecordSchedule(2, 0x1, &period, 1); }, -1, "usChlNo=2 is not added"},
        {"SetChlRecordPreRecordTime unknown", [&] { return KELVAR_SetChlRecordPreRecordTime(2, 5); }, -1, "usChlNo=2 is not added"},
        {"SetChlRecordPostRecordTime unknown", [&] { return KELVAR_SetChlRecordPostRecordTime(2, 5); }, -1, "usChlNo=2 is not added"},
        {"SetChlRecordAudio unknown", [&] { return KELVAR_SetChlRecordAudio(2, 1); }, -1, "usChlNo=2 is not added"},
        {"SetChlRecordSchedule null periods", [&] { return KELVAR_SetChlRecordSchedule(3, 0x1, nullptr, 5); }, -1, "pPeriod is null"},
        {"SetChlRecordSchedule huge count", [&] { return KELVAR_SetChlRecordSchedule(3, 0x1, &period, 0xFFFFFFFFu); }, -1, "dwPeriodNum=4294967295"},
    };
    _chl_record_info_ ok{&sched, 1, 0, 0, 0};
    // Channel 3 has to exist before the loop: the last two cases use it so that their period
    // arguments are refused and not the channel. Channels 1 and 2 stay unknown, since each AddChl
    // for channel 1 is refused.
    ASSERT_EQ(KELVAR_AddChl(3, &ok), 0);
    for (const Refusal& c : cases) {
        PrintCapture prints;
        EXPECT_EQ(c.call(), c.result) << c.name;
        EXPECT_TRUE(prints.HasError(c.message)) << c.name << "\n" << prints.Dump();
    }
    // Nothing refused was added, and the channel that was keeps its settings and answers.
    uint32_t st = 0, types = 0;
    EXPECT_EQ(KELVAR_GetChlRecordStatus(1, &st, &types), -1);
    EXPECT_EQ(KELVAR_GetChlRecordStatus(2, &st, &types), -1);
    EXPECT_EQ(KELVAR_SetChlRecordSchedule(3, 0x1, &period, 1), 0);
    // Null periods are accepted with a count of 0, while the table has the same null pointer
    // refused with a count of 5.
    EXPECT_EQ(KELVAR_SetChlRecordSchedule(3, 0x1, nullptr, 0), 0);  // an empty schedule
    EXPECT_EQ(KELVAR_SetChlRecordPostRecordTime(3, 5), 0);
    EXPECT_EQ(KELVAR_SetChlRecordPreRecordTime(3, 5), 0);
    EXPECT_EQ(KELVAR_SetChlRecordAudio(3, 1), 0);
    KELVAR_Stop();
}

}  // namespace

namespace {

// A host callback that calls an export while another thread stops the store.
struct CallbackCase {
    const char* name;
    bool bStatusCallback;  // else the stream option callback
    bool bAddChl;          // else StartEvent
    uint32_t dwDelayMs;    // after the stopping thread was let go
};

// Meeting point of the test thread and the store's callbacks. The test sets a case with Reset and
// waits on cv; Run, called from a callback, reports bEntered, calls the exports and then reports
// bDone. The mutex guards all the fields.
struct CallbackRig {
    std::mutex mutex;
    std::condition_variable cv;
    const CallbackCase* pCase = nullptr;
    bool bEntered = false;
    bool bDone = false;
    std::vector<std::pair<std::string, int64_t>> lifecycle;  // refused lifecycle exports and their results
    bool bTryLifecycle = false;

    // The callbacks are plain functions without a user pointer, so they reach the state through
    // this single instance.
    static CallbackRig& Get() {
        static CallbackRig r;
        return r;
    }
    // Keeps only the pointer, so the case must live until the next Reset. The tests pass null at
    // the end because their cases are locals, and Run then returns at once.
    void Reset(const CallbackCase* c, bool bLifecycle) {
        std::lock_guard<std::mutex> g(mutex);
        pCase = c;
        bEntered = bDone = false;
        lifecycle.clear();
        bTryLifecycle = bLifecycle;
    }
    void Run(bool bStatus) {
        const CallbackCase* c;
        bool bLifecycle;
        {
            std::lock_guard<std::mutex> g(mutex);
            c = pCase;
            // Only the first callback of the wanted kind acts. Without bEntered, an export called
            // below that triggers the same callback would enter Run again and repeat the whole
            // sequence.
            if (!c || c->bStatusCallback != bStatus || bEntered) return;
            bEntered = true;
            bLifecycle = bTryLifecycle;
        }
        // Wakes the test before the exports are called, so that its stopping call can overlap with
        // this callback. The mutex is already released; holding it across the exports would block
        // the test thread and any further callback.
        cv.notify_all();
        if (bLifecycle) {
            // Each answers at once instead of waiting for this very thread.
            std::vector<std::pair<std::string, int64_t>> r;
            r.emplace_back("Initial", KELVAR_Initial());
            r.emplace_back("Start", KELVAR_Start());
            // These four calls yield no result to record, so the test recognises their refusal by
            // the error prints.
            KELVAR_Stop();
            KELVAR_StartChangeSysTime();
            KELVAR_StopChangeSysTime();
            KELVAR_Quit();
            std::lock_guard<std::mutex> g(mutex);
            lifecycle = r;
        } else {
            // Without a delay the export races with the start of the stop; after 200 ms the
            // stopping thread has most likely begun to wait for this callback. Both orders need to
            // work.
            if (c->dwDelayMs) plat::SleepMs(c->dwDelayMs);
            // Channel 9 has no schedules. The results are discarded because the store may already
            // be stopping, and only the return of the call matters.
            _chl_record_info_ ci{nullptr, 0, 0, 0, 0};
            if (c->bAddChl) (void)KELVAR_AddChl(9, &ci);
            else (void)KELVAR_StartEvent(1, 0x2);
        }
        {
            std::lock_guard<std::mutex> g(mutex);
            // Set only after the exports have returned, so bDone means that the callback's work is
            // finished.
            bDone = true;
        }
        cv.notify_all();
    }
    static void OnOpt(uint32_t, uint16_t, uint16_t) { Get().Run(false); }
    static void OnStatus(uint16_t, uint32_t, uint32_t) { Get().Run(true); }
};

// Runs fn on a thread; a call that does not return within 20 s is a hang and ends the run.
void WithinSeconds(const char* what, const std::function<void()>& fn) {
    // The flag is shared by value with the thread, so both sides own it and neither depends on the
    // other's stack.
    auto done = std::make_shared<std::atomic<bool>>(false);
    std::thread t([fn, done] {
        fn();
        done->store(true);
    });
    for (int i = 0; i < 2000 && !done->load(); ++i) plat::SleepMs(10);
    if (!done->load()) {
        fprintf(stderr, "%s hangs\n", what);
        fflush(stderr);
        // A hung thread cannot be joined, and destroying a joinable std::thread would call
        // std::terminate. _exit ends the process at once without running destructors, which might
        // wait for the same hang.
        _exit(3);
    }
    t.join();
}

// A channel that records by event all week long and keeps 5 s before it: adding it asks
// for its streams (stream option callback), starting its event changes its status.
void AddEventChannel() {
    // Static, so the periods and the schedule stay valid after this function returns. Days 0 to 6
    // each get the full range of 0 to 86399 seconds.
    static _schedule_period_ week[7];
    for (uint8_t d = 0; d < 7; ++d) week[d] = {0, 86399, d, {}};
    // The type 0x2 is the one the tests pass to StartEvent, so that event falls under this
    // schedule.
    static _record_schedule_ sched{0x2, week, 7};
    _chl_record_info_ ci{&sched, 1, 0, 5, 0};
    ASSERT_EQ(KELVAR_AddChl(1, &ci), 0);
}

TEST_F(Exports, CallbacksCallingExportsNeverHangAStop) {
    // Two callback kinds, two exports and two delays give 8 cases; with the three stoppers below
    // that makes 24 rounds.
    const CallbackCase cases[] = {
        {"status callback, StartEvent", true, false, 0},   {"status callback, StartEvent, delayed", true, false, 200},
        {"status callback, AddChl", true, true, 0},        {"status callback, AddChl, delayed", true, true, 200},
        {"option callback, StartEvent", false, false, 0},  {"option callback, StartEvent, delayed", false, false, 200},
        {"option callback, AddChl", false, true, 0},       {"option callback, AddChl, delayed", false, true, 200},
    };
    // Each export that stops the store: Stop, Quit (which stops first) and the clock change.
    const std::pair<const char*, void (*)()> stoppers[] = {
        {"KELVAR_Stop", [] { KELVAR_Stop(); }},
        {"KELVAR_Quit", [] { KELVAR_Quit(); }},
        {"KELVAR_StartChangeSysTime", [] { KELVAR_StartChangeSysTime(); }},
    };
    CallbackRig& rig = CallbackRig::Get();
    for (const auto& stopper : stoppers)
    for (const CallbackCase& c : cases) {
        SCOPED_TRACE(std::string(stopper.first) + ": " + c.name);
        // Comes before the channel is added, so that the first callback already finds its case.
        rig.Reset(&c, false);
        ASSERT_EQ(KELVAR_Initial(), 0);
        // Each round ends with Quit, so the callbacks are set again for the new manager. They must
        // be in place before AddEventChannel, which is what triggers the option callback.
        ASSERT_EQ(KELVAR_SetChlStreamOptCallBackFunc(&CallbackRig::OnOpt), 0);
        ASSERT_EQ(KELVAR_SetChlRecordStatusCallBackFunc(&CallbackRig::OnStatus), 0);
        ASSERT_EQ(KELVAR_Start(), 0);
        AddEventChannel();
        // The option callback already follows from adding the channel, but a status change needs
        // the event to start.
        if (c.bStatusCallback) {
            ASSERT_EQ(KELVAR_StartEvent(1, 0x2), 0);
        }
        {
            std::unique_lock<std::mutex> lk(rig.mutex);
            // The predicate also covers a callback that ran before this wait began. The lock ends
            // with the block, since Run needs the mutex to set bDone while the stop below is under
            // way.
            ASSERT_TRUE(rig.cv.wait_for(lk, std::chrono::seconds(10), [&] { return rig.bEntered; }));
        }
        WithinSeconds(c.name, stopper.second);
        {
            std::unique_lock<std::mutex> lk(rig.mutex);
            // Checked right after the stopping call, without waiting: a stop may return only once
            // the running callback has finished.
            EXPECT_TRUE(rig.bDone);
        }
        // In the KELVAR_Quit rounds this is the second Quit in a row, which also has to return.
        WithinSeconds(c.name, [] { KELVAR_Quit(); });
    }
    rig.Reset(nullptr, false);
}

TEST_F(Exports, LifecycleExportsFromACallbackAreRefusedAtOnce) {
    CallbackRig& rig = CallbackRig::Get();
    for (bool bStatus : {false, true}) {
        SCOPED_TRACE(bStatus ? "status callback" : "option callback");
        const CallbackCase c{"lifecycle", bStatus, false, 0};
        rig.Reset(&c, true);
        // Created before the store is started, so it catches the refusals printed from the
        // callback.
        PrintCapture prints;
        ASSERT_EQ(KELVAR_Initial(), 0);
        ASSERT_EQ(KELVAR_SetChlStreamOptCallBackFunc(&CallbackRig::OnOpt), 0);
        ASSERT_EQ(KELVAR_SetChlRecordStatusCallBackFunc(&CallbackRig::OnStatus), 0);
        ASSERT_EQ(KELVAR_Start(), 0);
        AddEventChannel();
        if (bStatus) {
            ASSERT_EQ(KELVAR_StartEvent(1, 0x2), 0);
        }
        {
            std::unique_lock<std::mutex> lk(rig.mutex);
            // Waits for bDone and not for bEntered, because Run stores the lifecycle results just
            // before it sets bDone.
            ASSERT_TRUE(rig.cv.wait_for(lk, std::chrono::seconds(10), [&] { return rig.bDone; })) << "a lifecycle export hangs";
            EXPECT_EQ(rig.lifecycle, (std::vector<std::pair<std::string, int64_t>>{{"Initial", -1}, {"Start", -1}}));
        }
        // All six exports must print the refusal under their own name; for the four without a
        // recorded result this is the only sign of it.
        for (const char* fn : {"KELVAR_Initial", "KELVAR_Start", "KELVAR_Stop", "KELVAR_StartChangeSysTime",
                               "KELVAR_StopChangeSysTime", "KELVAR_Quit"}) {
            EXPECT_TRUE(prints.Has(GRINDEL_LEVEL_ERROR, fn, "called from a store callback; refused")) << fn;
        }
        // The store is still up: the refused calls changed nothing.
        EXPECT_TRUE(CSingleTon<CKelvarManager>::GetInstance()->IsStarted());
        // The same exports must work again from an ordinary thread, so the refusal depends on the
        // caller and leaves no lasting state.
        WithinSeconds("Stop", [] { KELVAR_Stop(); });
        WithinSeconds("Quit", [] { KELVAR_Quit(); });
    }
    rig.Reset(nullptr, false);
}

}  // namespace

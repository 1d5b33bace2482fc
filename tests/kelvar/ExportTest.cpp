// The exports of the store's lifecycle and disk families: refusals of bad input, the
// disk registry, Quit, and exports racing with Quit.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <functional>
#include <thread>

#include "HDDManager/HDDSpace.h"
#include "Kelvar.h"
#include "KelvarManager.h"
#include "Platform/Platform.h"
#include "Singleton.h"
#include "TestUtil.h"

namespace {

constexpr uint64_t k2G = 0x80000000ull;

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
        for (auto& b : noise) b = static_cast<uint8_t>((x = x * 1103515245u + 12345u) >> 24);
        WriteBytes(random, 0x8000000, noise);
        truncated = dir.File("truncated.img");
        ASSERT_TRUE(plat::CreateSparseFile(truncated, 0x8000000 + 100));
        longPath = dir.Path() + "/" + std::string(300, 'a');
    }
    void TearDown() override { KELVAR_Quit(); }

    TempDir dir;
    std::string plain, random, truncated, longPath;
};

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
    ASSERT_EQ(KELVAR_AddHDD(40, random.c_str(), 512, 3 * k2G), 0);
    ASSERT_EQ(KELVAR_AddHDD(41, truncated.c_str(), 512, 3 * k2G), 0);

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
        PrintCapture prints;
        pct = 0;
        total = freeBytes = 9;
        EXPECT_EQ(c.call(), c.result) << c.name;
        EXPECT_TRUE(prints.HasError(c.message)) << c.name << "\n" << prints.Dump();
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
    EXPECT_EQ(KELVAR_AddHDD(3, random.c_str(), 4096, 3 * k2G), -1);
    EXPECT_TRUE(prints.Has(GRINDEL_LEVEL_ERROR, "CKelvarManager::AddHDD", "HDD 3 is exist"));
    CHDDSpace& space = CHDDSpace::GetInstance();
    EXPECT_EQ(space.GetPath(3), plain);
    EXPECT_EQ(space.GetSectorLen(3), 512u);
    EXPECT_EQ(space.GetStartPos(3), 0x8000000u);
    EXPECT_EQ(KELVAR_RemoveHDD(3), 0);
    EXPECT_TRUE(prints.Has(GRINDEL_LEVEL_NORMAL, "CKelvarManager::RemoveHDD", "usHDDIndex=3, RemoveHDD End"));
    EXPECT_EQ(KELVAR_RemoveHDD(3), -1);
    EXPECT_EQ(KELVAR_AddHDD(3, random.c_str(), 4096, 3 * k2G), 0);
}

TEST_F(Exports, OneImageNeverHasTwoWriters) {
    ASSERT_EQ(KELVAR_AddHDD(1, plain.c_str(), 512, 3 * k2G), 0);
    const std::string samePath = dir.Path() + "/./plain.img";
    const std::string hardLink = dir.File("link.img");
    ASSERT_EQ(link(plain.c_str(), hardLink.c_str()), 0);
    PrintCapture prints;
    EXPECT_EQ(KELVAR_AddHDD(2, samePath.c_str(), 512, 3 * k2G), -1);
    EXPECT_EQ(KELVAR_AddHDD(2, hardLink.c_str(), 512, 3 * k2G), -1);
    EXPECT_TRUE(prints.HasError("is already added as HDD 1"));
    uint32_t pct = 0;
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
    KELVAR_SetCover(0);
    KELVAR_SetExpirationTime(3600);
    CKelvarManager* before = CSingleTon<CKelvarManager>::GetInstance();
    EXPECT_EQ(before->GetCover(), 0);
    EXPECT_EQ(before->GetExpirationTime(), 3600u);
    EXPECT_TRUE(before->IsStarted());

    KELVAR_Quit();  // without Stop: Quit stops first
    EXPECT_EQ(CSingleTon<CKelvarManager>::Peek(), nullptr);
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
    EXPECT_TRUE(prints.Has(GRINDEL_LEVEL_NORMAL, "CKelvarManager::SetCover", "IsCover=1,"));
    EXPECT_TRUE(prints.Has(GRINDEL_LEVEL_NORMAL, "CKelvarManager::SetExpirationTime", "ExpirationTime=86400,"));
    KELVAR_StartChangeSysTime();
    EXPECT_FALSE(CSingleTon<CKelvarManager>::GetInstance()->IsStarted());
    KELVAR_StopChangeSysTime();
    EXPECT_TRUE(CSingleTon<CKelvarManager>::GetInstance()->IsStarted());
    EXPECT_TRUE(prints.Has(GRINDEL_LEVEL_NORMAL, "CKelvarManager::StopBeforeChangeSysTime", "StopBeforeChangeSysTime Begin time="));
    EXPECT_TRUE(prints.Has(GRINDEL_LEVEL_NORMAL, "CKelvarManager::StartAfterChangeSysTime", "StartAfterChangeSysTime End time="));
    KELVAR_Stop();
}

void DropPrint(void*, int32_t, const char*, const char*, int32_t, const char*, const char*) {}

TEST_F(Exports, ExportsRacingWithQuitNeverSeeAFreedManager) {
    GRINDEL_SetPrintSink(&DropPrint, nullptr);  // thousands of traces
    std::atomic<bool> stop{false};
    std::vector<std::thread> workers;
    for (int t = 0; t < 3; ++t) {
        workers.emplace_back([&, t] {
            uint64_t total = 0, freeBytes = 0;
            const uint16_t idx = static_cast<uint16_t>(10 + t);
            const std::string& img = t == 0 ? plain : random;
            while (!stop.load()) {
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
    stop = true;
    for (auto& w : workers) w.join();
    KELVAR_Quit();
    GRINDEL_SetPrintSink(nullptr, nullptr);
    EXPECT_TRUE(CHDDSpace::GetInstance().GetIndexes().empty());
}

}  // namespace

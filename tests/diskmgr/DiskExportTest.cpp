// The disk exports end to end: adding, free space, expiration, the clock-change pair,
// the disks being written, removal, and the read-only attach of a viewer.
#include <gtest/gtest.h>

#include "DiskMgrTestUtil.h"
#include "HDDManager/HDDSpace.h"
#include "Kelvar.h"
#include "KelvarManager.h"
#include "Singleton.h"

using namespace dmtest;
using namespace kelvar;

namespace {

class DiskExportTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::test::SetFakeNow(Day(10, 0));
        ASSERT_EQ(KELVAR_Initial(), 0);
        ASSERT_EQ(KELVAR_Start(), 0);
    }
    void TearDown() override {
        KELVAR_Stop();
        KELVAR_Quit();
        plat::test::UseRealClock();
    }
    static CHDDManager& Mgr() { return CSingleTon<CKelvarManager>::GetInstance()->GetHDDManager(); }
    // Prepared on a registered image, then handed over to the exports.
    static void Unregister(uint16_t idx) { CHDDSpace::GetInstance().RemoveHDD(idx); }
};

TEST_F(DiskExportTest, AddCapacityExpirationClockChangeAndRemove) {
    TestImage img(4, CapacityFor(2));
    FileSectionInfo closed{};
    std::vector<BlockSpec> blocks;
    for (int i = 0; i < 60; ++i) {
        const uint32_t t = Day(7, 0) + uint32_t(i) * 60;
        blocks.push_back({2, t, t + 59, {{t, 0}}});
    }
    ASSERT_TRUE(WriteRecordFile(4, 0, 1, blocks, true, &closed));
    img.SetEntry(0, 1, 2, 2, closed.dwStartTime, closed.dwEndTime);
    ASSERT_TRUE(AddRecordLogs(4, 1, {{2, 0, 0, Day(7, 0), Day(8, 0)}}));
    Unregister(4);

    ASSERT_EQ(KELVAR_AddHDD(4, img.Path().c_str(), 512, CapacityFor(2)), 0);
    EXPECT_EQ(KELVAR_AddHDD(4, img.Path().c_str(), 512, CapacityFor(2)), -1);
    uint64_t total = 0, freeBytes = 0;
    ASSERT_EQ(KELVAR_GetHDDCapacity(4, &total, &freeBytes), 0);
    EXPECT_EQ(total, 2 * kFileSectionLen);
    EXPECT_EQ(freeBytes, kFileSectionLen);

    uint32_t main = 0, sub = 0;
    ASSERT_EQ(KELVAR_GetChlRecordHDDIndex(&main, &sub), 0);
    EXPECT_EQ(main, 0xFFFFFFFFu);
    EXPECT_EQ(sub, 0xFFFFFFFFu);
    ASSERT_TRUE(Mgr().ModifyFileSection(FileSectionInfo{4, FileType::Sub, SectionStatus::Writing, 1, PreRecordFlag::Kept, 1, Day(9, 59), 0}));
    ASSERT_EQ(KELVAR_GetChlRecordHDDIndex(&main, &sub), 0);
    EXPECT_EQ(main, 0xFFFFFFFFu);
    EXPECT_EQ(sub, 4u);
    ASSERT_TRUE(Mgr().ModifyFileSection(FileSectionInfo{4, FileType::None, SectionStatus::Free, 0, PreRecordFlag::Unset, 1, 0, 0}));

    // The clock goes back to 07:30: the recording ends there, on disk and in the log.
    KELVAR_StartChangeSysTime();
    plat::test::SetFakeNow(Day(7, 30));
    KELVAR_StopChangeSysTime();
    EXPECT_EQ(img.ReadEntry(0).dwEndTime, Day(7, 30));
    EXPECT_EQ(img.RecordHead(0).dwEndTime, Day(7, 30));
    ASSERT_EQ(img.LogItems(1).size(), 1u);
    EXPECT_EQ(img.LogItems(1)[0].dwEndTime, Day(7, 30));

    // Back at 10:00 an expiration of one hour frees the section and deletes its record.
    plat::test::SetFakeNow(Day(10, 0));
    KELVAR_SetExpirationTime(3600);
    ASSERT_EQ(KELVAR_GetHDDCapacity(4, &total, &freeBytes), 0);
    EXPECT_EQ(freeBytes, 2 * kFileSectionLen);
    EXPECT_TRUE(img.LogItems(1).empty());

    ASSERT_EQ(KELVAR_RemoveHDD(4), 0);
    EXPECT_FALSE(Mgr().IsHDDExist(4));
    EXPECT_EQ(KELVAR_GetHDDCapacity(4, &total, &freeBytes), -1);
    EXPECT_EQ(KELVAR_RemoveHDD(4), -1);
}

TEST_F(DiskExportTest, ReadOnlyAttachChangesNothing) {
    // A recording left open by a crash, and a clock set before it
    // (a writable attach would repair it and clear everything after now).
    const uint64_t cap = kMinCapacity;  // one section of 1536 MiB
    TestImage img(5, cap);
    std::vector<BlockSpec> blocks;
    for (int i = 0; i < 8; ++i) {
        const uint32_t t = Day(9, 0) + uint32_t(i) * 60;
        blocks.push_back({0, t, t + 59, {{t, 0}}});
    }
    ASSERT_TRUE(WriteRecordFile(5, 0, 1, blocks, false));
    img.SetEntry(0, 1, 1, 2, Day(9, 0), 0);
    ASSERT_TRUE(AddRecordLogs(5, 1, {{0, 0, 0, Day(9, 0), 0}}));
    // A detail log never initialised: taken as empty, not initialised now.
    const std::vector<uint8_t> zeros(4096, 0);
    img.Write(kStartPos + img.Head().ullDetailLogOffset, zeros.data(), zeros.size());
    Unregister(5);
    plat::test::SetFakeNow(Day(8, 0));
    const uint64_t before = img.Hash();
    ASSERT_NE(before, 0u);

    ASSERT_EQ(KELVAR_AddHDDReadOnly(5, img.Path().c_str(), 512, cap), 0);
    plat::test::SetFakeNow(Day(12, 0));
    std::vector<_record_log_item_> items;
    ASSERT_TRUE(Mgr().QueryMainRecordLog(0, Day(8, 0), Day(10, 0), items));
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].dwStartTime, Day(9, 0));
    std::vector<PlayFileInfo> files;
    ASSERT_TRUE(Mgr().GetPlayFile(0, 1, Day(8, 0), Day(10, 0), files));
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].dwIndex, 0u);
    FileSectionInfo f{};
    EXPECT_EQ(Mgr().GetWriteFileSection(f), 4);  // never written to
    EXPECT_FALSE(Mgr().ModifyFileSection(FileSectionInfo{5, FileType::Main, SectionStatus::Closed, 1, PreRecordFlag::Kept, 0, Day(9, 0), Day(9, 30)}));
    KELVAR_SetExpirationTime(60);
    KELVAR_StartChangeSysTime();
    plat::test::SetFakeNow(Day(8, 0));
    KELVAR_StopChangeSysTime();
    uint64_t total = 0, freeBytes = 0;
    EXPECT_EQ(KELVAR_GetHDDCapacity(5, &total, &freeBytes), 0);
    EXPECT_EQ(total, 1536ULL << 20);
    ASSERT_EQ(KELVAR_RemoveHDD(5), 0);

    EXPECT_EQ(img.Hash(), before);
}

}  // namespace

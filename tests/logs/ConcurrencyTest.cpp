// Writers of different logs and of the section table share one disk handle and sector
// buffer; everything each of them wrote must be on the disk afterwards.
#include <gtest/gtest.h>

#include <thread>

#include "LogTestUtil.h"
#include "HDDManager/RecordInfoManager/RecordInfoManager.h"

namespace logtest {
namespace {

// Times are derived from the loop counter, so a lost or mixed write shows up after the reopen as a
// wrong count or a broken start and end pair.
TEST(LogConcurrencyTest, ConcurrentLogAndTableWritesAllReachTheDisk) {
    DiskImage disk;
    CRecordInfoManager mgr;
    ASSERT_TRUE(mgr.InitialHDDInfo(disk.Path(), kStartPos, 512));
    constexpr uint32_t kN = 200;
    std::thread records([&] {
        for (uint32_t i = 0; i < kN; ++i) {
            EXPECT_TRUE(mgr.GetMainLog().AddLog(Rec(1, 1, 1000 + 10 * i, 0)));
            // Closes the record just added, so the two calls leave one item, not two.
            EXPECT_TRUE(mgr.GetMainLog().ModifyLogInfo(Rec(1, 1, 1000 + 10 * i, 1000 + 10 * i + 5)));
        }
    });
    std::thread details([&] {
        for (uint32_t i = 0; i < kN; ++i) EXPECT_TRUE(mgr.GetDetailLog().AddLog(Det(uint16_t(i % 4), 0x2, 1000 + i, 0)));
    });
    std::thread table([&] {
        for (uint32_t i = 0; i < kN; ++i) {
            FileSectionInfo f{};
            // Wraps round the table, so 200 writes reach every entry as long as there are no more
            // than 200 of them.
            f.dwIndex = i % disk.Head().dwFileSectionNum;
            f.usFileType = FileType::Main;
            f.usStatus = SectionStatus::Closed;
            f.dwStartTime = i;
            f.dwEndTime = i + 1;
            EXPECT_TRUE(mgr.WriteFileSectionInfo(f));
        }
    });
    std::thread reader([&] {
        for (uint32_t i = 0; i < kN; ++i) {
            std::vector<_record_log_item_> out;
            // The result is left unchecked because the number of records present depends on how
            // the threads interleave.
            mgr.GetMainLog().QueryRecordLog(1, 0, 0xFFFFFFFF, out);
            std::vector<FileSectionInfo> sections;
            EXPECT_TRUE(mgr.QueryFileSessionList(sections, 0));
        }
    });
    records.join();
    details.join();
    table.join();
    reader.join();

    // Reopening makes the counts below come from the disk, not from what the manager held in
    // memory.
    mgr.Close();
    ASSERT_TRUE(mgr.InitialHDDInfo(disk.Path(), kStartPos, 512));
    EXPECT_EQ(mgr.GetMainLog().ItemCount(), kN);
    EXPECT_EQ(mgr.GetDetailLog().ItemCount(), kN);
    std::vector<FileSectionInfo> sections;
    ASSERT_TRUE(mgr.QueryFileSessionList(sections, 0));
    ASSERT_EQ(sections.size(), disk.Head().dwFileSectionNum);
    for (const FileSectionInfo& f : sections) {
        EXPECT_EQ(f.usStatus, SectionStatus::Closed);
        // Pass i stored start i and end i + 1, so a pair mixed from two passes breaks this.
        EXPECT_EQ(f.dwEndTime, f.dwStartTime + 1);
    }
}

}  // namespace
}  // namespace logtest

// Record and detail log items that the log writer produces from stream, section and
// record type events, as they reach the logs of each disk.
#include <gtest/gtest.h>

#include "StoreManager/ChlRecordInfo.h"
#include "FakeDisks.h"
#include "StoreManager/LogWriteManager.h"
#include "PipelineTestUtil.h"
#include "PrintCapture.h"

using Calls = std::vector<std::string>;

namespace {
struct LogRig {
    pipetest::FakeDisks disks;
    CChlRecordInfo info;
    CLogWriteManager log{&disks, &info};
    Calls Flush() {
        log.Flush();
        return disks.TakeLogCalls();
    }
    ~LogRig() { plat::test::UseRealClock(); }
};
}  // namespace

TEST(LogWriteTest, StreamBeforeAnySectionIsWrittenWhenTheFirstSectionOpens) {
    LogRig rig;
    rig.log.StartRecordLog(2, 1, 100);
    rig.log.StopRecordLog(2, 1, 130);
    rig.log.StartRecordLog(3, 1, 140);  // lasts no time: never written
    rig.log.StopRecordLog(3, 1, 140);
    EXPECT_TRUE(rig.Flush().empty());
    rig.log.OpenWriteFileSection(1, 2, 7);  // a sub section does not take main items
    EXPECT_TRUE(rig.Flush().empty());
    rig.log.OpenWriteFileSection(1, 1, 8);
    EXPECT_EQ(rig.Flush(), (Calls{"add main hdd=1 chl=2 idx=8 100-130"}));
    EXPECT_EQ(rig.log.GetPendingRecordCount(), 0u);
    EXPECT_FALSE(rig.log.StopRecordLog(2, 1, 150)) << "no open span left";
}

TEST(LogWriteTest, SectionRollOverEndsAndStartsItemsAtTheSameSecond) {
    LogRig rig;
    rig.log.OpenWriteFileSection(1, 1, 10);
    rig.log.StartRecordLog(4, 1, 100);
    EXPECT_EQ(rig.Flush(), (Calls{"add main hdd=1 chl=4 idx=10 100-0"}));
    rig.log.CloseWriteFileSection(1, 1, 10, 200);
    rig.log.OpenWriteFileSection(1, 1, 11);
    rig.log.StopRecordLog(4, 1, 250);
    EXPECT_EQ(rig.Flush(), (Calls{"mod main hdd=1 chl=4 idx=10 100-200", "add main hdd=1 chl=4 idx=11 200-0",
                                  "mod main hdd=1 chl=4 idx=11 200-250"}));
}

TEST(LogWriteTest, RestartAfterUnwritableBlocksClaimsNoTimeWithoutData) {
    LogRig rig;
    rig.log.StartRecordLog(5, 2, 100);
    rig.log.RestartRecordSpans(2, 160);  // the blocks up to 160 could not be written
    rig.log.OpenWriteFileSection(1, 2, 3);
    rig.log.StopRecordLog(5, 2, 190);
    EXPECT_EQ(rig.Flush(), (Calls{"add sub hdd=1 chl=5 idx=3 160-0", "mod sub hdd=1 chl=5 idx=3 160-190"}));
    // A pending item that ended before the restart time goes away.
    rig.log.CloseWriteFileSection(1, 2, 3, 195);
    rig.log.StartRecordLog(5, 2, 200);
    rig.log.StopRecordLog(5, 2, 210);
    rig.log.RestartRecordSpans(2, 220);
    rig.log.OpenWriteFileSection(1, 2, 4);
    EXPECT_TRUE(rig.Flush().empty());
}

TEST(LogWriteTest, DetailSpanWaitsForTheSubSectionAndReachesEveryDisk) {
    pipetest::UseUtc();
    plat::test::SetFakeNow(1000);
    {
        // One disk: started while only the main section is open, written once.
        LogRig rig;
        rig.log.OpenWriteFileSection(1, 1, 10);
        rig.log.StartDetailLog(6, 1, 10);  // dated 10 seconds back
        EXPECT_EQ(rig.Flush(), (Calls{"add detail hdd=1 chl=6 type=1 990-0"}));
        EXPECT_EQ(rig.log.GetPendingDetailCount(), 1u);
        rig.log.OpenWriteFileSection(1, 2, 11);
        EXPECT_TRUE(rig.Flush().empty());
        EXPECT_EQ(rig.log.GetPendingDetailCount(), 0u);
        plat::test::SetFakeNow(1100);
        EXPECT_TRUE(rig.log.StopDetailLog(6, 1));
        EXPECT_EQ(rig.Flush(), (Calls{"mod detail hdd=1 chl=6 type=1 990-1100"}));
        EXPECT_FALSE(rig.log.StopDetailLog(6, 1));
    }
    plat::test::SetFakeNow(2000);
    {
        // Two disks: the sub section opens on the second disk, which gets the span too;
        // closing the last section of a disk ends the span there.
        LogRig rig;
        rig.log.OpenWriteFileSection(1, 1, 10);
        rig.log.StartDetailLog(7, 0x2, 0);
        rig.log.OpenWriteFileSection(2, 2, 20);
        EXPECT_EQ(rig.Flush(), (Calls{"add detail hdd=1 chl=7 type=2 2000-0", "add detail hdd=2 chl=7 type=2 2000-0"}));
        rig.log.CloseWriteFileSection(1, 1, 10, 2050);
        EXPECT_EQ(rig.Flush(), (Calls{"mod detail hdd=1 chl=7 type=2 2000-2050", "mod detail hdd=2 chl=7 type=2 2000-2050",
                                      "add detail hdd=2 chl=7 type=2 2050-0"}));
        plat::test::SetFakeNow(2100);
        rig.log.StopDetailLog(7, 0x2);
        EXPECT_EQ(rig.Flush(), (Calls{"mod detail hdd=2 chl=7 type=2 2050-2100"}));
        // The next main section, on disk 1, gets the span's pending part.
        rig.log.OpenWriteFileSection(1, 1, 12);
        EXPECT_EQ(rig.Flush(), (Calls{"add detail hdd=1 chl=7 type=2 2050-2100"}));
    }
}

// A log write that fails because of the device: a bad sector keeps the disk's items, in
// order, for the next flush and counts as a failing device when it keeps failing; a
// full, gone or write-protected device is a fault of the disk at once. Other disks go on.
TEST(LogWriteTest, FailedLogWritesAreRetriedOrReportedAsFaultsOfTheDisk) {
    struct Case {
        plat::ErrClass cls;
        int failures;                // writes to disk 1 that fail
        plat::ErrClass reported;     // None: no fault of the disk
        size_t flushesUntilWritten;  // 0: the items of disk 1 are never written
    };
    const Case cases[] = {
        {plat::ErrClass::BadSector, 2, plat::ErrClass::None, 3},
        {plat::ErrClass::BadSector, -1, plat::ErrClass::DeviceGone, 0},
        {plat::ErrClass::DiskFull, -1, plat::ErrClass::DiskFull, 0},
        {plat::ErrClass::DeviceGone, -1, plat::ErrClass::DeviceGone, 0},
        {plat::ErrClass::ReadOnly, -1, plat::ErrClass::ReadOnly, 0},
    };
    const Calls kDisk1 = {"add main hdd=1 chl=4 idx=10 100-0", "mod main hdd=1 chl=4 idx=10 100-200"};
    for (const Case& c : cases) {
        SCOPED_TRACE(plat::ErrClassName(c.cls));
        LogRig rig;
        PrintCapture prints;
        rig.log.OpenWriteFileSection(1, 1, 10);
        rig.log.OpenWriteFileSection(2, 2, 20);
        rig.log.StartRecordLog(4, 1, 100);
        rig.log.StartRecordLog(4, 2, 100);
        rig.log.StopRecordLog(4, 1, 200);
        rig.disks.FailLogWrites(1, c.cls, c.failures);
        std::vector<CLogWriteManager::DiskFault> faults;
        Calls written;
        size_t writtenAt = 0;
        for (size_t n = 1; n <= CLogWriteManager::kLogBadInRow + 1; ++n) {
            for (const std::string& call : rig.Flush()) {
                if (call.rfind("fail", 0) != 0) written.push_back(call);
                if (call == kDisk1.back()) writtenAt = n;
            }
            for (const auto& f : rig.log.TakeDiskFaults()) faults.push_back(f);
        }
        EXPECT_EQ(writtenAt, c.flushesUntilWritten);
        if (c.flushesUntilWritten != 0) {
            EXPECT_EQ(written, (Calls{"add sub hdd=2 chl=4 idx=20 100-0", kDisk1[0], kDisk1[1]}));
        } else {
            EXPECT_EQ(written, (Calls{"add sub hdd=2 chl=4 idx=20 100-0"}));
            EXPECT_TRUE(rig.log.PeekRequests().empty()) << "a stopped disk keeps nothing queued";
        }
        if (c.reported == plat::ErrClass::None) {
            EXPECT_TRUE(faults.empty());
        } else {
            ASSERT_EQ(faults.size(), 1u);
            EXPECT_EQ(faults[0].usHDDIndex, 1);
            EXPECT_EQ(faults[0].err.cls, c.reported);
        }
        EXPECT_EQ(prints.Count("it is written again with the next items"), c.cls == plat::ErrClass::BadSector ? 1u : 0u);
    }
}

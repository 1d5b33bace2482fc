// How pictures share the disks with recordings: full files overwritten in place or left
// for another section, surplus picture sections given back to recording, the registry
// across Quit, repair of files left open and clearing after the clock went back.
#include <gtest/gtest.h>

#include "HDDManager/HDDManager.h"
#include "Kelvar.h"
#include "KelvarManager.h"
#include "HDDManager/HDDSpace.h"
#include "PictureStore/PictureQuotaInfo.h"
#include "PictureStore/PictureSectionType.h"
#include "PictureStore/PictureTask.h"
#include "PictureTestUtil.h"
#include "Singleton.h"

using namespace pictest;

namespace {

constexpr uint64_t kSec = 1000000ULL;
uint64_t At(int s) { return (uint64_t(dmtest::Day(10, 0)) + uint64_t(s)) * kSec; }
// A picture file of 16 blocks: 13 data blocks.
constexpr uint64_t kSmallFile = 16 * 0x10000ULL;

std::vector<uint64_t> TimesOf(uint16_t chl) {
    std::vector<uint64_t> v;
    for (const auto& it : Search(chl, 1, 0, dmtest::Day(9, 0), dmtest::Day(11, 0))) v.push_back(it.ullTime);
    return v;
}

std::vector<uint64_t> Range(int from, int to) {
    std::vector<uint64_t> v;
    for (int s = from; s <= to; ++s) v.push_back(At(s));
    return v;
}

class Quota : public StoreFixture {
protected:
    void Bring(int disks) {
        MakeDisks(disks, 3);
        CPictureTask::SetMaxFileLen(kSmallFile);
        StartStore();
        for (int i = 0; i < disks; ++i) AddDisk(i);
    }
};

TEST_F(Quota, OneDiskOverwritesTheOldestPicturesInPlace) {
    Bring(1);
    for (int s = 1; s <= 13; ++s) ASSERT_EQ(Add(1, At(s), Bytes(uint32_t(s), 100)), 0) << s;
    EXPECT_EQ(TimesOf(1), Range(1, 13));
    // Two blocks are needed: the two oldest pictures go, in the same file.
    ASSERT_EQ(Add(1, At(14), Bytes(14, 65513)), 0);
    EXPECT_EQ(TimesOf(1), Range(3, 14));
    int32_t r = 0;
    Get(1, At(1), &r);
    EXPECT_EQ(r, -1);
    EXPECT_EQ(Get(1, At(14), &r), Bytes(14, 65513));
    EXPECT_EQ(Get(1, At(3), &r), Bytes(3, 100));
    // A picture larger than the whole file is refused before anything is evicted.
    EXPECT_EQ(Add(1, At(15), Bytes(15, 14 * 65512)), -1);
    EXPECT_EQ(TimesOf(1), Range(3, 14));
    // Still one picture file, the first section, open.
    EXPECT_EQ(m_disks[0]->ReadEntry(0).usFileType, 3);
    EXPECT_EQ(m_disks[0]->ReadEntry(1).usFileType, 0);
    int32_t nHDD = 0;
    size_t nPaths = 0;
    CPictureQuotaInfo::Instance().GetCounts(&nHDD, &nPaths);
    EXPECT_EQ(nHDD, 1);
    EXPECT_EQ(nPaths, 1u);
}

TEST_F(Quota, TwoDisksMoveToASecondSectionThenReuseTheOlderFile) {
    Bring(2);
    for (int s = 1; s <= 13; ++s) ASSERT_EQ(Add(1, At(s), Bytes(uint32_t(s), 100)), 0);
    // Full: with two disks and one picture file, a new section is taken.
    ASSERT_EQ(Add(1, At(14), Bytes(14, 100)), 0);
    EXPECT_EQ(m_disks[0]->ReadEntry(0).usStatus, 2);
    EXPECT_EQ(PictureHead(*m_disks[0], 0).usStatus, 2);
    EXPECT_EQ(m_disks[0]->ReadEntry(1).usFileType, 3);
    EXPECT_EQ(m_disks[0]->ReadEntry(1).usStatus, 1);
    EXPECT_EQ(TimesOf(1), Range(1, 14));
    for (int s = 15; s <= 26; ++s) ASSERT_EQ(Add(1, At(s), Bytes(uint32_t(s), 100)), 0);
    // Both full: the closed file with the older pictures is reused.
    ASSERT_EQ(Add(1, At(27), Bytes(27, 100)), 0);
    EXPECT_EQ(m_disks[0]->ReadEntry(0).usStatus, 1);
    EXPECT_EQ(m_disks[0]->ReadEntry(1).usStatus, 2);
    std::vector<uint64_t> want = Range(2, 13);
    want.push_back(At(27));
    const std::vector<uint64_t> second = Range(14, 26);
    want.insert(want.begin(), second.begin(), second.end());
    // Results come file by file, in the registry's order: the first file first.
    std::vector<uint64_t> got = TimesOf(1);
    std::sort(got.begin(), got.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want);
    int32_t r = 0;
    Get(1, At(1), &r);
    EXPECT_EQ(r, -1);
    EXPECT_EQ(Get(1, At(26), &r), Bytes(26, 100));
    EXPECT_EQ(m_disks[1]->ReadEntry(0).usFileType, 0);  // the second disk was never needed
}

TEST_F(Quota, SurplusPictureSectionsGoBackToRecordingOneAtATime) {
    MakeDisks(1, 3);
    const TestImage& img = *m_disks[0];
    WriteRawPictureFile(img, 0, kSmallFile, 2, {MakeItem(1, At(300), 10)});
    WriteRawPictureFile(img, 1, kSmallFile, 3, {MakeItem(1, At(100), 10)});
    WriteRawPictureFile(img, 2, kSmallFile, 2, {MakeItem(1, At(200), 10)});
    StartStore();
    AddDisk(0);
    CHDDManager& hdd = CSingleTon<CKelvarManager>::GetInstance()->GetHDDManager();
    kelvar::FileSectionInfo info{};
    // No free section: the closed picture section with the oldest pictures, then the next.
    EXPECT_EQ(hdd.GetWriteFileSection(info), WRITE_SECTION_REUSED);
    EXPECT_EQ(info.dwIndex, 2u);
    EXPECT_EQ(hdd.GetWriteFileSection(info), WRITE_SECTION_REUSED);
    EXPECT_EQ(info.dwIndex, 0u);
    // One picture section per disk stays, and one closed at stop is never given up.
    EXPECT_EQ(hdd.GetWriteFileSection(info), WRITE_SECTION_NO_COVER);
    const auto paths = CPictureQuotaInfo::Instance().GetAll();
    ASSERT_EQ(paths.size(), 1u);
    EXPECT_EQ(paths[0].dwIndex, 1u);
    EXPECT_EQ(paths[0].usStatus, 3);
    // Pictures go on in the section that stayed.
    ASSERT_EQ(Add(1, At(400), Bytes(4, 10)), 0);
    EXPECT_EQ(TimesOf(1), (std::vector<uint64_t>{At(100), At(400)}));
}

TEST_F(Quota, QuitThenInitialGivesAnEmptyRegistry) {
    Bring(2);
    ASSERT_EQ(Add(1, At(1), Bytes(1, 10)), 0);
    int32_t nHDD = 0;
    size_t nPaths = 0;
    CPictureQuotaInfo::Instance().GetCounts(&nHDD, &nPaths);
    EXPECT_EQ(nHDD, 2);
    EXPECT_EQ(nPaths, 1u);
    ASSERT_EQ(KELVAR_RemoveHDD(2), 0);
    ASSERT_EQ(KELVAR_RemoveHDD(2), -1);
    CPictureQuotaInfo::Instance().GetCounts(&nHDD, &nPaths);
    EXPECT_EQ(nHDD, 1);
    KELVAR_Stop();
    KELVAR_Quit();
    ASSERT_EQ(KELVAR_Initial(), 0);
    CPictureQuotaInfo::Instance().GetCounts(&nHDD, &nPaths);
    EXPECT_EQ(nHDD, 0);
    EXPECT_EQ(nPaths, 0u);
    // Removing more disks than were counted never takes the count below 0.
    CPictureQuotaInfo::Instance().RemoveHDD(7);
    CPictureQuotaInfo::Instance().GetCounts(&nHDD, &nPaths);
    EXPECT_EQ(nHDD, 0);
}

TEST_F(Quota, RemovingTheDiskClosesItsPictureFile) {
    Bring(1);
    ASSERT_EQ(Add(1, At(1), Bytes(1, 10)), 0);
    ASSERT_EQ(KELVAR_RemoveHDD(1), 0);
    EXPECT_EQ(m_disks[0]->ReadEntry(0).usStatus, 2);
    EXPECT_EQ(PictureHead(*m_disks[0], 0).usStatus, 2);
    EXPECT_EQ(Add(1, At(2), Bytes(2, 10)), -1);  // no disk
    AddDisk(0);
    int32_t r = 0;
    EXPECT_EQ(Get(1, At(1), &r), Bytes(1, 10));
}

TEST_F(Quota, AFullDeviceTakesNoSectionFromRecording) {
    Bring(2);
    plat::test::Fault f;
    f.op = plat::test::Op::Write;
    f.pathPart = m_disks[0]->Path();
    f.count = -1;
    f.sysErrno = 28;  // ENOSPC
    const int id = plat::test::InjectFault(f);
    EXPECT_EQ(Add(1, At(1), Bytes(1, 10)), -1);
    EXPECT_EQ(Add(1, At(2), Bytes(2, 10)), -1);
    plat::test::RemoveFault(id);
    // No section of either disk was taken or marked; the first free one is used next.
    for (uint32_t s = 0; s < 3; ++s) {
        EXPECT_EQ(m_disks[0]->ReadEntry(s).usFileType, 0) << s;
        EXPECT_EQ(m_disks[1]->ReadEntry(s).usFileType, 0) << s;
    }
    ASSERT_EQ(Add(1, At(3), Bytes(3, 10)), 0);
    EXPECT_EQ(m_disks[0]->ReadEntry(0).usFileType, 3);
    EXPECT_EQ(TimesOf(1), (std::vector<uint64_t>{At(3)}));
}

TEST_F(Quota, FilesLeftOpenAreRepairedOrFreed) {
    MakeDisks(1, 3);
    const TestImage& img = *m_disks[0];
    const std::vector<std::vector<uint8_t>> data = {Bytes(1, 70000), Bytes(2, 10)};
    WriteRawPictureFile(img, 0, kSmallFile, 1, {MakeItem(1, At(1), 70000), MakeItem(2, At(2), 10)}, &data);
    WriteRawPictureFile(img, 1, kSmallFile, 1, {});
    StartStore();
    AddDisk(0);
    EXPECT_EQ(img.ReadEntry(0).usStatus, 3);
    EXPECT_EQ(PictureHead(img, 0).usUseCount, 1);  // raised by the repair
    EXPECT_EQ(img.ReadEntry(0).usUseCount, 1);
    EXPECT_EQ(PictureHead(img, 0).usStatus, 3);
    EXPECT_EQ(img.ReadEntry(1).usFileType, 0);  // held nothing: free again
    EXPECT_EQ(img.ReadEntry(1).usStatus, 0);
    int32_t r = 0;
    EXPECT_EQ(Get(1, At(1), &r), data[0]);
    EXPECT_EQ(Get(2, At(2), &r), data[1]);
}

TEST_F(Quota, ClearingAfterTheClockWentBack) {
    MakeDisks(1, 3);
    const TestImage& img = *m_disks[0];
    std::vector<std::vector<uint8_t>> data;
    std::vector<kelvar::_picture_index_item_> items;
    for (int s : {0, 5, 6, 10}) {
        data.push_back(Bytes(uint32_t(s), 10));
        items.push_back(MakeItem(1, At(s) + 400000, 10));
    }
    WriteRawPictureFile(img, 0, kSmallFile, 2, items, &data);
    WriteRawPictureFile(img, 1, kSmallFile, 2, {MakeItem(1, At(20), 10)});
    // A file whose first picture is of 10:00:05 itself.
    WriteRawPictureFile(img, 2, kSmallFile, 2, {MakeItem(2, At(5) + 700000, 10), MakeItem(2, At(7), 10)});
    // The disk is added at 10:00:05: what lies after that second goes.
    plat::test::SetFakeNow(dmtest::Day(10, 0, 5));
    StartStore();
    AddDisk(0);
    EXPECT_EQ(TimesOf(1), (std::vector<uint64_t>{At(0) + 400000, At(5) + 400000}));
    EXPECT_EQ(TimesOf(2), (std::vector<uint64_t>{At(5) + 700000})) << "the current second is kept";
    EXPECT_EQ(img.ReadEntry(2).usFileType, 3);
    EXPECT_EQ(img.ReadEntry(2).dwEndTime, dmtest::Day(10, 0, 5));
    EXPECT_EQ(img.ReadEntry(0).usFileType, 3);
    EXPECT_EQ(img.ReadEntry(0).dwEndTime, dmtest::Day(10, 0, 5));
    EXPECT_EQ(PictureHead(img, 0).dwValidIndexNum, 2u);
    EXPECT_EQ(img.ReadEntry(1).usFileType, 0);  // started after the time: freed and forgotten
    EXPECT_EQ(PictureHead(img, 1).dwValidIndexNum, 0u);
    EXPECT_EQ(CPictureQuotaInfo::Instance().GetAll().size(), 2u);
    int32_t r = 0;
    EXPECT_EQ(Get(1, At(5) + 400000, &r), data[1]);
}

TEST_F(Quota, AClockSetBackClearsPicturesOfTheRunningStore) {
    Bring(2);
    // Two picture files: the first full and closed, the second open.
    for (int s = 1; s <= 14; ++s) ASSERT_EQ(Add(1, At(s * 10), Bytes(uint32_t(s), 100)), 0) << s;
    ASSERT_EQ(m_disks[0]->ReadEntry(0).usStatus, 2);
    ASSERT_EQ(m_disks[0]->ReadEntry(1).usStatus, 1);
    // The clock goes back to 10:00:55 while the store runs.
    KELVAR_StartChangeSysTime();
    plat::test::SetFakeNow(dmtest::Day(10, 0, 55));
    KELVAR_StopChangeSysTime();
    EXPECT_EQ(TimesOf(1), (std::vector<uint64_t>{At(10), At(20), At(30), At(40), At(50)}));
    EXPECT_EQ(m_disks[0]->ReadEntry(0).dwEndTime, dmtest::Day(10, 0, 50));
    EXPECT_EQ(m_disks[0]->ReadEntry(1).usFileType, 0);  // held only later pictures: freed
    const auto paths = CPictureQuotaInfo::Instance().GetAll();
    ASSERT_EQ(paths.size(), 1u);
    EXPECT_EQ(paths[0].dwIndex, 0u);
    // Pictures go on: the registry has fewer files than disks, so a new section is taken.
    ASSERT_EQ(Add(1, At(60), Bytes(60, 100)), 0);
    EXPECT_EQ(TimesOf(1).back(), At(60));
    int32_t r = 0;
    EXPECT_EQ(Get(1, At(50), &r), Bytes(5, 100));
}

TEST_F(Quota, AFailedClearBarsTheFileUntilItsRetryEndsWell) {
    MakeDisks(1, 3);
    CPictureTask::SetMaxFileLen(kSmallFile);
    const TestImage& img = *m_disks[0];
    WriteRawPictureFile(img, 0, kSmallFile, 2, {MakeItem(1, At(0), 10), MakeItem(1, At(10), 10), MakeItem(1, At(20), 10)});
    // The disk is added at 10:00:05 and the clear's write of the head fails.
    plat::test::SetFakeNow(dmtest::Day(10, 0, 5));
    plat::test::Fault f;
    f.op = plat::test::Op::Write;
    f.pathPart = img.Path();
    f.offsetLo = img.SectionBase(0);
    f.offsetHi = f.offsetLo + 1;
    plat::test::InjectFault(f);
    StartStore();
    AddDisk(0);
    CPictureQuotaInfo& reg = CPictureQuotaInfo::Instance();
    EXPECT_TRUE(reg.IsClearPending(1, 0));
    EXPECT_EQ(PictureHead(img, 0).dwValidIndexNum, 3u);
    EXPECT_TRUE(TimesOf(1).empty()) << "a file waiting for its clear is not opened, not even by a search";

    // An addition does not write into that file: it asks the disk manager for a section,
    // which retries the clear first; then the pictures go on.
    ASSERT_EQ(Add(1, At(3), Bytes(3, 10)), 0);
    EXPECT_FALSE(reg.IsClearPending(1, 0));
    EXPECT_EQ(PictureHead(img, 0).dwValidIndexNum, 1u);
    EXPECT_EQ(TimesOf(1), (std::vector<uint64_t>{At(0), At(3)}));
    ASSERT_EQ(Add(1, At(4), Bytes(4, 10)), 0);
    EXPECT_EQ(TimesOf(1), (std::vector<uint64_t>{At(0), At(3), At(4)}));
}

TEST_F(Quota, AClearLeavesTheOpenWriteFileAlone) {
    Bring(1);
    ASSERT_EQ(Add(1, At(10), Bytes(10, 100)), 0);
    ASSERT_EQ(Add(1, At(20), Bytes(20, 100)), 0);
    const TestImage& img = *m_disks[0];
    ASSERT_EQ(img.ReadEntry(0).usStatus, 1);
    // A clear of the write file's section, as a retry in the disk manager runs it while
    // the picture task writes: refused, nothing written, and tried again later.
    const kelvar::SectionHandle section = OpenRegisteredSection(1, 0);
    kelvar::FileSectionInfo info{};
    info.usHDDIndex = 1;
    info.dwIndex = 0;
    info.usFileType = kelvar::FileType::Picture;
    info.usStatus = kelvar::SectionStatus::Writing;
    info.dwStartTime = dmtest::Day(10, 0, 10);
    info.dwEndTime = dmtest::Day(10, 0, 20);
    EXPECT_EQ(CPictureSectionType::Instance().ClearAhead(section, &info, dmtest::Day(10, 0, 15)),
              kelvar::ClearResult::Failed);
    EXPECT_EQ(PictureHead(img, 0).dwValidIndexNum, 2u);
    ASSERT_EQ(Add(1, At(30), Bytes(30, 100)), 0) << "the task keeps its file";
    EXPECT_EQ(PictureHead(img, 0).dwValidIndexNum, 3u);
    // Let go of at stop, the file is cleared by the next try.
    KELVAR_Stop();
    info.dwEndTime = dmtest::Day(10, 0, 30);
    EXPECT_EQ(CPictureSectionType::Instance().ClearAhead(section, &info, dmtest::Day(10, 0, 15)),
              kelvar::ClearResult::Changed);
    EXPECT_EQ(PictureHead(img, 0).dwValidIndexNum, 1u);
    EXPECT_FALSE(CPictureQuotaInfo::Instance().IsClearPending(1, 0));
}

}  // namespace

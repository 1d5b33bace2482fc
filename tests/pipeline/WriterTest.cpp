// The stream intake and the writer on a formatted image: stream heads, input checks,
// key frame indexing, write levels, pre-record keeping and sections that fail.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "FileRW/RecordSectionType.h"
#include "StoreManager/ChlRecordInfo.h"
#include "StoreManager/ChlRecordStatusManager.h"
#include "StoreManager/LogWriteManager.h"
#include "PipelineTestUtil.h"
#include "StoreManager/ReadWriteControl.h"
#include "StoreManager/ReadWriteManager.h"
#include "RecordTestUtil.h"
#include "StoreManager/StatusNotifyManager.h"
#include "Tamsel.h"
#include "WriterRig.h"

using kelvar::PreRecordFlag;
using kelvar::SectionStatus;
using rectest::Kind;
using rectest::MakeFrame;
using rectest::TestDisk;

namespace {

constexpr uint16_t kHDD = TestDisk::kHDDIndex;

struct Store {
    TestDisk disk;
    CHDDManager hdd{CRecordSectionType::Types()};
    pipetest::SeamDisks disks{&hdd};
    CChlRecordInfo info;
    CStatusNotifyManager notify;
    CLogWriteManager log{&disks, &info};
    CReadWriteManager rw{&log, &disks, &notify, &info};
    CChlRecordStatusManager status{&notify, &info, &rw};

    explicit Store(int channels = 1) {
        pipetest::UseUtc();
        rw.SetRecordingQuery([this] { return status.GetRecordingChlCount() != 0; });
        _chl_record_info_ ci{nullptr, 0, 0, 0, 0};
        for (int c = 1; c <= channels; ++c) info.AddChl(uint16_t(c), ci);
    }
    ~Store() {
        rw.Stop();
        rw.Quit();
        hdd.Quit();
        plat::test::ClearFaults();
        plat::test::UseRealClock();
    }
};

// A bare writer without its thread, driven step by step.
struct Writer {
    RefPtr<CReadWriteControl> w;
    explicit Writer(Store& s, uint32_t blocks) {
        EXPECT_EQ(s.hdd.AddHDD(kHDD), 1u);
        w = MakeRef<CReadWriteControl>(&s.disks, &s.notify, &s.log,
                                       [&s] { return s.status.GetRecordingChlCount() != 0; });
        w->GetPool().AddBlocks(blocks);
    }
    ~Writer() { w->Stop(); }
    // The open main-stream file takes no more data blocks than it holds.
    void FillOpenSection() {
        CWriteTask* t = w->FindTask(1);
        ASSERT_TRUE(t && t->HasFile());
        t->GetFile()->CapDataBlocks(t->GetFile()->GetHead().usUsedDataBlockNum);
    }
    // Packs frames of about one block each until n blocks are queued.
    // bRecorded: the frames were accepted while the channel recorded.
    void QueueBlocks(uint16_t chl, uint32_t n, uint32_t t, bool bRecorded = false) {
        const auto f = MakeFrame(Kind::Video, kelvar::kBlockDataCapacity, t);
        for (uint32_t i = 0; i < n; ++i) {
            RefPtr<CFrameData> d = MakeRef<CFrameData>(f.data(), int32_t(f.size()), true);
            ASSERT_TRUE(w->WriteFrame(chl, 1, d.get(), bRecorded));
        }
    }
};

}  // namespace

TEST(WriterTest, WriteLevelsWithTwentyBlocks) {
    struct Case {
        uint32_t queued, p;
        int level, n;
    } cases[] = {
        {0, 0, 0, -1}, {3, 1, 1, -1}, {3, 0, 1, 16}, {7, 1, 2, 16}, {7, 2, 2, -1},
        {10, 5, 3, 16}, {14, 9, 3, 16}, {15, 0, 4, 0}, {20, 9, 4, 0},
    };
    for (const Case& c : cases) {
        const int level = CReadWriteControl::WriteLevel(20, c.queued);
        EXPECT_EQ(level, c.level) << c.queued;
        if (level) {
            EXPECT_EQ(CReadWriteControl::BlocksToWrite(level, c.p), c.n) << c.queued << " p=" << c.p;
        }
    }
    // The same on a real pool: with 3 of 20 queued, a pass that served a read writes nothing.
    Store s(4);
    Writer wr(s, 20);
    wr.QueueBlocks(1, 3, 1700000000);
    EXPECT_EQ(wr.w->GetPool().GetQueued(), 3u);
    EXPECT_TRUE(wr.w->WriteProc(1)) << "reads go on";
    EXPECT_EQ(wr.w->GetPool().GetQueued(), 3u);
    wr.w->WriteProc(0);
    EXPECT_EQ(wr.w->GetPool().GetQueued(), 0u);
    wr.w->FlushAllWriteFiles();
    EXPECT_EQ(s.disk.ReadRecordHead(0).usUsedDataBlockNum, 3);
}

TEST(StreamInputTest, StreamHeadsKeyFramesAndRefusedInput) {
    Store s;
    ASSERT_TRUE(s.disk.Ok());
    s.rw.OpenStream(1, 0, 1);
    s.rw.OpenStream(1, 1, 2);
    const uint32_t t = 1700000000;
    auto in = [&](uint16_t stream, const std::vector<uint8_t>& f) {
        return s.rw.InputStream(1, stream, f.data(), int32_t(f.size()));
    };
    EXPECT_EQ(in(0, MakeFrame(Kind::H264Head, 200, t)), -1) << "no disk yet";
    ASSERT_TRUE(s.rw.AddHDD(kHDD));

    EXPECT_EQ(in(0, MakeFrame(Kind::KeyByType, 200, t)), -1) << "a key frame by type only is no stream head";
    EXPECT_EQ(in(0, MakeFrame(Kind::Audio, 200, t)), -1);
    EXPECT_EQ(in(0, MakeFrame(Kind::Video, 200, t)), -1);
    auto odd = MakeFrame(Kind::H264Head, 200, t);
    odd[20] = 7;  // no stream-head test applies to this encode type
    EXPECT_EQ(in(0, odd), -1);
    EXPECT_EQ(in(0, MakeFrame(Kind::H264Head, 200, t)), 0) << "H.264 SPS at offset 40";
    EXPECT_EQ(in(1, MakeFrame(Kind::H265Head, 200, t)), 0) << "H.265 VPS under mask 0x7E";
    EXPECT_EQ(in(0, MakeFrame(Kind::KeyByType, 300, t + 1)), 0);
    EXPECT_EQ(in(0, MakeFrame(Kind::Audio, 100, t + 1)), 0);
    EXPECT_EQ(in(0, MakeFrame(Kind::H264Head, 400, t + 2)), 0);

    // Refused input, whatever the stream state.
    auto mismatch = MakeFrame(Kind::Video, 200, t);
    const uint32_t wrongLen = 150;
    std::memcpy(&mismatch[32], &wrongLen, 4);
    const auto big = MakeFrame(Kind::Video, CReadWriteManager::kMaxFrameLen + 1, t);
    const auto f40 = MakeFrame(Kind::Video, 40, t);
    EXPECT_EQ(in(0, mismatch), -1);
    EXPECT_EQ(in(0, big), -1);
    EXPECT_EQ(in(0, f40), -1);
    EXPECT_EQ(s.rw.InputStream(1, 0, f40.data(), -5), -1);
    EXPECT_EQ(s.rw.InputStream(1, 0, nullptr, 100), -1);
    EXPECT_EQ(s.rw.InputStream(0xFFFF, 0, f40.data(), 40), -1);
    EXPECT_EQ(s.rw.InputStream(2, 0, odd.data(), int32_t(odd.size())), -1) << "stream not open";

    // A Tamsel buffer: one reference while queued, given back once packed.
    const auto vf = MakeFrame(Kind::Video, 500, t + 3);
    const uint32_t h = TAMSEL_New(vf.data(), int32_t(vf.size()), int32_t(vf.size()));
    ASSERT_NE(h, 0u);
    EXPECT_EQ(s.rw.InputStream(1, 0, reinterpret_cast<const void*>(uintptr_t(h)), -1), 0);
    EXPECT_EQ(s.rw.GetQueuedFrameCount(1, 0), 5u);
    s.rw.WriteFrameProc();
    EXPECT_EQ(s.rw.GetQueuedFrameCount(1, 0), 0u);
    EXPECT_EQ(TAMSEL_ReleaseRef(h), 0) << "the store gave its reference back";

    // Key frames of the main stream: the stream heads with bNoStreamHead 0, the key frame
    // by type with 1, audio never.
    RefPtr<CReadWriteControl> w = s.rw.GetWriter();
    ASSERT_TRUE(w);
    {
        kelvar::LockGuard lock(w->GetTaskMapLock());
        CWriteTask* task = w->FindTask(1);
        ASSERT_NE(task, nullptr);
        CWriteBlock* b = task->GetChlBlock(1);
        ASSERT_NE(b, nullptr);
        ASSERT_EQ(b->m_vecKeyFrameIndex.size(), 3u);
        EXPECT_EQ(b->m_vecKeyFrameIndex[0].bNoStreamHead, 0);
        EXPECT_EQ(b->m_vecKeyFrameIndex[1].bNoStreamHead, 1);
        EXPECT_EQ(b->m_vecKeyFrameIndex[1].dwFrameOffset, 200u);
        EXPECT_EQ(b->m_vecKeyFrameIndex[2].bNoStreamHead, 0);
        EXPECT_EQ(b->m_vecKeyFrameIndex[2].dwFrameOffset, 600u);
        EXPECT_EQ(b->GetValidDataLen(), 200u + 300 + 100 + 400 + 500);
    }
    w.reset();
    s.rw.CloseStream(1, 0);
    s.rw.CloseStream(1, 1);
}

TEST(StreamInputTest, QueueCapRefusesUntilTheNextStreamHead) {
    Store s;
    s.rw.OpenStream(1, 0, 1);
    ASSERT_TRUE(s.rw.AddHDD(kHDD));
    const uint32_t t = 1700000000;
    const auto head = MakeFrame(Kind::H264Head, 1 << 20, t);
    const auto frame = MakeFrame(Kind::Video, 1 << 20, t);
    ASSERT_EQ(s.rw.InputStream(1, 0, head.data(), int32_t(head.size())), 0);
    int accepted = 1;
    // Nothing moves the frames on (no Write Frame Thread): the cap is reached.
    while (s.rw.InputStream(1, 0, frame.data(), int32_t(frame.size())) == 0) ++accepted;
    EXPECT_EQ(accepted, 16) << "16 MiB per stream";
    s.rw.WriteFrameProc();  // 5 blocks: about 2.5 frames go on
    EXPECT_EQ(s.rw.InputStream(1, 0, frame.data(), int32_t(frame.size())), -1) << "waits for a stream head";
    EXPECT_EQ(s.rw.InputStream(1, 0, head.data(), int32_t(head.size())), 0);
    s.rw.CloseStream(1, 0);
}

TEST(StreamInputTest, AllStreamsTogetherHaveACap) {
    Store s;
    s.rw.SetMaxTotalQueuedBytes(24ull << 20);
    const uint32_t t = 1700000000;
    const auto head = MakeFrame(Kind::H264Head, 1 << 20, t);
    const auto frame = MakeFrame(Kind::Video, 1 << 20, t);
    for (uint16_t chl = 1; chl <= 2; ++chl) s.rw.OpenStream(chl, 0, 1);
    ASSERT_TRUE(s.rw.AddHDD(kHDD));
    int accepted = 0;
    for (uint16_t chl = 1; chl <= 2; ++chl) {
        ASSERT_EQ(s.rw.InputStream(chl, 0, head.data(), int32_t(head.size())), 0);
        ++accepted;
        while (s.rw.InputStream(chl, 0, frame.data(), int32_t(frame.size())) == 0) ++accepted;
    }
    EXPECT_EQ(accepted, 24) << "16 MiB on the first stream, the 8 MiB left of the cap on the second";
    // The queues move on: both streams take frames again from their next stream head.
    s.rw.WriteFrameProc();
    EXPECT_EQ(s.rw.InputStream(2, 0, head.data(), int32_t(head.size())), 0);
    for (uint16_t chl = 1; chl <= 2; ++chl) s.rw.CloseStream(chl, 0);
}

TEST(WriterTest, PreRecordedSectionKeptWithinThirtySecondsOnly) {
    for (uint32_t after : {29u, 31u}) {
        SCOPED_TRACE(after);
        Store s(4);
        Writer wr(s, 20);
        const uint32_t t = 1700000000;
        plat::test::SetFakeNow(t);
        wr.QueueBlocks(1, 2, t);
        wr.w->WriteProc(0);  // no channel records: section 0 is a pre-record section
        EXPECT_EQ(s.disks.Section(kHDD, 0).usPreRecordFlag, PreRecordFlag::PreRecordOnly);
        ASSERT_EQ(wr.w->GetPreRecordList().size(), 1u);
        // The section fills up and the next block goes on.
        wr.FillOpenSection();
        wr.QueueBlocks(1, 1, t + 5);
        wr.w->WriteProc(0);
        EXPECT_EQ(s.disks.Section(kHDD, 0).usStatus, SectionStatus::Closed);
        EXPECT_EQ(s.disks.Section(kHDD, 0).usPreRecordFlag, PreRecordFlag::PreRecordOnly);
        EXPECT_EQ(s.disks.Section(kHDD, 1).usStatus, SectionStatus::Writing);

        plat::test::SetFakeNow(t + after);  // section 0 ended at t
        s.status.SetChlRecordStatus(1, 0x1);
        s.status.RunQueuedTasks();  // without the store's writer: tell this one
        wr.w->SetChlRecordStatus(0x1);
        wr.w->KeepPreRecordSections();
        EXPECT_EQ(s.disks.Section(kHDD, 0).usPreRecordFlag, after < 30 ? PreRecordFlag::Kept : PreRecordFlag::PreRecordOnly);
        EXPECT_EQ(s.disks.Section(kHDD, 1).usPreRecordFlag, PreRecordFlag::Kept) << "open sections are always kept";
    }
}

// A write that fails because the device is full, gone or write-protected is a fault of
// the disk: nothing more is written to it, no older recording is covered, the status
// says what happened and the block waits. The disk added again is written again.
TEST(WriterTest, DeviceFaultStopsTheDiskAndKeepsOlderRecordings) {
    struct Case {
        const char* what;
        int sysErrno;
        uint32_t dwStatusBit;
    } cases[] = {
        {"file system full", 28 /* ENOSPC */, kStatusDiskFull},
        {"file too large for the file system", 27 /* EFBIG */, kStatusDiskFull},
        {"device gone", 19 /* ENODEV */, kStatusDeviceFail},
        {"write-protected", 30 /* EROFS */, kStatusReadOnly},
        {"not permitted", 1 /* EPERM */, kStatusReadOnly},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Store s(4);
        Writer wr(s, 20);
        const uint32_t t = 1700000000;
        plat::test::SetFakeNow(t);
        s.notify.SetChlStatusInfo(1, 0x1);
        s.notify.TakeChanges();
        // An older recording, closed, in section 0; recording goes on in section 1.
        wr.QueueBlocks(1, 2, t, true);
        wr.w->WriteProc(0);
        wr.FillOpenSection();
        wr.QueueBlocks(1, 1, t + 10, true);
        wr.w->WriteProc(0);
        ASSERT_EQ(s.disks.Section(kHDD, 0).usStatus, SectionStatus::Closed);
        ASSERT_EQ(s.disks.Section(kHDD, 1).usStatus, SectionStatus::Writing);
        const kelvar::_record_file_head_ older = s.disk.ReadRecordHead(0);
        const std::vector<uint8_t> olderBlock = s.disk.ReadDataBlock(0, 1);

        // Blocks that are not yet allocated fail from now on (a thin or sparse device
        // that filled up): every write into section 1's data area after its first block.
        plat::test::Fault f;
        f.op = plat::test::Op::Write;
        f.pathPart = s.disk.Path();
        f.offsetLo = s.disk.SectionBase(1) +
                     uint64_t(kelvar::ComputeRecordFileLayout(s.disk.SectionLen(1)).byDataStartBlock + 1) *
                         kelvar::kRecordBlockLen;
        f.offsetHi = s.disk.SectionBase(1) + s.disk.SectionLen(1);
        f.count = -1;
        f.sysErrno = c.sysErrno;
        plat::test::InjectFault(f);
        wr.QueueBlocks(1, 1, t + 20, true);
        for (int pass = 0; pass < 5; ++pass) wr.w->WriteProc(0);
        EXPECT_EQ(wr.w->GetPool().GetQueued(), 1u) << "the block waits";
        EXPECT_EQ(s.notify.GetDiskStatus(), c.dwStatusBit);
        bool bNotified = false;
        for (const auto& ch : s.notify.TakeChanges()) bNotified |= (ch.dwStatusType & c.dwStatusBit) != 0;
        EXPECT_TRUE(bNotified) << "the status callback hears of it";
        const auto opened = s.disks.Opened();
        EXPECT_EQ(opened.size(), 2u) << "no further section was opened, none covered";
        const kelvar::_record_file_head_ after = s.disk.ReadRecordHead(0);
        EXPECT_EQ(0, std::memcmp(&after, &older, sizeof(older))) << "the older recording is untouched";
        EXPECT_EQ(s.disk.ReadDataBlock(0, 1), olderBlock);
        EXPECT_EQ(s.disks.Section(kHDD, 0).usStatus, SectionStatus::Closed);
        EXPECT_EQ(s.disk.ReadRecordHead(1).usUsedDataBlockNum, 1) << "what was written before the fault is kept";

        // The fault clears and the host adds the disk again: recording resumes.
        plat::test::ClearFaults();
        EXPECT_TRUE(wr.w->RemoveHDD(kHDD)) << "the writer's only disk";
        EXPECT_EQ(s.notify.GetDiskStatus() & c.dwStatusBit, 0u);
        ASSERT_EQ(s.hdd.AddHDD(kHDD), 1u);
        wr.w->WriteProc(0);
        EXPECT_EQ(wr.w->GetPool().GetQueued(), 0u);
        EXPECT_EQ(s.notify.GetDiskStatus(), 0u);
    }
}

TEST(WriterTest, SectionWhoseTableEntryCannotBeWrittenTakesNoBlock) {
    // The table must say "being written" before data goes into a section: otherwise a
    // power loss leaves a section that is never repaired.
    Store s(4);
    Writer wr(s, 20);
    const uint32_t t = 1700000000;
    plat::test::SetFakeNow(t);
    plat::test::Fault f;
    f.op = plat::test::Op::Write;
    f.pathPart = s.disk.Path();
    f.offsetLo = kelvar::kStartPos + s.disk.Head().ullFileSectionTableOffset;  // entry 0's sector
    f.offsetHi = f.offsetLo + 1;
    f.count = 1;
    f.sysErrno = 5;  // EIO
    plat::test::InjectFault(f);
    wr.QueueBlocks(1, 1, t);
    EXPECT_FALSE(wr.w->WriteProc(0));
    EXPECT_EQ(wr.w->GetPool().GetQueued(), 1u) << "the block waits";
    EXPECT_EQ(s.disk.ReadRecordHead(0).usUsedDataBlockNum, 0) << "nothing went into section 0";
    wr.w->WriteProc(0);
    EXPECT_EQ(wr.w->GetPool().GetQueued(), 0u) << "and goes into the next section";
    wr.w->FlushAllWriteFiles();
    EXPECT_EQ(s.disk.ReadRecordHead(1).usUsedDataBlockNum, 1);
    EXPECT_EQ(s.disks.Section(kHDD, 1).usStatus, SectionStatus::Writing);
    plat::test::ClearFaults();
}

TEST(StreamInputTest, LastDiskRemovedReleasesWaitingFramesAndTheNextDiskResumesAtAStreamHead) {
    Store s;
    s.rw.OpenStream(1, 0, 1);
    ASSERT_TRUE(s.rw.AddHDD(kHDD));
    EXPECT_FALSE(s.notify.IsNoDisk());
    const uint32_t t = 1700000000;
    const auto head = MakeFrame(Kind::H264Head, 4000, t);
    const auto frame = MakeFrame(Kind::Video, 4000, t);
    ASSERT_EQ(s.rw.InputStream(1, 0, head.data(), int32_t(head.size())), 0);
    ASSERT_EQ(s.rw.InputStream(1, 0, frame.data(), int32_t(frame.size())), 0);
    s.rw.WriteFrameProc();
    ASSERT_EQ(s.rw.InputStream(1, 0, frame.data(), int32_t(frame.size())), 0);
    EXPECT_EQ(s.rw.GetQueuedFrameCount(1, 0), 1u);

    EXPECT_TRUE(s.rw.RemoveHDD(kHDD));
    EXPECT_FALSE(s.rw.HasWriter());
    EXPECT_TRUE(s.notify.IsNoDisk());
    EXPECT_EQ(s.rw.GetQueuedFrameCount(1, 0), 0u) << "released, not left for a writer that is gone";
    EXPECT_EQ(s.rw.InputStream(1, 0, head.data(), int32_t(head.size())), -1);

    ASSERT_TRUE(s.rw.AddHDD(kHDD));
    EXPECT_FALSE(s.notify.IsNoDisk());
    EXPECT_EQ(s.rw.InputStream(1, 0, frame.data(), int32_t(frame.size())), -1);
    EXPECT_EQ(s.rw.InputStream(1, 0, head.data(), int32_t(head.size())), 0);
    s.rw.CloseStream(1, 0);
}

// Whether a section is kept follows the data it holds: recorded frames written after
// recording ended (a full section rolling over, a stop) keep their section, and a
// keep asked for just before a stop is not lost. No channel records here at any point.
TEST(WriterTest, RecordedDataKeepsItsSection) {
    const uint32_t t = 1700000000;
    {
        SCOPED_TRACE("roll-over, then a stop");
        Store s(4);
        Writer wr(s, 20);
        plat::test::SetFakeNow(t);
        wr.QueueBlocks(1, 1, t);
        wr.w->WriteProc(0);
        EXPECT_EQ(s.disks.Section(kHDD, 0).usPreRecordFlag, PreRecordFlag::PreRecordOnly);
        wr.FillOpenSection();  // section 0 has no room for the next block
        wr.QueueBlocks(1, 1, t, true);
        wr.w->WriteProc(0);
        EXPECT_EQ(s.disks.Section(kHDD, 0).usPreRecordFlag, PreRecordFlag::PreRecordOnly) << "pre-recorded data only";
        EXPECT_EQ(s.disks.Section(kHDD, 1).usPreRecordFlag, PreRecordFlag::Kept) << "opened for recorded data";
        // Recording starts 10 s after section 0 closed; the store stops before the
        // writer's next pass.
        plat::test::SetFakeNow(t + 10);
        wr.w->SetChlRecordStatus(0x1);
        wr.w->Stop();
        EXPECT_EQ(s.disks.Section(kHDD, 0).usPreRecordFlag, PreRecordFlag::Kept);
        EXPECT_EQ(s.disks.Section(kHDD, 1).usStatus, SectionStatus::Closed);
    }
    {
        SCOPED_TRACE("recorded data into a section opened for pre-recording");
        Store s(4);
        Writer wr(s, 20);
        plat::test::SetFakeNow(t);
        wr.QueueBlocks(1, 1, t);
        wr.w->WriteProc(0);
        EXPECT_EQ(s.disks.Section(kHDD, 0).usPreRecordFlag, PreRecordFlag::PreRecordOnly);
        wr.QueueBlocks(1, 1, t, true);
        wr.w->WriteProc(0);
        wr.w->KeepPreRecordSections();
        EXPECT_EQ(s.disks.Section(kHDD, 0).usPreRecordFlag, PreRecordFlag::Kept);
        EXPECT_TRUE(wr.w->GetPreRecordList().empty());
    }
}

namespace {

// Frame bytes of the channel that the file in a section holds durably: what its head
// counts, each block up to its trailer's valid length, read from the image.
std::vector<uint8_t> DurableData(const TestDisk& disk, uint16_t chl, uint32_t section = 0) {
    std::vector<uint8_t> out;
    const kelvar::_record_file_head_ h = disk.ReadRecordHead(section);
    if (!kelvar::IsConsistentRecordHead(h, disk.SectionLen(section))) return out;
    const uint64_t base = disk.SectionBase(section);
    const std::vector<uint8_t> index =
        disk.Read(base + kelvar::BlockIndexOffset(h), size_t(h.usUsedDataBlockNum) * kelvar::kBlockIndexItemLen);
    for (uint32_t k = 0; k < h.usUsedDataBlockNum; ++k) {
        kelvar::_block_index_item_ item;
        std::memcpy(&item, index.data() + k * kelvar::kBlockIndexItemLen, sizeof(item));
        if (item.usChlNo != chl) continue;
        const std::vector<uint8_t> raw = disk.Read(base + kelvar::DataBlockOffset(h, k), kelvar::kRecordBlockLen);
        kelvar::_block_trailer_ tr;
        std::memcpy(&tr, raw.data() + kelvar::kRecordBlockLen - kelvar::kBlockTrailerLen, sizeof(tr));
        if (std::memcmp(tr.abyFileGuid, h.abyFileGuid, sizeof(tr.abyFileGuid)) != 0) continue;
        if (tr.dwValidDataLen > kelvar::kBlockDataCapacity) break;
        out.insert(out.end(), raw.begin(), raw.begin() + tr.dwValidDataLen);
    }
    return out;
}

uint64_t DurableBytes(const TestDisk& disk, uint16_t chl) { return DurableData(disk, chl).size(); }

}  // namespace

// A channel's frames reach the disk, synced and counted by the head, within a second of
// coming in, at any bit rate: after every writer pass the disk holds everything but at
// most the last second. Prints the extra bytes written per recorded GB.
TEST(WriterTest, FramesAreDurableWithinOneSecondAtAnyBitRate) {
    struct Case {
        uint32_t dwBitRate;
        uint32_t dwSeconds;
    } cases[] = {{4000000, 30}, {256000, 60}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dwBitRate);
        Store s(2);
        Writer wr(s, 20);
        const uint32_t t = 1700000000;
        plat::test::SetFakeNow(t);
        plat::test::SetFakeTick(1000);
        constexpr uint32_t kFps = 25;
        const uint32_t dwFrameLen = c.dwBitRate / 8 / kFps;
        const uint64_t ullSecondBytes = uint64_t(dwFrameLen) * kFps;
        uint64_t fed = 0, worstLag = 0, fedMeasured = 0;
        for (uint32_t i = 0; i < c.dwSeconds * kFps; ++i) {
            const uint32_t sec = t + i / kFps;
            // A key frame every two seconds.
            const auto f = MakeFrame(i % (2 * kFps) == 0 ? Kind::H264Head : Kind::Video, dwFrameLen, sec, uint8_t(i));
            RefPtr<CFrameData> d = MakeRef<CFrameData>(f.data(), int32_t(f.size()), true);
            ASSERT_TRUE(wr.w->WriteFrame(1, 1, d.get(), true));
            fed += f.size();
            fedMeasured += f.size();
            // Measured from the second second on, when the file is started: starting a
            // file (once per 4 GiB section) clears its index regions.
            if (i == kFps) {
                plat::test::ResetIoStats();
                fedMeasured = f.size();
            }
            plat::test::AdvanceFakeTick(1000 / kFps);
            wr.w->WriteProc(0);
            if (i % 5 == 4) {
                const uint64_t durable = DurableBytes(s.disk, 1);
                ASSERT_LE(durable, fed);
                worstLag = std::max(worstLag, fed - durable);
            }
        }
        EXPECT_LE(worstLag, ullSecondBytes) << "at most a second of frames is not yet on the disk";
        EXPECT_GT(worstLag, 0u);
        const plat::test::IoStats io = plat::test::GetIoStats();
        const double extraPerGB = (double(io.bytesWritten) - double(fedMeasured)) / double(fedMeasured);
        std::printf("bit rate %u: %llu frame bytes, %llu bytes written, %.0f MB extra per recorded GB\n",
                    c.dwBitRate, static_cast<unsigned long long>(fedMeasured),
                    static_cast<unsigned long long>(io.bytesWritten), extraPerGB * 1000.0);
        // The stop writes the rest; the file stays whole.
        wr.w->Stop();
        EXPECT_EQ(DurableBytes(s.disk, 1), fed);
    }
}

// With its thread running and nothing more coming in, the writer wakes by itself when a
// partly filled block falls due (it sleeps until then, not for ever, and not past it):
// the frame is on the disk once its age is reached, and not before.
TEST(WriterTest, ThreadWritesAPartlyFilledBlockWhenItFallsDue) {
    Store s(1);
    Writer wr(s, 20);
    const uint32_t t = 1700000000;
    plat::test::SetFakeNow(t);
    plat::test::SetFakeTick(1000);
    ASSERT_TRUE(wr.w->Start());
    const auto f = MakeFrame(Kind::H264Head, 10000, t);
    RefPtr<CFrameData> d = MakeRef<CFrameData>(f.data(), int32_t(f.size()), true);
    ASSERT_TRUE(wr.w->WriteFrame(1, 1, d.get(), true));
    plat::SleepMs(300);  // the thread looks at the block a few times meanwhile
    EXPECT_EQ(DurableBytes(s.disk, 1), 0u) << "written before it was due";
    plat::test::AdvanceFakeTick(CReadWriteControl::kPartialBlockAgeMs + 1);
    bool written = false;
    for (int i = 0; i < 300 && !written; ++i) {
        written = DurableBytes(s.disk, 1) == f.size();
        if (!written) plat::SleepMs(10);
    }
    EXPECT_TRUE(written) << "not written within 3 s of falling due";
}

// A channel's block written early into a file fills up and waits in the queue, behind a
// block of another channel. Then the file closes: that block finds it full, or the disk
// is removed. The waiting block is finished where it was started, not written again
// whole into the next file (which would repeat its first frames there) or dropped.
TEST(WriterTest, BlockWrittenEarlyIsFinishedInItsFileWhenTheFileCloses) {
    for (const bool bRemoveDisk : {false, true}) {
        SCOPED_TRACE(bRemoveDisk ? "disk removed" : "file full");
        Store s(2);
        Writer wr(s, 20);
        const uint32_t t = 1700000000;
        plat::test::SetFakeNow(t);
        plat::test::SetFakeTick(1000);
        std::vector<uint8_t> fed;
        auto feed = [&](uint16_t chl, Kind kind, uint32_t len) {
            const auto f = MakeFrame(kind, len, t);
            RefPtr<CFrameData> d = MakeRef<CFrameData>(f.data(), int32_t(f.size()), true);
            ASSERT_TRUE(wr.w->WriteFrame(chl, 1, d.get(), true));
            if (chl == 1) fed.insert(fed.end(), f.begin(), f.end());
        };
        feed(1, Kind::H264Head, 10000);
        plat::test::AdvanceFakeTick(CReadWriteControl::kPartialBlockAgeMs + 1);
        wr.w->WriteProc(0);  // channel 1's block goes early into section 0
        ASSERT_EQ(DurableData(s.disk, 1).size(), fed.size());
        wr.QueueBlocks(2, 1, t);                                                  // queued first
        feed(1, Kind::Video, kelvar::kBlockDataCapacity - uint32_t(fed.size()));  // fills the early block
        if (bRemoveDisk) {
            wr.w->RemoveHDD(kHDD);
        } else {
            wr.FillOpenSection();
            wr.w->WriteProc(0);
        }
        wr.w->Stop();
        std::vector<uint8_t> got = DurableData(s.disk, 1, 0);
        const std::vector<uint8_t> next = DurableData(s.disk, 1, 1);
        got.insert(got.end(), next.begin(), next.end());
        EXPECT_EQ(got.size(), fed.size());
        EXPECT_TRUE(got == fed) << "channel 1's frames, once each and in order";
    }
}

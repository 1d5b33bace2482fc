// The face store on a disk image, driven step by step: packing into blocks, writing,
// committing features, sessions, stop and reopen, failed writes, the search and the
// read-back, repair after a crash, clearing, and face files damaged on disk.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>

#include "FaceTestUtil.h"
#include "Tamsel.h"

using namespace kelvar;
using namespace facetest;

namespace {

constexpr uint32_t kTs = 1767225600;  // 2026-01-01 00:00:00 UTC
constexpr uint64_t Us(uint32_t sec, uint32_t n = 0) { return uint64_t(sec) * 1000000 + n; }
// A frame that fills a fresh block up to its trailer.
constexpr uint32_t kBlockFrameLen = kFaceBlockDataLen - kFaceRecordHeaderLen;

class FaceStoreTest : public FaceStoreFixture {
protected:
    // Reads back the frame of the face (time, face number) through the task.
    static std::vector<uint8_t> ReadBack(CSearchFaceInfoTask& t, uint64_t ullTime, uint8_t byFaceNo) {
        if (!t.SeekIndex(uint32_t(ullTime), uint32_t(ullTime >> 32), byFaceNo)) return {};
        void* p = nullptr;
        const int32_t n = t.GetNextData(&p);
        if (n <= 0) return {};
        const uint8_t* b = static_cast<const uint8_t*>(p);
        return std::vector<uint8_t>(b, b + n);
    }
    static void ExpectFrame(CSearchFaceInfoTask& t, const std::vector<uint8_t>& fed, uint64_t ullTime, uint8_t face) {
        const std::vector<uint8_t> got = ReadBack(t, ullTime, face);
        ASSERT_EQ(got.size(), fed.size());
        EXPECT_TRUE(SameExceptTime(fed, got.data(), got.size()));
        uint64_t tm;
        std::memcpy(&tm, got.data() + 8, 8);
        EXPECT_EQ(tm, ullTime);
    }
    CFaceInfoStore::WriteState State() { return m_store->GetWriteState(); }
};

}  // namespace

TEST_F(FaceStoreTest, BlockFillsToItsTrailerAndIsQueued) {
    // 8 bytes left stay a current block; 7 left (or none) queue it.
    struct Case {
        uint32_t len;
        uint32_t queued;
    } cases[] = {{kBlockFrameLen, 1}, {kBlockFrameLen - 7, 1}, {kBlockFrameLen - 8, 0}};
    uint16_t chl = 1;
    for (const Case& c : cases) {
        const uint32_t before = State().dwQueued;
        Pack(chl, BuildFaceFrame(chl, 2, 100, c.len), Us(kTs));
        EXPECT_EQ(State().dwQueued - before, c.queued) << c.len;
        ++chl;
    }
}

TEST_F(FaceStoreTest, FrameOverSeveralBlocksIsIndexedAfterItsLastBlock) {
    const auto frame = BuildFaceFrame(11, 3, 2048, 300000);
    Pack(1, frame, Us(kTs, 5));
    EXPECT_EQ(State().dwQueued, 2u);  // the third block is still filling
    EXPECT_TRUE(m_store->WriteBlockToFile());
    EXPECT_EQ(State().dwCommitted, 0u);
    EXPECT_EQ(State().dwPending, 3u);
    EXPECT_FALSE(m_store->QueueIdleBlocks(kTs + 30));
    EXPECT_TRUE(m_store->QueueIdleBlocks(kTs + 31));
    EXPECT_TRUE(m_store->WriteBlockToFile());
    EXPECT_EQ(State().dwCommitted, 3u);
    EXPECT_EQ(State().dwPending, 0u);

    _face_file_head_ h;
    auto rw = Open(State().dwIndex, &h);
    CFaceBlock blk;
    for (uint32_t k = 0; k < 3; ++k) {
        ASSERT_TRUE(rw->ReadDataBlock(h, 0, k, blk.Data()));
        EXPECT_EQ(blk.Trailer()->dwFirstFrameOffset, k == 0 ? 0u : kNoFrameOffset) << k;
        EXPECT_EQ(blk.Trailer()->dwStartTime, kTs);
        EXPECT_EQ(blk.Trailer()->dwEndTime, kTs);
        EXPECT_EQ(blk.Trailer()->dwChlNo, 1u);
    }
    auto t = Search({1}, kTs, kTs);
    ASSERT_TRUE(t);
    const auto items = AllItems(*t);
    ASSERT_EQ(items.size(), 3u);
    for (uint8_t i = 0; i < 3; ++i) {
        EXPECT_EQ(items[i].byFaceNo, i);
        EXPECT_EQ(items[i].ullTime, Us(kTs, 5));
    }
    ExpectFrame(*t, frame, Us(kTs, 5), 2);
    // The read position stays: the same frame again.
    void* p = nullptr;
    EXPECT_EQ(t->GetNextData(&p), int32_t(frame.size()));
}

TEST_F(FaceStoreTest, ChannelsKeepTheirOwnBlocksAndIdleBlocksAreWritten) {
    const auto a = BuildFaceFrame(1, 1, 64), b = BuildFaceFrame(2, 1, 64);
    Pack(1, a, Us(kTs));
    Pack(2, b, Us(kTs + 5));
    EXPECT_FALSE(m_store->QueueIdleBlocks(kTs + 30));
    EXPECT_TRUE(m_store->QueueIdleBlocks(kTs + 31));  // channel 1 only
    EXPECT_EQ(State().dwQueued, 1u);
    EXPECT_TRUE(m_store->QueueIdleBlocks(kTs + 36));
    EXPECT_TRUE(m_store->WriteBlockToFile());
    auto t = Search({1, 2}, kTs, kTs + 5);
    ASSERT_TRUE(t);
    std::vector<int32_t> batches;
    const auto items = AllItems(*t, &batches);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(batches.size(), 2u);  // one batch per channel
    EXPECT_EQ(items[0].usChlNo, 1u);
    EXPECT_EQ(items[1].usChlNo, 2u);
    _face_file_head_ h;
    auto rw = Open(State().dwIndex, &h);
    std::vector<_face_block_index_item_> idx;
    std::vector<_face_store_path_> list;
    m_store->GetFaceStorePathList(0, 0xFFFFFFFF, list);  // flushes
    ASSERT_TRUE(rw->ReadBlockIndex(h, 0, idx));
    EXPECT_EQ(idx[0].dwChlNo, 1u);
    EXPECT_EQ(idx[1].dwChlNo, 2u);
    EXPECT_EQ(idx[2].dwChlNo, 0xFFFFFFFFu);
    ExpectFrame(*t, a, Us(kTs), 0);
    ExpectFrame(*t, b, Us(kTs + 5), 0);
    // The window is inclusive in whole seconds: a face a second later is not found.
    EXPECT_EQ(Search({2}, kTs + 6, kTs + 9), nullptr);
    EXPECT_EQ(Search({3}, kTs, kTs + 9), nullptr);
}

TEST_F(FaceStoreTest, The8193rdFeatureOpensTheNextSession) {
    for (uint32_t i = 0; i < 128; ++i) Pack(1, BuildFaceFrame(i, 64, 0, kBlockFrameLen), Us(kTs, i));
    ASSERT_TRUE(m_store->WriteBlockToFile());
    EXPECT_EQ(State().dwCurSession, 0u);
    EXPECT_EQ(State().dwCommitted, 8192u);
    Pack(1, BuildFaceFrame(500, 64, 0, kBlockFrameLen), Us(kTs + 1));
    ASSERT_TRUE(m_store->WriteBlockToFile());
    EXPECT_EQ(State().dwCurSession, 1u);
    EXPECT_EQ(State().dwCommitted, 64u);
    _face_file_head_ h;
    auto rw = Open(State().dwIndex, &h);
    _face_session_head_ sh;
    ASSERT_TRUE(rw->ReadSessionHead(h, 0, &sh));
    EXPECT_EQ(sh.dwFeatureNum, 8192u);
    auto t = Search({1}, kTs, kTs + 1);
    ASSERT_TRUE(t);
    EXPECT_EQ(AllItems(*t).size(), 8192u + 64u);
}

TEST_F(FaceStoreTest, FrameAcrossASessionChangeIsIndexedWhereItBegins) {
    for (uint32_t i = 0; i < 127; ++i) Pack(2, BuildFaceFrame(i, 64, 0, kBlockFrameLen), Us(kTs, i));
    const auto frame = BuildFaceFrame(900, 1, 300, 200000);  // header block full, tail current
    Pack(1, frame, Us(kTs + 1));
    ASSERT_TRUE(m_store->WriteBlockToFile());
    EXPECT_EQ(State().dwPending, 1u);
    Pack(2, BuildFaceFrame(901, 64, 0, kBlockFrameLen), Us(kTs + 2));  // does not fit session 0
    ASSERT_TRUE(m_store->WriteBlockToFile());
    EXPECT_EQ(State().dwCurSession, 1u);
    ASSERT_TRUE(m_store->QueueIdleBlocks(kTs + 40));
    ASSERT_TRUE(m_store->WriteBlockToFile());  // the tail lands in session 1
    EXPECT_EQ(State().dwPending, 0u);
    auto t = Search({1}, kTs, kTs + 2);
    ASSERT_TRUE(t);
    EXPECT_EQ(AllItems(*t).size(), 1u);
    ExpectFrame(*t, frame, Us(kTs + 1), 0);
}

TEST_F(FaceStoreTest, StopClosesWithRoomLeftAndWritingGoesOnInAFreshSession) {
    const auto a = BuildFaceFrame(1, 2, 128), b = BuildFaceFrame(2, 2, 128);
    Pack(1, a, Us(kTs));
    m_store->Stop();  // the current block is written, the file closed
    ASSERT_FALSE(State().bOpen);
    std::vector<_face_store_path_> list;
    ASSERT_TRUE(m_store->GetFaceStorePathList(kTs, kTs, list));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].usStatus, kFaceStatusRoomLeft);
    const uint32_t dwIndex = list[0].dwIndex;
    _face_file_head_ h;
    auto rw = Open(dwIndex, &h);
    EXPECT_EQ(h.usStatus, kFaceStatusRoomLeft);
    EXPECT_EQ(h.dwCurSession, 1u);
    {
        kelvar::LockGuard lock(m_hdd.GetLock());
        const FileSectionInfo* e = m_hdd.GetGroup().GetHDDRecord(kDisk)->FindFileSection(dwIndex);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(ValueOf(e->usStatus), kFaceStatusRoomLeft);
        EXPECT_EQ(e->usFileType, FileType::Face);
    }
    Pack(1, b, Us(kTs + 1));
    ASSERT_TRUE(m_store->QueueIdleBlocks(kTs + 60));
    ASSERT_TRUE(m_store->WriteBlockToFile());
    EXPECT_TRUE(State().bOpen);
    EXPECT_EQ(State().dwIndex, dwIndex);
    EXPECT_EQ(State().dwCurSession, 1u);
    auto t = Search({1}, kTs, kTs + 1);
    ASSERT_TRUE(t);
    EXPECT_EQ(AllItems(*t).size(), 4u);
    ExpectFrame(*t, a, Us(kTs), 1);
    ExpectFrame(*t, b, Us(kTs + 1), 1);
}

TEST_F(FaceStoreTest, FailedBlockWriteDropsItsFeaturesOnly) {
    const auto a = BuildFaceFrame(1, 1, 64, kBlockFrameLen), b = BuildFaceFrame(2, 1, 64, kBlockFrameLen),
               c = BuildFaceFrame(3, 1, 64, kBlockFrameLen);
    Pack(1, a, Us(kTs, 1));
    ASSERT_TRUE(m_store->WriteBlockToFile());
    const uint64_t pos = m_img.SectionBase(State().dwIndex) + FaceDataBlockOffset(0, 1);
    plat::test::Fault f;
    f.op = plat::test::Op::Write;
    f.offsetLo = pos;
    f.offsetHi = pos + kFaceBlockLen;
    f.count = 1;
    f.sysErrno = 5;
    const int id = plat::test::InjectFault(f);
    Pack(1, b, Us(kTs, 2));
    EXPECT_FALSE(m_store->WriteBlockToFile());
    plat::test::RemoveFault(id);
    EXPECT_EQ(State().dwDroppedBlocks, 1u);
    Pack(1, c, Us(kTs, 3));
    ASSERT_TRUE(m_store->WriteBlockToFile());
    auto t = Search({1}, kTs, kTs);
    ASSERT_TRUE(t);
    const auto items = AllItems(*t);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].ullTime, Us(kTs, 1));
    EXPECT_EQ(items[1].ullTime, Us(kTs, 3));
    ExpectFrame(*t, a, Us(kTs, 1), 0);
    ExpectFrame(*t, c, Us(kTs, 3), 0);
}

TEST_F(FaceStoreTest, BatchesHoldOneChannelAndAtMost10922Records) {
    // 20000 faces on channel 1 (over three sessions), 5 on channel 2.
    for (uint32_t i = 0; i < 200; ++i) Pack(1, BuildFaceFrame(i, 100, 0), Us(kTs, i));
    Pack(2, BuildFaceFrame(999, 5, 0), Us(kTs + 1));
    m_store->Stop();
    auto t = Search({1, 2}, kTs, kTs + 1);
    ASSERT_TRUE(t);
    std::vector<int32_t> batches;
    const auto items = AllItems(*t, &batches);
    EXPECT_EQ(batches, (std::vector<int32_t>{10922 * 24, 9078 * 24, 5 * 24}));
    EXPECT_EQ(items.size(), 20005u);
    void* p;
    EXPECT_EQ(t->GetNextLogInfo(&p), -1);
    // Seeking a face number that does not exist ends at the total.
    EXPECT_FALSE(t->SeekIndex(uint32_t(Us(kTs, 3)), uint32_t(Us(kTs, 3) >> 32), 100));
    EXPECT_EQ(t->GetNextData(&p), -1);
    EXPECT_TRUE(t->SeekIndex(uint32_t(Us(kTs, 3)), uint32_t(Us(kTs, 3) >> 32), 99));
    EXPECT_GT(t->GetNextData(&p), 0);
}

TEST_F(FaceStoreTest, CrashIsRepairedAndOnlyWholeFramesAreIndexed) {
    const auto a = BuildFaceFrame(1, 2, 64, 200000), b = BuildFaceFrame(2, 1, 64, kBlockFrameLen);
    Pack(1, a, Us(kTs));
    ASSERT_TRUE(m_store->QueueIdleBlocks(kTs + 31));
    ASSERT_TRUE(m_store->WriteBlockToFile());
    std::vector<_face_store_path_> list;
    ASSERT_TRUE(m_store->GetFaceStorePathList(0, 0xFFFFFFFF, list));  // flushes session 0
    const uint32_t dwIndex = list[0].dwIndex;
    Pack(1, b, Us(kTs + 100));
    ASSERT_TRUE(m_store->WriteBlockToFile());  // written, never flushed
    // The process dies: nothing is closed.
    m_store.reset();
    m_hdd.RemoveHDD(kDisk);
    SetUp();  // the disk is added again: repair
    _face_file_head_ h;
    auto rw = Open(dwIndex, &h);
    EXPECT_EQ(h.usStatus, kFaceStatusRoomLeft);
    EXPECT_EQ(h.dwCurSession, 1u);
    EXPECT_EQ(h.dwStartTime, kTs);
    EXPECT_EQ(h.dwEndTime, kTs);  // session 0 was flushed and is kept as flushed
    auto t = Search({1}, kTs, kTs + 100);
    ASSERT_TRUE(t);
    EXPECT_EQ(AllItems(*t).size(), 2u);
    ExpectFrame(*t, a, Us(kTs), 1);
    // Writing goes on in session 1 of the repaired file.
    Pack(1, b, Us(kTs + 200));
    ASSERT_TRUE(m_store->WriteBlockToFile());
    EXPECT_EQ(State().dwIndex, dwIndex);
    EXPECT_EQ(State().dwCurSession, 1u);
}

TEST_F(FaceStoreTest, ClearAheadDropsLaterFacesAndStraddlingBlocks) {
    const auto a = BuildFaceFrame(1, 1, 64), b = BuildFaceFrame(2, 1, 64), c = BuildFaceFrame(3, 1, 64);
    Pack(1, a, Us(kTs));
    ASSERT_TRUE(m_store->QueueIdleBlocks(kTs + 31));
    Pack(2, b, Us(kTs + 10));
    Pack(2, c, Us(kTs + 20));  // the same block: it runs across the cut
    m_store->Stop();
    std::vector<_face_store_path_> list;
    ASSERT_TRUE(m_store->GetFaceStorePathList(0, 0xFFFFFFFF, list));
    FileSectionInfo info{};
    info.usHDDIndex = kDisk;
    info.usFileType = FileType::Face;
    info.usStatus = SectionStatus(list[0].usStatus);
    info.dwIndex = list[0].dwIndex;
    info.dwStartTime = list[0].dwStartTime;
    info.dwEndTime = list[0].dwEndTime;
    SectionHandle section;
    ASSERT_TRUE(m_hdd.OpenSection(kDisk, info.dwIndex, &section));
    ASSERT_EQ(m_store->ClearAhead(section, &info, kTs + 14), ClearResult::Changed);  // from kTs + 15 on
    EXPECT_EQ(info.dwStartTime, kTs);
    EXPECT_EQ(info.dwEndTime, kTs);
    auto t = Search({1, 2}, kTs, kTs + 30);
    ASSERT_TRUE(t);
    const auto items = AllItems(*t);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].usChlNo, 1u);
    // A clear before the file's start frees it; one in the second of its last face keeps it.
    EXPECT_EQ(m_store->ClearAhead(section, &info, kTs), ClearResult::Unchanged);
    ASSERT_EQ(m_store->ClearAhead(section, &info, kTs - 1), ClearResult::Changed);
    EXPECT_EQ(info.usFileType, FileType::None);
    EXPECT_EQ(Search({1, 2}, kTs, kTs + 30), nullptr);
}

TEST_F(FaceStoreTest, DamagedFaceFilesAreRefusedNotTrusted) {
    const auto a = BuildFaceFrame(1, 2, 64, 200000);
    Pack(1, a, Us(kTs));
    m_store->Stop();
    std::vector<_face_store_path_> list;
    ASSERT_TRUE(m_store->GetFaceStorePathList(0, 0xFFFFFFFF, list));
    const uint64_t base = m_img.SectionBase(list[0].dwIndex);
    const uint64_t s0 = base + FaceSessionOffset(0);
    const uint64_t feat0 = base + FaceFeatureIndexOffset(0);
    const uint64_t blk0 = base + FaceDataBlockOffset(0, 0);
    struct Case {
        const char* name;
        uint64_t pos;
        uint32_t value;
        bool bFound;  // the search still lists the faces (the read-back fails)
    } cases[] = {
        {"head session count", base + offsetof(_face_file_head_, dwSessionNum), 5000, false},
        {"head current session", base + offsetof(_face_file_head_, dwCurSession), 0xFFFFFFF0, false},
        {"session feature count", s0 + offsetof(_face_session_head_, dwFeatureNum), 0x7FFFFFFF, false},
        {"feature block number", feat0 + offsetof(_face_feature_item_, usDataBlockNo), 60000, false},
        {"feature data offset", feat0 + offsetof(_face_feature_item_, dwDataOffset), 0xFFFFFFF0, false},
        {"record magic", blk0, 0x12345678, true},
        {"record length", blk0 + 4, 0xFFFFFFF0, true},
        {"record length short", blk0 + 4, 100, true},
        {"block valid length", blk0 + kFaceBlockDataLen + 4, 0xFFFFFFFF, true},
        {"block channel", blk0 + kFaceBlockDataLen, 9, true},
        {"tail block first offset", base + FaceDataBlockOffset(0, 1) + kFaceBlockDataLen + 16, 5, true},
        {"block index channel", s0 + kFaceBlockIndexOffset + 12, 9, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto saved = m_img.Read(c.pos, 4);
        m_img.WriteAs<uint32_t>(c.pos, c.value);
        auto t = Search({1}, kTs, kTs);
        if (!c.bFound) {
            if (t) {
                EXPECT_EQ(AllItems(*t).size(), 1u);  // the other, undamaged item may stay
            }
        } else {
            ASSERT_TRUE(t);
            EXPECT_EQ(AllItems(*t).size(), 2u);
            void* p = nullptr;
            EXPECT_TRUE(t->SeekIndex(uint32_t(Us(kTs)), uint32_t(Us(kTs) >> 32), 0));
            EXPECT_EQ(t->GetNextData(&p), -1);
            EXPECT_EQ(t->GetNextData(&p), -1);
        }
        m_img.Write(c.pos, saved.data(), saved.size());
    }
    auto t = Search({1}, kTs, kTs);
    ASSERT_TRUE(t);
    ExpectFrame(*t, a, Us(kTs), 1);
}

TEST_F(FaceStoreTest, SessionIndexGrowsOverSeveralFlushes) {
    // Each flush writes only the items added since the one before; the session's index on
    // disk ends up whole and in order.
    std::vector<std::vector<uint8_t>> frames;
    std::vector<_face_store_path_> list;
    for (uint32_t i = 0; i < 7; ++i) {
        frames.push_back(BuildFaceFrame(100 + i, 3 + i, 100 * i, kBlockFrameLen));
        Pack(1, frames.back(), Us(kTs, i));
        ASSERT_TRUE(m_store->WriteBlockToFile());
        ASSERT_TRUE(m_store->GetFaceStorePathList(0, 0xFFFFFFFF, list));  // flushes
    }
    _face_file_head_ h;
    auto rw = Open(State().dwIndex, &h);
    _face_session_head_ sh;
    ASSERT_TRUE(rw->ReadSessionHead(h, 0, &sh));
    std::vector<_face_feature_item_> items;
    ASSERT_TRUE(rw->ReadFeatureIndex(h, 0, 0, sh.dwFeatureNum, items));
    ASSERT_EQ(items.size(), size_t(3 + 4 + 5 + 6 + 7 + 8 + 9));
    size_t k = 0;
    for (uint32_t i = 0; i < 7; ++i) {
        for (uint32_t f = 0; f < 3 + i; ++f, ++k) {
            EXPECT_EQ(items[k].ullTime, Us(kTs, i));
            EXPECT_EQ(items[k].byFaceNo, f);
            EXPECT_EQ(items[k].usDataBlockNo, i);
            EXPECT_EQ(items[k].usFeatureLen, 100 * i);
            const auto want = FeatureOf(frames[i], f);
            EXPECT_TRUE(want.empty() || std::memcmp(items[k].abyFeature, want.data(), want.size()) == 0);
        }
    }
}

TEST(FaceManagerQueue, AHostFasterThanTheDiskIsRefusedBeyondTheBound) {
    // No writer: the blocks fill and stay, the channel's queue fills up to its bound, and
    // every frame beyond it is refused at once (memory stays bounded).
    CFaceManager fm(nullptr);
    fm.AddHDD(1);
    fm.Start();
    const auto frame = BuildFaceFrame(5, 4, 512, 100000);
    uint32_t accepted = 0;
    for (uint32_t i = 0; i < 600; ++i) accepted += fm.InputStream(1, frame.data(), int32_t(frame.size()));
    // A few frames went into blocks, the rest wait in the queue.
    EXPECT_GE(accepted, CFaceManager::kMaxQueuedFrames);
    EXPECT_LT(accepted, CFaceManager::kMaxQueuedFrames + 40);
    EXPECT_LE(fm.QueuedFrames(), size_t(CFaceManager::kMaxQueuedFrames) + 1);
    // Another channel has its own bound.
    EXPECT_EQ(fm.InputStream(2, frame.data(), int32_t(frame.size())), 1u);
    fm.Stop();  // no disk to write to: the frames are given up with a print
    EXPECT_EQ(fm.QueuedFrames(), 0u);
    EXPECT_EQ(fm.InputStream(1, frame.data(), int32_t(frame.size())), 0u);  // stopped
}

TEST_F(FaceStoreTest, FrameAcrossAFileChangeIsReadBackWhole) {
    // A disk whose only free section is a last section of 512 MiB (4 sessions); when it
    // is full, the next face file goes into the other section (a closed recording,
    // covered). A frame that begins in the last block of the first file ends in the
    // second, and is indexed in the first.
    m_store.reset();
    m_hdd.RemoveHDD(kDisk);
    dmtest::TestImage img(kDisk + 1, dmtest::CapacityFor(1) + (512ull << 20));
    ASSERT_EQ(img.Head().dwFileSectionNum, 2u);
    img.SetEntry(0, 1, 2, 2, kTs - 100, kTs - 50);
    CHDDManager hdd{CRecordSectionType::Types()};
    CFaceInfoStore store(&hdd);
    CSectionTypes types = CRecordSectionType::Types();
    types.Set(FileType::Face, &store);
    hdd.SetSectionTypes(types);
    ASSERT_GT(hdd.AddHDD(kDisk + 1), 0u);
    auto pack = [&](const std::vector<uint8_t>& b, uint64_t t) {
        const CFaceFrame f = MakeFrame(b, t);
        if (!store.InputStream(1, f)) {
            store.WriteBlockToFile();
            ASSERT_TRUE(store.InputStream(1, f));
        }
    };
    const uint32_t dwBlocks = 3 * 892 + 891;
    const auto filler = BuildFaceFrame(1, 1, 16, kBlockFrameLen);
    for (uint32_t i = 0; i + 1 < dwBlocks; ++i) pack(filler, Us(kTs, i));
    ASSERT_TRUE(store.WriteBlockToFile());
    EXPECT_EQ(store.GetWriteState().dwIndex, 1u);
    EXPECT_EQ(store.GetWriteState().dwCurSession, 3u);
    const auto frame = BuildFaceFrame(2, 3, 700, 200000);  // a full header block and a tail
    pack(frame, Us(kTs + 1));
    ASSERT_TRUE(store.WriteBlockToFile());  // the first file is full and closed
    EXPECT_FALSE(store.GetWriteState().bOpen);
    EXPECT_EQ(store.GetWriteState().dwPending, 3u);
    ASSERT_TRUE(store.QueueIdleBlocks(kTs + 60));
    ASSERT_TRUE(store.WriteBlockToFile());  // the tail opens the second file
    EXPECT_EQ(store.GetWriteState().dwIndex, 0u);
    EXPECT_EQ(store.GetWriteState().dwPending, 0u);
    const uint32_t chl = 1;
    CSearchFaceInfoTask t(&store, &hdd, &chl, 1, kTs + 1, kTs + 1, 0, nullptr, 0);
    ASSERT_TRUE(t.Start());
    EXPECT_EQ(AllItems(t).size(), 3u);
    ExpectFrame(t, frame, Us(kTs + 1), 2);
    store.Stop();
    hdd.RemoveHDD(kDisk + 1);
}

TEST_F(FaceStoreTest, AFrameLargerThanThePoolIsStoredAllTheSame) {
    // 3 x 1 channel + 5 = 8 blocks in the pool; a 2 MiB frame needs 17.
    const auto big = BuildFaceFrame(9, 2, 2048, 2u << 20);
    Pack(1, big, Us(kTs));
    ASSERT_TRUE(m_store->QueueIdleBlocks(kTs + 31));
    ASSERT_TRUE(m_store->WriteBlockToFile());
    EXPECT_LE(State().dwTotalBlocks, 8u);  // the surplus went once the queue drained
    auto t = Search({1}, kTs, kTs);
    ASSERT_TRUE(t);
    ExpectFrame(*t, big, Us(kTs), 1);
}

TEST_F(FaceStoreTest, DeviceFaultClosesTheFileAndStopsTheDisk) {
    // A full device (not a bad sector): the file is closed where it still can be, no new
    // section is chosen on the disk, and what was written stays found.
    const auto a = BuildFaceFrame(1, 1, 64, kBlockFrameLen), b = BuildFaceFrame(2, 1, 64, kBlockFrameLen);
    Pack(1, a, Us(kTs, 1));
    ASSERT_TRUE(m_store->WriteBlockToFile());
    const uint32_t dwIndex = State().dwIndex;
    const uint64_t pos = m_img.SectionBase(dwIndex) + FaceDataBlockOffset(0, 1);
    plat::test::Fault f;
    f.op = plat::test::Op::Write;
    f.offsetLo = pos;
    f.offsetHi = pos + kFaceBlockLen;
    f.count = 1;
    f.sysErrno = 28;  // ENOSPC
    const int id = plat::test::InjectFault(f);
    Pack(1, b, Us(kTs, 2));
    EXPECT_FALSE(m_store->WriteBlockToFile());
    plat::test::RemoveFault(id);
    EXPECT_FALSE(State().bOpen);
    {
        kelvar::LockGuard lock(m_hdd.GetLock());
        EXPECT_EQ(m_hdd.GetGroup().GetHDDRecord(kDisk)->GetWriteFault(), plat::ErrClass::DiskFull);
    }
    Pack(1, b, Us(kTs, 3));
    EXPECT_FALSE(m_store->WriteBlockToFile());  // no section to be had: dropped, reported
    EXPECT_EQ(State().dwDroppedBlocks, 2u);
    auto t = Search({1}, kTs, kTs);
    ASSERT_TRUE(t);
    EXPECT_EQ(AllItems(*t).size(), 1u);
    ExpectFrame(*t, a, Us(kTs, 1), 0);
}

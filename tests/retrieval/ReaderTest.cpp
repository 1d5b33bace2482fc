// Read blocks, the read block pool and the record file readers on record files
// written through the real packing and writer.
#include <gtest/gtest.h>

#include <set>

#include <cstring>

#include "HDDManager/HDDSpace.h"
#include "BlockManager/ReadBlock.h"
#include "FileRW/RecordReadAllFrame.h"
#include "FileRW/RecordReadBackFrame.h"
#include "FileRW/RecordReadKeyFrame.h"
#include "Platform/Platform.h"
#include "PrintCapture.h"
#include "RetrievalTestUtil.h"

using namespace kelvar;
using rectest::Kind;
using rtest::Bytes;
using rtest::Frame;
using rtest::kDisk;

namespace {

constexpr uint32_t kSec = 1;  // the 1 GiB section
constexpr uint32_t T0 = 1700000000;

// Exposes what a reader loaded.
template <class R>
struct Probe : R {
    using R::R;
    const std::vector<_key_frame_index_item_>& Keys() const { return this->m_vecKeyFrame; }
};

// Position of the n-th key frame entry of a channel at a time.
const _key_frame_index_item_* KeyAt(const std::vector<_key_frame_index_item_>& keys, uint16_t chl, uint32_t t) {
    for (const auto& k : keys)
        if (k.usChlNo == chl && k.dwTimeSec == t) return &k;
    return nullptr;
}

class ReaderTest : public ::testing::Test {
protected:
    void TearDown() override { plat::test::ClearFaults(); }
    uint64_t DataBlockPos(uint32_t dataBlock) {
        return disk.SectionBase(kSec) +
               uint64_t(ComputeRecordFileLayout(disk.SectionLen(kSec)).byDataStartBlock + dataBlock) * kRecordBlockLen;
    }
    uint64_t TrailerPos(uint32_t dataBlock) { return DataBlockPos(dataBlock) + kRecordBlockLen - kBlockTrailerLen; }

    rectest::TestDisk disk;
    CReadBlockPool pool;
};

// One second of 5 frames of 100000 bytes for channel chl: a key frame of the kind first.
void AddSecond(rtest::RecordFileBuilder& b, uint16_t chl, uint32_t sec, Kind first) {
    for (uint32_t i = 0; i < 5; ++i)
        ASSERT_TRUE(b.Add(chl, Frame(i == 0 ? first : Kind::Video, 100000, sec, i * 200000)));
}

TEST(ReadBlockTest, PoolLimitShortfallAndRecycling) {
    CReadBlockPool pool;
    pool.AddBlocks(140);
    pool.AddBlocks(10);
    EXPECT_EQ(pool.GetTotal(), MAX_READ_BLOCK_NUM);
    EXPECT_EQ(pool.GetShortfall(), 6u);
    // Removal cancels the shortfall before any free block is destroyed.
    pool.RemoveBlocks(6);
    EXPECT_EQ(pool.GetShortfall(), 0u);
    EXPECT_EQ(pool.GetTotal(), 144u);
    pool.RemoveBlocks(4);
    EXPECT_EQ(pool.GetTotal(), 140u);

    // Blocks held elsewhere are not touched and come back reset.
    std::vector<CReadBlock*> held;
    while (CReadBlock* b = pool.TakeBlock()) held.push_back(b);
    EXPECT_EQ(held.size(), 140u);
    pool.RemoveBlocks(3);
    EXPECT_EQ(pool.GetTotal(), 140u);
    held[0]->m_pTrailer->dwValidDataLen = 100;
    ASSERT_TRUE(held[0]->SetBlockOffset(40));
    for (CReadBlock* b : held) pool.ReturnBlock(b);
    CReadBlock* b = pool.TakeBlock();
    EXPECT_EQ(b->m_dwBlockOffset, 0u);
    EXPECT_EQ(b->GetValidLen(), 0u);
    pool.ReturnBlock(b);
    pool.Clear();
    EXPECT_EQ(pool.GetTotal(), 0u);
    EXPECT_EQ(pool.TakeBlock(), nullptr);
}

TEST(ReadBlockTest, RemovedBlocksAreKeptForReuseWithinTheLimit) {
    CReadBlockPool pool;
    pool.AddBlocks(3);
    std::set<CReadBlock*> first;
    while (CReadBlock* b = pool.TakeBlock()) {
        b->m_pTrailer->dwValidDataLen = 500;
        b->usSeqNo = 7;
        first.insert(b);
    }
    for (CReadBlock* b : first) pool.ReturnBlock(b);
    pool.RemoveBlocks(3);
    EXPECT_EQ(pool.GetTotal(), 0u);
    EXPECT_EQ(pool.GetSpareCount(), 3u);
    // The next playback gets the same buffers back, as fresh blocks.
    pool.AddBlocks(3);
    EXPECT_EQ(pool.GetTotal(), 3u);
    EXPECT_EQ(pool.GetSpareCount(), 0u);
    std::set<CReadBlock*> again;
    while (CReadBlock* b = pool.TakeBlock()) {
        EXPECT_EQ(b->GetValidLen(), 0u);
        EXPECT_EQ(b->m_dwBlockOffset, 0u);
        again.insert(b);
    }
    EXPECT_EQ(again, first);
    for (CReadBlock* b : again) pool.ReturnBlock(b);

    // Spares are bounded, and blocks in use plus spares never pass the limit.
    pool.AddBlocks(MAX_READ_BLOCK_NUM - 3);
    pool.RemoveBlocks(100);
    EXPECT_EQ(pool.GetTotal(), MAX_READ_BLOCK_NUM - 100);
    EXPECT_EQ(pool.GetSpareCount(), CReadBlockPool::kMaxSpare);
    pool.AddBlocks(101);
    EXPECT_EQ(pool.GetTotal(), MAX_READ_BLOCK_NUM);
    EXPECT_EQ(pool.GetShortfall(), 1u);
    EXPECT_EQ(pool.GetSpareCount(), 0u);
    pool.RemoveBlocks(10);  // the shortfall first, then nine blocks
    EXPECT_EQ(pool.GetTotal(), MAX_READ_BLOCK_NUM - 9);
    EXPECT_LE(pool.GetTotal() + pool.GetSpareCount(), MAX_READ_BLOCK_NUM);
    pool.Clear();
    EXPECT_EQ(pool.GetSpareCount(), 0u);
    EXPECT_EQ(pool.GetTotal(), 0u);
}

// Blocks are made a region at a time; those made ahead of need count against the
// limit, so the pool never holds more than MAX_READ_BLOCK_NUM blocks of memory.
TEST(ReadBlockTest, BlocksMadeAheadCountAgainstTheLimit) {
    CReadBlockPool pool;
    pool.AddBlocks(1);
    EXPECT_EQ(pool.GetTotal(), 1u);
    EXPECT_EQ(pool.GetMadeCount(), CReadBlockPool::kRegionBlocks);
    pool.RemoveBlocks(1);  // a spare now, beside the blocks made ahead
    EXPECT_EQ(pool.GetSpareCount(), 1u);
    pool.AddBlocks(MAX_READ_BLOCK_NUM + 2);
    EXPECT_EQ(pool.GetTotal(), MAX_READ_BLOCK_NUM);
    EXPECT_EQ(pool.GetShortfall(), 2u);
    EXPECT_EQ(pool.GetMadeCount(), MAX_READ_BLOCK_NUM);
    std::set<const uint8_t*> bufs;
    std::vector<CReadBlock*> held;
    while (CReadBlock* b = pool.TakeBlock()) {
        EXPECT_EQ(reinterpret_cast<uintptr_t>(b->m_pBuf) % plat::PageSize(), 0u);
        bufs.insert(b->m_pBuf);
        held.push_back(b);
    }
    EXPECT_EQ(bufs.size(), size_t(MAX_READ_BLOCK_NUM));
    for (CReadBlock* b : held) pool.ReturnBlock(b);
    pool.RemoveBlocks(MAX_READ_BLOCK_NUM + 2);  // the shortfall, then every block
    EXPECT_EQ(pool.GetTotal(), 0u);
    EXPECT_EQ(pool.GetMadeCount(), CReadBlockPool::kMaxSpare);
    // What is left of half-emptied regions still takes a whole block.
    pool.AddBlocks(CReadBlockPool::kMaxSpare);
    while (CReadBlock* b = pool.TakeBlock()) {
        std::memset(b->m_pBuf, 0x5A, kRecordBlockLen);
        held.push_back(b);
    }
    for (size_t i = MAX_READ_BLOCK_NUM; i < held.size(); ++i) pool.ReturnBlock(held[i]);
    pool.Clear();
    EXPECT_EQ(pool.GetMadeCount(), 0u);
}

TEST(ReadBlockTest, SetBlockOffsetRefusesWrongMoves) {
    PrintCapture prints;
    CReadBlock b;
    b.m_pTrailer->dwValidDataLen = 1000;
    ASSERT_TRUE(b.SetBlockOffset(300));
    EXPECT_EQ(b.GetValidLen(), 700u);
    struct Case {
        uint32_t offset;
        const char* message;
    } cases[] = {
        {200, "dwBlockOffset=200,m_dwBlockOffset=300"},                  // backwards
        {kRecordBlockLen - 23, "m_dwBufLen=524288,dwBlockOffset=524265"},  // into the trailer
        {1001, "dwValidLen=700,dwBlockOffset=1001,m_dwBlockOffset=300"},  // past the unread data
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        EXPECT_FALSE(b.SetBlockOffset(c.offset));
        EXPECT_EQ(prints.Count(c.message), 1u);
        EXPECT_EQ(b.m_dwBlockOffset, 300u);
        EXPECT_EQ(b.GetValidLen(), 700u);
    }
    EXPECT_TRUE(b.SetBlockOffset(1000));
    EXPECT_EQ(b.GetValidLen(), 0u);
}

TEST_F(ReaderTest, NormalReadingStartsAtTheStreamHeadBeforeThePosition) {
    ASSERT_TRUE(disk.Ok());
    {
        rtest::RecordFileBuilder b(kSec);
        ASSERT_TRUE(b.Ok());
        // 10:00:00 stream head, 10:00:02 key frame without stream head, 10:00:04 stream
        // head; channel 2 interleaved so that blocks of both channels alternate.
        const Kind kinds[] = {Kind::H264Head, Kind::Video, Kind::KeyByType, Kind::Video, Kind::H264Head, Kind::Video};
        for (uint32_t s = 0; s < 6; ++s) {
            AddSecond(b, 1, T0 + s, kinds[s]);
            AddSecond(b, 2, T0 + s, Kind::H264Head);
        }
        b.Close();
    }
    Probe<CRecordReadAllFrame> r(1);
    ASSERT_TRUE(r.Open(OpenRegisteredSection(kDisk, kSec, false)));
    uint32_t dwWait = 99;
    ASSERT_TRUE(r.StartRead(T0, T0 + 3, T0 + 3, &dwWait));
    EXPECT_EQ(dwWait, T0 + 2);
    const _key_frame_index_item_* k0 = KeyAt(r.Keys(), 1, T0);
    const _key_frame_index_item_* k4 = KeyAt(r.Keys(), 1, T0 + 4);
    ASSERT_TRUE(k0 && k4);
    EXPECT_EQ(k4->bNoStreamHead, 0);
    EXPECT_EQ(KeyAt(r.Keys(), 1, T0 + 2)->bNoStreamHead, 1);
    const std::vector<_read_block_item_> list(r.GetReadList().begin(), r.GetReadList().end());
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(list.front().usBlockNo, k0->usBlockNo);
    EXPECT_EQ(list.front().usSeqNo, 0);
    EXPECT_EQ(list.front().dwBlockOffset, k0->dwFrameOffset);
    // Up to the block of the first key frame after the span, channel 1's blocks only.
    EXPECT_TRUE(r.IsFoundEnd());
    EXPECT_EQ(list.back().usBlockNo, k4->usBlockNo);
    for (size_t i = 1; i < list.size(); ++i) {
        EXPECT_EQ(list[i].usSeqNo, kSeqNoNone);
        EXPECT_GT(list[i].usBlockNo, list[i - 1].usBlockNo);
    }
    // Every listed block reads back as channel 1's and belongs to the file.
    CReadBlock blk;
    size_t n = 0;
    while (r.GetNextBlock(&blk) == READ_BLOCK_OK) {
        EXPECT_EQ(blk.m_pTrailer->dwChlNo, 1u);
        if (n++ == 0) {
            EXPECT_EQ(blk.m_dwBlockOffset, k0->dwFrameOffset);
        }
        blk.Reset();
    }
    EXPECT_GT(n, 2u);
    EXPECT_EQ(r.GetNextBlock(&blk), READ_LIST_EMPTY);

    // A position before the file's first key frame starts at its first stream head.
    ASSERT_TRUE(r.StartRead(T0 - 100, T0 + 10, T0 - 50, &dwWait));
    EXPECT_EQ(dwWait, 0u);
    EXPECT_EQ(r.GetReadList().front().usBlockNo, k0->usBlockNo);
    EXPECT_FALSE(r.IsFoundEnd());
    // A span after the last key frame finds nothing.
    EXPECT_FALSE(r.StartRead(T0 + 100, T0 + 200, T0 + 100, &dwWait));

    // The data-length reader selects the same blocks without reading them.
    CRecordReadDataLen dl(1);
    ASSERT_TRUE(dl.OpenWithIndex(OpenRegisteredSection(kDisk, kSec, false)));
    ASSERT_TRUE(dl.SelectBlocks(T0, T0 + 3));
    EXPECT_EQ(dl.GetReadList().size(), list.size());
    EXPECT_EQ(dl.GetReadList().front().dwBlockOffset, 0u);
    dl.CloseFile();
    r.CloseFile();
}

TEST_F(ReaderTest, KeyFrameReadingListsRunsAndSharedBlocksOnce) {
    ASSERT_TRUE(disk.Ok());
    {
        rtest::RecordFileBuilder b(kSec);
        ASSERT_TRUE(b.Ok());
        ASSERT_TRUE(b.Add(1, Frame(Kind::H264Head, 1000, T0)));
        ASSERT_TRUE(b.Add(1, Frame(Kind::H264Head, 1000, T0 + 1)));  // same block, single block
        for (uint32_t i = 0; i < 8; ++i) ASSERT_TRUE(b.Add(1, Frame(Kind::Video, 100000, T0 + 2)));
        ASSERT_TRUE(b.Add(2, Frame(Kind::H264Head, 600000, T0 + 2)));  // another channel's blocks between
        ASSERT_TRUE(b.Add(1, Frame(Kind::KeyByType, 1200000, T0 + 3)));  // three blocks
        for (uint32_t i = 0; i < 12; ++i) ASSERT_TRUE(b.Add(1, Frame(Kind::Video, 100000, T0 + 4)));
        b.Close();
    }
    Probe<CRecordReadKeyFrame> r(1);
    ASSERT_TRUE(r.Open(OpenRegisteredSection(kDisk, kSec, false)));
    uint32_t dwWait = 99;
    ASSERT_TRUE(r.StartRead(T0, T0 + 100, &dwWait));
    EXPECT_EQ(dwWait, 0u);
    const _key_frame_index_item_* kBig = KeyAt(r.Keys(), 1, T0 + 3);
    ASSERT_NE(kBig, nullptr);
    EXPECT_EQ(kBig->usBlockNum, 3);
    std::vector<_read_block_item_> list(r.GetReadList().begin(), r.GetReadList().end());
    ASSERT_GE(list.size(), 4u);
    EXPECT_EQ(list[0].usBlockNo, KeyAt(r.Keys(), 1, T0)->usBlockNo);
    EXPECT_EQ(list[0].usSeqNo, 0);
    // The second key frame shares the first's block and is not listed again.
    EXPECT_EQ(list[1].usBlockNo, kBig->usBlockNo);
    EXPECT_EQ(list[1].usSeqNo, 0);
    EXPECT_EQ(list[1].dwBlockOffset, kBig->dwFrameOffset);
    EXPECT_EQ(list[2].usSeqNo, 1);
    EXPECT_EQ(list[3].usSeqNo, 2);
    EXPECT_GT(list[3].usBlockNo, list[2].usBlockNo);
    // The blocks after the last key frame follow as plain blocks.
    for (size_t i = 4; i < list.size(); ++i) EXPECT_EQ(list[i].usSeqNo, kSeqNoNone);
    EXPECT_GT(list.size(), 4u);
    r.CloseFile();
}

TEST_F(ReaderTest, BackwardReadingListsTheLatestRunFirst) {
    ASSERT_TRUE(disk.Ok());
    {
        rtest::RecordFileBuilder b(kSec);
        ASSERT_TRUE(b.Ok());
        for (uint32_t m = 0; m < 3; ++m) {
            ASSERT_TRUE(b.Add(1, Frame(Kind::H264Head, 700000, T0 + 60 * m)));  // two blocks
            for (uint32_t i = 0; i < 4; ++i) ASSERT_TRUE(b.Add(1, Frame(Kind::Video, 100000, T0 + 60 * m + 1)));
        }
        b.Close();
    }
    Probe<CRecordReadBackFrame> r(1);
    ASSERT_TRUE(r.Open(OpenRegisteredSection(kDisk, kSec, false)));
    ASSERT_TRUE(r.StartRead(T0, T0 + 90));
    const auto* k0 = KeyAt(r.Keys(), 1, T0);
    const auto* k1 = KeyAt(r.Keys(), 1, T0 + 60);
    ASSERT_TRUE(k0 && k1);
    std::vector<_read_block_item_> list(r.GetReadList().begin(), r.GetReadList().end());
    ASSERT_EQ(list.size(), size_t(k0->usBlockNum + k1->usBlockNum));
    EXPECT_EQ(list[0].usBlockNo, k1->usBlockNo);
    EXPECT_EQ(list[0].dwBlockOffset, k1->dwFrameOffset);
    EXPECT_EQ(list[1].usSeqNo, 1);
    EXPECT_EQ(list[k1->usBlockNum].usBlockNo, k0->usBlockNo);
    EXPECT_EQ(list[k1->usBlockNum].usSeqNo, 0);
    r.CloseFile();
}

TEST_F(ReaderTest, GrowingFileCoveredBlocksAndReusedSections) {
    ASSERT_TRUE(disk.Ok());
    rtest::RecordFileBuilder b(kSec);
    ASSERT_TRUE(b.Ok());
    for (uint32_t s = 0; s < 3; ++s) AddSecond(b, 1, T0 + s, Kind::H264Head);
    ASSERT_TRUE(b.FlushFull());
    CRecordReadAllFrame r(1);
    ASSERT_TRUE(r.Open(OpenRegisteredSection(kDisk, kSec, false)));
    uint32_t dwWait = 0;
    ASSERT_TRUE(r.StartRead(T0, T0 + 1000, T0, &dwWait));
    CReadBlock blk;
    while (r.GetNextBlock(&blk) == READ_BLOCK_OK) blk.Reset();
    EXPECT_FALSE(r.FlushFileHead());  // nothing new yet

    // Two more blocks of channel 1 (and one of channel 2) are written.
    const uint32_t before = disk.ReadRecordHead(kSec).usUsedDataBlockNum;
    for (uint32_t i = 0; i < 11; ++i) ASSERT_TRUE(b.Add(1, Frame(Kind::Video, 100000, T0 + 3)));
    ASSERT_TRUE(b.Add(2, Frame(Kind::H264Head, 600000, T0 + 1)));
    ASSERT_TRUE(b.FlushFull());
    ASSERT_EQ(disk.ReadRecordHead(kSec).usUsedDataBlockNum, before + 3);
    ASSERT_TRUE(r.FlushFileHead());
    EXPECT_EQ(r.GetReadList().size(), 2u);
    ASSERT_EQ(r.GetNextBlock(&blk), READ_BLOCK_OK);

    // The section is reused: the next block carries another file's identity.
    const uint32_t next = r.GetReadList().front().usBlockNo;
    std::vector<uint8_t> trailer = disk.Read(TrailerPos(next), kBlockTrailerLen);
    trailer[8] ^= 0xFF;
    disk.Write(TrailerPos(next), trailer.data(), trailer.size());
    PrintCapture prints;
    EXPECT_EQ(r.GetNextBlock(&blk), READ_COVER);
    EXPECT_EQ(prints.Count("READ_Cover : usChlNo=1"), 1u);

    // A head with another identity adds nothing, however many blocks it counts.
    for (uint32_t i = 0; i < 6; ++i) ASSERT_TRUE(b.Add(1, Frame(Kind::Video, 100000, T0 + 2)));
    ASSERT_TRUE(b.FlushFull());
    _record_file_head_ h = disk.ReadRecordHead(kSec);
    h.abyFileGuid[0] ^= 0xFF;
    disk.Write(disk.SectionBase(kSec), &h, sizeof(h));
    EXPECT_FALSE(r.FlushFileHead());
    EXPECT_TRUE(r.GetReadList().empty());
    r.CloseFile();
}

TEST_F(ReaderTest, DamagedFilesAreRefused) {
    ASSERT_TRUE(disk.Ok());
    {
        rtest::RecordFileBuilder b(kSec);
        ASSERT_TRUE(b.Ok());
        for (uint32_t s = 0; s < 4; ++s) AddSecond(b, 1, T0 + s, Kind::H264Head);
        b.Close();
    }
    const _record_file_head_ good = disk.ReadRecordHead(kSec);
    const uint64_t headPos = disk.SectionBase(kSec);
    PrintCapture prints;

    // Heads whose fields or counts do not fit the section are not opened.
    struct HeadCase {
        const char* name;
        void (*damage)(_record_file_head_&);
    } heads[] = {
        {"magic", [](_record_file_head_& h) { h.abyMagic[3] = 'X'; }},
        {"block length", [](_record_file_head_& h) { h.dwBlockLen = 4096; }},
        {"used blocks beyond the section", [](_record_file_head_& h) { h.usUsedDataBlockNum = 60000; }},
        {"key frames beyond the index", [](_record_file_head_& h) { h.dwValidKeyFrameIndexNum = 0x7FFFFFFF; }},
    };
    for (const HeadCase& c : heads) {
        SCOPED_TRACE(c.name);
        _record_file_head_ h = good;
        c.damage(h);
        disk.Write(headPos, &h, sizeof(h));
        CRecordReadAllFrame r(1);
        EXPECT_FALSE(r.Open(OpenRegisteredSection(kDisk, kSec, false)));
        EXPECT_FALSE(r.IsOpen());
    }
    disk.Write(headPos, &good, sizeof(good));

    // Key frame entries pointing outside the used blocks are never used.
    const uint64_t keyPos = headPos + uint64_t(good.byKeyFrameIndexStartBlock) * kRecordBlockLen;
    std::vector<uint8_t> keys = disk.Read(keyPos, 16 * good.dwValidKeyFrameIndexNum);
    std::vector<uint8_t> bad = keys;
    const uint16_t far = 5000;
    std::memcpy(&bad[4], &far, 2);  // the first key frame's block
    const uint32_t farOffset = 0x7FFFFFFF;
    std::memcpy(&bad[16 + 8], &farOffset, 4);  // the second's offset
    disk.Write(keyPos, bad.data(), bad.size());
    {
        Probe<CRecordReadAllFrame> r(1);
        ASSERT_TRUE(r.Open(OpenRegisteredSection(kDisk, kSec, false)));
        uint32_t w = 0;
        ASSERT_TRUE(r.StartRead(T0, T0 + 10, T0, &w));
        EXPECT_EQ(r.Keys()[0].usChlNo, kClearedKeyFrameChl);
        EXPECT_EQ(r.Keys()[1].usChlNo, kClearedKeyFrameChl);
        EXPECT_EQ(r.GetReadList().front().usBlockNo, r.Keys()[2].usBlockNo);
        r.CloseFile();
    }
    // An offset inside the data area but past the block's data, and a trailer that
    // claims more data than a block holds, are read failures.
    std::vector<uint8_t> past = keys;
    const uint32_t lateOffset = kBlockDataCapacity;
    std::memcpy(&past[8], &lateOffset, 4);
    disk.Write(keyPos, past.data(), past.size());
    {
        CRecordReadAllFrame r(1);
        ASSERT_TRUE(r.Open(OpenRegisteredSection(kDisk, kSec, false)));
        uint32_t w = 0;
        ASSERT_TRUE(r.StartRead(T0, T0 + 10, T0, &w));
        CReadBlock blk;
        blk.m_pTrailer->dwValidDataLen = 0;
        const uint32_t first = r.GetReadList().front().usBlockNo;
        std::vector<uint8_t> trailer = disk.Read(TrailerPos(first), kBlockTrailerLen);
        if (std::memcmp(&trailer[4], &lateOffset, 4) == 0) {  // a full block: make its data shorter
            const uint32_t shorter = 1000;
            std::memcpy(&trailer[4], &shorter, 4);
            disk.Write(TrailerPos(first), trailer.data(), trailer.size());
        }
        EXPECT_EQ(r.GetNextBlock(&blk), READ_FAIL);
        const uint32_t second = r.GetReadList().front().usBlockNo;
        trailer = disk.Read(TrailerPos(second), kBlockTrailerLen);
        const uint32_t tooLong = kBlockDataCapacity + 1;
        std::memcpy(&trailer[4], &tooLong, 4);
        disk.Write(TrailerPos(second), trailer.data(), trailer.size());
        EXPECT_EQ(r.GetNextBlock(&blk), READ_FAIL);
        // A device error on the next block.
        plat::test::Fault f;
        f.op = plat::test::Op::Read;
        f.pathPart = disk.Path();
        f.offsetLo = DataBlockPos(r.GetReadList().front().usBlockNo);
        f.offsetHi = f.offsetLo + kRecordBlockLen;
        plat::test::InjectFault(f);
        EXPECT_EQ(r.GetNextBlock(&blk), READ_FAIL);
        EXPECT_EQ(prints.Count("READ_FAIL : usChlNo=1,StreamType=1"), 1u);
        EXPECT_EQ(r.GetNextBlock(&blk), READ_BLOCK_OK);
        r.CloseFile();
        r.CloseFile();  // a second close is reported, not performed
        EXPECT_GE(prints.Count("ASSERT"), 1u);
    }
}

}  // namespace

// The record file writer against a formatted sparse image. What lands on the disk is
// read back from the image file directly, not through the classes under test.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <tuple>
#include <utility>

#include "BlockManager/WriteBlock.h"
#include "FileRW/FrameWrite.h"
#include "FileRW/RecordReadWrite.h"
#include "HDDManager/HDDSpace.h"
#include "Platform/Platform.h"
#include "PrintCapture.h"
#include "RecordTestUtil.h"

using namespace kelvar;
using rectest::TestDisk;

namespace {

// Drives the record file writer and the raw section reader on an image with two sections and
// compares the bytes that reach the disk. A test opens a section, hands over hand-made blocks,
// sometimes with a write or flush fault set for one place, and then reads head, indexes, data
// blocks and trailers from the image. A skipped block is offered again by the test, since the
// writer reports the skip and leaves the retry to its caller. Index entries and data can be on the
// disk before the head counts them, so tests flush or close before they check the counts.
constexpr uint16_t kDisk = TestDisk::kHDDIndex;
constexpr uint32_t kBig = 0;     // 4 GiB section
constexpr uint32_t kSmall = 1;   // 1 GiB last section

// Reads a value at a byte offset, with memcpy because the offset need not be aligned for T. Past
// the end it gives a zero value, so a comparison with 0 does not prove that the bytes were there;
// check the size first where that matters.
template <class T>
T At(const std::vector<uint8_t>& b, size_t off) {
    T v{};
    if (off + sizeof(T) <= b.size()) std::memcpy(&v, b.data() + off, sizeof(T));
    return v;
}

// An empty buffer counts as a mismatch, so a read that returned nothing cannot pass as zeros. A
// start offset at or past the end of a buffer that is not empty gives true.
bool AllBytes(const std::vector<uint8_t>& b, uint8_t v, size_t from = 0) {
    if (b.empty()) return false;
    for (size_t i = from; i < b.size(); ++i)
        if (b[i] != v) return false;
    return true;
}

// Holds the image, the block pool and the captured prints for one test. Blocks made for a test
// stay out of the pool until TearDown, so a block can be offered to the writer repeatedly. The
// members outlive the test body, and with it any CFrameWrite declared there.
class FrameWriteTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here keeps the test body from running on a missing image.
        ASSERT_TRUE(disk.Ok());
        // Eight is also the limit of MakeBlock calls per test, because its blocks go back to the
        // pool in TearDown.
        pool.AddBlocks(8);
    }
    void TearDown() override {
        for (CWriteBlock* b : made) pool.ReturnBlock(b);
        // Faults and the fake clock are set through free functions, not through this fixture, so
        // they are reset here for the tests that follow.
        plat::test::ClearFaults();
        plat::test::UseRealClock();
    }

    // A full block of channel chl with frame times first..last and nKeys key frame items.
    CWriteBlock* MakeBlock(uint32_t chl, uint32_t first, uint32_t last, uint32_t nKeys = 0, uint8_t fill = 0x5A) {
        std::list<CWriteBlock*> got;
        // The caller gets a null pointer when the pool has no free block left.
        if (!pool.GetFreeBlocks(1, got)) return nullptr;
        CWriteBlock* b = got.front();
        made.push_back(b);
        std::memset(b->m_pBuf, fill, kBlockDataCapacity);
        b->m_pTrailer->dwChlNo = chl;
        b->m_pTrailer->dwValidDataLen = kBlockDataCapacity;
        b->m_dwFirstTime = first;
        b->m_dwLastTime = last;
        for (uint32_t k = 0; k < nKeys; ++k) {
            _key_frame_index_item_ it{};
            // Items are one second and 16 bytes apart and start at offset 0 in each block.
            // usBlockNo stays zero, because the writer sets it when it has chosen a data block.
            it.dwTimeSec = first + k;
            it.usBlockNum = 1;
            it.dwFrameOffset = k * 16;
            it.usChlNo = uint16_t(chl);
            b->m_vecKeyFrameIndex.push_back(it);
        }
        // Marks the block as queued, since TearDown hands it back with ReturnBlock, the way a
        // written block returns, and not with PutBackFreeBlocks.
        pool.BlockQueued();
        return b;
    }
    int Write(CFrameWrite& fw, CWriteBlock* b) { return fw.WriteBlockDataToFile(b); }
    // Gives the absolute image position of a data block, skipping the head and index blocks. In
    // the 1 GiB section data starts at block 4, so data block 1 lies 5 * 524288 = 2621440 bytes
    // after the section base.
    uint64_t DataBlockPos(uint32_t section, uint32_t dataBlock) {
        return disk.SectionBase(section) +
               uint64_t(ComputeRecordFileLayout(disk.SectionLen(section)).byDataStartBlock + dataBlock) * kRecordBlockLen;
    }
    int InjectWriteFault(uint32_t section, uint32_t dataBlock, int err, int count = 1) {
        plat::test::Fault f;
        f.op = plat::test::Op::Write;
        f.pathPart = disk.Path();
        // The range covers exactly one data block, so writes to the head, the indexes and the
        // neighbouring blocks are outside it.
        f.offsetLo = DataBlockPos(section, dataBlock);
        f.offsetHi = f.offsetLo + kRecordBlockLen;
        f.count = count;
        f.sysErrno = err;
        return plat::test::InjectFault(f);
    }

    TestDisk disk;
    CWriteBlockPool pool;
    std::vector<CWriteBlock*> made;  // given back at the end of the test
    PrintCapture prints;
};

// Opening must clear the index blocks but leave the data alone. The 1 GiB section has 2048 blocks
// of 512 KiB; one head, one block index and two key frame index blocks leave 2044 for data. The
// two key frame index blocks hold 2 * 524288 / 16 = 65536 entries.
TEST_F(FrameWriteTest, NewFileOnLastSectionClearsIndexesAndClosesEmpty) {
    // Leftovers in the index blocks and the first data block of the 1 GiB section.
    std::vector<uint8_t> junk(4 * size_t(kRecordBlockLen), 0xAB);
    // Starts at file block 1, so the junk covers the three index blocks and data block 0.
    disk.Write(disk.SectionBase(kSmall) + kRecordBlockLen, junk.data(), junk.size());

    CFrameWrite fw;
    ASSERT_TRUE(fw.Open(OpenRegisteredSection(kDisk, kSmall), 2));
    EXPECT_EQ(fw.GetDataBlockNum(), 2044u);
    EXPECT_EQ(fw.GetKeyFrameCapacity(), 65536u);
    EXPECT_EQ(prints.Count("usHDDIndex=7, dwIndex=1,FileType=2"), 1u);

    // Read while the file is still open, so status 1 is the state of a file being written.
    const _record_file_head_ h = disk.ReadRecordHead(kSmall);
    EXPECT_EQ(0, std::memcmp(h.abyMagic, "RFFG", 4));
    EXPECT_EQ(h.usVersion, 1);
    EXPECT_EQ(h.usHeadSize, 128);
    EXPECT_EQ(h.usStatus, 1);
    EXPECT_EQ(h.usUseCount, 0);
    EXPECT_EQ(h.usFileType, 2);
    EXPECT_EQ(h.usHeadBlockNum, 1);
    EXPECT_EQ(h.dwBlockLen, 0x80000u);
    EXPECT_EQ(h.byTrailerLen, 24);
    EXPECT_EQ(h.byBlockIndexItemLen, 4);
    EXPECT_EQ(h.byKeyFrameIndexItemLen, 16);
    EXPECT_EQ(h.byBlockIndexStartBlock, 1);
    EXPECT_EQ(h.byBlockIndexBlockNum, 1);
    EXPECT_EQ(h.byKeyFrameIndexStartBlock, 2);
    EXPECT_EQ(h.byKeyFrameIndexBlockNum, 2);
    EXPECT_EQ(h.byDataStartBlock, 4);
    EXPECT_EQ(h.usUsedDataBlockNum, 0);
    EXPECT_EQ(h.dwValidKeyFrameIndexNum, 0u);
    // An empty file has the highest start and the lowest end time, so the first block's times
    // replace both by a plain minimum and maximum.
    EXPECT_EQ(h.dwStartTime, 0xFFFFFFFFu);
    EXPECT_EQ(h.dwEndTime, 0u);
    EXPECT_FALSE(AllBytes(std::vector<uint8_t>(h.abyFileGuid, h.abyFileGuid + 16), 0));
    EXPECT_TRUE(AllBytes(disk.ReadFileBlock(kSmall, 0), 0, 128));
    for (uint32_t blk = 1; blk <= 3; ++blk) EXPECT_TRUE(AllBytes(disk.ReadFileBlock(kSmall, blk), 0)) << blk;
    EXPECT_TRUE(AllBytes(disk.ReadFileBlock(kSmall, 4), 0xAB));  // data is not touched

    FileSectionInfo info{};
    // Closing without a written block gives the section back as free and does not raise the use
    // count; compare the next test, where one block leads to status 2 and count 1.
    fw.Close(&info);
    EXPECT_EQ(disk.ReadRecordHead(kSmall).usStatus, 0);
    EXPECT_EQ(disk.ReadRecordHead(kSmall).usUseCount, 0);
    EXPECT_EQ(info.usHDDIndex, kDisk);
    EXPECT_EQ(info.dwIndex, kSmall);
    EXPECT_EQ(info.usFileType, FileType::Sub);
    EXPECT_EQ(info.usStatus, SectionStatus::Free);
    EXPECT_FALSE(fw.IsOpen());
}

// Reopening a closed file starts it over. Whether the use count survives, and whether the index
// blocks are wiped, depends on the old head being consistent with the section.
TEST_F(FrameWriteTest, RestartKeepsUseCountOnlyOverAConsistentHead) {
    {
        CFrameWrite fw;
        ASSERT_TRUE(fw.Open(OpenRegisteredSection(kDisk, kBig), 1));
        ASSERT_EQ(Write(fw, MakeBlock(1, 100, 110)), WRITE_BLOCK_OK);
        FileSectionInfo info{};
        fw.Close(&info);
        EXPECT_EQ(info.usStatus, SectionStatus::Closed);
        EXPECT_EQ(info.usUseCount, 1);
        EXPECT_EQ(info.dwStartTime, 100u);
        EXPECT_EQ(info.dwEndTime, 110u);
    }
    const _record_file_head_ closed = disk.ReadRecordHead(kBig);
    ASSERT_EQ(closed.usStatus, 2);
    ASSERT_EQ(closed.usUseCount, 1);
    // 4096 bytes into the block index is entry 1024, far beyond the single used entry. A marker
    // there survives a restart that trusts the old head and disappears when the index blocks are
    // cleared.
    const uint64_t markerPos = disk.SectionBase(kBig) + kRecordBlockLen + 4096;  // past the used entries
    const uint8_t marker[4] = {0xDE, 0xAD, 0xBE, 0xEF};

    struct Case {
        const char* name;
        // The damage is a plain function pointer, so the lambdas in the table must not capture
        // anything.
        void (*damage)(_record_file_head_&);
        uint16_t useCount;
        bool markerKept;
    };
    // The 4 GiB section has 8192 blocks with data from block 10, which leaves 8182 data blocks. A
    // count of 9000 cannot fit, and a data start of 4 belongs to the 1 GiB layout.
    const Case cases[] = {
        {"consistent head", [](_record_file_head_&) {}, 1, true},
        {"counts beyond the regions", [](_record_file_head_& h) { h.usUsedDataBlockNum = 9000; }, 0, false},
        {"region fields of another length", [](_record_file_head_& h) { h.byDataStartBlock = 4; }, 0, false},
        {"wrong magic", [](_record_file_head_& h) { h.abyMagic[0] = 'X'; }, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the saved closed head, because the Open of the case before has
        // rewritten the one on the disk.
        _record_file_head_ h = closed;
        c.damage(h);
        disk.Write(disk.SectionBase(kBig), &h, sizeof(h));
        // Written anew for each case, since a case that clears the indexes wipes it.
        disk.Write(markerPos, marker, sizeof(marker));

        CFrameWrite fw;
        ASSERT_TRUE(fw.Open(OpenRegisteredSection(kDisk, kBig), 1));
        const _record_file_head_ now = disk.ReadRecordHead(kBig);
        EXPECT_EQ(now.usUseCount, c.useCount);
        EXPECT_EQ(now.usStatus, 1);
        EXPECT_EQ(now.usUsedDataBlockNum, 0);
        EXPECT_EQ(now.dwStartTime, 0xFFFFFFFFu);
        EXPECT_EQ(now.byDataStartBlock, 10);
        EXPECT_NE(0, std::memcmp(now.abyFileGuid, closed.abyFileGuid, 16));  // old blocks are disowned
        // The four marker bytes DE AD BE EF read as a little-endian number give 0xEFBEADDE.
        EXPECT_EQ(At<uint32_t>(disk.Read(markerPos, 4), 0) == 0xEFBEADDEu, c.markerKept);
        fw.Close(nullptr);
    }
}

// Follows three blocks from two channels into data blocks, block index, key frame index and head.
// It also fixes when the writer flushes by itself: on the first block and on a block that moves
// the start time back.
TEST_F(FrameWriteTest, BlocksIndexesAndTimesLandOnDisk) {
    CFrameWrite fw;
    ASSERT_TRUE(fw.Open(OpenRegisteredSection(kDisk, kBig), 1));
    // Kept for its GUID, which the trailers of the data blocks must repeat.
    const _record_file_head_ started = disk.ReadRecordHead(kBig);

    // The first block sets the start time and is flushed at once.
    CWriteBlock* b1 = MakeBlock(3, 1000, 1010, 2, 0x11);
    ASSERT_EQ(Write(fw, b1), WRITE_BLOCK_OK);
    _record_file_head_ h = disk.ReadRecordHead(kBig);
    EXPECT_EQ(h.usUsedDataBlockNum, 1);
    EXPECT_EQ(h.dwStartTime, 1000u);
    EXPECT_EQ(h.dwEndTime, 1010u);
    EXPECT_EQ(h.dwValidKeyFrameIndexNum, 2u);

    // A later block is not flushed by itself ...
    ASSERT_EQ(Write(fw, MakeBlock(0x10005, 1011, 1020, 1, 0x22)), WRITE_BLOCK_OK);
    // Two blocks are written by now, but the head on the disk still counts one.
    EXPECT_EQ(disk.ReadRecordHead(kBig).usUsedDataBlockNum, 1);
    // ... an earlier one lowers the start time and flushes.
    ASSERT_EQ(Write(fw, MakeBlock(3, 990, 995, 0, 0x33)), WRITE_BLOCK_OK);
    h = disk.ReadRecordHead(kBig);
    EXPECT_EQ(h.usUsedDataBlockNum, 3);
    EXPECT_EQ(h.dwStartTime, 990u);
    // The end time stays at the maximum, 1020, although the last block written ends at 995.
    EXPECT_EQ(h.dwEndTime, 1020u);
    EXPECT_EQ(h.dwValidKeyFrameIndexNum, 3u);

    // Data blocks carry the frames and the file's GUID in the trailer.
    const uint8_t fills[] = {0x11, 0x22, 0x33};
    const uint32_t chls[] = {3, 0x10005, 3};
    for (uint32_t k = 0; k < 3; ++k) {
        std::vector<uint8_t> blk = disk.ReadDataBlock(kBig, k);
        ASSERT_EQ(blk.size(), kRecordBlockLen);
        EXPECT_TRUE(AllBytes(std::vector<uint8_t>(blk.begin(), blk.begin() + kBlockDataCapacity), fills[k]));
        // The trailer keeps the full 32-bit channel number, 0x10005, while both indexes below hold
        // its low 16 bits, 5.
        EXPECT_EQ(At<uint32_t>(blk, kBlockDataCapacity), chls[k]);
        EXPECT_EQ(At<uint32_t>(blk, kBlockDataCapacity + 4), kBlockDataCapacity);
        // The trailer is channel at 0, valid length at 4 and GUID at 8, which makes 24 bytes after
        // the data.
        EXPECT_EQ(0, std::memcmp(blk.data() + kBlockDataCapacity + 8, started.abyFileGuid, 16));
    }
    // Block index: low 16 bits of the channel, then 0; zero after the used entries.
    std::vector<uint8_t> bi = disk.ReadFileBlock(kBig, 1);
    EXPECT_EQ(At<uint32_t>(bi, 0), 3u);
    EXPECT_EQ(At<uint32_t>(bi, 4), 5u);
    EXPECT_EQ(At<uint32_t>(bi, 8), 3u);
    // Three used entries of 4 bytes end at byte 12.
    EXPECT_TRUE(AllBytes(bi, 0, 12));
    // Key frame index: the items in order, each with its data block number.
    std::vector<uint8_t> kf = disk.ReadFileBlock(kBig, 2);
    // The third item has offset 0 again, because offsets count from the start of the item's own
    // data block.
    const struct { uint32_t time; uint16_t block; uint32_t offset; uint16_t chl; } want[] = {
        {1000, 0, 0, 3}, {1001, 0, 16, 3}, {1011, 1, 0, 5}};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(At<uint32_t>(kf, i * 16 + 0), want[i].time);
        EXPECT_EQ(At<uint16_t>(kf, i * 16 + 4), want[i].block);
        EXPECT_EQ(At<uint16_t>(kf, i * 16 + 6), 1);
        EXPECT_EQ(At<uint32_t>(kf, i * 16 + 8), want[i].offset);
        EXPECT_EQ(At<uint16_t>(kf, i * 16 + 12), want[i].chl);
    }
    EXPECT_TRUE(AllBytes(kf, 0, 48));

    FileSectionInfo info{};
    fw.Close(&info);
    h = disk.ReadRecordHead(kBig);
    EXPECT_EQ(h.usStatus, 2);
    EXPECT_EQ(h.usUseCount, 1);
    EXPECT_TRUE(IsConsistentRecordHead(h, disk.SectionLen(kBig)));
    EXPECT_EQ(info.usUseCount, 1);
    EXPECT_EQ(info.dwStartTime, 990u);
    EXPECT_EQ(info.dwEndTime, 1020u);
    EXPECT_EQ(prints.Count("usUsedDataBlockNum=3,dwValidKeyFrameIndexNum=3"), 1u);
}

// A bad sector uses up its data block: the slot is marked in the block index and counted, and the
// unchanged block goes to the next slot when the caller offers it again.
TEST_F(FrameWriteTest, BadSectorSkipsTheBlockAndTheSameBytesGoToTheNext) {
    CFrameWrite fw;
    ASSERT_TRUE(fw.Open(OpenRegisteredSection(kDisk, kSmall), 1));
    CWriteBlock* b = MakeBlock(6, 50, 60, 1, 0x77);
    InjectWriteFault(kSmall, 0, EIO);
    ASSERT_EQ(Write(fw, b), WRITE_BLOCK_SKIPPED);
    EXPECT_EQ(prints.Count("Bad Secto: usHDDIndex=7, dwIndex=1, RecordType=1, usUsedDataBlockNum = 0"), 1u);
    ASSERT_EQ(Write(fw, b), WRITE_BLOCK_OK);
    ASSERT_TRUE(fw.Flush());

    const _record_file_head_ h = disk.ReadRecordHead(kSmall);
    // The used count includes the bad slot, so readers can still step through the slots by number;
    // 1 bad and 1 good make 2.
    EXPECT_EQ(h.usUsedDataBlockNum, 2);
    EXPECT_EQ(h.usBadBlockNum, 1);
    std::vector<uint8_t> bi = disk.ReadFileBlock(kSmall, 1);
    // A bad slot has 0xFFFF in place of a channel number.
    EXPECT_EQ(At<uint16_t>(bi, 0), 0xFFFF);
    EXPECT_EQ(At<uint16_t>(bi, 2), 0);
    EXPECT_EQ(At<uint16_t>(bi, 4), 6);
    EXPECT_EQ(At<uint16_t>(disk.ReadFileBlock(kSmall, 2), 4), 1);  // the key frame is in data block 1
    std::vector<uint8_t> blk = disk.ReadDataBlock(kSmall, 1);
    EXPECT_TRUE(AllBytes(std::vector<uint8_t>(blk.begin(), blk.begin() + kBlockDataCapacity), 0x77));
    EXPECT_TRUE(AllBytes(disk.ReadDataBlock(kSmall, 0), 0));  // nothing landed in the bad slot
    fw.Close(nullptr);
}

// A bad sector while a block written early (partly filled, synced) is extended: the
// frames already on the disk stay in their data block, indexed; only the rest moves on.
TEST_F(FrameWriteTest, BadSectorWhileExtendingKeepsWhatWasWrittenEarly) {
    constexpr uint32_t kFirst = 100000;  // written early, then the fault
    constexpr uint32_t kMore = 200000;   // the early extension that fails
    for (const bool bFull : {false, true}) {
        SCOPED_TRACE(bFull ? "extended by the full block" : "extended early");
        // The previous pass set its fault with a count of -1, so it is removed before data block 0
        // is written again.
        plat::test::ClearFaults();
        CFrameWrite fw;
        ASSERT_TRUE(fw.Open(OpenRegisteredSection(kDisk, kSmall), 1));
        CWriteBlock* b = MakeBlock(3, 40, 41, 1);
        // The pattern repeats after 251 bytes, so a copy from the wrong place shows. Byte 100000
        // holds 100000 % 251 = 102, not the 0 a copy starting at the block's beginning would have.
        for (uint32_t i = 0; i < kBlockDataCapacity; ++i) b->m_pBuf[i] = uint8_t(i % 251);
        const std::vector<uint8_t> bytes(b->m_pBuf, b->m_pBuf + kBlockDataCapacity);
        b->m_pTrailer->dwValidDataLen = kFirst;
        ASSERT_EQ(fw.WritePartialBlock(b), WRITE_BLOCK_OK);
        // After this flush the first 100000 bytes count as stored, and the later failure must not
        // lose or move them.
        ASSERT_TRUE(fw.Flush());

        _key_frame_index_item_ key = b->m_vecKeyFrameIndex.front();
        // Offset 150000 lies past the 100000 bytes already written, so this key frame belongs to
        // the part that has to move.
        key.dwFrameOffset = 150000;
        key.dwTimeSec = 42;
        b->m_vecKeyFrameIndex.push_back(key);
        b->m_pTrailer->dwValidDataLen = bFull ? kBlockDataCapacity : kMore;
        // Taken before the writes, so the checks below do not depend on what the writer leaves in
        // the block's trailer.
        const uint32_t dwLen = b->GetValidDataLen();
        InjectWriteFault(kSmall, 0, EIO, -1);
        // The first call meets the fault and gives up extending data block 0; the same call again
        // puts the rest into data block 1.
        ASSERT_EQ(bFull ? Write(fw, b) : fw.WritePartialBlock(b), WRITE_BLOCK_SKIPPED);
        ASSERT_EQ(bFull ? Write(fw, b) : fw.WritePartialBlock(b), WRITE_BLOCK_OK);
        ASSERT_TRUE(fw.Flush());

        const _record_file_head_ h = disk.ReadRecordHead(kSmall);
        EXPECT_EQ(h.usUsedDataBlockNum, 2);
        // The slot still holds readable frames, so it is not counted as bad, unlike one whose
        // first write fails.
        EXPECT_EQ(h.usBadBlockNum, 0);
        const std::vector<uint8_t> bi = disk.ReadFileBlock(kSmall, 1);
        EXPECT_EQ(At<uint16_t>(bi, 0), 3);  // the synced part stays a block of channel 3
        EXPECT_EQ(At<uint16_t>(bi, 4), 3);
        ASSERT_EQ(h.dwValidKeyFrameIndexNum, 2u);
        const std::vector<uint8_t> kf = disk.ReadFileBlock(kSmall, 2);
        EXPECT_EQ(At<uint16_t>(kf, 4), 0);
        EXPECT_EQ(At<uint32_t>(kf, 8), 0u);
        EXPECT_EQ(At<uint16_t>(kf, 16 + 4), 1);  // the second key frame moved with its frame
        // Offsets are rebased to the new data block: 150000 - 100000 = 50000.
        EXPECT_EQ(At<uint32_t>(kf, 16 + 8), 150000u - kFirst);

        const std::vector<uint8_t> d0 = disk.ReadDataBlock(kSmall, 0);
        const std::vector<uint8_t> d1 = disk.ReadDataBlock(kSmall, 1);
        ASSERT_EQ(d0.size(), size_t(kRecordBlockLen));
        ASSERT_EQ(d1.size(), size_t(kRecordBlockLen));
        EXPECT_EQ(At<uint32_t>(d0, kBlockDataCapacity + 4), kFirst);
        EXPECT_TRUE(std::equal(bytes.begin(), bytes.begin() + kFirst, d0.begin()));
        // For the early extension that is 200000 - 100000 = 100000 bytes, for the full block
        // 524264 - 100000 = 424264.
        EXPECT_EQ(At<uint32_t>(d1, kBlockDataCapacity + 4), dwLen - kFirst);
        EXPECT_TRUE(std::equal(bytes.begin() + kFirst, bytes.begin() + dwLen, d1.begin()));
        fw.Close(nullptr);
    }
}

// Blocks written early together: their data, one sync, then their trailers. A bad sector
// in one of them holds back only that block's new part and the blocks after it, which
// land in the next call where they belong.
TEST_F(FrameWriteTest, EarlyWritesShareOneSyncAndABadSectorHoldsBackOnlyWhatFollows) {
    CFrameWrite fw;
    ASSERT_TRUE(fw.Open(OpenRegisteredSection(kDisk, kSmall), 1));
    CWriteBlock* a = MakeBlock(1, 50, 51, 0, 0x11);
    CWriteBlock* b = MakeBlock(2, 50, 51, 1, 0x22);
    CWriteBlock* c = MakeBlock(3, 50, 51, 0, 0x33);
    a->m_pTrailer->dwValidDataLen = 100000;
    b->m_pTrailer->dwValidDataLen = 200000;
    c->m_pTrailer->dwValidDataLen = 50000;
    std::vector<int> r;
    // The blocks take data blocks 0, 1 and 2 in the order of the list, and later calls extend them
    // in place.
    fw.WritePartialBlocks({a, b, c}, &r);
    EXPECT_EQ(r, (std::vector<int>{WRITE_BLOCK_OK, WRITE_BLOCK_OK, WRITE_BLOCK_OK}));
    a->m_pTrailer->dwValidDataLen = 120000;
    plat::test::ArmPowerCut({disk.Path()});  // counts the syncs; no cut is planned
    fw.WritePartialBlocks({a, b, c}, &r);    // b and c have nothing new
    EXPECT_EQ(r, (std::vector<int>{WRITE_BLOCK_OK, WRITE_BLOCK_OK, WRITE_BLOCK_OK}));
    // Two blocks grow in this call, yet it may add one sync only; with the one for a's growth
    // before, that makes 2.
    b->m_pTrailer->dwValidDataLen = 210000;
    c->m_pTrailer->dwValidDataLen = 55000;
    fw.WritePartialBlocks({a, b, c}, &r);
    EXPECT_EQ(r, (std::vector<int>{WRITE_BLOCK_OK, WRITE_BLOCK_OK, WRITE_BLOCK_OK}));
    EXPECT_EQ(plat::test::PowerCutState().syncsBeforeCut, 2u) << "one sync per call";
    plat::test::DisarmPowerCut();

    a->m_pTrailer->dwValidDataLen = 150000;
    b->m_pTrailer->dwValidDataLen = 250000;
    c->m_pTrailer->dwValidDataLen = 60000;
    InjectWriteFault(kSmall, 1, EIO);
    fw.WritePartialBlocks({a, b, c}, &r);
    // The result list ends at the skipped block. c was not tried, so it has no entry, and a caller
    // must compare the list's size before it reads a result by position.
    EXPECT_EQ(r, (std::vector<int>{WRITE_BLOCK_OK, WRITE_BLOCK_SKIPPED}));
    // Continues from the skipped block: the rest of b opens data block 3, and c is extended in
    // data block 2.
    fw.WritePartialBlocks({b, c}, &r);
    EXPECT_EQ(r, (std::vector<int>{WRITE_BLOCK_OK, WRITE_BLOCK_OK}));
    ASSERT_TRUE(fw.Flush());

    const _record_file_head_ h = disk.ReadRecordHead(kSmall);
    // Four slots for three blocks, because b is split between data blocks 1 and 3.
    EXPECT_EQ(h.usUsedDataBlockNum, 4);
    EXPECT_EQ(h.usBadBlockNum, 0);
    const std::vector<uint8_t> bi = disk.ReadFileBlock(kSmall, 1);
    for (const auto& [slot, chl] : {std::pair{0, 1}, {1, 2}, {2, 3}, {3, 2}})
        EXPECT_EQ(At<uint16_t>(bi, size_t(slot) * 4), chl) << "data block " << slot;
    // Each data block's trailer counts what it holds; the bytes are the block's own.
    for (const auto& [slot, len, fill] : {std::tuple{0, 150000u, 0x11}, {1, 210000u, 0x22}, {2, 60000u, 0x33}, {3, 40000u, 0x22}}) {
        // The two parts of b add up to its length: 210000 bytes in data block 1 and 40000 in data
        // block 3 make 250000.
        const std::vector<uint8_t> d = disk.ReadDataBlock(kSmall, uint32_t(slot));
        ASSERT_EQ(d.size(), size_t(kRecordBlockLen));
        EXPECT_EQ(At<uint32_t>(d, kBlockDataCapacity + 4), len) << "data block " << slot;
        EXPECT_TRUE(AllBytes(std::vector<uint8_t>(d.begin(), d.begin() + len), uint8_t(fill))) << "data block " << slot;
    }
    ASSERT_EQ(h.dwValidKeyFrameIndexNum, 1u);
    EXPECT_EQ(At<uint16_t>(disk.ReadFileBlock(kSmall, 2), 4), 1);  // b's key frame stays in data block 1
    fw.Close(nullptr);
}

// Errors other than a bad sector do not use up a data block. A full or read-only disk is reported
// as a disk fault, the other codes in the table as a failed device.
TEST_F(FrameWriteTest, WriteErrorsByKind) {
    struct Case {
        int err;
        int result;
        const char* message;
        uint16_t used, bad;
    };
    const Case cases[] = {
        {ENOSPC, WRITE_DISK_FAULT, "Write fail Disk full: usHDDIndex=7, dwIndex=1,RecordType=1", 0, 0},
        {EROFS, WRITE_DISK_FAULT, "Write fail read-only: usHDDIndex=7, dwIndex=1,RecordType=1", 0, 0},
        {ENODEV, WRITE_DEVICE_FAIL, "Write fail: usHDDIndex=7, dwIndex=1", 0, 0},
        {EINVAL, WRITE_DEVICE_FAIL, "Write fail: usHDDIndex=7, dwIndex=1", 0, 0},  // not a bad sector
        {EACCES, WRITE_DEVICE_FAIL, "Write fail: usHDDIndex=7, dwIndex=1", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.err);
        // Several cases expect the same message, so prints of an earlier case would spoil the
        // count of 1.
        prints.Clear();
        CFrameWrite fw;
        ASSERT_TRUE(fw.Open(OpenRegisteredSection(kDisk, kSmall), 1));
        CWriteBlock* b = MakeBlock(2, 10, 20);
        InjectWriteFault(kSmall, 0, c.err);
        EXPECT_EQ(Write(fw, b), c.result);
        EXPECT_EQ(prints.Count(c.message), 1u);
        EXPECT_EQ(prints.Count("Bad Secto"), 0u);
        fw.Close(nullptr);
        const _record_file_head_ h = disk.ReadRecordHead(kSmall);
        EXPECT_EQ(h.usUsedDataBlockNum, c.used);
        EXPECT_EQ(h.usBadBlockNum, c.bad);
        // No block was written, so the section closes as free.
        EXPECT_EQ(h.usStatus, 0);
        // The next case writes to the same data block and must meet its own error code.
        plat::test::ClearFaults();
    }
}

// Single bad sectors are skipped, but the fourth failure in a row is taken as a failing device, so
// the writer does not work its way through a dead disk slot by slot.
TEST_F(FrameWriteTest, FourBadSectorsInARowMeanTheDeviceFails) {
    CFrameWrite fw;
    ASSERT_TRUE(fw.Open(OpenRegisteredSection(kDisk, kSmall), 1));
    CWriteBlock* b = MakeBlock(2, 10, 20);
    for (uint32_t k = 0; k < 4; ++k) InjectWriteFault(kSmall, k, EIO);
    EXPECT_EQ(Write(fw, b), WRITE_BLOCK_SKIPPED);
    EXPECT_EQ(Write(fw, b), WRITE_BLOCK_SKIPPED);
    EXPECT_EQ(Write(fw, b), WRITE_BLOCK_SKIPPED);
    // The fourth failure is returned as an error and not recorded as a skip, which is why the head
    // below counts 3 used and 3 bad.
    EXPECT_EQ(Write(fw, b), WRITE_DEVICE_FAIL);
    fw.Close(nullptr);
    const _record_file_head_ h = disk.ReadRecordHead(kSmall);
    EXPECT_EQ(h.usUsedDataBlockNum, 3);
    EXPECT_EQ(h.usBadBlockNum, 3);

    // A good write in between starts the count again.
    CFrameWrite fw2;
    ASSERT_TRUE(fw2.Open(OpenRegisteredSection(kDisk, kSmall), 1));
    // Leaves data blocks 3 and 7 good: three skips, a success in 3, three more skips, a success in
    // 7. Without the reset in between, the fault in data block 4 would be the fourth in a row.
    for (uint32_t k : {0u, 1u, 2u, 4u, 5u, 6u}) InjectWriteFault(kSmall, k, EIO);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Write(fw2, b), WRITE_BLOCK_SKIPPED);
    EXPECT_EQ(Write(fw2, b), WRITE_BLOCK_OK);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Write(fw2, b), WRITE_BLOCK_SKIPPED);
    EXPECT_EQ(Write(fw2, b), WRITE_BLOCK_OK);
    fw2.Close(nullptr);
    EXPECT_EQ(disk.ReadRecordHead(kSmall).usBadBlockNum, 6);
}

// The index takes one entry less than its capacity, 65535 of 65536. A block whose key frames would
// fill the last entry is refused before it takes a data block.
TEST_F(FrameWriteTest, KeyFrameIndexNeverFillsToCapacity) {
    CFrameWrite fw;
    ASSERT_TRUE(fw.Open(OpenRegisteredSection(kDisk, kSmall), 1));
    ASSERT_EQ(fw.GetKeyFrameCapacity(), 65536u);
    ASSERT_EQ(Write(fw, MakeBlock(1, 100, 200, 65535)), WRITE_BLOCK_OK);
    CWriteBlock* one = MakeBlock(1, 300, 300, 1);
    // 65535 + 1 reaches the capacity, so the file counts as full for this block.
    EXPECT_EQ(Write(fw, one), WRITE_FILE_FULL);
    EXPECT_EQ(prints.Count("Key Frame Overflow"), 1u);
    EXPECT_EQ(Write(fw, MakeBlock(1, 301, 302, 0)), WRITE_BLOCK_OK);  // a block without key frames still fits
    fw.Close(nullptr);

    const _record_file_head_ h = disk.ReadRecordHead(kSmall);
    EXPECT_EQ(h.dwValidKeyFrameIndexNum, 65535u);
    // The first block and the one without key frames; the refused block took no slot.
    EXPECT_EQ(h.usUsedDataBlockNum, 2);
    // The last entry sits at the end of the second key frame index block.
    std::vector<uint8_t> kf2 = disk.ReadFileBlock(kSmall, 3);
    // An index block holds 524288 / 16 = 32768 entries, so entry 65534 is number 32766 in the
    // second one. Its time is the block's first time, 100, plus 65534.
    EXPECT_EQ(At<uint32_t>(kf2, (65534 - 32768) * 16), 100u + 65534);
    // The final entry of the index block is still zero.
    EXPECT_TRUE(AllBytes(kf2, 0, (65535 - 32768) * 16));
    EXPECT_EQ(At<uint32_t>(disk.ReadFileBlock(kSmall, 2), 0), 100u);
}

// Fixes the order inside a flush: indexes first, then a sync, then the head. If the sync fails,
// the head must stay as it was, or it would count entries that a power cut could still lose.
TEST_F(FrameWriteTest, HeadIsNotWrittenWhenTheIndexesAreNotDurable) {
    CFrameWrite fw;
    ASSERT_TRUE(fw.Open(OpenRegisteredSection(kDisk, kBig), 1));
    ASSERT_EQ(Write(fw, MakeBlock(1, 10, 11)), WRITE_BLOCK_OK);  // flushed: one block
    ASSERT_EQ(Write(fw, MakeBlock(1, 12, 13)), WRITE_BLOCK_OK);

    plat::test::Fault f;
    f.op = plat::test::Op::Flush;
    f.pathPart = disk.Path();
    plat::test::InjectFault(f);
    EXPECT_FALSE(fw.Flush());
    // The old head still describes a complete file of one block, even though the second index
    // entry is already in the image.
    EXPECT_EQ(disk.ReadRecordHead(kBig).usUsedDataBlockNum, 1);
    EXPECT_EQ(At<uint32_t>(disk.ReadFileBlock(kBig, 1), 4), 1u);  // the index itself was written

    // A failed flush can be repeated, and the writer still knows what the head has to say.
    EXPECT_TRUE(fw.Flush());
    EXPECT_EQ(disk.ReadRecordHead(kBig).usUsedDataBlockNum, 2);
    fw.Close(nullptr);
}

// The remembered tick moves when a flush happens, not when a block is written: 5000 + 7000 = 12000
// for the first block, unchanged after the second, then 15000 after the explicit flush.
TEST_F(FrameWriteTest, FlushRemembersItsTick) {
    plat::test::SetFakeNow(1700000000);
    plat::test::SetFakeTick(5000);
    CFrameWrite fw;
    ASSERT_TRUE(fw.Open(OpenRegisteredSection(kDisk, kBig), 1));
    plat::test::AdvanceFakeTick(7000);
    ASSERT_EQ(Write(fw, MakeBlock(1, 10, 11)), WRITE_BLOCK_OK);  // first block: flush
    EXPECT_EQ(fw.GetLastFlushTick(), 12000u);
    plat::test::AdvanceFakeTick(3000);
    ASSERT_EQ(Write(fw, MakeBlock(1, 12, 13)), WRITE_BLOCK_OK);
    EXPECT_EQ(fw.GetLastFlushTick(), 12000u);
    ASSERT_TRUE(fw.Flush());
    EXPECT_EQ(fw.GetLastFlushTick(), 15000u);
    fw.Close(nullptr);
}

TEST_F(FrameWriteTest, OpenRefusesWhatIsNotARecordSection) {
    CFrameWrite fw;
    EXPECT_FALSE(fw.Open(OpenRegisteredSection(kDisk + 1, 0), 1));  // not registered
    EXPECT_EQ(prints.Count("usHDDIndex=8, dwIndex=0,"), 1u);  // the lookup
    EXPECT_FALSE(fw.Open(OpenRegisteredSection(kDisk, 2), 1));  // only sections 0 and 1 exist
    EXPECT_EQ(prints.Count("usHDDIndex=7, dwIndex=2,szPath="), 1u);

    // A disk head whose layout does not add up is refused.
    std::vector<uint8_t> head = disk.Read(kStartPos, sizeof(DiskHead));
    DiskHead bad;
    std::memcpy(&bad, head.data(), sizeof(bad));
    // 1 TiB per section does not fit the image, whose sections are 4 GiB and 1 GiB long.
    bad.ullFileSectionLen = 1ULL << 40;
    disk.Write(kStartPos, &bad, sizeof(bad));
    EXPECT_FALSE(fw.Open(OpenRegisteredSection(kDisk, 0), 1));
    // With the original bytes back the same section opens again, so the refusal came from what is
    // on the disk at that moment and is not remembered.
    disk.Write(kStartPos, head.data(), head.size());
    EXPECT_TRUE(fw.Open(OpenRegisteredSection(kDisk, 0), 1));
    fw.Close(nullptr);
}

// Sections lie next to each other, so a transfer that runs over the end would damage another file.
// Such a transfer is refused as a whole, not shortened.
TEST_F(FrameWriteTest, TransfersStayInsideTheSection) {
    // Bytes right after the 4 GiB section belong to the next one.
    const uint64_t nextPos = disk.SectionBase(kBig) + disk.SectionLen(kBig);
    const uint8_t marker[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    disk.Write(nextPos, marker, sizeof(marker));

    CRecordReadWrite rw;
    ASSERT_TRUE(rw.Open(OpenRegisteredSection(kDisk, kBig)));
    EXPECT_EQ(rw.GetFileBase(), disk.SectionBase(kBig));
    EXPECT_EQ(rw.GetFileLen(), 4ULL << 30);
    plat::PageBuffer buf(kRecordBlockLen);
    std::memset(buf.Data(), 0xCC, kRecordBlockLen);
    const uint64_t len = rw.GetFileLen();
    // Starts inside the section but ends 4096 bytes behind it.
    EXPECT_FALSE(rw.WriteAt(len - 4096, buf.Data(), 8192));
    EXPECT_FALSE(rw.WriteAt(len, buf.Data(), 4096));
    // Position plus length wraps round to 3995 in 64 bits, so a limit check that simply adds the
    // two would let this through.
    EXPECT_FALSE(rw.ReadAt(UINT64_MAX - 100, buf.Data(), 4096));
    EXPECT_TRUE(rw.WriteAt(len - 4096, buf.Data(), 4096));  // the last bytes are fine
    EXPECT_GE(prints.Count("outside ullFileLen=4294967296"), 3u);

    // A data block number beyond the file goes nowhere.
    rw.m_head.byDataStartBlock = 10;
    // Data block 8182 would be file block 10 + 8182 = 8192, the first one past the end; 8181 is
    // the last that fits. The start block is set by hand because no head has been read here.
    EXPECT_FALSE(rw.WriteDataBlock(8182, buf.Data(), kRecordBlockLen));
    EXPECT_TRUE(rw.WriteDataBlock(8181, buf.Data(), kRecordBlockLen));
    EXPECT_EQ(disk.Read(nextPos, sizeof(marker)), std::vector<uint8_t>(marker, marker + 8));
    rw.Close();
}

// Index arrays go through one block-sized buffer, so an array longer than a block is moved in
// pieces. 40000 items of 16 bytes fill one block with 32768 and put 7232 into the next.
TEST_F(FrameWriteTest, IndexReadsAndWritesWholeBlocks) {
    CRecordReadWrite rw;
    ASSERT_TRUE(rw.Open(OpenRegisteredSection(kDisk, kSmall)));
    plat::PageBuffer buf(kRecordBlockLen);
    std::vector<_key_frame_index_item_> items(40000);
    for (uint32_t i = 0; i < items.size(); ++i) items[i].dwTimeSec = i + 1;
    // Two blocks into the file is where this section's key frame index begins.
    ASSERT_TRUE(rw.WriteIndexInfo(2 * uint64_t(kRecordBlockLen), items.data(), uint32_t(items.size()), 16,
                                  buf.Data(), kRecordBlockLen));
    std::vector<uint8_t> second = disk.ReadFileBlock(kSmall, 3);
    EXPECT_EQ(At<uint32_t>(second, (39999 - 32768) * 16), 40000u);
    EXPECT_TRUE(AllBytes(second, 0, (40000 - 32768) * 16));  // padded with zeros

    std::vector<_key_frame_index_item_> back;
    ASSERT_TRUE(rw.ReadIndexInfo(2 * uint64_t(kRecordBlockLen), back, 40000, buf.Data(), kRecordBlockLen));
    ASSERT_EQ(back.size(), 40000u);
    EXPECT_EQ(back[39999].dwTimeSec, 40000u);
    // The array must come empty; a count of 0 reads nothing.
    EXPECT_FALSE(rw.ReadIndexInfo(2 * uint64_t(kRecordBlockLen), back, 1, buf.Data(), kRecordBlockLen));
    std::vector<_key_frame_index_item_> none;
    // Zero items are a failure when reading but a success when writing, as the next line shows;
    // callers have to handle an empty index before they read it.
    EXPECT_FALSE(rw.ReadIndexInfo(0, none, 0, buf.Data(), kRecordBlockLen));
    EXPECT_TRUE(rw.WriteIndexInfo(0, items.data(), 0, 16, buf.Data(), kRecordBlockLen));
    // A count that would run past the section is refused before anything is allocated.
    EXPECT_FALSE(rw.ReadIndexInfo(0, none, 0xFFFFFFFFu, buf.Data(), kRecordBlockLen));
    EXPECT_TRUE(none.empty());
    // A failed read leaves the array empty.
    plat::test::Fault f;
    f.op = plat::test::Op::Read;
    f.pathPart = disk.Path();
    plat::test::InjectFault(f);
    // The array is empty on return, so a caller cannot mistake a partial read for index entries.
    EXPECT_FALSE(rw.ReadIndexInfo(0, none, 10, buf.Data(), kRecordBlockLen));
    EXPECT_TRUE(none.empty());
    EXPECT_GE(prints.Count("ReadIndexInfo fail"), 2u);
    rw.Close();
}

}  // namespace

namespace {

// Reads through the class used for record files, while the writer still has the section open. The
// flush is what makes the bad slot and the last block visible to the reader.
TEST_F(FrameWriteTest, ReaderSeesWhatTheWriterFlushed) {
    CFrameWrite fw;
    ASSERT_TRUE(fw.Open(OpenRegisteredSection(kDisk, kBig), 2));
    ASSERT_EQ(Write(fw, MakeBlock(4, 70, 71, 2)), WRITE_BLOCK_OK);
    InjectWriteFault(kBig, 1, EIO);
    CWriteBlock* b = MakeBlock(9, 72, 73, 1);
    ASSERT_EQ(Write(fw, b), WRITE_BLOCK_SKIPPED);
    ASSERT_EQ(Write(fw, b), WRITE_BLOCK_OK);
    ASSERT_TRUE(fw.Flush());

    CRecordReadWrite rd;
    ASSERT_TRUE(rd.Open(OpenRegisteredSection(kDisk, kBig, false)));
    plat::PageBuffer buf(kRecordBlockLen);
    // The head comes first: its counts tell the index reads how many entries to fetch.
    ASSERT_TRUE(rd.ReadHead(buf.Data(), kRecordBlockLen));
    ASSERT_TRUE(rd.IsHeadConsistent());
    std::vector<_block_index_item_> bi;
    std::vector<_key_frame_index_item_> kf;
    ASSERT_TRUE(rd.ReadBlockIndex(bi, buf.Data(), kRecordBlockLen));
    ASSERT_TRUE(rd.ReadKeyFrameIndex(kf, buf.Data(), kRecordBlockLen));
    ASSERT_EQ(bi.size(), 3u);
    EXPECT_EQ(bi[0].usChlNo, 4);
    EXPECT_EQ(bi[1].usChlNo, kBadBlockMark);
    EXPECT_EQ(bi[2].usChlNo, 9);
    ASSERT_EQ(kf.size(), 3u);
    for (const _key_frame_index_item_& it : kf) EXPECT_TRUE(IsValidKeyFrameItem(it, rd.m_head));
    // The block was offered first for data block 1, so the number is that of the slot it finally
    // reached.
    EXPECT_EQ(kf[2].usBlockNo, 2);
    EXPECT_EQ(kf[2].usChlNo, 9);
    ASSERT_TRUE(rd.ReadDataBlock(2, buf.Data(), kRecordBlockLen));
    _block_trailer_ t;
    std::memcpy(&t, buf.Data() + kBlockDataCapacity, sizeof(t));
    EXPECT_TRUE(IsValidTrailer(t));
    // A matching GUID ties the data block to this file and not to an earlier use of the section.
    EXPECT_EQ(0, std::memcmp(t.abyFileGuid, rd.m_head.abyFileGuid, 16));
    // The reader cannot write.
    EXPECT_FALSE(rd.WriteDataBlock(3, buf.Data(), kRecordBlockLen));
    rd.Close();

    // A head whose counts do not fit is not used to read anything.
    _record_file_head_ h = disk.ReadRecordHead(kBig);
    h.usUsedDataBlockNum = 9000;
    disk.Write(disk.SectionBase(kBig), &h, sizeof(h));
    ASSERT_TRUE(rd.Open(OpenRegisteredSection(kDisk, kBig, false)));
    // Reading the head succeeds even with impossible counts, because it does not judge them.
    // IsHeadConsistent is a separate question, and the index read below refuses on its own.
    ASSERT_TRUE(rd.ReadHead(buf.Data(), kRecordBlockLen));
    EXPECT_FALSE(rd.IsHeadConsistent());
    std::vector<_block_index_item_> none;
    EXPECT_FALSE(rd.ReadBlockIndex(none, buf.Data(), kRecordBlockLen));
    EXPECT_TRUE(none.empty());
    rd.Close();
    fw.Close(nullptr);
}

}  // namespace

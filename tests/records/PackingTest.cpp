// Packing frames into a channel's write blocks, and the pool the blocks come from.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "BlockManager/WriteBlock.h"
#include "FrameData.h"
#include "RecordTestUtil.h"
#include "TaskManager/WriteTask.h"

using namespace kelvar;
using rectest::Kind;
using rectest::MakeFrame;

namespace {

// The data part of a block: 512 KiB less the 24-byte trailer at its end, 524288 - 24. Frame sizes
// below are built from it so that blocks fill exactly or miss by a chosen number of bytes.
constexpr uint32_t kRoom = kBlockDataCapacity;  // 524264

class Packing : public ::testing::Test {
protected:
    // Every test of this fixture starts with eight free blocks, which the expected free counts are
    // measured against. A failed assertion here keeps the test body from running.
    void SetUp() override { ASSERT_EQ(pool.AddBlocks(8), 8u); }

    // Packs a frame (kept for checking the bytes later); the frame is unmanaged.
    bool Pack(uint16_t chl, Kind kind, uint32_t len, uint32_t t) {
        // The last argument changes with the number of frames kept, so that consecutive frames are
        // told apart when the bytes are compared.
        frames.push_back(MakeFrame(kind, len, t, uint8_t(frames.size() + 3)));
        CFrameData frame(frames.back().data(), int32_t(len), false);
        const bool ok = task.WriteFrameDataToBlock(chl, &frame);
        // A refused frame must be dropped again, or ExpectBytesInOrder would look for bytes that
        // were not packed.
        if (!ok) frames.pop_back();
        return ok;
    }
    // Every queued block, oldest first, then the channel's current block: their data
    // concatenated must be the frames concatenated.
    void ExpectBytesInOrder(uint16_t chl, std::vector<CWriteBlock*> blocks) {
        // All of the fixture's frames are joined whatever their channel, so this check suits only
        // tests that pack into a single channel.
        std::vector<uint8_t> expect, got;
        for (auto& f : frames) expect.insert(expect.end(), f.begin(), f.end());
        // The current block goes last because it holds the newest bytes. It is null when the last
        // frame filled its block exactly. The vector was passed by value, so the caller's list
        // doesn't grow.
        if (CWriteBlock* cur = task.GetChlBlock(chl)) blocks.push_back(cur);
        for (CWriteBlock* b : blocks) {
            EXPECT_EQ(b->m_pTrailer->dwChlNo, chl);
            got.insert(got.end(), b->m_pBuf, b->m_pBuf + b->GetValidDataLen());
        }
        EXPECT_TRUE(got == expect);
    }
    // Empties the queue for all channels at once, until PopFrontBlock gives null. The blocks are
    // then out of the queue, and the tests hand them back with ReturnBlock.
    std::vector<CWriteBlock*> PopAll() {
        std::vector<CWriteBlock*> out;
        while (CWriteBlock* b = task.PopFrontBlock()) out.push_back(b);
        return out;
    }

    // The pool is declared before the task that holds its address: members are destroyed in
    // reverse order, so the task goes first and the pool outlives it.
    CWriteBlockPool pool;
    CWriteTask task{&pool};
    std::vector<std::vector<uint8_t>> frames;
};

TEST_F(Packing, LargeKeyFrameRunsOnFromTheCurrentBlock) {
    ASSERT_TRUE(Pack(3, Kind::Video, kRoom - 100, 50));  // leaves 100 bytes free
    ASSERT_EQ(pool.GetFreeCount(), 7u);
    // The frame puts 100 bytes into the current block, fills two new blocks with 524264 each, and
    // leaves 1200000 - 100 - 1048528 = 151372 for a third.
    ASSERT_TRUE(Pack(3, Kind::H264Head, 1200000, 51));

    EXPECT_EQ(pool.GetFreeCount(), 4u);  // three new blocks
    EXPECT_EQ(task.GetQueuedCount(), 3u);
    EXPECT_EQ(pool.GetQueued(), 3u);
    std::vector<CWriteBlock*> q = PopAll();
    ASSERT_EQ(q.size(), 3u);
    ASSERT_EQ(q[0]->m_vecKeyFrameIndex.size(), 1u);
    const _key_frame_index_item_& item = q[0]->m_vecKeyFrameIndex[0];
    EXPECT_EQ(item.dwTimeSec, 51u);
    EXPECT_EQ(item.usBlockNo, 0);
    // Counts every block the frame touches: the one it starts in plus the three new ones.
    EXPECT_EQ(item.usBlockNum, 4);
    // The offset is where the earlier frame ended, 524264 - 100.
    EXPECT_EQ(item.dwFrameOffset, 524164u);
    EXPECT_EQ(item.usChlNo, 3);
    EXPECT_EQ(item.bNoStreamHead, 0);
    // This block holds the end of one frame and the start of the next, so its time range spans
    // both, 50 to 51.
    EXPECT_EQ(q[0]->m_dwFirstTime, 50u);
    EXPECT_EQ(q[0]->m_dwLastTime, 51u);
    // These blocks carry only the middle of the frame. The index entry belongs to the block where
    // the frame starts, but the continuation blocks still take the frame's time.
    for (CWriteBlock* b : {q[1], q[2]}) {
        EXPECT_TRUE(b->IsFull());
        EXPECT_TRUE(b->m_vecKeyFrameIndex.empty());
        EXPECT_EQ(b->m_dwFirstTime, 51u);
    }
    CWriteBlock* cur = task.GetChlBlock(3);
    ASSERT_NE(cur, nullptr);  // the third new block
    EXPECT_EQ(cur->GetValidDataLen(), 1200000u - 100 - 2 * kRoom);
    ExpectBytesInOrder(3, q);
    for (CWriteBlock* b : q) pool.ReturnBlock(b);
}

TEST_F(Packing, KeyFrameStartingInANewBlockIsIndexedThere) {
    // One byte more than two full blocks forces a third block, which stays current with that
    // single byte.
    ASSERT_TRUE(Pack(1, Kind::KeyByType, 2 * kRoom + 1, 9));  // no current block yet
    std::vector<CWriteBlock*> q = PopAll();
    ASSERT_EQ(q.size(), 2u);
    ASSERT_EQ(q[0]->m_vecKeyFrameIndex.size(), 1u);
    EXPECT_EQ(q[0]->m_vecKeyFrameIndex[0].dwFrameOffset, 0u);
    EXPECT_EQ(q[0]->m_vecKeyFrameIndex[0].usBlockNum, 3);
    EXPECT_EQ(q[0]->m_vecKeyFrameIndex[0].bNoStreamHead, 1);  // key by frame type only
    ASSERT_NE(task.GetChlBlock(1), nullptr);
    EXPECT_EQ(task.GetChlBlock(1)->GetValidDataLen(), 1u);
    ExpectBytesInOrder(1, q);
    for (CWriteBlock* b : q) pool.ReturnBlock(b);
}

// 1000 + (524264 - 1000) fills the block to the last byte. It must be queued at once, leaving the
// channel without a current block, instead of waiting for the next frame to find it full.
TEST_F(Packing, FrameOfExactlyTheFreeRoomQueuesTheBlock) {
    ASSERT_TRUE(Pack(2, Kind::Video, 1000, 1));
    ASSERT_TRUE(Pack(2, Kind::Audio, kRoom - 1000, 2));
    EXPECT_EQ(task.GetChlBlock(2), nullptr);
    EXPECT_EQ(task.GetQueuedCount(), 1u);
    EXPECT_EQ(pool.GetFreeCount(), 7u);
    std::vector<CWriteBlock*> q = PopAll();
    EXPECT_TRUE(q[0]->IsFull());
    EXPECT_TRUE(q[0]->m_vecKeyFrameIndex.empty());  // neither frame is a key frame
    ExpectBytesInOrder(2, q);
    pool.ReturnBlock(q[0]);
}

TEST_F(Packing, FrameThatFitsTakesNoBlockAndChannelsStayApart) {
    ASSERT_TRUE(Pack(0, Kind::H265Head, 5000, 100));
    ASSERT_TRUE(Pack(4, Kind::Video, 7000, 100));
    // One block for each of the two channels: 8 - 2 = 6. The next two frames fit into channel 0's
    // block, so the count stays.
    EXPECT_EQ(pool.GetFreeCount(), 6u);
    ASSERT_TRUE(Pack(0, Kind::Video, 3000, 101));
    ASSERT_TRUE(Pack(0, Kind::KeyByType, 3000, 102));
    EXPECT_EQ(pool.GetFreeCount(), 6u);

    CWriteBlock* b0 = task.GetChlBlock(0);
    ASSERT_NE(b0, nullptr);
    EXPECT_EQ(b0->GetValidDataLen(), 11000u);
    EXPECT_EQ(b0->m_dwFirstTime, 100u);
    EXPECT_EQ(b0->m_dwLastTime, 102u);
    // Of the three frames in this block the plain video one gets no entry. The second key frame
    // therefore starts at 5000 + 3000 = 8000.
    ASSERT_EQ(b0->m_vecKeyFrameIndex.size(), 2u);
    EXPECT_EQ(b0->m_vecKeyFrameIndex[0].dwFrameOffset, 0u);
    EXPECT_EQ(b0->m_vecKeyFrameIndex[0].bNoStreamHead, 0);
    EXPECT_EQ(b0->m_vecKeyFrameIndex[1].dwFrameOffset, 8000u);
    EXPECT_EQ(b0->m_vecKeyFrameIndex[1].bNoStreamHead, 1);
    EXPECT_EQ(b0->m_vecKeyFrameIndex[1].usBlockNum, 1);
    EXPECT_EQ(task.GetChlBlock(4)->GetValidDataLen(), 7000u);
    EXPECT_EQ(task.GetChlBlock(4)->m_pTrailer->dwChlNo, 4u);
}

// The room needed is checked against the free blocks as a whole. The current block has 523264
// bytes left, so 8 * kRoom would need seven full blocks and 1000 bytes in an eighth, while 7 *
// kRoom needs just seven.
TEST_F(Packing, TooFewFreeBlocksChangesNothing) {
    ASSERT_TRUE(Pack(5, Kind::Video, 1000, 1));
    const CWriteBlock* before = task.GetChlBlock(5);
    EXPECT_FALSE(Pack(5, Kind::H264Head, 8 * kRoom, 2));  // needs 8 more, 7 are free
    EXPECT_EQ(pool.GetFreeCount(), 7u);
    EXPECT_EQ(task.GetQueuedCount(), 0u);
    // The refused frame may not even top up the current block: same block, same length, no index
    // entry and the old last time.
    ASSERT_EQ(task.GetChlBlock(5), before);
    EXPECT_EQ(before->GetValidDataLen(), 1000u);
    EXPECT_TRUE(before->m_vecKeyFrameIndex.empty());
    EXPECT_EQ(before->m_dwLastTime, 1u);
    // With room again the same frame goes in.
    EXPECT_TRUE(Pack(5, Kind::H264Head, 7 * kRoom, 2));
}

TEST_F(Packing, FlushChlBlocksQueuesOnlyThatChannel) {
    ASSERT_TRUE(Pack(1, Kind::Video, 10, 1));
    ASSERT_TRUE(Pack(2, Kind::Video, 20, 1));
    // A flush queues a partly filled block as it is, here with 10 bytes, without waiting for it to
    // fill.
    task.FlushChlBlocks(1);
    task.FlushChlBlocks(9);  // nothing for an idle channel
    EXPECT_EQ(task.GetChlBlock(1), nullptr);
    EXPECT_NE(task.GetChlBlock(2), nullptr);
    ASSERT_EQ(task.GetQueuedCount(), 1u);
    CWriteBlock* b = task.PopFrontBlock();
    EXPECT_EQ(b->GetValidDataLen(), 10u);
    pool.ReturnBlock(b);
    // The next frame of the channel starts a fresh block.
    ASSERT_TRUE(Pack(1, Kind::Video, 30, 2));
    EXPECT_EQ(task.GetChlBlock(1)->GetValidDataLen(), 30u);
}

TEST_F(Packing, ReturnedBlocksComeBackEmptyOrAreDestroyedWhenOwed) {
    ASSERT_TRUE(Pack(1, Kind::H264Head, 3 * kRoom, 7));  // three full blocks queued
    std::vector<CWriteBlock*> q = PopAll();
    ASSERT_EQ(q.size(), 3u);

    // Eight blocks exist and three are out, so only five can be destroyed now. The total drops to
    // 3 and the missing two are remembered as owed.
    pool.RemoveBlocks(7);  // five free ones go, two are owed
    EXPECT_EQ(pool.GetTotal(), 3u);
    EXPECT_EQ(pool.GetOwed(), 2u);
    EXPECT_EQ(pool.GetFreeCount(), 0u);

    // The first two returns pay off the debt: those blocks are destroyed, so the total falls to 1
    // and nothing becomes free. Only the third return adds a free block.
    pool.ReturnBlock(q[0]);
    pool.ReturnBlock(q[1]);
    EXPECT_EQ(pool.GetOwed(), 0u);
    EXPECT_EQ(pool.GetTotal(), 1u);
    EXPECT_EQ(pool.GetFreeCount(), 0u);
    pool.ReturnBlock(q[2]);
    EXPECT_EQ(pool.GetFreeCount(), 1u);
    EXPECT_EQ(pool.GetQueued(), 0u);

    std::list<CWriteBlock*> got;
    // The first argument is a number of data bytes, not of blocks; one byte already takes a whole
    // block.
    ASSERT_TRUE(pool.GetFreeBlocks(1, got));
    CWriteBlock* b = got.front();
    // Getting the very block that was full before makes the checks below prove a reset, not just a
    // fresh block.
    EXPECT_EQ(b, q[2]);
    EXPECT_EQ(b->GetValidDataLen(), 0u);
    EXPECT_TRUE(b->m_vecKeyFrameIndex.empty());
    EXPECT_EQ(b->m_dwFirstTime, 0u);
    EXPECT_EQ(b->m_dwLastTime, 0u);
    // This range is the 24-byte trailer, which must be zeroed on reuse.
    for (uint8_t byte : std::vector<uint8_t>(b->m_pBuf + kRoom, b->m_pBuf + kRecordBlockLen)) ASSERT_EQ(byte, 0);
    pool.PutBackFreeBlocks(got);
}

// Blocks added together share one mapping: each must still be its own zeroed,
// page-aligned 512 KiB, and the others must stay usable when some of them are gone.
TEST(WriteBlockPool, BlocksAddedTogetherAreZeroedAlignedApartAndOutliveTheirNeighbours) {
    CWriteBlockPool pool;
    ASSERT_EQ(pool.AddBlocks(5), 5u);
    std::list<CWriteBlock*> got;
    ASSERT_TRUE(pool.GetFreeBlocks(5 * int64_t(kRoom), got));
    std::vector<CWriteBlock*> blocks(got.begin(), got.end());
    for (CWriteBlock* b : blocks) {
        EXPECT_EQ(reinterpret_cast<uintptr_t>(b->m_pBuf) % plat::PageSize(), 0u);
        EXPECT_EQ(b->m_dwBufLen, kRecordBlockLen);
        for (CWriteBlock* o : blocks) {
            if (o != b) {
                // Two buffers are apart if either one ends at or before the start of the other.
                EXPECT_TRUE(b->m_pBuf + kRecordBlockLen <= o->m_pBuf || o->m_pBuf + kRecordBlockLen <= b->m_pBuf);
            }
        }
        ASSERT_TRUE(std::all_of(b->m_pBuf, b->m_pBuf + kRecordBlockLen, [](uint8_t c) { return c == 0; }));
    }
    std::memset(blocks[1]->m_pBuf, 0xA5, kRecordBlockLen);
    pool.PutBackFreeBlocks(got);
    pool.RemoveBlocks(3);  // three of the five go; their mapping stays for the other two
    EXPECT_EQ(pool.GetTotal(), 2u);
    ASSERT_TRUE(pool.GetFreeBlocks(2 * int64_t(kRoom), got));
    for (CWriteBlock* b : got) {
        // Writing the full length touches every page of the remaining blocks, so a mapping
        // released too early would show up as a fault here.
        std::memset(b->m_pBuf, 0x5A, kRecordBlockLen);
        EXPECT_EQ(b->m_pBuf[kRecordBlockLen - 1], 0x5A);
    }
    pool.PutBackFreeBlocks(got);
}

// Requests of zero or fewer bytes succeed with an empty list. One byte over two blocks' room needs
// a third, so the call fails, hands out nothing and leaves both blocks free.
TEST(WriteBlockPool, GetFreeBlocksTakesAllOrNothing) {
    CWriteBlockPool pool;
    pool.AddBlocks(2);
    std::list<CWriteBlock*> got;
    EXPECT_TRUE(pool.GetFreeBlocks(0, got));
    EXPECT_TRUE(got.empty());
    EXPECT_TRUE(pool.GetFreeBlocks(-5, got));
    EXPECT_TRUE(got.empty());
    EXPECT_FALSE(pool.GetFreeBlocks(2 * int64_t(kRoom) + 1, got));
    EXPECT_TRUE(got.empty());
    EXPECT_EQ(pool.GetFreeCount(), 2u);
    EXPECT_TRUE(pool.GetFreeBlocks(2 * int64_t(kRoom), got));
    EXPECT_EQ(got.size(), 2u);
    pool.PutBackFreeBlocks(got);
    pool.Clear();
    EXPECT_EQ(pool.GetTotal(), 0u);
    EXPECT_EQ(pool.GetFreeCount(), 0u);
}

}  // namespace

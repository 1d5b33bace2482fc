// The record file writer and frames used from several threads at once: the writer
// thread flushes a file while its write task writes blocks, and frames are released
// on whichever thread holds the last reference.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "HDDManager/HDDSpace.h"
#include "BlockManager/WriteBlock.h"
#include "FileRW/FrameWrite.h"
#include "FrameData.h"
#include "PrintCapture.h"
#include "RecordTestUtil.h"
#include "TaskManager/WriteTask.h"

using namespace kelvar;

namespace {

// Puts the record file writer, the frame reference count and the packing of frames into blocks
// under several threads, then compares totals that a lost or doubled step would change. The first
// test runs flushes beside block writes and reads the result back from the image. The second lets
// four threads drop the last references of a frame. The third passes blocks from a packing thread
// through the task's queue to a consuming thread and back to the pool.
TEST(RecordThreads, FlushesWhileBlocksAreWritten) {
    PrintCapture prints;
    rectest::TestDisk disk;
    ASSERT_TRUE(disk.Ok());
    CWriteBlockPool pool;
    ASSERT_EQ(pool.AddBlocks(1), 1u);
    std::list<CWriteBlock*> got;
    ASSERT_TRUE(pool.GetFreeBlocks(1, got));
    CWriteBlock* b = got.front();
    b->m_pTrailer->dwChlNo = 2;
    b->m_pTrailer->dwValidDataLen = kBlockDataCapacity;

    CFrameWrite fw;
    ASSERT_TRUE(fw.Open(OpenRegisteredSection(rectest::TestDisk::kHDDIndex, 1), 1));
    std::atomic<bool> done{false};
    // Flush has to succeed at any moment here, also before the first block is written.
    std::thread flusher([&] {
        while (!done.load()) {
            EXPECT_TRUE(fw.Flush());
            std::this_thread::yield();
        }
    });
    constexpr uint32_t kBlocks = 24;
    for (uint32_t i = 0; i < kBlocks; ++i) {
        b->m_dwFirstTime = b->m_dwLastTime = 500 + i;
        _key_frame_index_item_ item{};
        item.dwTimeSec = 500 + i;
        item.usBlockNum = 1;
        item.usChlNo = 2;
        // The same block is written again in each pass, so its key frame list is replaced, not
        // extended; that keeps one entry per data block, 24 in the end.
        b->m_vecKeyFrameIndex.assign(1, item);
        ASSERT_EQ(fw.WriteBlockDataToFile(b), WRITE_BLOCK_OK);
    }
    // The flusher is stopped and joined before Close, so no Flush can meet a closed file.
    done = true;
    flusher.join();
    fw.Close(nullptr);
    pool.PutBackFreeBlocks(got);

    const _record_file_head_ h = disk.ReadRecordHead(1);
    EXPECT_TRUE(IsConsistentRecordHead(h, disk.SectionLen(1)));
    EXPECT_EQ(h.usUsedDataBlockNum, kBlocks);
    EXPECT_EQ(h.dwValidKeyFrameIndexNum, kBlocks);
    EXPECT_EQ(h.dwStartTime, 500u);
    EXPECT_EQ(h.dwEndTime, 500u + kBlocks - 1);
    std::vector<uint8_t> kf = disk.ReadFileBlock(1, 2);
    for (uint32_t i = 0; i < kBlocks; ++i) {
        _key_frame_index_item_ it;
        std::memcpy(&it, kf.data() + i * 16, 16);
        EXPECT_EQ(it.dwTimeSec, 500 + i);
        // The test leaves usBlockNo at zero; the writer fills in the data block it chose.
        EXPECT_EQ(it.usBlockNo, i);
    }
    EXPECT_EQ(prints.Count("ASSERT"), 0u);
}

TEST(RecordThreads, LastReleaseOnAnyThreadFreesTheFrameOnce) {
    std::vector<uint8_t> bytes = rectest::MakeFrame(rectest::Kind::H264Head, 4096, 1);
    for (int round = 0; round < 50; ++round) {
        auto* frame = new CFrameData(bytes.data(), int32_t(bytes.size()), true);
        constexpr int kThreads = 4;
        for (int i = 0; i < kThreads; ++i) frame->AddRef();
        std::atomic<int> zeros{0};
        std::vector<std::thread> threads;
        for (int i = 0; i < kThreads; ++i)
            threads.emplace_back([&] {
                // The frame is read before Release, while this thread still holds its reference;
                // afterwards another thread may already have freed it.
                if (frame->IsStreamHead() && frame->Release() == 0) zeros++;
            });
        for (auto& t : threads) t.join();
        ASSERT_EQ(zeros.load(), 1);
    }
}

TEST(RecordThreads, PackingOverlapsWithWritingAndReturningBlocks) {
    CWriteBlockPool pool;
    ASSERT_EQ(pool.AddBlocks(6), 6u);
    CWriteTask task(&pool);
    std::atomic<bool> done{false};
    uint64_t outBytes = 0, outSum = 0;
    std::thread writer([&] {
        // Leaving needs both conditions: blocks queued before done was set must still be summed
        // and returned.
        while (!done.load() || task.GetQueuedCount() > 0) {
            CWriteBlock* b = task.PopFrontBlock();
            if (!b) {
                std::this_thread::yield();
                continue;
            }
            for (uint32_t i = 0; i < b->GetValidDataLen(); ++i) outSum += b->m_pBuf[i];
            outBytes += b->GetValidDataLen();
            pool.ReturnBlock(b);
        }
    });
    uint64_t inBytes = 0, inSum = 0;
    for (uint32_t i = 0; i < 60; ++i) {
        const uint32_t len = 1000 + (i * 7919u) % 200000;
        std::vector<uint8_t> bytes = rectest::MakeFrame(i % 25 == 0 ? rectest::Kind::H264Head : rectest::Kind::Video,
                                                        len, 100 + i, uint8_t(i));
        CFrameData frame(bytes.data(), int32_t(len), false);
        while (!task.WriteFrameDataToBlock(1, &frame)) std::this_thread::yield();
        // Counted once, after the retry loop has got the frame accepted. A refused attempt that
        // left bytes behind would make the sums differ.
        inBytes += len;
        for (uint8_t v : bytes) inSum += v;
    }
    // Queues the partly filled last block. It must come before done is set, or the writer could
    // leave without it.
    task.FlushChlBlocks(1);
    done = true;
    writer.join();
    EXPECT_EQ(outBytes, inBytes);
    EXPECT_EQ(outSum, inSum);
    EXPECT_EQ(pool.GetQueued(), 0u);
    EXPECT_EQ(pool.GetFreeCount(), 6u);
}

}  // namespace

// Frame mergers rebuilding frames from record files written through the real packing
// and writer: byte-identical frames, frames and heads across blocks, the bounds on
// held blocks and queued frames, the play-mode filters and damaged frame data.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "HDDManager/HDDSpace.h"
#include "FrameSource.h"
#include "TaskManager/MergeFrame/MergeAllFrame.h"
#include "TaskManager/MergeFrame/MergeBackFrame.h"
#include "Platform/Platform.h"
#include "PrintCapture.h"
#include "RetrievalTestUtil.h"
#include "Tamsel.h"

using namespace kelvar;
using rectest::Kind;
using rtest::Bytes;
using rtest::Frame;
using rtest::kDisk;

namespace {

constexpr uint32_t kSec = 1;
constexpr uint32_t T0 = 1700000000;

class MergeTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(disk.Ok()); }
    uint64_t DataBlockPos(uint32_t dataBlock) {
        return disk.SectionBase(kSec) +
               uint64_t(ComputeRecordFileLayout(disk.SectionLen(kSec)).byDataStartBlock + dataBlock) * kRecordBlockLen;
    }
    // Writes the frames of channel 1 into a closed record file.
    void WriteFile(const std::vector<Bytes>& frames) {
        rtest::RecordFileBuilder b(kSec);
        ASSERT_TRUE(b.Ok());
        for (const Bytes& f : frames) ASSERT_TRUE(b.Add(1, f));
        b.Close();
    }
    template <class M>
    std::unique_ptr<M> Make(uint32_t s, uint32_t e, uint32_t posSec, uint32_t posUsec = 0) {
        auto m = std::make_unique<M>(1, OpenRegisteredSection(kDisk, kSec, false), &state, &pool);
        if (!m->Create(s, e, posSec, posUsec)) return nullptr;
        return m;
    }
    bool Traced(uint32_t pos) {
        for (const _merge_trace_& t : state.m_listMergeTrace)
            if (t.dwPos == pos) return true;
        return false;
    }

    rectest::TestDisk disk;
    CReadBlockPool pool;
    _frame_merge_state_ state;
};

TEST_F(MergeTest, SampleStreamComesBackByteIdentical) {
    kts::FrameSource src;
    kts::FrameSource::Options o;
    o.startSec = T0;
    o.audioPath = kts::SamplePath("audio_mulaw.ul");
    std::string err;
    ASSERT_TRUE(src.Open(kts::SamplePath("main_h264.h264"), o, &err)) << err;
    std::vector<Bytes> frames;
    Bytes rec;
    while (src.Next(&rec)) frames.push_back(rec);
    ASSERT_GT(frames.size(), 50u);
    {
        // Another channel's frames interleaved, so the file mixes blocks of both.
        rtest::RecordFileBuilder b(kSec);
        ASSERT_TRUE(b.Ok());
        for (size_t i = 0; i < frames.size(); ++i) {
            ASSERT_TRUE(b.Add(1, frames[i]));
            if (i % 3 == 0) {
                ASSERT_TRUE(b.Add(2, Frame(Kind::H264Head, 50000 + uint32_t(i) * 97, T0 + uint32_t(i) / 25)));
            }
        }
        b.Close();
    }
    pool.AddBlocks(3);
    auto m = Make<CMergeAllFrame>(0, 0xFFFFFFF0, 0);
    ASSERT_TRUE(m);
    const std::vector<Bytes> out = rtest::DrainFrames(*m);
    ASSERT_EQ(out.size(), frames.size());
    for (size_t i = 0; i < out.size(); ++i) ASSERT_EQ(out[i], frames[i]) << "frame " << i;
    EXPECT_TRUE(m->IsReadToEnd());
    EXPECT_FALSE(m->IsPlayEnd());
    m.reset();
    EXPECT_EQ(pool.GetFreeCount(), 3u);
}

TEST_F(MergeTest, SplitHeadAndFourBlockFrameWithThreeBlocks) {
    // The first frame leaves 20 bytes of its block: the next head is split 20 + 16.
    std::vector<Bytes> frames = {Frame(Kind::H264Head, kBlockDataCapacity - 20, T0, 0, 3),
                                 Frame(Kind::Video, 5000, T0, 40000, 4),
                                 Frame(Kind::KeyByType, 1536 * 1024, T0, 80000, 5),  // four blocks
                                 Frame(Kind::Video, 7000, T0, 120000, 6)};
    WriteFile(frames);
    pool.AddBlocks(3);  // fewer blocks than the big frame spans: they must come back one by one
    auto m = Make<CMergeAllFrame>(T0, T0 + 10, T0);
    ASSERT_TRUE(m);
    const std::vector<Bytes> out = rtest::DrainFrames(*m);
    ASSERT_EQ(out.size(), frames.size());
    for (size_t i = 0; i < out.size(); ++i) EXPECT_EQ(out[i], frames[i]) << "frame " << i;
    EXPECT_TRUE(Traced(44444));
    EXPECT_TRUE(Traced(22221));
    EXPECT_TRUE(Traced(22222));
    EXPECT_LE(state.m_listMergeTrace.size(), kMergeTraceKeep);
    m.reset();
    EXPECT_EQ(pool.GetFreeCount(), 3u);
}

TEST_F(MergeTest, NineFramesPerMergeAndPriorityByHeldBlocks) {
    std::vector<Bytes> frames;
    frames.push_back(Frame(Kind::H264Head, 1000, T0));
    for (uint32_t i = 1; i < 10; ++i) frames.push_back(Frame(Kind::Video, 1000, T0, i * 1000));
    for (uint32_t i = 0; i < 40; ++i) frames.push_back(Frame(Kind::Video, 100000, T0 + 1, i));
    WriteFile(frames);
    pool.AddBlocks(5);
    auto m = Make<CMergeAllFrame>(T0, T0 + 10, T0);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->GetPriority(), 4);
    const int priorities[] = {3, 2, 0};
    for (int p : priorities) {
        ASSERT_EQ(m->GetNextBlock(nullptr), MERGE_BLOCK_READ);
        EXPECT_EQ(m->GetPriority(), p);
    }
    // A caller that reads without looking at the priority gets no fourth block.
    EXPECT_EQ(m->GetNextBlock(nullptr), MERGE_BLOCK_FULL);
    EXPECT_FALSE(m->ReadOnPollingThread());
    EXPECT_EQ(pool.GetFreeCount(), 2u);
    _merged_frame_ f{};
    ASSERT_EQ(m->GetNextFrame(&f), FRAME_READY);
    TAMSEL_Delete(f.hBuffer);
    // Nine frames were rebuilt; the block stays, advanced past the ninth.
    EXPECT_EQ(m->GetMergeFrameNum(), 8);
    EXPECT_EQ(m->GetHeldBlockCount(), 3u);
    EXPECT_EQ(m->GetPriority(), 0);
    for (int i = 0; i < 8; ++i) {
        ASSERT_EQ(m->GetNextFrame(&f), FRAME_READY);
        TAMSEL_Delete(f.hBuffer);
    }
    ASSERT_EQ(m->GetNextFrame(&f), FRAME_READY);  // the tenth frame, from the next merge
    EXPECT_EQ(Bytes(f.pData, f.pData + f.dwLen), frames[9]);
    TAMSEL_Delete(f.hBuffer);
    // After that merge the first block is used up.
    EXPECT_EQ(m->GetHeldBlockCount(), 2u);
    EXPECT_EQ(m->GetPriority(), 2);
}

TEST_F(MergeTest, NormalPlayFromAPositionBetweenKeyFrames) {
    // 10:00:00 stream head, 10:00:02 key frame without stream head, audio throughout.
    const std::vector<Bytes> frames = {
        Frame(Kind::H264Head, 3000, T0), Frame(Kind::Video, 3000, T0, 500000),
        Frame(Kind::Audio, 200, T0 + 1),  Frame(Kind::Video, 3000, T0 + 1),
        Frame(Kind::KeyByType, 3000, T0 + 2), Frame(Kind::Video, 3000, T0 + 2, 500000),
        Frame(Kind::Audio, 200, T0 + 2, 600000), Frame(Kind::Video, 3000, T0 + 3),
        Frame(Kind::Audio, 200, T0 + 3, 200000), Frame(Kind::H264Head, 3000, T0 + 4),
        Frame(Kind::Audio, 200, T0 + 4, 100000), Frame(Kind::Video, 3000, T0 + 5),
        Frame(Kind::H264Head, 3000, T0 + 8)};
    WriteFile(frames);
    pool.AddBlocks(3);
    auto m = Make<CMergeAllFrame>(T0, T0 + 5, T0 + 3);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->GetKeyWaitTime(), T0 + 2);
    const std::vector<Bytes> out = rtest::DrainFrames(*m);
    // The pictures from the key frame on; the sound from the position on (10:00:03.2 is
    // in the position's own second), in the order recorded.
    const std::vector<Bytes> want = {frames[0], frames[4], frames[5], frames[7], frames[8], frames[9], frames[10], frames[11]};
    EXPECT_EQ(out, want);
    EXPECT_TRUE(m->IsPlayEnd());  // the stream head at 10:00:08 closes the span

    // From 10:00:03.3 the sound at 10:00:03.2 lies before the position. From 10:00:01
    // everything from the stream head on is handed out, the sound at 10:00:01 too.
    auto later = Make<CMergeAllFrame>(T0, T0 + 5, T0 + 3, 300000);
    ASSERT_TRUE(later);
    EXPECT_EQ(rtest::DrainFrames(*later),
              (std::vector<Bytes>{frames[0], frames[4], frames[5], frames[7], frames[9], frames[10], frames[11]}));
    auto first = Make<CMergeAllFrame>(T0, T0 + 5, T0 + 1);
    ASSERT_TRUE(first);
    EXPECT_EQ(rtest::DrainFrames(*first), std::vector<Bytes>(frames.begin(), frames.end() - 1));

    // Key-frame play hands out only stream heads and key frames of the span.
    auto k = Make<CMergeKeyFrame>(T0, T0 + 5, T0);
    ASSERT_TRUE(k);
    const std::vector<Bytes> keys = rtest::DrainFrames(*k);
    EXPECT_EQ(keys, (std::vector<Bytes>{frames[0], frames[4], frames[9]}));
}

TEST_F(MergeTest, BackwardPlayNeverSplicesAcrossRuns) {
    // Each stream head spans two blocks and is followed by a frame that runs into a
    // third block, outside the key frame's run: it is cut off at the end of each run.
    std::vector<Bytes> frames;
    for (uint32_t m = 0; m < 3; ++m) {
        frames.push_back(Frame(Kind::H264Head, 600000, T0 + 60 * m, 0, uint8_t(10 + m)));
        frames.push_back(Frame(Kind::Video, 500000, T0 + 60 * m + 1, 0, uint8_t(20 + m)));
    }
    WriteFile(frames);
    pool.AddBlocks(3);
    auto m = Make<CMergeBackFrame>(T0, T0 + 200, T0 + 150);
    ASSERT_TRUE(m);
    const std::vector<Bytes> out = rtest::DrainFrames(*m);
    EXPECT_EQ(out, (std::vector<Bytes>{frames[4], frames[2], frames[0]}));
    EXPECT_EQ(m->GetLastTimeSec(), T0);
}

TEST_F(MergeTest, DamagedFrameDataEndsTheFileAfterTheGoodFrames) {
    const uint32_t kFrame = 100000;
    std::vector<Bytes> frames;
    frames.push_back(Frame(Kind::H264Head, kFrame, T0));
    for (uint32_t i = 1; i < 15; ++i) frames.push_back(Frame(Kind::Video, kFrame, T0, i * 10000));
    struct Case {
        const char* name;
        uint32_t frame;  // whose head is damaged
        uint32_t dataLen;
        bool shortNextBlock;  // the block after a split head holds too few bytes
    } cases[] = {
        {"no payload", 3, 0, false},
        {"above the frame limit", 3, MAX_FRAME_DATA_LEN, false},
        {"length that wraps", 3, 0xFFFFFFF0u, false},
        {"head that cannot be completed", 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Bytes> fs = frames;
        if (c.shortNextBlock) fs[5] = Frame(Kind::Video, kBlockDataCapacity - 5 * kFrame - 20, T0, 50000);
        WriteFile(fs);
        uint64_t off = 0;
        for (uint32_t i = 0; i < c.frame; ++i) off += fs[i].size();
        if (c.shortNextBlock) {
            // Block 1 claims only 5 bytes; the head begun in block 0 needs 16.
            const uint64_t trailer = DataBlockPos(1) + kRecordBlockLen - kBlockTrailerLen + 4;
            const uint32_t five = 5;
            disk.Write(trailer, &five, 4);
        } else {
            disk.Write(DataBlockPos(0) + off + 32, &c.dataLen, 4);
        }
        PrintCapture prints;
        pool.AddBlocks(3);
        auto m = Make<CMergeAllFrame>(T0, T0 + 10, T0);
        ASSERT_TRUE(m);
        const std::vector<Bytes> out = rtest::DrainFrames(*m);
        const size_t good = c.shortNextBlock ? 6 : c.frame;
        ASSERT_EQ(out.size(), good);
        for (size_t i = 0; i < good; ++i) EXPECT_EQ(out[i], fs[i]);
        EXPECT_FALSE(m->IsReadToEnd());
        EXPECT_TRUE(m->IsReadEnd());
        EXPECT_EQ(state.pFrameData, nullptr);
        EXPECT_EQ(state.nStreamHeadBufValidLen, 0u);
        m.reset();
        EXPECT_EQ(pool.GetFreeCount(), 3u);
        pool.Clear();
    }
}

TEST_F(MergeTest, CoveredBlockEndsReadingAndFileCloseHappensOnce) {
    std::vector<Bytes> frames;
    frames.push_back(Frame(Kind::H264Head, 100000, T0));
    for (uint32_t i = 1; i < 20; ++i) frames.push_back(Frame(Kind::Video, 100000, T0, i));
    WriteFile(frames);
    // Block 2 now belongs to a newer recording.
    const uint64_t guid = DataBlockPos(2) + kRecordBlockLen - 16;
    uint8_t other[16];
    std::memset(other, 0x77, sizeof(other));
    disk.Write(guid, other, sizeof(other));
    pool.AddBlocks(3);
    PrintCapture prints;
    auto m = Make<CMergeAllFrame>(T0, T0 + 10, T0);
    ASSERT_TRUE(m);
    const std::vector<Bytes> out = rtest::DrainFrames(*m);
    // Frames wholly inside blocks 0 and 1 come out; the one cut at block 2 does not.
    const size_t whole = (2 * kBlockDataCapacity) / 100000;
    ASSERT_EQ(out.size(), whole);
    for (size_t i = 0; i < whole; ++i) EXPECT_EQ(out[i], frames[i]);
    EXPECT_FALSE(m->IsReadToEnd());
    m->CloseReadFile();  // disk removal after the end: nothing left to close
    m.reset();
    EXPECT_EQ(prints.Count("ASSERT"), 0u);
}

// Counts the writer's head writes the merger asks for before it re-reads the head.
struct CountingFlusher : IWriteFileFlusher {
    int n = 0;
    void FlushWriteFile(uint16_t, uint32_t) override { ++n; }
};

TEST_F(MergeTest, FileStillBeingRecordedIsFollowed) {
    rtest::RecordFileBuilder b(kSec);
    ASSERT_TRUE(b.Ok());
    std::vector<Bytes> frames;
    frames.push_back(Frame(Kind::H264Head, 90000, T0));
    for (uint32_t i = 1; i < 14; ++i) frames.push_back(Frame(Kind::Video, 90000, T0, i * 10000));
    for (const Bytes& f : frames) ASSERT_TRUE(b.Add(1, f));
    ASSERT_TRUE(b.FlushFull());  // two full blocks on disk, the rest still in memory
    pool.AddBlocks(3);
    CountingFlusher writer;
    auto m = Make<CMergeAllFrame>(T0, T0 + 100, T0);
    ASSERT_TRUE(m);
    std::vector<Bytes> out;
    auto take = [&] {
        for (;;) {
            _merged_frame_ f{};
            const int st = m->GetNextFrame(&f);
            if (st != FRAME_READY) return st;
            out.emplace_back(f.pData, f.pData + f.dwLen);
            TAMSEL_Delete(f.hBuffer);
        }
    };
    ASSERT_EQ(m->GetNextBlock(&writer), MERGE_BLOCK_READ);  // the first of the two blocks
    EXPECT_EQ(take(), FRAME_WAIT);
    // The recording goes on: blocks written since then are read after a head refresh.
    for (uint32_t i = 0; i < 12; ++i) {
        frames.push_back(Frame(Kind::Video, 90000, T0 + 1, i * 10000));
        ASSERT_TRUE(b.Add(1, frames.back()));
    }
    ASSERT_TRUE(b.FlushFull());
    while (m->GetNextBlock(&writer) == MERGE_BLOCK_READ) take();
    EXPECT_GE(writer.n, 1);
    EXPECT_EQ(take(), FRAME_END);  // nothing newer on disk: reading of the file ends
    EXPECT_TRUE(m->IsReadToEnd());
    EXPECT_FALSE(m->IsPlayEnd());
    // Every frame wholly inside the written blocks, in order.
    const size_t onDisk = size_t(disk.ReadRecordHead(kSec).usUsedDataBlockNum) * kBlockDataCapacity / 90036;
    ASSERT_GE(out.size(), onDisk - 1);
    for (size_t i = 0; i < out.size(); ++i) EXPECT_EQ(out[i], frames[i]) << i;
    // The frame cut at the end of the written blocks waits in the merge state.
    EXPECT_NE(state.pFrameData, nullptr);
    m.reset();
    EXPECT_EQ(pool.GetFreeCount(), 3u);
}

}  // namespace

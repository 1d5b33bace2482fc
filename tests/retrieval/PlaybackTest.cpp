// Playback through the read-stream task over record files written through the real
// packing and writer, with the disk manager's answers set by the test and the writer's
// reader thread played by the test.
#include <gtest/gtest.h>

#include <algorithm>

#include "HDDManager/HDDSpace.h"
#include "Platform/Platform.h"
#include "PrintCapture.h"
#include "RetrievalTestUtil.h"
#include "TaskManager/ReadStreamTask.h"
#include "TaskManager/SearchBackupRecLogTask.h"
#include "TaskManager/SearchRecDateTask.h"
#include "TaskManager/SearchRecLogTask.h"

using namespace kelvar;
using rectest::Kind;
using rtest::Bytes;
using rtest::FakeSource;
using rtest::Frame;

namespace {

constexpr uint32_t kAll = 0xFFFFFFFFu;
constexpr uint32_t T = 1700006400;

// Frames of channel 1 for seconds [from, to): 5 per second, a stream head every 10 s,
// a key frame without stream head 5 s after each.
std::vector<Bytes> Seconds(uint32_t from, uint32_t to, uint32_t size = 30000) {
    std::vector<Bytes> out;
    for (uint32_t s = from; s < to; ++s)
        for (uint32_t i = 0; i < 5; ++i) {
            Kind k = Kind::Video;
            if (i == 0 && (s - T) % 10 == 0) k = Kind::H264Head;
            if (i == 0 && (s - T) % 10 == 5) k = Kind::KeyByType;
            out.push_back(Frame(k, size + s % 7 * 100 + i, s, i * 200000, uint8_t(s + i)));
        }
    return out;
}

bool IsHead(const Bytes& f) { return f.size() > 40 && f[0] == 0 && f[20] == 0 && (f[40] & 0x1F) == 7; }
bool IsKey(const Bytes& f) { return IsHead(f) || (f[0] == 0 && f[16] == 1); }

class PlaybackTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(disk.Ok());
        plat::test::SetFakeNow(T + 10000);
    }
    void TearDown() override { plat::test::UseRealClock(); }
    void Record(uint32_t section, const std::vector<Bytes>& frames) {
        rtest::RecordFileBuilder b(section);
        ASSERT_TRUE(b.Ok());
        for (const Bytes& f : frames) ASSERT_TRUE(b.Add(1, f));
        b.Close();
    }
    void Period(uint32_t s, uint32_t e) {
        src.AddRecord(1, s, e);
        src.AddDetail(1, 1, s, e);
    }
    // Polls to the end, running the reader thread whenever nothing is ready.
    std::vector<Bytes> Play(CTaskBase& t, int* zeros = nullptr) {
        std::vector<Bytes> out;
        for (int guard = 0; guard < 200000; ++guard) {
            void* p = nullptr;
            const int32_t n = t.GetNextData(&p);
            if (n < 0) break;
            if (n == 0) {
                if (zeros) ++*zeros;
                src.ReadPass();
                continue;
            }
            out.emplace_back(static_cast<uint8_t*>(p), static_cast<uint8_t*>(p) + n);
        }
        return out;
    }

    rectest::TestDisk disk;
    CReadBlockPool pool;
    FakeSource src;
};

TEST_F(PlaybackTest, RecordingsAcrossAGapAndAFrameCutBetweenFiles) {
    // Recording one: section 1, ending with a frame that runs on into section 0.
    std::vector<Bytes> one = Seconds(T, T + 8);
    one.push_back(Frame(Kind::Video, 600000, T + 8, 0, 99));
    const std::vector<Bytes> more = Seconds(T + 9, T + 14);
    {
        rtest::RecordFileBuilder b(1);
        ASSERT_TRUE(b.Ok());
        for (const Bytes& f : one) ASSERT_TRUE(b.Add(1, f));
        ASSERT_TRUE(b.SwitchTo(0));
        for (const Bytes& f : more) ASSERT_TRUE(b.Add(1, f));
        b.Close();
    }
    src.files.push_back({1, 1, 1, T, T + 8});
    src.files.push_back({1, 1, 0, T + 8, T + 14});
    Period(T, T + 14);
    // Recording two after a gap, in section 2 of nothing: its period has no files.
    Period(T + 100, T + 120);

    pool.AddBlocks(0);
    CReadStreamTask task(&src, &pool, 1, 1, kAll, T, T + 200);
    ASSERT_TRUE(task.Start());
    EXPECT_EQ(pool.GetTotal(), READ_STREAM_BLOCK_NUM);
    EXPECT_EQ(task.GetPeriods().size(), 2u);
    std::vector<Bytes> want = one;
    want.insert(want.end(), more.begin(), more.end());
    const std::vector<Bytes> got = Play(task);
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) ASSERT_EQ(got[i], want[i]) << "frame " << i;
    void* p = nullptr;
    EXPECT_EQ(task.GetNextData(&p), -1);
    task.Stop();
    EXPECT_EQ(pool.GetTotal(), 0u);
    EXPECT_EQ(src.Registered(), 0u);
}

TEST_F(PlaybackTest, TwoRecordingsPlayInTurnWithoutTheirOwnWriter) {
    const std::vector<Bytes> a = Seconds(T, T + 10);
    const std::vector<Bytes> b = Seconds(T + 100, T + 110);
    Record(1, a);
    Record(0, b);
    src.files.push_back({1, 1, 1, T, T + 10});
    src.files.push_back({1, 1, 0, T + 100, T + 110});
    Period(T, T + 10);
    Period(T + 100, T + 110);
    src.hasWriter = false;  // a store without a writer: blocks are read on the polling thread
    CReadStreamTask task(&src, &pool, 1, 1, kAll, T, T + 200);
    ASSERT_TRUE(task.Start());
    int zeros = 0;
    std::vector<Bytes> want = a;
    want.insert(want.end(), b.begin(), b.end());
    EXPECT_EQ(Play(task, &zeros), want);
    EXPECT_EQ(zeros, 0);
    task.Stop();
}

TEST_F(PlaybackTest, PollingThreadReadsWhenTheReaderThreadFallsBehind) {
    // A reader thread that never comes round (a writer busy writing): after one poll
    // without a frame the polling thread reads the blocks itself.
    const std::vector<Bytes> frames = Seconds(T, T + 30);
    Record(1, frames);
    src.files.push_back({1, 1, 1, T, T + 30});
    Period(T, T + 30);
    CReadStreamTask task(&src, &pool, 1, 1, kAll, T, T + 30);
    ASSERT_TRUE(task.Start());
    src.wake.Wait(0);
    void* p = nullptr;
    EXPECT_EQ(task.GetNextData(&p), 0);  // the reader thread's turn first
    EXPECT_TRUE(src.wake.Wait(0));       // and it was woken for the new merger
    std::vector<Bytes> got;
    int zeros = 0;
    for (int guard = 0; guard < 100000; ++guard) {
        const int32_t n = task.GetNextData(&p);
        if (n < 0) break;
        if (n == 0) {
            ++zeros;
            continue;
        }
        got.emplace_back(static_cast<uint8_t*>(p), static_cast<uint8_t*>(p) + n);
        EXPECT_EQ(pool.GetTotal(), READ_STREAM_BLOCK_NUM);
    }
    EXPECT_EQ(got, frames);
    // One empty poll per block at most: the next poll reads.
    EXPECT_LE(zeros, int(disk.ReadRecordHead(1).usUsedDataBlockNum) + 1);
    // Blocks went back to the pool while the merger was registered: the reader thread
    // was told it could read ahead.
    EXPECT_TRUE(src.wake.Wait(0));
    task.Stop();
}

TEST_F(PlaybackTest, PlayModesAndPositions) {
    const std::vector<Bytes> frames = Seconds(T, T + 60);
    Record(1, frames);
    src.files.push_back({1, 1, 1, T, T + 60});
    Period(T, T + 60);
    CReadStreamTask task(&src, &pool, 1, 1, kAll, T, T + 60);
    ASSERT_TRUE(task.Start());
    void* p = nullptr;

    // Backward from 10:30: stream heads before it, latest first, then the end.
    ASSERT_TRUE(task.RewindPlayback(&(const _play_position_&)_play_position_{T + 30, 0}));
    std::vector<uint32_t> times;
    for (const Bytes& f : Play(task)) {
        EXPECT_TRUE(IsHead(f));
        times.push_back(rtest::TimeOfFrame(f));
    }
    EXPECT_EQ(times, (std::vector<uint32_t>{T + 20, T + 10, T}));

    // Key frames from the window start: every key frame and stream head, nothing else.
    ASSERT_TRUE(task.Keyframe(&(const _play_position_&)_play_position_{T, 0}));
    std::vector<Bytes> keys;
    std::copy_if(frames.begin(), frames.end(), std::back_inserter(keys), IsKey);
    EXPECT_EQ(Play(task), keys);

    // Normal play from a position: nothing is ready before the reader thread ran, then
    // play starts at the key frame before the position.
    ASSERT_TRUE(task.Playback(&(const _play_position_&)_play_position_{T + 37, 0}));
    EXPECT_EQ(task.GetNextData(&p), 0);
    const std::vector<Bytes> normal = Play(task);
    ASSERT_FALSE(normal.empty());
    // The stream head at 10:00:30 for its parameter sets, then from the key frame at 35.
    ASSERT_GE(normal.size(), 2u);
    EXPECT_TRUE(IsHead(normal[0]));
    EXPECT_EQ(rtest::TimeOfFrame(normal[0]), T + 30);
    EXPECT_EQ(rtest::TimeOfFrame(normal[1]), T + 35);
    EXPECT_EQ(normal.size(), 1 + size_t(60 - 35) * 5);
    EXPECT_EQ(normal.back(), frames.back());

    // A position before the window is reported and used from the window start.
    PrintCapture prints;
    ASSERT_TRUE(task.Playback(&(const _play_position_&)_play_position_{T - 50, 0}));
    EXPECT_EQ(prints.Count("ASSERT"), 1u);
    EXPECT_EQ(Play(task), frames);
    EXPECT_EQ(task.GetNextData(&p), -1);
    task.Stop();
}

TEST_F(PlaybackTest, BackwardPlayGoesOnAfterAPeriodThatCannotStart) {
    const std::vector<Bytes> frames = Seconds(T, T + 40);
    Record(1, frames);
    src.files.push_back({1, 1, 1, T, T + 40});
    Period(T, T + 40);
    Period(T + 100, T + 120);  // its files are gone
    CReadStreamTask task(&src, &pool, 1, 1, kAll, T, T + 200);
    ASSERT_TRUE(task.Start());
    ASSERT_TRUE(task.RewindPlayback(&(const _play_position_&)_play_position_{T + 150, 0}));
    std::vector<uint32_t> times;
    for (const Bytes& f : Play(task)) {
        EXPECT_TRUE(IsHead(f));
        times.push_back(rtest::TimeOfFrame(f));
    }
    EXPECT_EQ(times, (std::vector<uint32_t>{T + 30, T + 20, T + 10, T}));
    EXPECT_EQ(task.GetPlayPos().dwTimeSec, T);
    task.Stop();
}

TEST_F(PlaybackTest, DataEstimatesFromTheFiles) {
    const std::vector<Bytes> frames = Seconds(T, T + 40, 60000);
    Record(1, frames);
    src.files.push_back({1, 1, 1, T, T + 40});
    Period(T, T + 40);
    // Blocks normal reading would read for the whole recording, counted independently.
    CRecordReadDataLen dl(1);
    ASSERT_TRUE(dl.OpenWithIndex(OpenRegisteredSection(rtest::kDisk, 1, false)));
    ASSERT_TRUE(dl.SelectBlocks(T, T + 40));
    const uint32_t blocks = uint32_t(dl.GetReadList().size());
    dl.CloseFile();
    EXPECT_EQ(GetChlRecordDataLen(&src, 1, 1, kAll, T, T + 40), blocks * kBlockFrameBytes);
    EXPECT_GE(src.flushAll, 1);

    const uint16_t chl = 1;
    CSearchRecLogTask search(&src, &chl, 1, 1, kAll, T, T + 40, 1, -1);
    ASSERT_TRUE(search.Start());
    ASSERT_EQ(search.GetItems().size(), 1u);
    const _rec_log_search_item_ item = search.GetItems().front();
    EXPECT_EQ(item.dwRecDataLen % 40, 0u);  // a rate times the 40 seconds
    EXPECT_GT(item.dwRecDataLen, (blocks - 2) * kBlockFrameBytes);
    EXPECT_LE(item.dwRecDataLen, blocks * kBlockFrameBytes);

    CSearchBackupRecLogTask backup(&src, 1, 1, kAll, T, T + 40, 1);
    ASSERT_TRUE(backup.Start());
    void* p = nullptr;
    ASSERT_EQ(backup.GetNextData(&p), 20);
    EXPECT_EQ(static_cast<const _rec_log_search_item_*>(p)->dwRecDataLen, blocks * kBlockFrameBytes);
}

TEST_F(PlaybackTest, DataEstimatesSaturateInsteadOfWrapping) {
    // Eight blocks within two seconds: an hour at that rate is far beyond 32 bits.
    std::vector<Bytes> frames;
    for (uint32_t i = 0; i < 40; ++i) frames.push_back(Frame(i == 0 ? Kind::H264Head : Kind::Video, 100000, T + i / 20, i));
    Record(1, frames);
    src.files.push_back({1, 1, 1, T, T + 2});
    Period(T, T + 3600);
    const uint16_t chl = 1;
    CSearchRecLogTask search(&src, &chl, 1, 1, kAll, T, T + 3600, 1, -1);
    ASSERT_TRUE(search.Start());
    ASSERT_EQ(search.GetItems().size(), 1u);
    EXPECT_EQ(search.GetItems().front().dwRecDataLen, 0xFFFFFFFFu);
}

}  // namespace

// A merger read by a reader thread while the polling thread merges (and reads too
// whenever no frame is ready), and its file closed by a third thread (disk removal) at
// any moment: frames stay whole and in order, blocks all come back, the file is
// closed once.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "HDDManager/HDDSpace.h"
#include "TaskManager/MergeFrame/MergeAllFrame.h"
#include "PrintCapture.h"
#include "RetrievalTestUtil.h"
#include "Tamsel.h"

using rectest::Kind;
using rtest::Bytes;
using rtest::Frame;

namespace {

constexpr uint32_t T0 = 1700000000;

TEST(RetrievalConcurrencyTest, ReaderThreadPollingThreadAndDiskRemoval) {
    rectest::TestDisk disk;
    ASSERT_TRUE(disk.Ok());
    std::vector<Bytes> frames;
    frames.push_back(Frame(Kind::H264Head, 70000, T0));
    for (uint32_t i = 1; i < 150; ++i) frames.push_back(Frame(Kind::Video, 20000 + i * 997 % 90000, T0 + i / 25, i));
    {
        rtest::RecordFileBuilder b(1);
        ASSERT_TRUE(b.Ok());
        for (const Bytes& f : frames) ASSERT_TRUE(b.Add(1, f));
        b.Close();
    }
    PrintCapture prints;
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        CReadBlockPool pool;
        pool.AddBlocks(3);
        _frame_merge_state_ state;
        CMergeAllFrame m(1, OpenRegisteredSection(rtest::kDisk, 1, false), &state, &pool);
        ASSERT_TRUE(m.Create(T0, T0 + 100, T0, 0));
        std::atomic<bool> stop{false};
        std::thread reader([&] {
            while (!stop.load()) {
                if (m.GetNextBlock(nullptr) == MERGE_READ_END) break;
                std::this_thread::yield();
            }
        });
        // Rounds 3 and up remove the disk part-way through.
        std::thread remover([&] {
            if (round < 3) return;
            std::this_thread::sleep_for(std::chrono::microseconds(300 * round));
            m.CloseReadFile();
        });
        std::vector<Bytes> got;
        for (int guard = 0; guard < 2000000; ++guard) {
            _merged_frame_ f{};
            const int s = m.GetNextFrame(&f);
            if (s == FRAME_END) break;
            if (s == FRAME_READY) {
                got.emplace_back(f.pData, f.pData + f.dwLen);
                TAMSEL_Delete(f.hBuffer);
            } else if (!m.ReadOnPollingThread()) {
                std::this_thread::yield();
            }
        }
        stop.store(true);
        reader.join();
        remover.join();
        // Whatever arrived is a prefix of the recording, frame by frame.
        ASSERT_LE(got.size(), frames.size());
        for (size_t i = 0; i < got.size(); ++i) ASSERT_EQ(got[i], frames[i]);
        if (round < 3) {
            EXPECT_EQ(got.size(), frames.size());
        }
        m.CloseReadFile();
    }
    EXPECT_EQ(prints.Count("ASSERT"), 0u);
}

}  // namespace

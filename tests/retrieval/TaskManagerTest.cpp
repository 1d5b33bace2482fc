// Task IDs, dispatch by ID and the task contract, with tasks that record what the
// manager does to them.
#include <gtest/gtest.h>

#include <memory>

#include "PrintCapture.h"
#include "TaskManager/TaskManager.h"

namespace {

struct Life {
    int started = 0, stopped = 0, destroyed = 0, polled = 0;
};

class FakeTask : public CTaskBase {
public:
    FakeTask(Life* life, bool startOk, int batches = 1) : CTaskBase(0, 10, 20), m_life(life), m_ok(startOk), m_left(batches) {}
    ~FakeTask() override { ++m_life->destroyed; }
    bool Start() override {
        ++m_life->started;
        return m_ok;
    }
    void Stop() override { ++m_life->stopped; }
    int32_t GetNextData(void** pp) override {
        ++m_life->polled;
        if (m_left == 0) return -1;
        --m_left;
        *pp = m_buf;
        return 4;
    }

private:
    Life* m_life;
    bool m_ok;
    int m_left;
    uint8_t m_buf[4] = {1, 2, 3, 4};
};

TEST(TaskManagerTest, IdsDispatchAndDestruction) {
    PrintCapture prints;
    CTaskManager tm;
    Life a, failed, b;
    EXPECT_EQ(tm.AddTask(std::unique_ptr<CTaskBase>(new FakeTask(&a, true, 1))), 1u);
    // A start that fails consumes no ID and is destroyed without Stop.
    EXPECT_EQ(tm.AddTask(std::unique_ptr<CTaskBase>(new FakeTask(&failed, false))), 0u);
    EXPECT_EQ(failed.stopped, 0);
    EXPECT_EQ(failed.destroyed, 1);
    EXPECT_EQ(tm.AddTask(std::unique_ptr<CTaskBase>(new FakeTask(&b, true))), 2u);

    void* p = nullptr;
    EXPECT_EQ(tm.GetTaskNextData(1, &p), 4);
    EXPECT_EQ(tm.GetTaskNextData(1, &p), -1);
    EXPECT_EQ(tm.GetTaskNextData(1, &p), -1);

    // A slot the task kind does not provide: ASSERT, a refusal, the task unchanged.
    const _play_position_ pos{15, 0};
    EXPECT_FALSE(tm.NormalPlayback(2, &pos));
    EXPECT_EQ(prints.Count("ASSERT"), 1u);
    EXPECT_EQ(tm.GetTaskNextLogInfo(2, &p), -1);
    EXPECT_EQ(prints.Count("ASSERT"), 2u);
    EXPECT_EQ(tm.GetTaskNextData(2, &p), 4);

    // Unknown IDs: a warning naming the operation, nothing for SeekIndex.
    prints.Clear();
    EXPECT_EQ(tm.GetTaskNextData(77, &p), -1);
    EXPECT_FALSE(tm.KeyframePlayback(77, &pos));
    EXPECT_FALSE(tm.RewindPlayback(77, &pos));
    EXPECT_FALSE(tm.SeekIndex(77, 1, 2, 3));
    EXPECT_EQ(prints.Count("dwTaskID=77"), 3u);

    EXPECT_TRUE(tm.DestroyTask(1));
    EXPECT_EQ(a.stopped, 1);
    EXPECT_EQ(a.destroyed, 1);
    EXPECT_FALSE(tm.DestroyTask(1));  // never calls into the freed task
    EXPECT_EQ(a.stopped, 1);
    EXPECT_EQ(prints.Count("dwTaskID=1"), 1u);

    // Stopping the store ends every task; later IDs continue upwards.
    tm.GetReadBlockPool().AddBlocks(2);
    tm.DestroyAllTasks();
    EXPECT_EQ(b.stopped, 1);
    EXPECT_EQ(b.destroyed, 1);
    EXPECT_EQ(tm.GetReadBlockPool().GetTotal(), 0u);
    EXPECT_EQ(tm.GetTaskNextData(2, &p), -1);
    Life c;
    EXPECT_EQ(tm.AddTask(std::unique_ptr<CTaskBase>(new FakeTask(&c, true))), 3u);
    prints.Clear();
    tm.Quit();
    EXPECT_EQ(prints.Count("ASSERT"), 1u);  // a task is still open
    tm.DestroyAllTasks();
}

TEST(TaskManagerTest, IdCounterWrapSkipsZeroAndIdsInUse) {
    CTaskManager tm;
    Life l[4];
    tm.SetLastTaskID(0xFFFFFFFEu);
    EXPECT_EQ(tm.AddTask(std::unique_ptr<CTaskBase>(new FakeTask(&l[0], true))), 0xFFFFFFFFu);
    tm.SetLastTaskID(0);
    EXPECT_EQ(tm.AddTask(std::unique_ptr<CTaskBase>(new FakeTask(&l[1], true))), 1u);
    tm.SetLastTaskID(0xFFFFFFFEu);
    // 0xFFFFFFFF and 1 are taken, 0 never names a task.
    EXPECT_EQ(tm.AddTask(std::unique_ptr<CTaskBase>(new FakeTask(&l[2], true))), 2u);
    EXPECT_EQ(tm.GetTaskCount(), 3u);
    tm.DestroyAllTasks();
}

}  // namespace

// The task manager: owns every live task, hands out task IDs, dispatches the polling
// and control exports to the right task and owns the read block pool of playback.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "Base/Mutex.h"
#include "BlockManager/ReadBlock.h"
#include "Platform/Platform.h"
#include "TaskManager/TaskBase.h"

class CTaskManager {
public:
    CTaskManager();
    ~CTaskManager();
    CTaskManager(const CTaskManager&) = delete;
    CTaskManager& operator=(const CTaskManager&) = delete;

    // Starts the task outside the table lock; its ID, or 0 (task destroyed) when the
    // start failed.
    uint32_t AddTask(std::unique_ptr<CTaskBase> pTask);
    bool NormalPlayback(uint32_t dwTaskID, const _play_position_* pPos);
    bool KeyframePlayback(uint32_t dwTaskID, const _play_position_* pPos);
    bool RewindPlayback(uint32_t dwTaskID, const _play_position_* pPos);
    int32_t GetTaskNextData(uint32_t dwTaskID, void** ppData);
    int32_t GetTaskNextLogInfo(uint32_t dwTaskID, void** ppData);
    bool DestroyTask(uint32_t dwTaskID);
    bool SeekIndex(uint32_t dwTaskID, uint32_t dwValue1, uint32_t dwValue2, uint32_t dwValue3);
    // Stops and destroys every task and empties the pool; IDs keep counting upwards.
    void DestroyAllTasks();
    void Quit();

    CReadBlockPool& GetReadBlockPool() { return m_pool; }
    size_t GetTaskCount();
    // Tests: where the ID counter stands.
    void SetLastTaskID(uint32_t dwTaskID);

private:
    CTaskBase* Find(uint32_t dwTaskID, const char* szMethod) REQUIRES(m_lock);

    CReadBlockPool m_pool;
    kelvar::Mutex m_lock;  // the table, the ID counter and every call into a task through the table
    uint32_t m_dwLastTaskID GUARDED_BY(m_lock) = 0;
    std::map<uint32_t, std::unique_ptr<CTaskBase>> m_mapTask GUARDED_BY(m_lock);
};

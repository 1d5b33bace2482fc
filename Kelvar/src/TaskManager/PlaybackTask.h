// Playback of one period of recording: the record files of the period, played file by
// file through a frame merger per file, following a file that is still being recorded
// and carrying a frame cut off at the end of one file into the next. The read-stream
// task (ReadStreamTask.h) plays the periods of a window one after another with it.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "TaskManager/MergeFrame/MergeAllFrame.h"
#include "TaskManager/MergeFrame/MergeBackFrame.h"
#include "TaskManager/RetrievalSource.h"
#include "TaskManager/TaskBase.h"

enum PlayStatus : int {
    PLAY_NORMAL = 1,
    PLAY_KEYFRAME = 2,
    PLAY_REWIND = 3,
};

// Read blocks each playback reserves in the shared pool.
constexpr uint32_t READ_STREAM_BLOCK_NUM = 3;

class CPlaybackTask : public CTaskBase {
public:
    CPlaybackTask(IRetrievalSource* pSrc, CReadBlockPool* pPool, uint16_t usChlNo, uint8_t IsMainStream,
                  uint32_t dwStartTime, uint32_t dwEndTime);
    ~CPlaybackTask() override;

    bool Start() override;
    void Stop() override;
    int32_t GetNextData(void** ppData) override;
    bool Playback(const _play_position_* pPos) override;
    bool Keyframe(const _play_position_* pPos) override;
    bool RewindPlayback(const _play_position_* pPos) override;

    bool ChangePlayStatus(int nStatus, uint32_t s, uint32_t e, const _play_position_& pos);
    const _play_position_& GetPlayPos() const { return m_pos; }
    int GetPlayStatus() const { return m_nPlayStatus; }

private:
    void CreateMergeFrame();
    bool RefillPlayFileList();
    void DestroyMergeFrame();

    IRetrievalSource* m_pSrc;
    CReadBlockPool* m_pPool;
    _frame_merge_state_ m_state;
    std::unique_ptr<CMergeFrameBase> m_pMerger;
    uint32_t m_dwReaderID = 0;
    bool m_bRegistered = false;  // false: no writer thread, blocks are read on the polling thread
    bool m_bWaited = false;      // the last poll found no frame of the current merger
    uint32_t m_dwFileType;
    uint32_t m_dwLastFileType = 0;
    int m_nPlayStatus = PLAY_NORMAL;
    std::deque<kelvar::PlayFileInfo> m_PlayFileList;
    std::map<uint16_t, std::set<uint32_t>> m_mapPlayedFile;
    uint32_t m_dwRequeryTime = 0;
    _play_position_ m_pos{0, 0};
    bool m_bContinueFrame = false;
    uint32_t m_hLastFrame = 0;
};

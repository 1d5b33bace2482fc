// The task behind KELVAR_CreatePlayback: finds the continuous periods of recording in
// its window and plays them one after another, each through a CPlaybackTask, in the
// mode and from the position the client chose.
#pragma once

#include <deque>
#include <memory>

#include "TaskManager/PlaybackTask.h"

class CReadStreamTask : public CTaskBase {
public:
    CReadStreamTask(IRetrievalSource* pSrc, CReadBlockPool* pPool, uint16_t usChlNo, uint8_t IsMainStream,
                    uint32_t dwEventType, uint32_t dwStartTime, uint32_t dwEndTime);
    ~CReadStreamTask() override;

    bool Start() override;
    void Stop() override;
    int32_t GetNextData(void** ppData) override;
    bool Playback(const _play_position_* pPos) override;
    bool Keyframe(const _play_position_* pPos) override;
    bool RewindPlayback(const _play_position_* pPos) override;

    struct Period {
        uint32_t dwStartTime;
        uint32_t dwEndTime;
    };
    bool SearchPeriods(uint32_t s, uint32_t e);
    const std::deque<Period>& GetPeriods() const { return m_listPeriod; }
    const _play_position_& GetPlayPos() const { return m_pos; }

private:
    bool ChangeMode(const _play_position_* pPos, bool bKeyFrame, bool bForward, const char* szMethod);
    void DestroyPlayback();

    IRetrievalSource* m_pSrc;
    CReadBlockPool* m_pPool;
    uint8_t m_IsMainStream;
    uint32_t m_dwEventType;
    std::unique_ptr<CPlaybackTask> m_pPlayback;
    bool m_bKeyFrame = false;
    bool m_bForward = true;
    bool m_bReserved = false;
    _play_position_ m_pos{0, 0};
    std::deque<Period> m_listPeriod;
};

// The base of every task: an object created by one export, started once, polled for
// its output and destroyed by the client, known to the client only by its task ID.
#pragma once

#include <cstdint>

// A position in a recording, on the scale of the stream frame head.
struct _play_position_ {
    uint32_t dwTimeSec;
    uint32_t dwTimeUsec;
};

class CTaskBase {
public:
    CTaskBase(uint16_t usChlNo, uint32_t dwStartTime, uint32_t dwEndTime);
    virtual ~CTaskBase();
    CTaskBase(const CTaskBase&) = delete;
    CTaskBase& operator=(const CTaskBase&) = delete;

    // Prepares the task; false when there is nothing to deliver.
    virtual bool Start() = 0;
    // Releases what Start and the polling acquired; called once before destruction of a
    // started task.
    virtual void Stop() = 0;
    // > 0: bytes at *ppData, valid until the next call on this task; 0: nothing yet;
    // -1: everything delivered.
    virtual int32_t GetNextData(void** ppData);
    virtual int32_t GetNextLogInfo(void** ppData);
    virtual bool Keyframe(const _play_position_* pPos);
    virtual bool Playback(const _play_position_* pPos);
    virtual bool RewindPlayback(const _play_position_* pPos);
    virtual bool SeekIndex(uint32_t dwValue1, uint32_t dwValue2, uint32_t dwValue3);

    uint16_t usChlNo;
    uint32_t dwStartTime;
    uint32_t dwEndTime;
};

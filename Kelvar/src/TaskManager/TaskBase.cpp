/*
 * Gives the data, mode and seek calls of a task default bodies that raise DIAG_ASSERT and refuse,
 * so calling one that a task does not override is reported. Data calls return -1, the others
 * false.
 */
#include "TaskManager/TaskBase.h"

#include "Diag.h"

static const char* const kModule = "src/TaskManager/TaskBase";

CTaskBase::CTaskBase(uint16_t usChlNo_, uint32_t dwStartTime_, uint32_t dwEndTime_)
    : usChlNo(usChlNo_), dwStartTime(dwStartTime_), dwEndTime(dwEndTime_) {
    // Both times are stored as given even when this fires; equal times pass.
    if (dwEndTime < dwStartTime) DIAG_ASSERT("CTaskBase::CTaskBase");
}

CTaskBase::~CTaskBase() = default;

int32_t CTaskBase::GetNextData(void** ppData) {
    // Cleared first, so the caller is not left with an old pointer beside the -1.
    if (ppData) *ppData = nullptr;
    DIAG_ASSERT("CTaskBase::GetNextData");
    return -1;
}

int32_t CTaskBase::GetNextLogInfo(void** ppData) {
    if (ppData) *ppData = nullptr;
    DIAG_ASSERT("CTaskBase::GetNextLogInfo");
    return -1;
}

bool CTaskBase::Keyframe(const _play_position_*) {
    DIAG_ASSERT("CTaskBase::Keyframe");
    return false;
}

bool CTaskBase::Playback(const _play_position_*) {
    DIAG_ASSERT("CTaskBase::Playback");
    return false;
}

bool CTaskBase::RewindPlayback(const _play_position_*) {
    DIAG_ASSERT("CTaskBase::RewindPlayback");
    return false;
}

bool CTaskBase::SeekIndex(uint32_t, uint32_t, uint32_t) {
    DIAG_ASSERT("CTaskBase::SeekIndex");
    return false;
}

/*
 * Plays the recorded periods of a time window one after another, with a fresh CPlaybackTask for
 * each. SearchPeriods turns the log search into a list of separate periods, and GetNextData works
 * through that list from the front. m_pos carries the position from one playback to the next, and
 * ChangeMode searches again from a new position. The read blocks are reserved once in Start and
 * serve each playback in turn.
 */
#include "TaskManager/ReadStreamTask.h"

#include <algorithm>

#include "Diag.h"
#include "TaskManager/SearchRecLogTask.h"

static const char* const kModule = "src/TaskManager/ReadStreamTask";

CReadStreamTask::CReadStreamTask(IRetrievalSource* pSrc, CReadBlockPool* pPool, uint16_t usChlNo_,
                                 uint8_t IsMainStream, uint32_t dwEventType, uint32_t dwStartTime_,
                                 uint32_t dwEndTime_)
    : CTaskBase(usChlNo_, dwStartTime_, dwEndTime_),
      m_pSrc(pSrc),
      m_pPool(pPool),
      m_IsMainStream(IsMainStream),
      m_dwEventType(dwEventType) {}

CReadStreamTask::~CReadStreamTask() {
    // The playback goes first, so its merger has returned its blocks before the reservation is
    // withdrawn.
    DestroyPlayback();
    if (m_bReserved && m_pPool) m_pPool->RemoveBlocks(READ_STREAM_BLOCK_NUM);
}

// Replaces the period list, which stays empty if the search fails. An item with end time 0 runs to
// the end of the task's window. Items that touch or overlap are joined: 100 to 200 and 200 to 300
// become 100 to 300. Only the last period is compared, so this relies on items coming in order of
// start time.
bool CReadStreamTask::SearchPeriods(uint32_t s, uint32_t e) {
    m_listPeriod.clear();
    const uint16_t chl = usChlNo;
    CSearchRecLogTask search(m_pSrc, &chl, 1, m_IsMainStream, m_dwEventType, s, e, 0, -1);
    if (!search.Start()) return false;
    for (const _rec_log_search_item_& it : search.GetItems()) {
        const uint32_t end = it.dwEndTime != 0 ? it.dwEndTime : dwEndTime;
        if (it.dwStartTime >= end) continue;
        if (!m_listPeriod.empty() && it.dwStartTime <= m_listPeriod.back().dwEndTime) {
            // The larger end is kept, since an item may lie wholly inside the period: 150 to 180
            // must not shorten 100 to 200.
            m_listPeriod.back().dwEndTime = std::max(m_listPeriod.back().dwEndTime, end);
            continue;
        }
        m_listPeriod.push_back({it.dwStartTime, end});
    }
    search.Stop();
    return !m_listPeriod.empty();
}

bool CReadStreamTask::Start() {
    if (!SearchPeriods(dwStartTime, dwEndTime)) return false;
    m_pPool->AddBlocks(READ_STREAM_BLOCK_NUM);
    m_bReserved = true;
    m_pos = {dwStartTime, 0};
    return true;
}

void CReadStreamTask::DestroyPlayback() {
    if (!m_pPlayback) return;
    m_pPlayback->Stop();
    m_pPlayback.reset();
}

void CReadStreamTask::Stop() {
    DestroyPlayback();
    m_listPeriod.clear();
    if (m_bReserved) m_pPool->RemoveBlocks(READ_STREAM_BLOCK_NUM);
    m_bReserved = false;
}

int32_t CReadStreamTask::GetNextData(void** ppData) {
    if (ppData) *ppData = nullptr;
    for (;;) {
        if (m_pPlayback) {
            const int32_t r = m_pPlayback->GetNextData(ppData);
            // This includes 0, so a playback that is only waiting for data is kept.
            if (r >= 0) return r;
            // Read before the playback is destroyed; the next period goes on from here.
            m_pos = m_pPlayback->GetPlayPos();
            DestroyPlayback();
        }
        if (m_listPeriod.empty()) return -1;
        const Period p = m_listPeriod.front();
        m_listPeriod.pop_front();
        auto pTask =
            std::make_unique<CPlaybackTask>(m_pSrc, m_pPool, usChlNo, m_IsMainStream, p.dwStartTime, p.dwEndTime);
        if (!pTask->Start()) {
            // The position stays; backward play goes on from this period's end.
            if (!m_bForward) m_pos = {p.dwEndTime, 0};
            continue;
        }
        // Going backward, the position may lie after this period, and the playback cuts it: from
        // 250, a period of 100 to 200 is queried up to 200. In normal play a position in the gap
        // before the period needs no seek, as Start has already set the period's start.
        if (!m_bForward)
            pTask->RewindPlayback(&m_pos);
        else if (m_bKeyFrame)
            pTask->Keyframe(&m_pos);
        else if (m_pos.dwTimeSec >= p.dwStartTime && m_pos.dwTimeSec <= p.dwEndTime)
            pTask->Playback(&m_pos);  // from the position within its second: its sound is handed out from there
        m_pPlayback = std::move(pTask);
    }
}

bool CReadStreamTask::ChangeMode(const _play_position_* pPos, bool bKeyFrame, bool bForward, const char* szMethod) {
    if (!pPos) {
        DIAG_ERROR(szMethod, "pPos is null");
        return false;
    }
    if (pPos->dwTimeSec < dwStartTime || pPos->dwTimeSec > dwEndTime) DIAG_ASSERT(szMethod);
    m_bKeyFrame = bKeyFrame;
    m_bForward = bForward;
    // This also frees the last frame handed out, so its data must no longer be used after a mode
    // change.
    DestroyPlayback();
    if (bForward) {
        SearchPeriods(pPos->dwTimeSec, dwEndTime);
        m_pos = *pPos;
    } else if (SearchPeriods(dwStartTime, pPos->dwTimeSec)) {
        m_pos = *pPos;
        // The latest period comes first, as GetNextData takes from the front.
        std::reverse(m_listPeriod.begin(), m_listPeriod.end());
    }
    return true;
}

bool CReadStreamTask::Playback(const _play_position_* pPos) {
    return ChangeMode(pPos, false, true, "CReadStreamTask::Playback");
}

bool CReadStreamTask::Keyframe(const _play_position_* pPos) {
    return ChangeMode(pPos, true, true, "CReadStreamTask::Keyframe");
}

bool CReadStreamTask::RewindPlayback(const _play_position_* pPos) {
    return ChangeMode(pPos, false, false, "CReadStreamTask::RewindPlayback");
}

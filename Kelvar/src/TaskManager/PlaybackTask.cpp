/*
 * Turns a list of record files into a stream of frames for a caller that polls GetNextData. Start
 * or a mode change fills the file list. Each poll asks the current merger for a frame, and when
 * that merger ends, its last time and whether it read to the end are kept for the next file.
 * m_state outlives the single mergers, so a partial frame can pass from one to the next. A
 * positive result is a frame's length, 0 means poll again later, and -1 means the play has ended.
 */
#include "TaskManager/PlaybackTask.h"

#include <algorithm>
#include <atomic>

#include "Diag.h"
#include "Tamsel.h"

static const char* const kModule = "src/TaskManager/PlaybackTask";

namespace {
// Registration IDs of mergers with the writer's reader thread.
std::atomic<uint32_t> g_nextReaderID{1};
}  // namespace

// Any nonzero IsMainStream selects file type 1, and zero selects type 2.
CPlaybackTask::CPlaybackTask(IRetrievalSource* pSrc, CReadBlockPool* pPool, uint16_t usChlNo_, uint8_t IsMainStream,
                             uint32_t dwStartTime_, uint32_t dwEndTime_)
    : CTaskBase(usChlNo_, dwStartTime_, dwEndTime_),
      m_pSrc(pSrc),
      m_pPool(pPool),
      m_dwFileType(IsMainStream ? 1 : 2) {
    DIAG_INFO("CPlaybackTask::CPlaybackTask", "usChlNo=%d,IsMainStream=%d,dwStartTime=%s,dwEndTime=%s,", usChlNo_,
              IsMainStream, plat::FormatTime(dwStartTime_).c_str(), plat::FormatTime(dwEndTime_).c_str());
}

CPlaybackTask::~CPlaybackTask() {
    DestroyMergeFrame();
    if (m_hLastFrame != 0) TAMSEL_Delete(m_hLastFrame);
}

bool CPlaybackTask::Start() {
    std::vector<kelvar::PlayFileInfo> files;
    if (m_pSrc) m_pSrc->GetPlayFile(usChlNo, m_dwFileType, dwStartTime, dwEndTime, files);
    if (files.empty()) {
        DIAG_INFO("CPlaybackTask::Start", "m_PlayFileList empty");
        return false;
    }
    m_PlayFileList.assign(files.begin(), files.end());
    m_pos = {dwStartTime, 0};
    m_dwRequeryTime = dwStartTime;
    return true;
}

void CPlaybackTask::Stop() {
    m_PlayFileList.clear();
    DestroyMergeFrame();
    // Only after the merger is gone, since it works on m_state through a pointer.
    m_state.Reset();
    if (m_hLastFrame != 0) TAMSEL_Delete(m_hLastFrame);
    m_hLastFrame = 0;
}

// Queries again from m_dwRequeryTime, so files begun since the last query are found. The result
// can overlap what was already played, so known files are skipped by disk and index: with index 7
// of a disk played, an answer of 7 and 8 adds only 8. GetNextData calls this with an empty list,
// so no waiting file is added twice.
bool CPlaybackTask::RefillPlayFileList() {
    std::vector<kelvar::PlayFileInfo> files;
    if (m_dwRequeryTime <= dwEndTime) m_pSrc->GetPlayFile(usChlNo, m_dwFileType, m_dwRequeryTime, dwEndTime, files);
    for (const kelvar::PlayFileInfo& f : files) {
        auto it = m_mapPlayedFile.find(f.usHDDIndex);
        if (it != m_mapPlayedFile.end() && it->second.count(f.dwIndex)) continue;
        m_PlayFileList.push_back(f);
    }
    return !m_PlayFileList.empty();
}

void CPlaybackTask::CreateMergeFrame() {
    kelvar::PlayFileInfo f = m_PlayFileList.front();
    m_PlayFileList.pop_front();
    DIAG_INFO("CPlaybackTask::CreateMergeFrame",
              "usHDDIndex=%d,dwIndex=%u,usChlNo=%d,StreamType=%d,PlayStatus=%d,dwStartTime=%s,dwEndTime=%s",
              f.usHDDIndex, f.dwIndex, usChlNo, int(f.dwFileType) - 1, m_nPlayStatus,
              plat::FormatTime(f.dwStartTime).c_str(), plat::FormatTime(f.dwEndTime).c_str());
    // Marked before it is known whether a merger can be made, so a refill does not bring back a
    // file that failed and GetNextData does not loop on it.
    m_mapPlayedFile[f.usHDDIndex].insert(f.dwIndex);

    std::unique_ptr<CMergeFrameBase> pMerger;
    if (m_pSrc->IsFileSectionValid(f)) {
        switch (m_nPlayStatus) {
            case PLAY_NORMAL:
            case PLAY_KEYFRAME: {
                // A partial frame is continued only if the last merger read to the end of its file
                // and the file type is unchanged. Otherwise the state is reset, so bytes of
                // unrelated frames are not joined.
                if (m_bContinueFrame && m_dwLastFileType == f.dwFileType) {
                    f.dwStartTime = 0;  // from the first block: the cut-off frame continues there
                } else {
                    m_state.Reset();
                }
                // The head of a file still being recorded has to be written before the merger
                // starts reading that file.
                m_pSrc->FlushWriteFile(f.usHDDIndex, f.dwIndex);
                if (m_nPlayStatus == PLAY_NORMAL) {
                    auto m = std::make_unique<CMergeAllFrame>(usChlNo, f.section, &m_state, m_pPool);
                    if (m->Create(f.dwStartTime, f.dwEndTime, m_pos.dwTimeSec, m_pos.dwTimeUsec)) pMerger = std::move(m);
                } else {
                    auto m = std::make_unique<CMergeKeyFrame>(usChlNo, f.section, &m_state, m_pPool);
                    if (m->Create(f.dwStartTime, f.dwEndTime, m_pos.dwTimeSec, m_pos.dwTimeUsec)) pMerger = std::move(m);
                }
                break;
            }
            case PLAY_REWIND: {
                // Backward play carries no partial frame from file to file.
                m_state.Reset();
                auto m = std::make_unique<CMergeBackFrame>(usChlNo, f.section, &m_state, m_pPool);
                if (m->Create(f.dwStartTime, f.dwEndTime, m_pos.dwTimeSec, m_pos.dwTimeUsec)) pMerger = std::move(m);
                break;
            }
            default:
                DIAG_ERROR("CPlaybackTask::CreateMergeFrame", "PlayStatus=%d", m_nPlayStatus);
                break;
        }
    }
    if (pMerger) {
        m_dwLastFileType = f.dwFileType;
        m_pMerger = std::move(pMerger);
        m_dwReaderID = g_nextReaderID.fetch_add(1);
        // False means no reader thread serves this merger, and GetNextData then reads its blocks
        // itself.
        m_bRegistered = m_pSrc->AddReadTask(m_dwReaderID, m_pMerger.get());
    } else {
        // The file is skipped, and clearing both values makes the next forward file start with an
        // empty frame state.
        m_dwLastFileType = 0;
        m_bContinueFrame = false;
    }
}

void CPlaybackTask::DestroyMergeFrame() {
    m_bWaited = false;
    if (!m_pMerger) return;
    // Unregistered before it is destroyed, because the reader thread was given a plain pointer to
    // the merger.
    if (m_bRegistered) m_pSrc->RemoveReadTask(m_dwReaderID);
    m_bRegistered = false;
    m_pMerger.reset();
}

int32_t CPlaybackTask::GetNextData(void** ppData) {
    if (ppData) *ppData = nullptr;
    // The frame handed out by the previous call is freed here, so a caller may use its data only
    // until the next call, a Stop or the task's destruction.
    if (m_hLastFrame != 0) {
        TAMSEL_Delete(m_hLastFrame);
        m_hLastFrame = 0;
    }
    if (m_nPlayStatus < PLAY_NORMAL || m_nPlayStatus > PLAY_REWIND)
        DIAG_ERROR("CPlaybackTask::GetNextData", "PlayStatus=%d", m_nPlayStatus);
    for (;;) {
        if (!m_pMerger) {
            if (m_PlayFileList.empty()) {
                // Only forward play looks for newer files; backward play ends with the list it was
                // given.
                const bool bForward = m_nPlayStatus == PLAY_NORMAL || m_nPlayStatus == PLAY_KEYFRAME;
                if (!bForward || !RefillPlayFileList()) return -1;
            }
            CreateMergeFrame();
            continue;
        }
        _merged_frame_ f{};
        int s = m_pMerger->GetNextFrame(&f);
        if (s == FRAME_WAIT && !m_bRegistered) {
            // No writer thread reads for this merger: read its blocks here.
            for (int i = 0; i < 64 && s == FRAME_WAIT; ++i) {
                // The priority is above 0 while fewer than three blocks are held, so each round
                // fills the merger up to three blocks, then merges. The 64 rounds bound the work
                // of one poll; without a frame by then, the poll returns 0 and the next one goes
                // on.
                while (m_pMerger->GetPriority() > 0 && m_pMerger->GetNextBlock(nullptr) == MERGE_BLOCK_READ) {
                }
                s = m_pMerger->GetNextFrame(&f);
            }
        } else if (s == FRAME_WAIT && m_bWaited && m_pMerger->ReadOnPollingThread()) {
            // The reader thread left the merger without blocks since the last poll (it
            // may be busy writing): the polling thread reads the next block itself.
            s = m_pMerger->GetNextFrame(&f);
        }
        // The first poll without a frame only sets this and returns 0; the second in a row may
        // read a block itself. A frame clears it again.
        m_bWaited = s == FRAME_WAIT;
        if (s == FRAME_READY) {
            m_hLastFrame = f.hBuffer;
            if (ppData) *ppData = f.pData;
            return int32_t(f.dwLen);
        }
        if (s == FRAME_WAIT) return 0;
        // FRAME_END
        if (m_pMerger->GetLastTimeSec() != 0 || m_pMerger->GetLastTimeUsec() != 0) {
            m_pos = {m_pMerger->GetLastTimeSec(), m_pMerger->GetLastTimeUsec()};
            m_dwRequeryTime = m_pos.dwTimeSec;
        } else if (m_nPlayStatus == PLAY_NORMAL || m_nPlayStatus == PLAY_KEYFRAME) {
            m_dwLastFileType = 0;
        }
        // Taken from the merger before it is destroyed below.
        m_bContinueFrame = m_pMerger->IsReadToEnd();
        if (m_pMerger->IsPlayEnd()) {
            m_PlayFileList.clear();
            DestroyMergeFrame();
            return -1;
        }
        DestroyMergeFrame();
    }
}

// Restarts the task between s and e, cut to its own period. With a period of 100 to 200, Playback
// at 150 queries 150 to 200, while Playback at 200 is refused because s is not below e, and the
// current play stays untouched. True does not mean that files were found.
bool CPlaybackTask::ChangePlayStatus(int nStatus, uint32_t s, uint32_t e, const _play_position_& pos) {
    DIAG_INFO("CPlaybackTask::ChangePlayStatus", "ChangePlayStatus usChlNo=%d, PlayStatus=%d", usChlNo, nStatus);
    if (s >= e) return false;
    m_pos = pos.dwTimeSec >= dwStartTime ? pos : _play_position_{dwStartTime, 0};
    DestroyMergeFrame();
    m_PlayFileList.clear();
    std::vector<kelvar::PlayFileInfo> files;
    m_pSrc->GetPlayFile(usChlNo, m_dwFileType, std::max(s, dwStartTime), std::min(e, dwEndTime), files);
    m_PlayFileList.assign(files.begin(), files.end());
    // After a jump, files already played may be due again.
    m_mapPlayedFile.clear();
    m_nPlayStatus = nStatus;
    m_dwRequeryTime = m_pos.dwTimeSec;
    m_dwLastFileType = 0;
    m_bContinueFrame = false;
    return true;
}

bool CPlaybackTask::Playback(const _play_position_* pPos) {
    return pPos && ChangePlayStatus(PLAY_NORMAL, pPos->dwTimeSec, dwEndTime, *pPos);
}

bool CPlaybackTask::Keyframe(const _play_position_* pPos) {
    return pPos && ChangePlayStatus(PLAY_KEYFRAME, pPos->dwTimeSec, dwEndTime, *pPos);
}

bool CPlaybackTask::RewindPlayback(const _play_position_* pPos) {
    if (!pPos || !ChangePlayStatus(PLAY_REWIND, dwStartTime, pPos->dwTimeSec, *pPos)) return false;
    m_dwRequeryTime = pPos->dwTimeSec;
    // CreateMergeFrame takes files from the front, so reversing the list plays them in the
    // opposite order to forward play.
    std::reverse(m_PlayFileList.begin(), m_PlayFileList.end());
    return true;
}

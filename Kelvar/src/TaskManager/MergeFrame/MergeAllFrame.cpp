/*
 * Chooses the frames for forward play, either all frames needed from the play position on or only
 * stream heads and key frames. Create opens the file and lets the reader pick the blocks of the
 * span; the base class then reads and joins them and asks IsNeedFrame about each finished frame.
 */
#include "TaskManager/MergeFrame/MergeAllFrame.h"

#include "Diag.h"
#include "Tamsel.h"

static const char* const kModule = "src/TaskManager/MergeFrame/MergeAllFrame";

namespace {
// The base class owns the reader by its base type and the constructors cast it back, so R must
// match the type in that cast.
template <class R>
std::unique_ptr<CRecordReadBase> MakeReader(uint16_t usChlNo) {
    return std::make_unique<R>(usChlNo);
}
}  // namespace

// ---------------------------------------------------------------- normal play
CMergeAllFrame::CMergeAllFrame(uint16_t usChlNo, const kelvar::SectionHandle& section, _frame_merge_state_* pState,
                               CReadBlockPool* pPool)
    : CMergeFrameBase(usChlNo, section, MakeReader<CRecordReadAllFrame>(usChlNo), pState, pPool),
      m_pAll(static_cast<CRecordReadAllFrame*>(m_pReader.get())) {}

bool CMergeAllFrame::Create(uint32_t s, uint32_t e, uint32_t dwPosSec, uint32_t dwPosUsec) {
    if (!m_pAll->Open(m_section)) {
        // No file is open yet, so only the end is marked. After a failed StartRead, CloseReadFile
        // does both, and it would skip the closing if the end were already set.
        m_bReadEnd.store(true);
        return false;
    }
    if (!m_pAll->StartRead(s, e, dwPosSec, &m_dwKeyWaitTime)) {
        CloseReadFile();
        return false;
    }
    m_tmPlayPos = TimeOf(dwPosSec, dwPosUsec);
    m_dwPlayPosSec = dwPosSec;
    // The whole last second belongs to the span: with e = 100 a frame at 100.5 is kept and one at
    // 101.0 is dropped.
    m_tmSpanEnd = TimeOf(e, 999999);
    return true;
}

bool CMergeAllFrame::IsNeedFrame(const CFrameData& frame) {
    const _stream_frame_head_& h = *frame.m_pHead;
    if (TimeOf(h.dwTimeSec, h.dwTimeUsec) > m_tmSpanEnd) return false;
    if (h.dwTimeSec > m_dwPlayPosSec) return true;
    // Sound needs no earlier frame: it is handed out from the play position on, in the
    // position's own second too, in order with the pictures.
    if (h.byMediaType != 0) return TimeOf(h.dwTimeSec, h.dwTimeUsec) >= m_tmPlayPos;
    if (m_dwKeyWaitTime == 0) return true;
    if (frame.IsStreamHead()) return true;
    // Pictures up to the position's second wait for a key frame to start from. With position 100
    // and wait time 97, a picture at 95 is dropped, the key frame at 97 passes and clears the
    // wait, and the pictures after it pass too. A stream head passes without clearing the wait.
    if (h.byFrameType == 1 && h.dwTimeSec >= m_dwKeyWaitTime) {
        m_dwKeyWaitTime = 0;
        return true;
    }
    return false;
}

bool CMergeAllFrame::RefreshFileHead(IWriteFileFlusher* pWriter) {
    CMergeFrameBase::RefreshFileHead(pWriter);
    // True makes ReadNextBlock ask the reader once more, so it is the reader's answer that counts,
    // not the base's false.
    return m_pAll->FlushFileHead();
}

// ---------------------------------------------------------------- key frames
CMergeKeyFrame::CMergeKeyFrame(uint16_t usChlNo, const kelvar::SectionHandle& section, _frame_merge_state_* pState,
                               CReadBlockPool* pPool)
    : CMergeFrameBase(usChlNo, section, MakeReader<CRecordReadKeyFrame>(usChlNo), pState, pPool),
      m_pKey(static_cast<CRecordReadKeyFrame*>(m_pReader.get())) {}

bool CMergeKeyFrame::Create(uint32_t s, uint32_t e, uint32_t dwPosSec, uint32_t dwPosUsec) {
    if (!m_pKey->Open(m_section)) {
        m_bReadEnd.store(true);
        return false;
    }
    if (!m_pKey->StartRead(s, e, &m_dwKeyWaitTime)) {
        CloseReadFile();
        return false;
    }
    m_tmPlayPos = TimeOf(dwPosSec, dwPosUsec);
    m_tmSpanEnd = TimeOf(e, 999999);
    return true;
}

bool CMergeKeyFrame::IsNeedFrame(const CFrameData& frame) {
    const _stream_frame_head_& h = *frame.m_pHead;
    if (TimeOf(h.dwTimeSec, h.dwTimeUsec) > m_tmSpanEnd || h.byMediaType != 0) return false;
    if (frame.IsStreamHead()) return true;
    // The wait time is not cleared here, as each frame is judged alone.
    return h.byFrameType == 1 && h.dwTimeSec >= m_dwKeyWaitTime;
}

bool CMergeKeyFrame::RefreshFileHead(IWriteFileFlusher* pWriter) {
    CMergeFrameBase::RefreshFileHead(pWriter);
    return m_pKey->FlushFileHead();
}

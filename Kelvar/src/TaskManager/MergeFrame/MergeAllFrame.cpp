#include "MergeAllFrame.h"

#include "Diag.h"
#include "Tamsel.h"

static const char* const kModule = "src/TaskManager/MergeFrame/MergeAllFrame";

namespace {
std::atomic<uint32_t> g_backWaitCounter{0};

template <class R>
std::unique_ptr<CRecordReadBase> MakeReader(uint16_t usChlNo) {
    return std::unique_ptr<CRecordReadBase>(new R(usChlNo));
}
}  // namespace

// ---------------------------------------------------------------- normal play
CMergeAllFrame::CMergeAllFrame(uint16_t usChlNo, uint16_t usHDDIndex, uint32_t dwIndex, _frame_merge_state_* pState,
                               CReadBlockPool* pPool)
    : CMergeFrameBase(usChlNo, usHDDIndex, dwIndex, MakeReader<CRecordReadAllFrame>(usChlNo), pState, pPool),
      m_pAll(static_cast<CRecordReadAllFrame*>(m_pReader.get())) {}

bool CMergeAllFrame::Create(uint32_t s, uint32_t e, uint32_t dwPosSec, uint32_t dwPosUsec) {
    if (!m_pAll->Open(m_usHDDIndex, m_dwIndex)) {
        m_bReadEnd.store(true);
        return false;
    }
    if (!m_pAll->StartRead(s, e, dwPosSec, &m_dwKeyWaitTime)) {
        CloseReadFile();
        return false;
    }
    m_tmPlayPos = TimeOf(dwPosSec, dwPosUsec);
    m_dwPlayPosSec = dwPosSec;
    m_tmSpanEnd = TimeOf(e, 999999);
    return true;
}

bool CMergeAllFrame::IsNeedFrame(const CFrameData& frame) {
    const _stream_frame_head_& h = *frame.m_pHead;
    if (TimeOf(h.dwTimeSec, h.dwTimeUsec) > m_tmSpanEnd) return false;
    if (h.dwTimeSec > m_dwPlayPosSec) return true;
    if (h.byMediaType != 0) return false;
    if (m_dwKeyWaitTime == 0) return true;
    if (frame.IsStreamHead()) return true;
    if (h.byFrameType == 1 && h.dwTimeSec >= m_dwKeyWaitTime) {
        m_dwKeyWaitTime = 0;
        return true;
    }
    return false;
}

bool CMergeAllFrame::RefreshFileHead(IWriteFileFlusher* pWriter) {
    CMergeFrameBase::RefreshFileHead(pWriter);
    return m_pAll->FlushFileHead();
}

// ---------------------------------------------------------------- key frames
CMergeKeyFrame::CMergeKeyFrame(uint16_t usChlNo, uint16_t usHDDIndex, uint32_t dwIndex, _frame_merge_state_* pState,
                               CReadBlockPool* pPool)
    : CMergeFrameBase(usChlNo, usHDDIndex, dwIndex, MakeReader<CRecordReadKeyFrame>(usChlNo), pState, pPool),
      m_pKey(static_cast<CRecordReadKeyFrame*>(m_pReader.get())) {}

bool CMergeKeyFrame::Create(uint32_t s, uint32_t e, uint32_t dwPosSec, uint32_t dwPosUsec) {
    if (!m_pKey->Open(m_usHDDIndex, m_dwIndex)) {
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
    return h.byFrameType == 1 && h.dwTimeSec >= m_dwKeyWaitTime;
}

bool CMergeKeyFrame::RefreshFileHead(IWriteFileFlusher* pWriter) {
    CMergeFrameBase::RefreshFileHead(pWriter);
    return m_pKey->FlushFileHead();
}

// ---------------------------------------------------------------- backward play
CMergeBackFrame::CMergeBackFrame(uint16_t usChlNo, uint16_t usHDDIndex, uint32_t dwIndex, _frame_merge_state_* pState,
                                 CReadBlockPool* pPool)
    : CMergeFrameBase(usChlNo, usHDDIndex, dwIndex, MakeReader<CRecordReadBackFrame>(usChlNo), pState, pPool),
      m_pBack(static_cast<CRecordReadBackFrame*>(m_pReader.get())) {
    m_pWaitCounter = &g_backWaitCounter;
    m_szGetNextFrame = "CMergeBackFrame::GetNextFrame";
}

CMergeBackFrame::~CMergeBackFrame() { ReleaseFrames(m_listCollect); }

bool CMergeBackFrame::Create(uint32_t s, uint32_t e, uint32_t dwPosSec, uint32_t dwPosUsec) {
    if (!m_pBack->Open(m_usHDDIndex, m_dwIndex)) {
        m_bReadEnd.store(true);
        return false;
    }
    if (!m_pBack->StartRead(s, e)) {
        CloseReadFile();
        return false;
    }
    m_tmPlayPos = TimeOf(dwPosSec, dwPosUsec);
    m_tmSpanEnd = TimeOf(e, 999999);
    return true;
}

bool CMergeBackFrame::IsNeedFrame(const CFrameData& frame) {
    const _stream_frame_head_& h = *frame.m_pHead;
    if (h.byMediaType != 0) return false;
    return frame.IsStreamHead() && TimeOf(h.dwTimeSec, h.dwTimeUsec) < m_tmPlayPos;
}

void CMergeBackFrame::AddFrame(const _merged_frame_& frame) {
    m_listCollect.push_back(frame);
    ++m_nMergeFrameNum;
    if ((m_dwLastTimeSec == 0 && m_dwLastTimeUsec == 0) ||
        TimeOf(frame.dwTimeSec, frame.dwTimeUsec) < TimeOf(m_dwLastTimeSec, m_dwLastTimeUsec)) {
        m_dwLastTimeSec = frame.dwTimeSec;
        m_dwLastTimeUsec = frame.dwTimeUsec;
    }
}

void CMergeBackFrame::MergeForFrames() {
    MergeFrameFromBlockList();
    for (const _merged_frame_& f : m_listCollect) m_listFrame.push_back(f);
    m_listCollect.clear();
}

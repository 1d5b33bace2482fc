/*
 * Collects stream-head pictures that lie before the play position, for backward play. The base
 * class joins the blocks and calls AddFrame, which gathers the wanted frames in m_listCollect;
 * MergeForFrames then moves them to the list that GetNextFrame hands out.
 */
#include "TaskManager/MergeFrame/MergeBackFrame.h"

#include "Diag.h"
#include "Tamsel.h"

static const char* const kModule = "src/TaskManager/MergeFrame/MergeBackFrame";

namespace {
std::atomic<uint32_t> g_backWaitCounter{0};
}  // namespace

CMergeBackFrame::CMergeBackFrame(uint16_t usChlNo, const kelvar::SectionHandle& section, _frame_merge_state_* pState,
                                 CReadBlockPool* pPool)
    : CMergeFrameBase(usChlNo, section, std::make_unique<CRecordReadBackFrame>(usChlNo), pState, pPool),
      m_pBack(static_cast<CRecordReadBackFrame*>(m_pReader.get())) {
    // Backward mergers share a wait counter of their own, so forward play does not reset it.
    m_pWaitCounter = &g_backWaitCounter;
    m_szGetNextFrame = "CMergeBackFrame::GetNextFrame";
}

// Frees the buffers of frames not yet moved; the base destructor frees those in m_listFrame.
CMergeBackFrame::~CMergeBackFrame() { ReleaseFrames(m_listCollect); }

bool CMergeBackFrame::Create(uint32_t s, uint32_t e, uint32_t dwPosSec, uint32_t dwPosUsec) {
    if (!m_pBack->Open(m_section)) {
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
    // Keeps the earliest time instead of the newest, with 0/0 meaning none yet: frames at 90, 80
    // and 85 leave 80.
    if ((m_dwLastTimeSec == 0 && m_dwLastTimeUsec == 0) ||
        TimeOf(frame.dwTimeSec, frame.dwTimeUsec) < TimeOf(m_dwLastTimeSec, m_dwLastTimeUsec)) {
        m_dwLastTimeSec = frame.dwTimeSec;
        m_dwLastTimeUsec = frame.dwTimeUsec;
    }
}

void CMergeBackFrame::MergeForFrames() {
    MergeFrameFromBlockList();
    // The buffers change owner with the copied entries, so the list is cleared without deleting
    // them. AddFrame has already counted the frames.
    for (const _merged_frame_& f : m_listCollect) m_listFrame.push_back(f);
    m_listCollect.clear();
}

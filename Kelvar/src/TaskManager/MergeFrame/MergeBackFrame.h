// The merger of backward play: the stream-head key frames before the play position,
// latest first. Each run of blocks starts at one stream head; the rest of the run is
// parsed and dropped.
#pragma once

#include <deque>

#include "FileRW/RecordReadBackFrame.h"
#include "TaskManager/MergeFrame/MergeFrameBase.h"

class CMergeBackFrame : public CMergeFrameBase {
public:
    CMergeBackFrame(uint16_t usChlNo, const kelvar::SectionHandle& section, _frame_merge_state_* pState,
                    CReadBlockPool* pPool);
    ~CMergeBackFrame() override;
    bool Create(uint32_t s, uint32_t e, uint32_t dwPosSec, uint32_t dwPosUsec);

protected:
    void MergeForFrames() override;
    bool IsNeedFrame(const CFrameData& frame) override;
    bool RefreshFileHead(IWriteFileFlusher*) override { return true; }
    void AddFrame(const _merged_frame_& frame) override;

    CRecordReadBackFrame* m_pBack;
    uint64_t m_tmPlayPos = 0;
    uint64_t m_tmSpanEnd = 0;
    std::deque<_merged_frame_> m_listCollect;  // frames of one merge call
};

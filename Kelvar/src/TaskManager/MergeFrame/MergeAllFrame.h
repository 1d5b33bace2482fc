// The mergers of forward play: normal play (every frame of the span from the key frame
// nearest before the play position) and key-frame play (stream heads and key frames).
// Backward play has its own merger (MergeBackFrame.h).
#pragma once

#include "FileRW/RecordReadAllFrame.h"
#include "FileRW/RecordReadKeyFrame.h"
#include "TaskManager/MergeFrame/MergeFrameBase.h"

class CMergeAllFrame : public CMergeFrameBase {
public:
    CMergeAllFrame(uint16_t usChlNo, const kelvar::SectionHandle& section, _frame_merge_state_* pState,
                   CReadBlockPool* pPool);
    // Opens the file and selects the blocks of span [s, e] for play from the position;
    // false (file closed) when nothing can be read.
    bool Create(uint32_t s, uint32_t e, uint32_t dwPosSec, uint32_t dwPosUsec);
    bool IsPlayEnd() override { return m_pAll->IsFoundEnd(); }
    uint32_t GetKeyWaitTime() const { return m_dwKeyWaitTime; }

protected:
    bool IsNeedFrame(const CFrameData& frame) override;
    bool RefreshFileHead(IWriteFileFlusher* pWriter) override;

    CRecordReadAllFrame* m_pAll;
    uint64_t m_tmPlayPos = 0;
    uint32_t m_dwPlayPosSec = 0;
    uint64_t m_tmSpanEnd = 0;
    uint32_t m_dwKeyWaitTime = 0;
};

class CMergeKeyFrame : public CMergeFrameBase {
public:
    CMergeKeyFrame(uint16_t usChlNo, const kelvar::SectionHandle& section, _frame_merge_state_* pState,
                   CReadBlockPool* pPool);
    bool Create(uint32_t s, uint32_t e, uint32_t dwPosSec, uint32_t dwPosUsec);
    uint32_t GetKeyWaitTime() const { return m_dwKeyWaitTime; }

protected:
    bool IsNeedFrame(const CFrameData& frame) override;
    bool RefreshFileHead(IWriteFileFlusher* pWriter) override;

    CRecordReadKeyFrame* m_pKey;
    uint64_t m_tmPlayPos = 0;
    uint64_t m_tmSpanEnd = 0;
    uint32_t m_dwKeyWaitTime = 0;
};

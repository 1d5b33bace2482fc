/*
 * Builds the list of blocks that key-frame reading visits. StartRead empties the lists, loads the
 * key frame index, finds the entry to start from and has FillBlockIndexInfo append blocks up to
 * the end time. FlushFileHead takes over a newer head and appends through the same method, relying
 * on the lists and end time StartRead left.
 */
#include "FileRW/RecordReadKeyFrame.h"

#include <algorithm>

#include "Diag.h"

static const char* const kModule = "src/FileRW/RecordReadKeyFrame";

using namespace kelvar;

// A start time of 0 skips the search and begins at index entry 0. The wait time stays 0 when no
// start key frame is found.
bool CRecordReadKeyFrame::StartRead(uint32_t s, uint32_t e, uint32_t* pdwKeyWaitTime) {
    uint32_t dwWait = 0;
    if (pdwKeyWaitTime) *pdwKeyWaitTime = 0;
    m_listRead.clear();
    m_setListed.clear();
    m_nHighestListed = -1;
    if (!LoadKeyFrameIndex()) return false;
    size_t p = 0;
    if (s != 0) {
        const int nStart = FindStartKeyFrameKey(s, &dwWait);
        if (nStart == kNone) return false;
        p = size_t(nStart);
    }
    m_dwSpanEndTime = e;
    const bool bOk = FillBlockIndexInfo(p, e, s == 0);
    if (pdwKeyWaitTime) *pdwKeyWaitTime = dwWait;
    return bOk;
}

bool CRecordReadKeyFrame::FillBlockIndexInfo(size_t p, uint32_t e, bool bFromFileStart) {
    if (!LoadBlockIndex()) return !m_listRead.empty();
    const uint32_t dwUsed = std::min<uint32_t>(UsedBlocks(), uint32_t(m_vecBlockIndex.size()));
    auto list = [this](uint32_t b, uint16_t seq, uint32_t off) {
        m_listRead.push_back({uint16_t(b), seq, off});
        m_setListed.insert(uint16_t(b));
        if (int(b) > m_nHighestListed) m_nHighestListed = int(b);
    };
    bool bStopped = false;
    bool bAnyKey = false;
    for (size_t i = p; i < m_vecKeyFrame.size(); ++i) {
        const _key_frame_index_item_& k = m_vecKeyFrame[i];
        if (!IsMine(k) || k.dwTimeSec == 0) continue;
        if (k.dwTimeSec > e) {
            bStopped = true;
            break;
        }
        // A one-block key frame in a listed block adds nothing. One that spans several is listed
        // again even so, which keeps its blocks in sequence.
        if (m_setListed.count(k.usBlockNo) && k.usBlockNum == 1) continue;
        if (bFromFileStart && !bAnyKey)
            for (uint32_t b = 0; b < k.usBlockNo && b < dwUsed; ++b)
                if (BlockIsMine(b)) list(b, kSeqNoNone, 0);
        if (!BlockIsMine(k.usBlockNo)) DIAG_ASSERT("CRecordReadKeyFrame::FillBlockIndexInfo");
        list(k.usBlockNo, 0, k.dwFrameOffset);
        bAnyKey = true;
        uint16_t usSeq = 1;
        // Foreign blocks in between are passed over without using a number: usBlockNo 5,
        // usBlockNum 3 and own blocks 5, 7, 8 give sequences 0, 1, 2.
        for (uint32_t b = uint32_t(k.usBlockNo) + 1; b < dwUsed && usSeq < k.usBlockNum; ++b)
            if (BlockIsMine(b)) list(b, usSeq++, 0);
    }
    // No key frame lay past e, so the remaining own blocks belong to the span too.
    if (!bStopped && bAnyKey)
        for (uint32_t b = uint32_t(m_nHighestListed + 1); b < dwUsed; ++b)
            if (BlockIsMine(b)) list(b, kSeqNoNone, 0);
    return !m_listRead.empty();
}

bool CRecordReadKeyFrame::FlushFileHead() {
    _record_file_head_ head{};
    if (!ReadHeadAgain(&head)) {
        DIAG_ASSERT("CRecordReadKeyFrame::FlushFileHead");
        return false;
    }
    if (!SameIdentity(head)) return false;
    if (head.dwValidKeyFrameIndexNum <= m_file.m_head.dwValidKeyFrameIndexNum) return false;
    if (head.usUsedDataBlockNum < m_file.m_head.usUsedDataBlockNum) return false;
    // Taken before the reload, so that filling resumes at the first new entry.
    const size_t k = m_vecKeyFrame.size();
    m_file.m_head = head;
    if (!LoadKeyFrameIndex()) return false;
    // True means the list is not empty, not that blocks were added.
    return FillBlockIndexInfo(k, m_dwSpanEndTime, false);
}

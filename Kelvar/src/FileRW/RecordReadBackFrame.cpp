/*
 * Builds the block list for backward reading of one channel: StartRead finds the entry to begin
 * with, and FillBlockIndexInfo walks the index forward from there, putting each key frame's run of
 * blocks ahead of the runs already listed.
 */
#include "FileRW/RecordReadBackFrame.h"

#include <set>
#include <vector>

#include <algorithm>

#include "Diag.h"

static const char* const kModule = "src/FileRW/RecordReadBackFrame";

using namespace kelvar;

bool CRecordReadBackFrame::StartRead(uint32_t s, uint32_t e) {
    m_listRead.clear();
    if (!LoadKeyFrameIndex()) return false;
    size_t p = 0;
    if (s != 0) {
        const int nStart = FindStartKeyFrameBack(s);
        if (nStart == kNone) return false;
        p = size_t(nStart);
    }
    m_dwSpanEndTime = e;
    return FillBlockIndexInfo(p, e);
}

bool CRecordReadBackFrame::FillBlockIndexInfo(size_t p, uint32_t e) {
    if (!LoadBlockIndex()) return false;
    const uint32_t dwUsed = std::min<uint32_t>(UsedBlocks(), uint32_t(m_vecBlockIndex.size()));
    std::set<uint16_t> setListed;
    for (size_t i = p; i < m_vecKeyFrame.size(); ++i) {
        const _key_frame_index_item_& k = m_vecKeyFrame[i];
        if (!IsMine(k) || k.dwTimeSec == 0) continue;
        // Stopping here relies on the index being in time order.
        if (k.dwTimeSec > e) break;
        if (k.bNoStreamHead != 0) continue;
        // A key frame within one block needs no second read of a block already listed; one that
        // spans several blocks is listed again as a full run.
        if (setListed.count(k.usBlockNo) && k.usBlockNum == 1) continue;
        if (!BlockIsMine(k.usBlockNo)) DIAG_ASSERT("CRecordReadBackFrame::FillBlockIndexInfo");
        std::vector<_read_block_item_> run;
        run.push_back({k.usBlockNo, 0, k.dwFrameOffset});
        setListed.insert(k.usBlockNo);
        uint16_t usSeq = 1;
        // Blocks of other channels use up no sequence number: a key frame of 3 blocks starting at
        // block 5, with block 6 foreign, gives blocks 5, 7 and 8 numbered 0, 1 and 2.
        for (uint32_t b = uint32_t(k.usBlockNo) + 1; b < dwUsed && usSeq < k.usBlockNum; ++b) {
            if (!BlockIsMine(b)) continue;
            run.push_back({uint16_t(b), usSeq++, 0});
            setListed.insert(uint16_t(b));
        }
        // Inserting the run as a whole keeps its inner order: block 3 followed by the run 5, 6
        // becomes 5, 6, 3.
        m_listRead.insert(m_listRead.begin(), run.begin(), run.end());
    }
    return !m_listRead.empty();
}

/*
 * Lists one channel's data blocks for forward reading of a time span. StartRead picks a start and
 * an end entry from the key frame index and turns them into a block range, which is then filtered
 * by channel through the block index. FlushFileHead extends the list while the file grows, using
 * the span end and the end flag that StartRead left behind. The data-length reader loads both
 * indexes once, so several spans can be selected after one open.
 */
#include "FileRW/RecordReadAllFrame.h"

#include "Diag.h"

static const char* const kModule = "src/FileRW/RecordReadAllFrame";

using namespace kelvar;

// Appends without clearing the list. If the block index cannot be loaded, blocks listed earlier
// and not yet read still make the result true.
bool CRecordReadAllFrame::FillBlockIndexInfo(uint32_t f, uint32_t l) {
    if (!LoadBlockIndex()) {
        DIAG_ASSERT("CRecordReadAllFrame::FillBlockIndexInfo");
        return !m_listRead.empty();
    }
    AppendChannelBlocks(f, l);
    return !m_listRead.empty();
}

bool CRecordReadAllFrame::StartRead(uint32_t s, uint32_t e, uint32_t dwPlayPos, uint32_t* pdwKeyWaitTime) {
    uint32_t dwWait = 0;
    if (pdwKeyWaitTime) *pdwKeyWaitTime = 0;
    m_listRead.clear();
    m_bFoundEnd = false;
    if (!LoadKeyFrameIndex() || m_vecKeyFrame.empty()) {
        DIAG_INFO("CRecordReadAllFrame::StartRead", "KeyFrameIndex Empty");
        return false;
    }
    m_dwSpanEndTime = e;

    // The play position counts only when this file holds it.
    uint32_t t = s;
    bool bFound = false;
    for (const _key_frame_index_item_& k : m_vecKeyFrame) {
        if (!IsMine(k)) continue;
        // With s = 100 and dwPlayPos = 150, a first key frame of the channel at 120 moves the
        // start to 150, while one at 160 leaves it at 100.
        if (k.dwTimeSec < dwPlayPos) t = dwPlayPos;
        bFound = true;
        break;
    }
    if (!bFound) DIAG_ASSERT("CRecordReadAllFrame::IsExistSameRecordTime");

    // Without a start time the channel is read from block 0, with no key frame lookup and no start
    // offset.
    if (t == 0) {
        const int nEnd = FindEndKeyFrame(e, 0);
        return FillBlockIndexInfo(0, SpanLastBlock(nEnd));
    }
    const int nStart = FindStartKeyFrameAll(t, &dwWait);
    if (nStart == kNone) return false;
    const _key_frame_index_item_ start = m_vecKeyFrame[size_t(nStart)];
    const int nEnd = FindEndKeyFrame(e, size_t(nStart));
    if (!FillBlockIndexInfo(start.usBlockNo, SpanLastBlock(nEnd))) return false;
    _read_block_item_& first = m_listRead.front();
    if (first.usBlockNo == start.usBlockNo) {
        first.usSeqNo = 0;
        first.dwBlockOffset = start.dwFrameOffset;
    } else {
        // The key frame's block belongs to another channel: no frame boundary is known.
        DIAG_ASSERT("CRecordReadAllFrame::StartRead");
        first.usSeqNo = 0;
    }
    if (pdwKeyWaitTime) *pdwKeyWaitTime = dwWait;
    return true;
}

bool CRecordReadAllFrame::FlushFileHead() {
    // A key frame after the span has already been found, so further growth cannot add to it.
    if (m_bFoundEnd) return false;
    _record_file_head_ head{};
    if (!ReadHeadAgain(&head)) {
        DIAG_ASSERT("CRecordReadAllFrame::FlushFileHead");
        return false;
    }
    if (!SameIdentity(head)) return false;
    const _record_file_head_& old = m_file.m_head;
    if (head.usUsedDataBlockNum <= old.usUsedDataBlockNum) return false;
    if (head.dwValidKeyFrameIndexNum < old.dwValidKeyFrameIndexNum) return false;
    // Taken before the head is replaced, because old refers to m_file.m_head itself. Growth from
    // 10 to 12 used blocks gives b = 10, so only blocks 10 and 11 can be added; k likewise starts
    // the end search at the first new entry.
    const uint32_t b = old.usUsedDataBlockNum;
    const size_t k = m_vecKeyFrame.size();
    m_file.m_head = head;
    LoadKeyFrameIndex();  // an unreadable index leaves it empty: the span runs to the last block
    const int nEnd = FindEndKeyFrame(m_dwSpanEndTime, k);
    return FillBlockIndexInfo(b, SpanLastBlock(nEnd));
}

bool CRecordReadDataLen::OpenWithIndex(const SectionHandle& section) {
    m_vecKeyFrame.clear();
    m_vecBlockIndex.clear();
    if (!Open(section)) return false;
    if (!LoadKeyFrameIndex() || !LoadBlockIndex()) {
        CloseFile();
        return false;
    }
    return true;
}

// Works only on the indexes already in memory, so OpenWithIndex must have succeeded before.
bool CRecordReadDataLen::SelectBlocks(uint32_t s, uint32_t e) {
    m_listRead.clear();
    m_bFoundEnd = false;
    const int nStart = FindStartKeyFrameAll(s, nullptr);
    if (nStart == kNone) return false;
    const int nEnd = FindEndKeyFrame(e, size_t(nStart));
    AppendChannelBlocks(m_vecKeyFrame[size_t(nStart)].usBlockNo, SpanLastBlock(nEnd));
    return !m_listRead.empty();
}

/*
 * Holds what the record readers share: opening a file with a checked head, loading its indexes,
 * looking up key frames and delivering blocks. Open must succeed first; a derived reader then
 * loads the indexes, uses the lookups to find entry positions and fills m_listRead, which
 * GetNextBlock empties from the front. Lookups compare only entries of the reader's own channel.
 * The head copy in m_file.m_head bounds both the index loads and the block numbers, so it has to
 * be current before either is used.
 */
#include "FileRW/RecordReadBase.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "Diag.h"

static const char* const kModule = "src/FileRW/RecordReadBase";

using namespace kelvar;

namespace {
// Head and index buffers of destroyed readers, kept for the next ones: playback opens a
// reader for every record file and every change of position.
std::mutex g_spareLock;
// Guarded by g_spareLock. Holds only buffers of kReaderBufLen bytes, which Open relies on when it
// takes one without checking its size.
std::vector<plat::PageBuffer> g_vecSpare;
constexpr size_t kMaxSpareBuffers = 16;

plat::PageBuffer TakeSpareBuffer() {
    std::lock_guard<std::mutex> g(g_spareLock);
    if (g_vecSpare.empty()) return plat::PageBuffer();
    plat::PageBuffer b = std::move(g_vecSpare.back());
    g_vecSpare.pop_back();
    return b;
}

void KeepSpareBuffer(plat::PageBuffer&& b) {
    std::lock_guard<std::mutex> g(g_spareLock);
    // When the pool is full, b is not moved from and the buffer stays with the caller. At 16
    // buffers of 64 KiB the pool keeps at most 1 MiB.
    if (g_vecSpare.size() < kMaxSpareBuffers) g_vecSpare.push_back(std::move(b));
}
}  // namespace

CRecordReadBase::CRecordReadBase(uint16_t usChlNo) : m_usChlNo(usChlNo) {}

CRecordReadBase::~CRecordReadBase() {
    if (m_file.IsOpen()) m_file.Close();
    if (m_buf && m_buf.Size() == kReaderBufLen) KeepSpareBuffer(std::move(m_buf));
}

// Drops everything loaded from an earlier file, so one reader can be opened on several sections in
// turn. The buffer is kept, and a new one is allocated only when the pool has none.
bool CRecordReadBase::Open(const SectionHandle& section) {
    if (m_file.IsOpen()) m_file.Close();
    m_listRead.clear();
    m_vecKeyFrame.clear();
    m_vecBlockIndex.clear();
    m_bFoundEnd = false;
    m_usHDDIndex = section.usHDDIndex;
    m_dwIndex = section.dwIndex;
    if (!m_buf) m_buf = TakeSpareBuffer();
    if (!m_buf && !m_buf.Allocate(kReaderBufLen)) {
        DIAG_ASSERT("CRecordReadBase::Open");
        return false;
    }
    if (!m_file.Open(section)) {
        DIAG_ASSERT("CRecordReadBase::Open");
        return false;
    }
    // Every count of the head must fit this section before anything uses it.
    if (!m_file.ReadHead(m_buf.Data(), kReaderBufLen) || !m_file.IsHeadConsistent()) {
        m_file.Close();
        DIAG_ASSERT("CRecordReadBase::Open");
        return false;
    }
    return true;
}

void CRecordReadBase::CloseFile() {
    if (!m_file.IsOpen()) {
        DIAG_ASSERT("CReadWriteBase::CloseFile");
        return;
    }
    m_file.Close();  // also zeroes the head copy
}

bool CRecordReadBase::LoadKeyFrameIndex() {
    m_vecKeyFrame.clear();
    if (!m_file.IsOpen() || m_file.m_head.dwValidKeyFrameIndexNum == 0) return false;
    if (!m_file.ReadKeyFrameIndex(m_vecKeyFrame, m_buf.Data(), kReaderBufLen)) return false;
    uint32_t dwBad = 0;
    for (_key_frame_index_item_& e : m_vecKeyFrame) {
        if (e.usChlNo == kClearedKeyFrameChl || IsValidKeyFrameItem(e, m_file.m_head)) continue;
        // The entry is disabled in place, not erased, so positions and the vector's size still
        // agree with the index on the disk.
        e.usChlNo = kClearedKeyFrameChl;
        ++dwBad;
    }
    if (dwBad > 0)
        DIAG_WARN("CRecordReadBase::LoadKeyFrameIndex", "usHDDIndex=%d,dwIndex=%u: %u key frame entries out of bounds",
                  m_usHDDIndex, m_dwIndex, dwBad);
    return true;
}

bool CRecordReadBase::LoadBlockIndex() {
    m_vecBlockIndex.clear();
    if (!m_file.IsOpen() || m_file.m_head.usUsedDataBlockNum == 0) return false;
    return m_file.ReadBlockIndex(m_vecBlockIndex, m_buf.Data(), kReaderBufLen);
}

// Leaves m_file.m_head alone so that the caller can compare old and new. *pHead may already be
// filled when the consistency check fails, so it must not be used after false.
bool CRecordReadBase::ReadHeadAgain(_record_file_head_* pHead) {
    if (!m_file.IsOpen()) return false;
    if (!m_file.ReadFileHeadInfo(pHead, sizeof(*pHead), m_buf.Data(), kReaderBufLen)) return false;
    return IsConsistentRecordHead(*pHead, m_file.GetFileLen());
}

bool CRecordReadBase::SameIdentity(const _record_file_head_& head) const {
    return std::memcmp(head.abyFileGuid, m_file.m_head.abyFileGuid, sizeof(head.abyFileGuid)) == 0;
}

int CRecordReadBase::GetNextBlock(CReadBlock* pBlock) {
    if (m_listRead.empty()) return READ_LIST_EMPTY;
    const _read_block_item_ item = m_listRead.front();
    // Removed before anything can fail, so a bad block is not tried again and the next call goes
    // on with the one after it.
    m_listRead.pop_front();
    if (!pBlock || !pBlock->IsUsable() || !m_file.IsOpen()) {
        DIAG_ASSERT("CRecordReadBase::GetNextBlock");
        return READ_FAIL;
    }
    const _record_file_head_& h = m_file.m_head;
    pBlock->m_dwBlockOffset = 0;
    if (item.usBlockNo >= h.usUsedDataBlockNum ||
        !m_file.ReadDataBlock(item.usBlockNo, pBlock->m_pBuf, pBlock->m_dwBufLen)) {
        // Saved at once, before the formatting and logging calls can change it.
        const plat::LastError err = plat::GetLastError();
        DIAG_WARN("CRecordReadBase::GetNextBlock", "READ_FAIL : usChlNo=%d,StreamType=%d,StartTime=%s,EndTime=%s,Errno=%u",
                  m_usChlNo, h.usFileType, plat::FormatTime(h.dwStartTime).c_str(),
                  plat::FormatTime(h.dwEndTime).c_str(), unsigned(err.sysErrno));
        pBlock->Reset();
        return READ_FAIL;
    }
    // Checked on each block, since the section can be reused for a new recording while this reader
    // still holds the old head.
    if (std::memcmp(pBlock->m_pTrailer->abyFileGuid, h.abyFileGuid, sizeof(h.abyFileGuid)) != 0) {
        DIAG_INFO("CRecordReadBase::GetNextBlock", "READ_Cover : usChlNo=%d,StreamType=%d,StartTime=%s,EndTime=%s,Errno=%u",
                  m_usChlNo, h.usFileType, plat::FormatTime(h.dwStartTime).c_str(),
                  plat::FormatTime(h.dwEndTime).c_str(), 0u);
        pBlock->Reset();
        return READ_COVER;
    }
    // A trailer or a start offset that does not fit the block is damage, not data.
    if (!IsValidTrailer(*pBlock->m_pTrailer) ||
        (item.dwBlockOffset != 0 && !pBlock->SetBlockOffset(item.dwBlockOffset))) {
        DIAG_WARN("CRecordReadBase::GetNextBlock", "READ_FAIL : usChlNo=%d,usBlockNo=%u,dwValidDataLen=%u,dwBlockOffset=%u",
                  m_usChlNo, item.usBlockNo, pBlock->m_pTrailer->dwValidDataLen, item.dwBlockOffset);
        pBlock->Reset();
        return READ_FAIL;
    }
    pBlock->usSeqNo = item.usSeqNo;
    pBlock->usBlockNo = item.usBlockNo;
    return READ_BLOCK_OK;
}

// Finds the stream-head key frame from which decoding must start to show time t, and in dwWait the
// latest headless key frame after it, up to t. With heads at 10 and 20 and headless ones at 12 and
// 22, t = 15 gives the entry at 10 with wait 12, t = 22 gives 20 with wait 22, and t = 5 gives 10
// with wait 0. If no usable entry lies at or after t, the result is kNone.
int CRecordReadBase::FindStartKeyFrameAll(uint32_t t, uint32_t* pdwKeyWaitTime) const {
    int nCand = kNone;
    bool bHeadSeen = false;
    uint32_t dwWait = 0;
    int nAnswer = kNone;
    for (size_t i = 0; i < m_vecKeyFrame.size(); ++i) {
        const _key_frame_index_item_& e = m_vecKeyFrame[i];
        if (!IsMine(e) || e.dwTimeSec == 0) continue;
        const bool bHead = e.bNoStreamHead == 0;
        // A headless key frame cannot serve before a stream head has been passed, so below this
        // line a headless entry implies that nCand is set.
        if (!bHead && !bHeadSeen) continue;
        if (e.dwTimeSec < t) {
            if (bHead) {
                nCand = int(i);
                bHeadSeen = true;
                dwWait = 0;
            } else {
                dwWait = e.dwTimeSec;
            }
            continue;
        }
        if (e.dwTimeSec == t) {
            if (bHead) {
                dwWait = 0;
                nAnswer = int(i);
            } else {
                dwWait = e.dwTimeSec;
                nAnswer = nCand;
            }
        } else {
            nAnswer = bHead && nCand == kNone ? int(i) : nCand;
        }
        break;
    }
    if (pdwKeyWaitTime) *pdwKeyWaitTime = nAnswer == kNone ? 0 : dwWait;
    return nAnswer;
}

// Differs from FindStartKeyFrameAll once an entry after s is met: a stream head there is itself
// the answer, not the candidate before it. With heads at 10 and 20, s = 15 gives the entry at 20,
// where the other lookup gives 10.
int CRecordReadBase::FindStartKeyFrameKey(uint32_t s, uint32_t* pdwKeyWaitTime) const {
    int nCand = kNone;
    bool bHeadSeen = false;
    uint32_t dwWait = 0;
    int nAnswer = kNone;
    for (size_t i = 0; i < m_vecKeyFrame.size(); ++i) {
        const _key_frame_index_item_& e = m_vecKeyFrame[i];
        if (!IsMine(e)) continue;
        const bool bHead = e.bNoStreamHead == 0;
        if (!bHead && !bHeadSeen) continue;
        if (e.dwTimeSec < s) {
            if (bHead) {
                nCand = int(i);
                bHeadSeen = true;
                dwWait = 0;
            } else {
                dwWait = e.dwTimeSec;
            }
            continue;
        }
        if (bHead) {
            dwWait = 0;
            nAnswer = int(i);
        } else {
            dwWait = e.dwTimeSec;
            nAnswer = nCand;
        }
        break;
    }
    if (pdwKeyWaitTime) *pdwKeyWaitTime = nAnswer == kNone ? 0 : dwWait;
    return nAnswer;
}

// Takes the last stream head before s, or the first one after it when none is earlier: with heads
// at 10 and 20, s = 15 and s = 5 both give the entry at 10. When s lies after all of them, the
// last one is returned.
int CRecordReadBase::FindStartKeyFrameBack(uint32_t s) const {
    int nCand = kNone;
    for (size_t i = 0; i < m_vecKeyFrame.size(); ++i) {
        const _key_frame_index_item_& e = m_vecKeyFrame[i];
        if (!IsMine(e) || e.bNoStreamHead != 0) continue;
        if (e.dwTimeSec < s) {
            nCand = int(i);
            continue;
        }
        return nCand != kNone ? nCand : int(i);
    }
    return nCand;
}

// Headless key frames count as an end too. The flag is only ever set here; the callers clear it
// when they start a new span.
int CRecordReadBase::FindEndKeyFrame(uint32_t e, size_t p) {
    for (size_t i = p; i < m_vecKeyFrame.size(); ++i) {
        const _key_frame_index_item_& k = m_vecKeyFrame[i];
        if (IsMine(k) && k.dwTimeSec > e) {
            m_bFoundEnd = true;
            return int(i);
        }
    }
    return kNone;
}

void CRecordReadBase::AppendChannelBlocks(uint32_t f, uint32_t l) {
    const uint32_t dwUsed = std::min<uint32_t>(UsedBlocks(), uint32_t(m_vecBlockIndex.size()));
    // Without this return, dwUsed - 1 below would wrap to a huge block number.
    if (dwUsed == 0) return;
    if (l >= dwUsed) l = dwUsed - 1;
    // An f beyond l adds nothing, which happens when a growing file has no new block within the
    // span.
    for (uint32_t b = f; b <= l; ++b)
        if (BlockIsMine(b)) m_listRead.push_back({uint16_t(b), kSeqNoNone, 0});
}

// The end entry's own block is included, since frames of the span may precede that key frame in
// it.
uint32_t CRecordReadBase::SpanLastBlock(int nEnd) const {
    if (nEnd != kNone) return m_vecKeyFrame[size_t(nEnd)].usBlockNo;
    return UsedBlocks() > 0 ? UsedBlocks() - 1u : 0u;
}

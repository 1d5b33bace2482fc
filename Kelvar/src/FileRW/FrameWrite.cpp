#include "FileRW/FrameWrite.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "Diag.h"

static const char* const kModule = "src/FileRW/FrameWrite";

using namespace kelvar;

namespace {
// Consecutive bad-sector writes after which the device is taken as failing.
constexpr uint32_t kMaxBadInRow = 4;
// Unit of the writes that touch part of a block (early block writes, index entries,
// the head): a multiple of every device sector length.
constexpr uint32_t kSector = 4096;
std::atomic<uint64_t> g_ullNextFileId{1};

uint32_t RoundUp(uint32_t n, uint32_t unit) { return (n + unit - 1) / unit * unit; }
}  // namespace

void DropWrittenPart(CWriteBlock* pBlock) {
    if (pBlock->m_ullFileId == 0) return;
    const uint32_t dwDone = std::min(pBlock->m_dwWrittenLen, pBlock->GetValidDataLen());
    const uint32_t dwRest = pBlock->GetValidDataLen() - dwDone;
    if (dwRest > 0 && dwDone > 0) std::memmove(pBlock->m_pBuf, pBlock->m_pBuf + dwDone, dwRest);
    pBlock->m_pTrailer->dwValidDataLen = dwRest;
    // The key frames already indexed lie in the written part (it ends where a frame ends);
    // the others move with their frames.
    auto& keys = pBlock->m_vecKeyFrameIndex;
    keys.erase(keys.begin(), keys.begin() + std::min<size_t>(pBlock->m_dwKeyFramesWritten, keys.size()));
    for (_key_frame_index_item_& k : keys) k.dwFrameOffset = k.dwFrameOffset >= dwDone ? k.dwFrameOffset - dwDone : 0;
    pBlock->m_ullFileId = 0;
    pBlock->m_dwWrittenLen = 0;
    pBlock->m_dwKeyFramesWritten = 0;
}

CFrameWrite::CFrameWrite() = default;

CFrameWrite::~CFrameWrite() {
    kelvar::LockGuard lock(m_lock);
    if (m_file.IsOpen()) {
        // Left as being written; the repair at the next start deals with it.
        DIAG_ASSERT("CFrameWrite::~CFrameWrite");
        m_file.Close();
    }
}

bool CFrameWrite::IsOpen() {
    kelvar::LockGuard lock(m_lock);
    return m_file.IsOpen();
}

uint32_t CFrameWrite::GetLastFlushTick() {
    kelvar::LockGuard lock(m_lock);
    return m_dwLastFlushTick;
}

uint64_t CFrameWrite::GetFileId() {
    kelvar::LockGuard lock(m_lock);
    return m_ullFileId;
}

uint32_t CFrameWrite::GetDataBlockNum() {
    kelvar::LockGuard lock(m_lock);
    return m_dwDataBlockNum;
}

uint32_t CFrameWrite::GetKeyFrameCapacity() {
    kelvar::LockGuard lock(m_lock);
    return m_dwKeyFrameCapacity;
}

_record_file_head_ CFrameWrite::GetHead() {
    kelvar::LockGuard lock(m_lock);
    return m_file.m_head;
}

bool CFrameWrite::Open(const SectionHandle& section, uint16_t usFileType) {
    const uint16_t usHDDIndex = section.usHDDIndex;
    const uint32_t dwIndex = section.dwIndex;
    kelvar::LockGuard lock(m_lock);
    if (m_file.IsOpen()) {
        DIAG_ASSERT("CFrameWrite::Open");
        return false;
    }
    bool bOk = false;
    if (m_buf || m_buf.Allocate(kRecordBlockLen)) {
        if (m_file.Open(section)) {
            m_usHDDIndex = usHDDIndex;
            m_dwIndex = dwIndex;
            bOk = InitialFileHeadInfo(usFileType);
        }
    } else {
        DIAG_ERROR("CFrameWrite::Open", "m_dwBufLen=%u", kRecordBlockLen);
    }
    if (bOk) {
        DIAG_INFO("CFrameWrite::Open", "usHDDIndex=%d, dwIndex=%u,FileType=%d", usHDDIndex, dwIndex, usFileType);
        return true;
    }
    if (m_file.IsOpen()) m_file.Close();
    m_vecBlockIndex.clear();
    m_vecKeyFrameIndex.clear();
    m_file.m_head = _record_file_head_{};
    m_usHDDIndex = 0;
    m_dwIndex = 0;
    DIAG_ERROR("CFrameWrite::Open", "usHDDIndex=%d, dwIndex=%u,FileType=%d", usHDDIndex, dwIndex, usFileType);
    return false;
}

bool CFrameWrite::InitialFileHeadInfo(uint16_t usFileType) {
    _record_file_head_& head = m_file.m_head;
    if (!m_buf || !m_file.ReadHead(m_buf.Data(), kRecordBlockLen)) {
        DIAG_ERROR("CFrameWrite::InitialFileHeadInfo", "InitialFileHeadInfo usHDDIndex=%d, dwIndex=%u, FileType=%u.",
                   m_usHDDIndex, m_dwIndex, usFileType);
        return false;
    }
    if (IsConsistentRecordHead(head, m_file.GetFileLen())) {
        if (!ResetFileHeadInfo()) return false;
    } else {
        head = _record_file_head_{};
        const uint32_t dwMagic = kRecordFileMagic;
        std::memcpy(head.abyMagic, &dwMagic, 4);
        head.usVersion = kRecordFileVersion;
        head.usHeadSize = kRecordHeadSize;
        head.usStatus = kRecordStatusWriting;
        head.usUseCount = 0;
        head.byTrailerLen = kBlockTrailerLen;
        head.byBlockIndexItemLen = kBlockIndexItemLen;
        head.byKeyFrameIndexItemLen = kKeyFrameIndexItemLen;
        head.usHeadBlockNum = kRecordHeadBlockNum;
        head.dwBlockLen = kRecordBlockLen;
        if (!ResetFileHeadInfo()) return false;
        // Whatever the index regions held belongs to no valid file: clear them.
        std::memset(m_buf.Data(), 0, kRecordBlockLen);
        for (uint32_t n = kRecordHeadBlockNum; n < head.byDataStartBlock; ++n) {
            if (!m_file.WriteAt(uint64_t(n) * kRecordBlockLen, m_buf.Data(), kRecordBlockLen)) {
                DIAG_ERROR("CFrameWrite::InitialFileHeadInfo", "WriteFile usHDDIndex=%d, dwIndex=%u, FileType=%u.",
                           m_usHDDIndex, m_dwIndex, usFileType);
                return false;
            }
        }
    }
    head.usFileType = usFileType;
    if (!m_file.WriteHead(m_buf.Data(), kRecordBlockLen)) {
        DIAG_ERROR("CFrameWrite::InitialFileHeadInfo",
                   "WriteHeadInfo usHDDIndex=%d, dwIndex=%u, FileType=%u, errno=%u,.", m_usHDDIndex, m_dwIndex,
                   usFileType, unsigned(plat::GetLastError().sysErrno));
        return false;
    }
    const RecordFileLayout layout = ComputeRecordFileLayout(m_file.GetFileLen());
    m_dwDataBlockNum = layout.dwDataBlockNum;
    m_vecBlockIndex.assign(m_dwDataBlockNum, _block_index_item_{0, 0});
    m_vecKeyFrameIndex.clear();
    m_dwFlushedKeyFrameNum = 0;
    m_dwBlockIndexFrom = 0;
    m_ullFileId = g_ullNextFileId.fetch_add(1);
    m_dwBadInRow = 0;
    m_dwKeyFrameCapacity = uint32_t(head.byKeyFrameIndexBlockNum) * kRecordBlockLen / kKeyFrameIndexItemLen;
    if (m_dwKeyFrameCapacity == 0) DIAG_ASSERT("CFrameWrite::InitialFileHeadInfo");
    m_dwLastFlushTick = plat::TickCount();
    return true;
}

bool CFrameWrite::ResetFileHeadInfo() {
    _record_file_head_& head = m_file.m_head;
    const RecordFileLayout layout = ComputeRecordFileLayout(m_file.GetFileLen());
    ApplyRecordFileLayout(head, layout);
    if (!layout.bUsable) {
        DIAG_ASSERT("CFrameWrite::ResetFileHeadInfo");
        return false;
    }
    head.usUsedDataBlockNum = 0;
    head.usBadBlockNum = 0;
    head.dwValidKeyFrameIndexNum = 0;
    head.dwStartTime = 0xFFFFFFFFu;
    head.dwEndTime = 0;
    plat::NewGuid(head.abyFileGuid);
    head.usStatus = kRecordStatusWriting;
    return true;
}

void CFrameWrite::AddKeyFrameItems(CWriteBlock* pBlock, uint16_t usBlockNo, uint32_t dwFrom) {
    const auto before = [](const _key_frame_index_item_& a, const _key_frame_index_item_& b) {
        return a.usBlockNo < b.usBlockNo || (a.usBlockNo == b.usBlockNo && a.dwFrameOffset < b.dwFrameOffset);
    };
    for (size_t i = dwFrom; i < pBlock->m_vecKeyFrameIndex.size(); ++i) {
        _key_frame_index_item_& item = pBlock->m_vecKeyFrameIndex[i];
        item.usBlockNo = usBlockNo;
        if (m_vecKeyFrameIndex.size() >= m_dwKeyFrameCapacity) {
            DIAG_ASSERT("CFrameWrite::PutKeyFrameIndexInfo");
            break;
        }
        // The index stays in block and offset order: a block written early that gets
        // another key frame places it before the entries of blocks after it.
        const auto it = std::upper_bound(m_vecKeyFrameIndex.begin(), m_vecKeyFrameIndex.end(), item, before);
        const uint32_t dwPos = uint32_t(it - m_vecKeyFrameIndex.begin());
        m_vecKeyFrameIndex.insert(it, item);
        m_dwFlushedKeyFrameNum = std::min(m_dwFlushedKeyFrameNum, dwPos);
    }
    m_file.m_head.dwValidKeyFrameIndexNum = uint32_t(m_vecKeyFrameIndex.size());
}

bool CFrameWrite::NextDataBlock(uint16_t* pusBlockNo) {
    _record_file_head_& head = m_file.m_head;
    if (head.usUsedDataBlockNum >= m_dwDataBlockNum) return false;
    while (m_vecBlockIndex[head.usUsedDataBlockNum].usChlNo == kBadBlockMark) {
        ++head.usUsedDataBlockNum;
        if (head.usUsedDataBlockNum >= m_dwDataBlockNum) return false;
    }
    *pusBlockNo = head.usUsedDataBlockNum;
    return true;
}

void CFrameWrite::NoteBlockTimes(const CWriteBlock* pBlock) {
    _record_file_head_& head = m_file.m_head;
    if (pBlock->m_dwLastTime > head.dwEndTime) head.dwEndTime = pBlock->m_dwLastTime;
    if (pBlock->m_dwFirstTime < head.dwStartTime) {
        head.dwStartTime = pBlock->m_dwFirstTime;
        (void)FlushLocked();  // a failure is printed there; the next flush tries again
    }
}

int CFrameWrite::WriteFailure(const char* pszWhat) {
    const plat::LastError err = plat::GetLastError();
    const _record_file_head_& head = m_file.m_head;
    m_lastFault = err;
    if (err.cls == plat::ErrClass::DiskFull || err.cls == plat::ErrClass::ReadOnly) {
        // The device takes no more, in this section or any other: not a full file.
        DIAG_INFO("CFrameWrite::WriteBlockDataToFile",
                  "Write fail %s: usHDDIndex=%d, dwIndex=%u,RecordType=%u, usUsedDataBlockNum = %d, dwErrorCode = %u",
                  err.cls == plat::ErrClass::DiskFull ? "Disk full" : "read-only", m_usHDDIndex, m_dwIndex,
                  head.usFileType, head.usUsedDataBlockNum, unsigned(err.sysErrno));
        return WRITE_DISK_FAULT;
    }
    DIAG_ERROR("CFrameWrite::WriteBlockDataToFile",
               "Write fail: usHDDIndex=%d, dwIndex=%u, RecordType=%u, usUsedDataBlockNum = %d, dwErrorCode = %u (%s)",
               m_usHDDIndex, m_dwIndex, head.usFileType, head.usUsedDataBlockNum, unsigned(err.sysErrno), pszWhat);
    return WRITE_DEVICE_FAIL;
}

int CFrameWrite::WriteBlockDataToFile(CWriteBlock* pBlock) {
    kelvar::LockGuard lock(m_lock);
    if (!pBlock || !pBlock->IsUsable() || pBlock->m_dwBufLen != kRecordBlockLen) {
        DIAG_ASSERT("CFrameWrite::WriteBlockDataToFile");
        return WRITE_DEVICE_FAIL;
    }
    if (!m_file.IsOpen()) {
        DIAG_ASSERT("CFrameWrite::WriteBlockDataToFile");
        return WRITE_DEVICE_FAIL;
    }
    _record_file_head_& head = m_file.m_head;
    // Written early into this file: it is completed where it lies.
    const bool bPlaced = pBlock->m_ullFileId == m_ullFileId;
    const uint32_t dwKeyFrom = bPlaced ? pBlock->m_dwKeyFramesWritten : 0;
    if (!bPlaced && head.usUsedDataBlockNum >= m_dwDataBlockNum) return WRITE_FILE_FULL;
    if (uint64_t(head.dwValidKeyFrameIndexNum) + pBlock->m_vecKeyFrameIndex.size() - dwKeyFrom >= m_dwKeyFrameCapacity) {
        DIAG_INFO("CFrameWrite::WriteBlockDataToFile", "Key Frame Overflow");
        return WRITE_FILE_FULL;
    }
    uint16_t usBlockNo = pBlock->m_usFileBlockNo;
    if (!bPlaced && !NextDataBlock(&usBlockNo)) return WRITE_FILE_FULL;

    std::memcpy(pBlock->m_pTrailer->abyFileGuid, head.abyFileGuid, sizeof(head.abyFileGuid));
    // A block written early needs only the sectors from its last write on.
    const uint32_t dwA = bPlaced ? pBlock->m_dwWrittenLen / kSector * kSector : 0;
    if (m_file.WriteAt(DataBlockOffset(head, usBlockNo) + dwA, pBlock->m_pBuf + dwA, kRecordBlockLen - dwA)) {
        m_dwBadInRow = 0;
        AddKeyFrameItems(pBlock, usBlockNo, dwKeyFrom);
        if (!bPlaced) {
            m_vecBlockIndex[usBlockNo].usChlNo = uint16_t(pBlock->m_pTrailer->dwChlNo & 0xFFFF);
            m_vecBlockIndex[usBlockNo].usReserved = 0;
            ++head.usUsedDataBlockNum;
        }
        // Done with: written again, the block would be a new one.
        pBlock->m_ullFileId = 0;
        pBlock->m_dwWrittenLen = 0;
        pBlock->m_dwKeyFramesWritten = 0;
        NoteBlockTimes(pBlock);
        return WRITE_BLOCK_OK;
    }

    if (plat::GetLastError().cls == plat::ErrClass::BadSector) {
        const int r = BadSector(pBlock, usBlockNo, bPlaced);
        // Every frame of the block was on the disk already: it is done with.
        if (r == WRITE_BLOCK_SKIPPED && bPlaced && pBlock->GetValidDataLen() == 0) return WRITE_BLOCK_OK;
        return r;
    }
    return WriteFailure("block");
}

int CFrameWrite::BadSector(CWriteBlock* pBlock, uint16_t usBlockNo, bool bPlaced) {
    _record_file_head_& head = m_file.m_head;
    // Too many bad sectors in a row: the device is failing.
    if (++m_dwBadInRow >= kMaxBadInRow) return WriteFailure("block");
    DIAG_ERROR("CFrameWrite::WriteBlockDataToFile",
               "Bad Secto: usHDDIndex=%d, dwIndex=%u, RecordType=%u, usUsedDataBlockNum = %d, dwErrorCode = %u",
               m_usHDDIndex, m_dwIndex, head.usFileType, head.usUsedDataBlockNum, unsigned(plat::GetLastError().sysErrno));
    if (bPlaced) {
        // The data block already holds the block's first frames, synced with a trailer
        // that counts them, its index entry and their key frame entries: that part stays
        // as it is, readable and repairable, and the data block is never written again.
        // Only the frames not yet there go on, into the next data block.
        DropWrittenPart(pBlock);
        return WRITE_BLOCK_SKIPPED;
    }
    m_vecBlockIndex[usBlockNo].usChlNo = kBadBlockMark;
    m_vecBlockIndex[usBlockNo].usReserved = 0;
    ++head.usBadBlockNum;
    ++head.usUsedDataBlockNum;
    return WRITE_BLOCK_SKIPPED;
}

int CFrameWrite::WritePartialBlock(CWriteBlock* pBlock) {
    std::vector<int> results;
    WritePartialBlocks({pBlock}, &results);
    return results.empty() ? WRITE_DEVICE_FAIL : results.front();
}

int CFrameWrite::EarlyWriteFailed(CWriteBlock* pBlock, uint16_t usBlockNo, bool bPlaced, const plat::LastError& err) {
    plat::SetLastError(err.cls, err.sysErrno);
    if (err.cls != plat::ErrClass::BadSector) return WriteFailure("early block");
    if (!bPlaced) m_file.m_head.usUsedDataBlockNum = usBlockNo;  // the blocks before it are booked
    return BadSector(pBlock, usBlockNo, bPlaced);
}

void CFrameWrite::WritePartialBlocks(const std::vector<CWriteBlock*>& blocks, std::vector<int>* pResults) {
    kelvar::LockGuard lock(m_lock);
    pResults->clear();
    _record_file_head_& head = m_file.m_head;
    const uint32_t dwTail = kRecordBlockLen - kSector;  // the sector with the trailer
    // A block of the batch: where it goes and what its data write did.
    struct Step {
        CWriteBlock* pBlock;
        bool bPlaced;
        uint16_t usBlockNo;
        uint32_t dwLen, dwKeyFrom;
        bool bTrailerApart;  // the trailer's sector is written after the sync
    };
    std::vector<Step> steps;
    // What ended the data writes early, if anything: the block's result is worked out once
    // the blocks before it are booked, with the error it met.
    enum class Stop { None, Invalid, Full, Failed } stop = Stop::None;
    Step failed{};
    plat::LastError failedErr{};
    // Data blocks the batch takes, in order; booked when their trailers are written.
    uint32_t dwNextFree = head.usUsedDataBlockNum;
    uint64_t ullKeyFrames = head.dwValidKeyFrameIndexNum;
    for (CWriteBlock* pBlock : blocks) {
        if (!pBlock || !pBlock->IsUsable() || pBlock->m_dwBufLen != kRecordBlockLen || !m_file.IsOpen()) {
            DIAG_ASSERT("CFrameWrite::WritePartialBlock");
            stop = Stop::Invalid;
            break;
        }
        const bool bPlaced = pBlock->m_ullFileId == m_ullFileId;
        const uint32_t dwLen = pBlock->GetValidDataLen();
        const uint32_t dwFrom = bPlaced ? pBlock->m_dwWrittenLen : 0;
        const uint32_t dwKeyFrom = bPlaced ? pBlock->m_dwKeyFramesWritten : 0;
        if (dwLen == 0 || (bPlaced && dwFrom >= dwLen)) {
            steps.push_back({pBlock, bPlaced, pBlock->m_usFileBlockNo, 0, dwKeyFrom, false});  // nothing new
            continue;
        }
        const size_t nKeys = pBlock->m_vecKeyFrameIndex.size();
        const uint64_t ullNewKeys = nKeys - std::min<size_t>(dwKeyFrom, nKeys);
        if (ullKeyFrames + ullNewKeys >= m_dwKeyFrameCapacity) {
            DIAG_INFO("CFrameWrite::WritePartialBlock", "Key Frame Overflow");
            stop = Stop::Full;
            break;
        }
        uint16_t usBlockNo = pBlock->m_usFileBlockNo;
        if (!bPlaced) {
            while (dwNextFree < m_dwDataBlockNum && m_vecBlockIndex[dwNextFree].usChlNo == kBadBlockMark) ++dwNextFree;
            if (dwNextFree >= m_dwDataBlockNum) {
                stop = Stop::Full;
                break;
            }
            usBlockNo = uint16_t(dwNextFree++);
        }
        std::memcpy(pBlock->m_pTrailer->abyFileGuid, head.abyFileGuid, sizeof(head.abyFileGuid));
        const uint64_t ullBase = DataBlockOffset(head, usBlockNo);
        const uint32_t dwA = dwFrom / kSector * kSector;
        const uint32_t dwB = RoundUp(dwLen, kSector);
        const Step st{pBlock, bPlaced, usBlockNo, dwLen, dwKeyFrom, dwB <= dwTail};
        if (!m_file.WriteAt(ullBase + dwA, pBlock->m_pBuf + dwA, dwB - dwA)) {
            stop = Stop::Failed;
            failed = st;
            failedErr = plat::GetLastError();
            break;
        }
        ullKeyFrames += ullNewKeys;
        steps.push_back(st);
    }
    // The frames are durable before a trailer that counts them: one sync for the batch.
    bool bNeedSync = false;
    for (const Step& st : steps) bNeedSync = bNeedSync || (st.dwLen > 0 && st.bTrailerApart);
    if (bNeedSync && !m_file.Flush()) {
        // Nothing of the batch is counted yet: the first block written takes the failure,
        // the others are written again next time.
        const plat::LastError err = plat::GetLastError();
        for (const Step& st : steps) {
            if (st.dwLen == 0) {
                pResults->push_back(WRITE_BLOCK_OK);
                continue;
            }
            pResults->push_back(EarlyWriteFailed(st.pBlock, st.usBlockNo, st.bPlaced, err));
            return;
        }
        return;
    }
    for (const Step& st : steps) {
        CWriteBlock* pBlock = st.pBlock;
        if (st.dwLen == 0) {
            pResults->push_back(WRITE_BLOCK_OK);
            continue;
        }
        if (st.bTrailerApart &&
            !m_file.WriteAt(DataBlockOffset(head, st.usBlockNo) + dwTail, pBlock->m_pBuf + dwTail, kSector)) {
            // The blocks after this one wait for the next call, their data not yet counted.
            pResults->push_back(EarlyWriteFailed(st.pBlock, st.usBlockNo, st.bPlaced, plat::GetLastError()));
            return;
        }
        m_dwBadInRow = 0;
        AddKeyFrameItems(pBlock, st.usBlockNo, st.dwKeyFrom);
        if (!st.bPlaced) {
            // Data blocks marked bad before this one are passed over, as NextDataBlock does.
            head.usUsedDataBlockNum = st.usBlockNo;
            m_vecBlockIndex[st.usBlockNo].usChlNo = uint16_t(pBlock->m_pTrailer->dwChlNo & 0xFFFF);
            m_vecBlockIndex[st.usBlockNo].usReserved = 0;
            ++head.usUsedDataBlockNum;
            pBlock->m_ullFileId = m_ullFileId;
            pBlock->m_usFileBlockNo = st.usBlockNo;
        }
        pBlock->m_dwWrittenLen = st.dwLen;
        pBlock->m_dwKeyFramesWritten = uint32_t(pBlock->m_vecKeyFrameIndex.size());
        NoteBlockTimes(pBlock);
        pResults->push_back(WRITE_BLOCK_OK);
    }
    switch (stop) {
        case Stop::None: break;
        case Stop::Invalid: pResults->push_back(WRITE_DEVICE_FAIL); break;
        case Stop::Full: pResults->push_back(WRITE_FILE_FULL); break;
        case Stop::Failed: pResults->push_back(EarlyWriteFailed(failed.pBlock, failed.usBlockNo, failed.bPlaced, failedErr)); break;
    }
}

bool CFrameWrite::Flush() {
    kelvar::LockGuard lock(m_lock);
    if (!m_file.IsOpen()) {
        DIAG_ASSERT("CFrameWrite::Flush");
        return false;
    }
    return FlushLocked();
}

bool CFrameWrite::WriteIndexSectors(uint64_t ullRegion, const void* pData, uint64_t ullLen, uint64_t ullFrom,
                                    uint64_t ullTo) {
    uint64_t a = ullFrom / kSector * kSector;
    const uint64_t b = (ullTo + kSector - 1) / kSector * kSector;
    while (a < b) {
        const uint32_t n = uint32_t(std::min<uint64_t>(b - a, kRecordBlockLen));
        std::memset(m_buf.Data(), 0, n);
        if (a < ullLen) std::memcpy(m_buf.Data(), static_cast<const uint8_t*>(pData) + a, size_t(std::min<uint64_t>(n, ullLen - a)));
        if (!m_file.WriteAt(ullRegion + a, m_buf.Data(), n)) return false;
        a += n;
    }
    return true;
}

bool CFrameWrite::FlushLocked() {
    _record_file_head_& head = m_file.m_head;
    // Only the sectors that changed since the last flush: the block index entries from
    // the first one changed, the key frame entries added, the head's sector.
    const uint32_t dwUsed = head.usUsedDataBlockNum;
    const uint32_t dwKeyFrames = uint32_t(m_vecKeyFrameIndex.size());
    bool bOk = true;
    if (dwUsed > m_dwBlockIndexFrom) {
        bOk = WriteIndexSectors(BlockIndexOffset(head), m_vecBlockIndex.data(),
                                uint64_t(m_vecBlockIndex.size()) * kBlockIndexItemLen,
                                uint64_t(m_dwBlockIndexFrom) * kBlockIndexItemLen, uint64_t(dwUsed) * kBlockIndexItemLen);
    }
    if (bOk && dwKeyFrames > m_dwFlushedKeyFrameNum) {
        bOk = WriteIndexSectors(KeyFrameIndexOffset(head), m_vecKeyFrameIndex.data(),
                                uint64_t(dwKeyFrames) * kKeyFrameIndexItemLen,
                                uint64_t(m_dwFlushedKeyFrameNum) * kKeyFrameIndexItemLen,
                                uint64_t(dwKeyFrames) * kKeyFrameIndexItemLen);
    }
    // The data and the indexes must be durable before a head that counts them.
    if (bOk) bOk = m_file.Flush();
    if (bOk) {
        // The rest of block 0 is zero since the file was started.
        std::memset(m_buf.Data(), 0, kSector);
        std::memcpy(m_buf.Data(), &head, sizeof(head));
        bOk = m_file.WriteAt(0, m_buf.Data(), kSector);
    }
    if (bOk) bOk = m_file.Flush();
    if (bOk) {
        m_dwFlushedKeyFrameNum = dwKeyFrames;
        m_dwBlockIndexFrom = dwUsed;
    } else {
        m_lastFault = plat::GetLastError();
        DIAG_ERROR("CFrameWrite::Flush", "usHDDIndex=%d, dwIndex=%u, errno=%d", m_usHDDIndex, m_dwIndex,
                   m_lastFault.sysErrno);
    }
    m_dwLastFlushTick = plat::TickCount();
    return bOk;
}

plat::LastError CFrameWrite::GetLastFault() {
    kelvar::LockGuard lock(m_lock);
    return m_lastFault;
}

void CFrameWrite::CapDataBlocks(uint32_t n) {
    kelvar::LockGuard lock(m_lock);
    if (n < m_dwDataBlockNum) m_dwDataBlockNum = n;
}

bool CFrameWrite::Close(FileSectionInfo* pInfo) {
    kelvar::LockGuard lock(m_lock);
    if (!m_file.IsOpen()) {
        DIAG_ASSERT("CFrameWrite::Close");
        return false;
    }
    _record_file_head_& head = m_file.m_head;
    if (head.usUsedDataBlockNum > 0) {
        ++head.usUseCount;
        head.usStatus = kRecordStatusClosed;
    } else {
        head.usStatus = kRecordStatusEmpty;
    }
    const bool bFlushed = FlushLocked();
    const _record_file_head_ closed = head;  // closing the file zeroes the copy
    m_file.Close();
    DIAG_INFO("CFrameWrite::Close",
              "usHDDIndex=%d, dwIndex=%u,FileType=%d,usUsedDataBlockNum=%u,dwValidKeyFrameIndexNum=%u", m_usHDDIndex,
              m_dwIndex, closed.usFileType, unsigned(closed.usUsedDataBlockNum), closed.dwValidKeyFrameIndexNum);
    if (pInfo) {
        *pInfo = FileSectionInfo{};
        pInfo->usHDDIndex = m_usHDDIndex;
        pInfo->dwIndex = m_dwIndex;
        pInfo->usFileType = FileType(closed.usFileType);
        pInfo->usStatus = SectionStatus(closed.usStatus);
        pInfo->usUseCount = closed.usUseCount;
        pInfo->dwStartTime = closed.dwStartTime;
        pInfo->dwEndTime = closed.dwEndTime;
    }
    if (m_vecBlockIndex.empty()) DIAG_ASSERT("CFrameWrite::Close");
    std::vector<_block_index_item_>().swap(m_vecBlockIndex);
    std::vector<_key_frame_index_item_>().swap(m_vecKeyFrameIndex);
    m_dwFlushedKeyFrameNum = 0;
    m_dwBlockIndexFrom = 0;
    m_ullFileId = 0;
    m_usHDDIndex = 0;
    m_dwIndex = 0;
    m_dwDataBlockNum = 0;
    m_dwKeyFrameCapacity = 0;
    return bFlushed;
}

#include "FileRW/FrameWrite.h"

#include <cstring>

#include "Diag.h"

static const char* const kModule = "src/FileRW/FrameWrite";

using namespace kelvar;

namespace {
// Consecutive bad-sector writes after which the device is taken as failing.
constexpr uint32_t kMaxBadInRow = 4;
constexpr uint32_t kKeyFramesPerBlock = kRecordBlockLen / kKeyFrameIndexItemLen;
}  // namespace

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

void CFrameWrite::AddKeyFrameItems(CWriteBlock* pBlock, uint16_t usBlockNo) {
    for (_key_frame_index_item_& item : pBlock->m_vecKeyFrameIndex) {
        item.usBlockNo = usBlockNo;
        if (m_vecKeyFrameIndex.size() >= m_dwKeyFrameCapacity) {
            DIAG_ASSERT("CFrameWrite::PutKeyFrameIndexInfo");
            break;
        }
        m_vecKeyFrameIndex.push_back(item);
    }
    m_file.m_head.dwValidKeyFrameIndexNum = uint32_t(m_vecKeyFrameIndex.size());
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
    if (head.usUsedDataBlockNum >= m_dwDataBlockNum) return WRITE_FILE_FULL;
    if (uint64_t(head.dwValidKeyFrameIndexNum) + pBlock->m_vecKeyFrameIndex.size() >= m_dwKeyFrameCapacity) {
        DIAG_INFO("CFrameWrite::WriteBlockDataToFile", "Key Frame Overflow");
        return WRITE_FILE_FULL;
    }
    while (m_vecBlockIndex[head.usUsedDataBlockNum].usChlNo == kBadBlockMark) {
        ++head.usUsedDataBlockNum;
        if (head.usUsedDataBlockNum >= m_dwDataBlockNum) return WRITE_FILE_FULL;
    }

    const uint16_t usBlockNo = head.usUsedDataBlockNum;
    std::memcpy(pBlock->m_pTrailer->abyFileGuid, head.abyFileGuid, sizeof(head.abyFileGuid));
    if (m_file.WriteDataBlock(usBlockNo, pBlock->m_pBuf, kRecordBlockLen)) {
        m_dwBadInRow = 0;
        AddKeyFrameItems(pBlock, usBlockNo);
        m_vecBlockIndex[usBlockNo].usChlNo = uint16_t(pBlock->m_pTrailer->dwChlNo & 0xFFFF);
        m_vecBlockIndex[usBlockNo].usReserved = 0;
        ++head.usUsedDataBlockNum;
        if (pBlock->m_dwLastTime > head.dwEndTime) head.dwEndTime = pBlock->m_dwLastTime;
        if (pBlock->m_dwFirstTime < head.dwStartTime) {
            head.dwStartTime = pBlock->m_dwFirstTime;
            FlushLocked();
        }
        return WRITE_BLOCK_OK;
    }

    const plat::LastError err = plat::GetLastError();
    const unsigned dwErrorCode = unsigned(err.sysErrno);
    switch (err.cls) {
        case plat::ErrClass::DiskFull:
        case plat::ErrClass::ReadOnly:
            // The device takes no more, in this section or any other: not a full file.
            DIAG_INFO("CFrameWrite::WriteBlockDataToFile",
                      "Write fail %s: usHDDIndex=%d, dwIndex=%u,RecordType=%u, usUsedDataBlockNum = %d, "
                      "dwErrorCode = %u",
                      err.cls == plat::ErrClass::DiskFull ? "Disk full" : "read-only", m_usHDDIndex, m_dwIndex,
                      head.usFileType, head.usUsedDataBlockNum, dwErrorCode);
            m_lastFault = err;
            return WRITE_DISK_FAULT;
        case plat::ErrClass::BadSector:
            if (++m_dwBadInRow < kMaxBadInRow) {
                DIAG_ERROR("CFrameWrite::WriteBlockDataToFile",
                           "Bad Secto: usHDDIndex=%d, dwIndex=%u, RecordType=%u, usUsedDataBlockNum = %d, "
                           "dwErrorCode = %u",
                           m_usHDDIndex, m_dwIndex, head.usFileType, head.usUsedDataBlockNum, dwErrorCode);
                m_vecBlockIndex[usBlockNo].usChlNo = kBadBlockMark;
                m_vecBlockIndex[usBlockNo].usReserved = 0;
                ++head.usUsedDataBlockNum;
                ++head.usBadBlockNum;
                return WRITE_BLOCK_SKIPPED;
            }
            break;  // too many in a row: the device is failing
        default:
            break;
    }
    DIAG_ERROR("CFrameWrite::WriteBlockDataToFile",
               "Write fail: usHDDIndex=%d, dwIndex=%u, RecordType=%u, usUsedDataBlockNum = %d, dwErrorCode = %u",
               m_usHDDIndex, m_dwIndex, head.usFileType, head.usUsedDataBlockNum, dwErrorCode);
    m_lastFault = err;
    return WRITE_DEVICE_FAIL;
}

bool CFrameWrite::Flush() {
    kelvar::LockGuard lock(m_lock);
    if (!m_file.IsOpen()) {
        DIAG_ASSERT("CFrameWrite::Flush");
        return false;
    }
    return FlushLocked();
}

bool CFrameWrite::FlushLocked() {
    _record_file_head_& head = m_file.m_head;
    bool bOk = m_file.WriteIndexInfo(BlockIndexOffset(head), m_vecBlockIndex.data(), head.usUsedDataBlockNum,
                                     kBlockIndexItemLen, m_buf.Data(), kRecordBlockLen);
    const uint32_t dwKeyFrames = uint32_t(m_vecKeyFrameIndex.size());
    if (bOk && dwKeyFrames > 0) {
        // Entries are only ever appended: blocks before the one holding the first new
        // entry are already on disk as they are.
        uint32_t dwFirst = m_dwFlushedKeyFrameNum / kKeyFramesPerBlock * kKeyFramesPerBlock;
        if (dwFirst >= dwKeyFrames) dwFirst = (dwKeyFrames - 1) / kKeyFramesPerBlock * kKeyFramesPerBlock;
        bOk = m_file.WriteIndexInfo(KeyFrameIndexOffset(head) + uint64_t(dwFirst) * kKeyFrameIndexItemLen,
                                    m_vecKeyFrameIndex.data() + dwFirst, dwKeyFrames - dwFirst,
                                    kKeyFrameIndexItemLen, m_buf.Data(), kRecordBlockLen);
    }
    // The indexes must be durable before a head that counts them.
    if (bOk) bOk = m_file.Flush();
    if (bOk) bOk = m_file.WriteHead(m_buf.Data(), kRecordBlockLen);
    if (bOk) bOk = m_file.Flush();
    if (bOk) {
        m_dwFlushedKeyFrameNum = dwKeyFrames;
    } else {
        DIAG_ERROR("CFrameWrite::Flush", "usHDDIndex=%d, dwIndex=%u, errno=%d", m_usHDDIndex, m_dwIndex,
                   plat::GetLastError().sysErrno);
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
    m_usHDDIndex = 0;
    m_dwIndex = 0;
    m_dwDataBlockNum = 0;
    m_dwKeyFrameCapacity = 0;
    return bFlushed;
}

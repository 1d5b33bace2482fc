/*
 * Moves the head, the two indexes and the data blocks of one record file between disk and memory,
 * with m_head as the shared state that supplies offsets and counts. After Open, ReadHead must fill
 * m_head before an index or data block is accessed. Changes to m_head reach the disk only through
 * WriteHead.
 */
#include "FileRW/RecordReadWrite.h"

#include "Diag.h"

static const char* const kModule = "src/FileRW/RecordReadWrite";

using namespace kelvar;

CRecordReadWrite::CRecordReadWrite() = default;

CRecordReadWrite::~CRecordReadWrite() = default;

bool CRecordReadWrite::Open(const SectionHandle& section) { return OpenSection(section); }

// Resets the head too, so that one file's counts and offsets cannot be applied to the next one
// opened.
void CRecordReadWrite::Close() {
    CloseFile();
    m_head = _record_file_head_{};
}

bool CRecordReadWrite::ReadHead(uint8_t* pBuf, uint32_t dwBufLen) {
    return ReadFileHeadInfo(&m_head, sizeof(m_head), pBuf, dwBufLen);
}

// Goes last when indexes change: Repair flushes them first, so the head on disk does not count
// entries that are not there yet.
bool CRecordReadWrite::WriteHead(uint8_t* pBuf, uint32_t dwBufLen) {
    return WriteFileHeadInfo(&m_head, sizeof(m_head), pBuf, dwBufLen);
}

bool CRecordReadWrite::ReadDataBlock(uint32_t dwDataBlockNo, uint8_t* pBuf, uint32_t dwBufLen) {
    // Block 0 holds the head, so a data start of 0 cannot be right.
    if (dwBufLen != kRecordBlockLen || m_head.byDataStartBlock == 0) {
        DIAG_ASSERT("CRecordReadWrite::ReadDataBlock");
        return false;
    }
    return ReadAt(DataBlockOffset(m_head, dwDataBlockNo), pBuf, dwBufLen);
}

bool CRecordReadWrite::WriteDataBlock(uint32_t dwDataBlockNo, const uint8_t* pBuf, uint32_t dwBufLen) {
    // With a data start of 0, writing data block 0 would overwrite the head.
    if (dwBufLen != kRecordBlockLen || m_head.byDataStartBlock == 0) {
        DIAG_ASSERT("CRecordReadWrite::WriteDataBlock");
        return false;
    }
    return WriteAt(DataBlockOffset(m_head, dwDataBlockNo), pBuf, dwBufLen);
}

bool CRecordReadWrite::ReadBlockIndex(std::vector<_block_index_item_>& arr, uint8_t* pBuf, uint32_t dwBufLen) {
    if (!IsHeadConsistent()) {
        DIAG_ASSERT("CRecordReadWrite::ReadBlockIndex");
        return false;
    }
    return ReadIndexInfo(BlockIndexOffset(m_head), arr, m_head.usUsedDataBlockNum, pBuf, dwBufLen);
}

bool CRecordReadWrite::ReadKeyFrameIndex(std::vector<_key_frame_index_item_>& arr, uint8_t* pBuf,
                                         uint32_t dwBufLen) {
    if (!IsHeadConsistent()) {
        DIAG_ASSERT("CRecordReadWrite::ReadKeyFrameIndex");
        return false;
    }
    return ReadIndexInfo(KeyFrameIndexOffset(m_head), arr, m_head.dwValidKeyFrameIndexNum, pBuf, dwBufLen);
}

bool CRecordReadWrite::WriteBlockIndex(const std::vector<_block_index_item_>& arr, uint8_t* pBuf,
                                       uint32_t dwBufLen) {
    // The count comes from the head, not from arr, so a shorter arr would be read past its end.
    // Surplus entries are not written: 10 entries with a count of 8 store the first 8.
    if (!IsHeadConsistent() || arr.size() < m_head.usUsedDataBlockNum) {
        DIAG_ASSERT("CRecordReadWrite::WriteBlockIndex");
        return false;
    }
    return WriteIndexInfo(BlockIndexOffset(m_head), arr.data(), m_head.usUsedDataBlockNum, kBlockIndexItemLen, pBuf,
                          dwBufLen);
}

bool CRecordReadWrite::WriteKeyFrameIndex(const std::vector<_key_frame_index_item_>& arr, uint8_t* pBuf,
                                          uint32_t dwBufLen) {
    // To store added entries, raise dwValidKeyFrameIndexNum in m_head first; entries beyond it are
    // left out.
    if (!IsHeadConsistent() || arr.size() < m_head.dwValidKeyFrameIndexNum) {
        DIAG_ASSERT("CRecordReadWrite::WriteKeyFrameIndex");
        return false;
    }
    return WriteIndexInfo(KeyFrameIndexOffset(m_head), arr.data(), m_head.dwValidKeyFrameIndexNum,
                          kKeyFrameIndexItemLen, pBuf, dwBufLen);
}

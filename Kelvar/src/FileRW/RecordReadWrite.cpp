#include "RecordReadWrite.h"

#include "Diag.h"

static const char* const kModule = "src/FileRW/RecordReadWrite";

using namespace kelvar;

CRecordReadWrite::CRecordReadWrite() = default;

CRecordReadWrite::~CRecordReadWrite() = default;

bool CRecordReadWrite::Open(uint16_t usHDDIndex, uint32_t dwIndex, uint32_t dwMode) {
    if (!OpenFileSection(usHDDIndex, dwIndex, dwMode, "CRecordReadWrite::Open")) return false;
    m_usHDDIndex = usHDDIndex;
    m_dwIndex = dwIndex;
    return true;
}

void CRecordReadWrite::Close() {
    CloseFile();
    m_head = _record_file_head_{};
    m_usHDDIndex = 0;
    m_dwIndex = 0;
}

bool CRecordReadWrite::ReadHead(uint8_t* pBuf, uint32_t dwBufLen) {
    return ReadFileHeadInfo(&m_head, sizeof(m_head), pBuf, dwBufLen);
}

bool CRecordReadWrite::WriteHead(uint8_t* pBuf, uint32_t dwBufLen) {
    return WriteFileHeadInfo(&m_head, sizeof(m_head), pBuf, dwBufLen);
}

bool CRecordReadWrite::ReadDataBlock(uint32_t dwDataBlockNo, uint8_t* pBuf, uint32_t dwBufLen) {
    if (dwBufLen != kRecordBlockLen || m_head.byDataStartBlock == 0) {
        DIAG_ASSERT("CRecordReadWrite::ReadDataBlock");
        return false;
    }
    return ReadAt(DataBlockOffset(m_head, dwDataBlockNo), pBuf, dwBufLen);
}

bool CRecordReadWrite::WriteDataBlock(uint32_t dwDataBlockNo, const uint8_t* pBuf, uint32_t dwBufLen) {
    if (dwBufLen != kRecordBlockLen || m_head.byDataStartBlock == 0) {
        DIAG_ASSERT("CRecordReadWrite::WriteDataBlock");
        return false;
    }
    return WriteAt(DataBlockOffset(m_head, dwDataBlockNo), pBuf, dwBufLen);
}

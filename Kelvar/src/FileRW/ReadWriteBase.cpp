/*
 * Gives bounds-checked access to one section of a disk file. OpenSection stores the handle, and
 * each later transfer adds the section's base to an offset that InFile has first checked against
 * the section's length. The head and index methods are built on ReadAt and WriteAt: they move
 * whole caller-supplied buffers and copy only the wanted part in or out, so the caller's buffer is
 * scratch space to them.
 */
#include "FileRW/ReadWriteBase.h"

#include <algorithm>
#include <cinttypes>
#include <cstring>

#include "Diag.h"

static const char* const kModule = "src/FileRW/ReadWriteBase";

CReadWriteBase::CReadWriteBase() = default;

CReadWriteBase::~CReadWriteBase() = default;

// An object that already holds a section refuses a second one, so CloseFile must come first. A
// section of length 0 is refused too.
bool CReadWriteBase::OpenSection(const kelvar::SectionHandle& section) {
    if (m_section.pFile || !section.pFile || section.ullLen == 0) {
        DIAG_ASSERT("CReadWriteBase::OpenSection");
        return false;
    }
    m_section = section;
    return true;
}

// Only resets the handle. Nothing is flushed here, so data that must last needs Flush before this
// call.
void CReadWriteBase::CloseFile() {
    if (!m_section.pFile) {
        DIAG_ASSERT("CReadWriteBase::CloseFile");
        return;
    }
    m_section = kelvar::SectionHandle{};
}

bool CReadWriteBase::InFile(uint64_t ullOffset, uint64_t ullLen, const char* szMethod) const {
    // The offset is tested first so that the subtraction cannot wrap; the sum ullOffset + ullLen
    // is avoided because it could overflow. With a length of 1000, offset 900 allows 100 bytes but
    // not 101.
    if (ullOffset <= m_section.ullLen && ullLen <= m_section.ullLen - ullOffset) return true;
    DIAG_ERROR(szMethod, "ullOffset=%" PRIu64 ", dwLen=%" PRIu64 " outside ullFileLen=%" PRIu64 ",", ullOffset, ullLen,
               m_section.ullLen);
    plat::SetLastError(plat::ErrClass::Other, 22 /* EINVAL */);
    return false;
}

bool CReadWriteBase::ReadAt(uint64_t ullOffset, void* pBuf, uint32_t dwLen) {
    if (!m_section.pFile || !pBuf) {
        DIAG_ASSERT("CReadWriteBase::ReadAt");
        plat::SetLastError(plat::ErrClass::Other, 9 /* EBADF */);
        return false;
    }
    if (!InFile(ullOffset, dwLen, "CReadWriteBase::ReadAt")) return false;
    return m_section.pFile->ReadAt(m_section.ullBase + ullOffset, pBuf, dwLen);
}

bool CReadWriteBase::WriteAt(uint64_t ullOffset, const void* pBuf, uint32_t dwLen) {
    if (!m_section.pFile || !pBuf) {
        DIAG_ASSERT("CReadWriteBase::WriteAt");
        plat::SetLastError(plat::ErrClass::Other, 9 /* EBADF */);
        return false;
    }
    if (!InFile(ullOffset, dwLen, "CReadWriteBase::WriteAt")) return false;
    return m_section.pFile->WriteAt(m_section.ullBase + ullOffset, pBuf, dwLen);
}

bool CReadWriteBase::Flush() {
    if (!m_section.pFile) {
        DIAG_ASSERT("CReadWriteBase::Flush");
        return false;
    }
    return m_section.pFile->Flush();
}

// Reads all dwBufLen bytes, not just the head, so the section must be at least as long as the
// buffer. pHead is written only after the read has succeeded.
bool CReadWriteBase::ReadFileHeadInfo(void* pHead, uint32_t dwHeadLen, uint8_t* pBuf, uint32_t dwBufLen) {
    if (!pHead || !pBuf || dwBufLen < dwHeadLen || dwHeadLen == 0) {
        DIAG_ASSERT("CReadWriteBase::ReadFileHeadInfo");
        return false;
    }
    if (!ReadAt(0, pBuf, dwBufLen)) {
        DIAG_ASSERT("CReadWriteBase::ReadFileHeadInfo");
        return false;
    }
    std::memcpy(pHead, pBuf, dwHeadLen);
    return true;
}

bool CReadWriteBase::WriteFileHeadInfo(const void* pHead, uint32_t dwHeadLen, uint8_t* pBuf, uint32_t dwBufLen) {
    if (!pHead || !pBuf || dwBufLen < dwHeadLen || dwHeadLen == 0) {
        DIAG_ASSERT("CReadWriteBase::WriteFileHeadInfo");
        return false;
    }
    // Clearing first keeps old buffer content out of the rest of the block. pHead must not point
    // into pBuf, or the head would be wiped before it is copied.
    std::memset(pBuf, 0, dwBufLen);
    std::memcpy(pBuf, pHead, dwHeadLen);
    return WriteAt(0, pBuf, dwBufLen);
}

bool CReadWriteBase::CheckIndexRead(uint64_t ullOffset, bool bArrayEmpty, uint64_t ullBytes, const uint8_t* pBuf,
                                    uint32_t dwBufLen) const {
    if (!bArrayEmpty || !pBuf || dwBufLen == 0) {
        DIAG_ASSERT("CReadWriteBase::ReadIndexInfo");
        return false;
    }
    if (ullBytes == 0) return false;
    // Rounds up to whole buffers, because ReadIndexBytes reads a full buffer even for the last
    // part. 100000 bytes with a 65536-byte buffer give 2 * 65536 = 131072, and all of that must
    // lie inside the file.
    const uint64_t ullWhole = (ullBytes + dwBufLen - 1) / dwBufLen * dwBufLen;
    if (!InFile(ullOffset, ullWhole, "CReadWriteBase::ReadIndexInfo")) {
        DIAG_WARN("CReadWriteBase::ReadIndexInfo", "ReadIndexInfo fail");
        return false;
    }
    return true;
}

// Relies on CheckIndexRead having passed: with a dwBufLen of 0 the loop would never advance.
bool CReadWriteBase::ReadIndexBytes(uint64_t ullOffset, uint8_t* pDst, uint64_t ullBytes, uint8_t* pBuf,
                                    uint32_t dwBufLen) {
    uint64_t ullDone = 0;
    while (ullDone < ullBytes) {
        if (!ReadAt(ullOffset + ullDone, pBuf, dwBufLen)) {
            DIAG_WARN("CReadWriteBase::ReadIndexInfo", "ReadIndexInfo fail");
            return false;
        }
        // Keeps the last pass from overrunning pDst: of 100000 bytes the second pass copies 34464
        // and leaves the rest in pBuf.
        const uint64_t ullPart = std::min<uint64_t>(dwBufLen, ullBytes - ullDone);
        std::memcpy(pDst + ullDone, pBuf, size_t(ullPart));
        ullDone += ullPart;
    }
    return true;
}

bool CReadWriteBase::ReadIndexInfo(uint64_t ullOffset, std::vector<uint8_t>& arr, uint32_t dwCount,
                                   uint32_t dwItemLen, uint8_t* pBuf, uint32_t dwBufLen) {
    const uint64_t ullBytes = uint64_t(dwCount) * dwItemLen;
    if (!CheckIndexRead(ullOffset, arr.empty(), ullBytes, pBuf, dwBufLen)) return false;
    arr.resize(size_t(ullBytes));
    if (!ReadIndexBytes(ullOffset, arr.data(), ullBytes, pBuf, dwBufLen)) {
        // Drops the partly read entries together with their memory and leaves arr empty, as the
        // next attempt requires.
        std::vector<uint8_t>().swap(arr);
        return false;
    }
    return true;
}

bool CReadWriteBase::WriteIndexInfo(uint64_t ullOffset, const void* pArray, uint32_t dwCount, uint32_t dwItemLen,
                                    uint8_t* pBuf, uint32_t dwBufLen) {
    if (dwCount == 0) return true;
    if (!pArray || !pBuf || dwBufLen == 0 || dwItemLen == 0) {
        DIAG_ASSERT("CReadWriteBase::WriteIndexInfo");
        return false;
    }
    const uint64_t ullBytes = uint64_t(dwCount) * dwItemLen;
    const uint64_t ullWhole = (ullBytes + dwBufLen - 1) / dwBufLen * dwBufLen;
    // The whole range is checked before the first write, so an index that does not fit changes
    // nothing on the disk.
    if (!InFile(ullOffset, ullWhole, "CReadWriteBase::WriteIndexInfo")) {
        DIAG_WARN("CReadWriteBase::WriteIndexInfo", "WriteIndexInfo fail");
        return false;
    }
    const uint8_t* pSrc = static_cast<const uint8_t*>(pArray);
    uint64_t ullDone = 0;
    while (ullDone < ullBytes) {
        const uint64_t ullPart = std::min<uint64_t>(dwBufLen, ullBytes - ullDone);
        std::memcpy(pBuf, pSrc + ullDone, size_t(ullPart));
        // Replaces what the previous pass left in the buffer. On the disk these zeros overwrite
        // whatever followed the index, up to the end of this buffer.
        if (ullPart < dwBufLen) std::memset(pBuf + ullPart, 0, size_t(dwBufLen - ullPart));
        if (!WriteAt(ullOffset + ullDone, pBuf, dwBufLen)) {
            DIAG_WARN("CReadWriteBase::WriteIndexInfo", "WriteIndexInfo fail");
            return false;
        }
        ullDone += ullPart;
    }
    return true;
}

/*
 * Wraps the bytes of one stream frame and answers questions about its type from the head and the
 * first NAL byte. The constructor settles where the bytes live, in a Tamsel buffer, a private copy
 * or the caller's memory, and points head and data at the same address. The type checks build on
 * HasHead(), so a frame without a full head answers false. The count starts at 0, so a holder
 * calls AddRef() before its matching Release().
 */
#include "FrameData.h"

#include <cstdint>
#include <cstring>
#include <new>

#include "Diag.h"
#include "Tamsel.h"

static const char* const kModule = "Common/FrameData";

CFrameData::CFrameData(const void* pSource, int32_t nLen, bool bManaged) : m_bManaged(bManaged ? 1 : 0) {
    if (nLen == -1) {
        m_hBuffer = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pSource));
        void* pData = nullptr;
        const int32_t nDataLen = TAMSEL_GetData(m_hBuffer, &pData);
        if (nDataLen > 0 && pData) {
            m_pData = static_cast<const uint8_t*>(pData);
            m_dwLen = static_cast<uint32_t>(nDataLen);
        }
        if (m_bManaged && m_hBuffer != 0 && TAMSEL_AddRef(m_hBuffer) <= 0) {
            // No reference was taken, so none may be given back.
            m_hBuffer = 0;
            m_pData = nullptr;
            m_dwLen = 0;
        }
    } else {
        // Negative lengths other than -1 count as empty.
        m_dwLen = nLen > 0 ? static_cast<uint32_t>(nLen) : 0;
        if (m_dwLen > 0 && pSource) {
            if (m_bManaged) {
                m_pCopy = new (std::nothrow) uint8_t[m_dwLen];
                if (m_pCopy) {
                    std::memcpy(m_pCopy, pSource, m_dwLen);
                } else {
                    DIAG_ERROR("CFrameData::CFrameData", "m_dwLen=%u", m_dwLen);
                    m_dwLen = 0;
                }
                m_pData = m_pCopy;
            } else {
                m_pData = static_cast<const uint8_t*>(pSource);
            }
        } else {
            m_dwLen = 0;
        }
    }
    m_pHead = reinterpret_cast<const _stream_frame_head_*>(m_pData);
    if (!HasHead()) {
        DIAG_ASSERT("CFrameData::CFrameData");
        return;
    }
    if (m_pHead->dwDataLen < 1) DIAG_ASSERT("CFrameData::CFrameData");
    // Head and payload must fill the length exactly: 100 payload bytes need nLen 136. The sum is
    // done in 64 bits so that a huge dwDataLen cannot wrap round into a match.
    if (nLen != -1 && uint64_t(m_pHead->dwDataLen) + kStreamFrameHeadLen != m_dwLen) DIAG_ASSERT("CFrameData::CFrameData");
}

CFrameData::~CFrameData() {
    if (m_hBuffer != 0 && m_bManaged) TAMSEL_ReleaseRef(m_hBuffer);
    delete[] m_pCopy;
}

int32_t CFrameData::AddRef() {
    if (!m_bManaged) DIAG_ASSERT("CFrameData::AddRef");
    return m_nRefCount.fetch_add(1) + 1;
}

int32_t CFrameData::Release() {
    const int32_t nCount = m_nRefCount.fetch_sub(1) - 1;
    if (nCount == 0 && m_bManaged) delete this;
    return nCount;
}

// The H.264 type is the low five bits, so 0x67 gives 7. The H.265 type sits in bits 1 to 6, so
// 0x40 means type 32.
bool IsStreamHeadNal(uint8_t byEncodeType, uint8_t byNal) {
    switch (byEncodeType) {
        case 0:
        case 4:
            return (byNal & 0x1F) == 7;  // sequence parameter set
        case 3:
        case 5:
            return (byNal & 0x7E) == 0x40;  // video parameter set
        default:
            return false;
    }
}

bool CFrameData::IsStreamHead() const {
    return IsVideo() && m_dwLen > kFirstNalOffset && IsStreamHeadNal(m_pHead->byEncodeType, m_pData[kFirstNalOffset]);
}

bool CFrameData::IsKeyFrame() const { return IsVideo() && (m_pHead->byFrameType == 1 || IsStreamHead()); }

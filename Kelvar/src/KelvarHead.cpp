/*
 * Allocates the buffer at construction and reports a failure through diagnostics.
 */
#include "KelvarHead.h"

#include "Diag.h"

static const char* const kModule = "src/KelvarHead";

CVirtualAllocBuf::CVirtualAllocBuf(uint32_t dwLen) : m_dwLen(dwLen) {
    if (dwLen == 0) {
        DIAG_ASSERT("CVirtualAllocBuf::CVirtualAllocBuf");
        return;
    }
    // GetLen() still returns dwLen after a failure, so test IsValid().
    if (!m_buf.Allocate(dwLen)) DIAG_ERROR("CVirtualAllocBuf::CVirtualAllocBuf", "m_dwLen=%u", dwLen);
}

// Page-allocated, sector-aligned buffers for unbuffered disk I/O.
#pragma once

#include <cstdint>

#include "Platform/Platform.h"

// A zero-filled buffer of m_dwLen bytes on whole pages. A length of 0 or a failed
// allocation leaves the buffer null (GetBuf() == nullptr); callers test it.
class CVirtualAllocBuf {
public:
    explicit CVirtualAllocBuf(uint32_t dwLen);
    ~CVirtualAllocBuf() = default;
    CVirtualAllocBuf(const CVirtualAllocBuf&) = delete;
    CVirtualAllocBuf& operator=(const CVirtualAllocBuf&) = delete;

    uint8_t* GetBuf() const { return m_buf.Data(); }
    uint32_t GetLen() const { return m_dwLen; }
    bool IsValid() const { return m_buf.Data() != nullptr; }

private:
    uint32_t m_dwLen;
    plat::PageBuffer m_buf;
};

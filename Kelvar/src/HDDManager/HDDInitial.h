// Opening a disk at the store's start position, reading its head and formatting it.
// A CHDDInitial is a short-lived local: opened, used and closed within one call.
#pragma once

#include <cstdint>
#include <memory>

#include "Format/DiskLayout.h"
#include "Platform/Platform.h"

class CHDDInitial {
public:
    CHDDInitial() = default;
    ~CHDDInitial();
    CHDDInitial(const CHDDInitial&) = delete;
    CHDDInitial& operator=(const CHDDInitial&) = delete;

    // Opens an existing device or image file for unbuffered reading and writing and
    // reads the head area at ullStartPos. bExclusive refuses a device that is mounted
    // or claimed, or an image another formatter holds. Does not check the head.
    bool Open(const char* szPath, uint64_t ullStartPos, uint32_t dwSectorLen, bool bExclusive = false);
    void Close();
    bool IsOpen() const { return m_file != nullptr; }

    const kelvar::DiskHead& GetHead() const { return m_head; }
    uint32_t GetSectorLen() const { return m_dwSectorLen; }
    // Real size of the device or image in bytes.
    bool GetDeviceSize(uint64_t* pullSize) const;
    // The head passes full validation against this disk's real size.
    bool IsFormatted() const;

    // Zeroes the first 64 sectors of the disk (removes any partition table).
    bool ClearDiskHead();

    // Formats the opened disk: section table, log areas, then the head last. Progress
    // goes through 30..90 as (nIndex * 100 + k) / nDiskCnt.
    bool Initial(uint64_t ullCapacity, const uint8_t abyDiskGuid[16], uint32_t* pdwProgress, int32_t nIndex,
                 int32_t nDiskCnt);

private:
    bool WriteZeroArea(uint64_t ullOffset, uint64_t ullLen, const char* szFailMsg);

    std::unique_ptr<plat::File> m_file;
    uint64_t m_ullStartPos = 0;
    uint32_t m_dwSectorLen = 0;
    kelvar::DiskHead m_head{};
};

// Writes the batch progress (nIndex * 100 + k) / nDiskCnt to *pdwProgress (if set).
void SetFormatProgress(uint32_t* pdwProgress, int32_t nIndex, int32_t nDiskCnt, int32_t k);

namespace kelvar {
namespace test {
// Observes every progress value written by a format (null to stop). For tests.
void SetProgressObserver(void (*pfn)(void* user, uint32_t value), void* user);
}  // namespace test
}  // namespace kelvar

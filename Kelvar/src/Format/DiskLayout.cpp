// The layout formulas of a store disk, in one place.
#include "Format/DiskLayout.h"

#include <cstring>

namespace kelvar {

// Regions are chained: each offset is the end of the region before it, counted from kStartPos, not
// from the start of the disk. Resizing one region shifts those behind it, and IsConsistentHead
// then rejects heads already written with the old formulas.
DiskHead ComputeDiskHead(uint32_t sectorLen, uint64_t capacity) {
    DiskHead h;
    std::memset(&h, 0, sizeof(h));
    h.dwHeadSize = kHeadSize;
    std::memcpy(h.abySignature, kDiskSignature, sizeof(h.abySignature));
    h.dwVersion = kDiskVersion;
    h.dwReserved1 = 1;
    h.dwSectorLen = sectorLen;
    h.ullCapacity = capacity;
    if (sectorLen == 0) return h;  // nothing can be placed; never passes validation

    // The bases are multiples of 4096, so for the supported sector lengths rounding changes
    // nothing and the data offset comes to 336 MiB + 4096 bytes.
    h.dwHeadAreaLen = static_cast<uint32_t>(RoundUpToSector(kHeadAreaBase, sectorLen));
    h.ullFileSectionTableOffset = h.dwHeadAreaLen;
    h.dwFileSectionTableLen = static_cast<uint32_t>(RoundUpToSector(kSectionTableBase, sectorLen));
    h.ullMainLogOffset = h.ullFileSectionTableOffset + h.dwFileSectionTableLen;
    h.dwMainLogLen = static_cast<uint32_t>(RoundUpToSector(kLogAreaBase, sectorLen));
    h.ullSubLogOffset = h.ullMainLogOffset + h.dwMainLogLen;
    h.dwSubLogLen = h.dwMainLogLen;
    h.ullDetailLogOffset = h.ullSubLogOffset + h.dwSubLogLen;
    h.dwDetailLogLen = h.dwMainLogLen;
    h.ullReserveLogOffset = h.ullDetailLogOffset + h.dwDetailLogLen;
    h.dwReserveLogLen = static_cast<uint32_t>(RoundUpToSector(kReserveLogBase, sectorLen));
    h.ullDataOffset = h.ullReserveLogOffset + h.dwReserveLogLen;
    h.ullFileSectionLen = kFileSectionLen;

    // What lies beyond the data offset and a trailing 128 MiB is cut into 4 GiB sections;
    // a remainder over 512 MiB becomes a shorter last section in whole 512 MiB units.
    const uint64_t used = h.ullDataOffset + kStartPos;
    if (capacity <= used) return h;  // no section fits (dwFileSectionNum stays 0)
    const uint64_t rest = capacity - used;
    // Shifting by 32 divides by the 4 GiB section length. For a 10 GiB disk, rest is 9776 MiB less
    // 4 KiB: count is 2 and the remainder, just under 1584 MiB, gives a third section of 1536 MiB.
    const uint64_t count = rest >> 32;
    const uint64_t remainder = rest & 0xFFFFFFFFULL;
    // A remainder of exactly 512 MiB is dropped too. If count is also 0, the last length still
    // reads 4 GiB, so dwFileSectionNum must be looked at first, as DataAreaLen does.
    if (remainder <= kLastSectionUnit) {
        h.dwFileSectionNum = static_cast<uint32_t>(count);
        h.ullLastFileSectionLen = kFileSectionLen;
    } else {
        h.dwFileSectionNum = static_cast<uint32_t>(count + 1);
        h.ullLastFileSectionLen = remainder / kLastSectionUnit * kLastSectionUnit;
    }
    return h;
}

bool IsRecognizedHead(const DiskHead& head, uint32_t sectorLen) {
    return std::memcmp(head.abySignature, kDiskSignature, sizeof(kDiskSignature)) == 0 &&
           head.dwVersion == kDiskVersion && head.dwSectorLen == sectorLen && head.dwHeadSize == kHeadSize;
}

uint64_t MaxSectionCount(const DiskHead& head) { return head.dwFileSectionTableLen / kSectionEntrySize; }

uint64_t DataAreaLen(const DiskHead& h) {
    // Without this test the 32-bit dwFileSectionNum - 1 would wrap to 0xFFFFFFFF before it is
    // widened.
    if (h.dwFileSectionNum == 0) return 0;
    return uint64_t(h.dwFileSectionNum - 1) * h.ullFileSectionLen + h.ullLastFileSectionLen;
}

bool IsConsistentHead(const DiskHead& head, uint32_t sectorLen, uint64_t deviceSize) {
    if (!IsSupportedSectorLen(sectorLen) || !IsRecognizedHead(head, sectorLen)) return false;
    if (head.ullCapacity < kMinCapacity) return false;
    // Recomputed from the head's own fields, so a damaged offset, length or count shows up as a
    // difference. The GUID and the reserved fields are not compared.
    const DiskHead e = ComputeDiskHead(head.dwSectorLen, head.ullCapacity);
    if (head.dwHeadAreaLen != e.dwHeadAreaLen || head.ullFileSectionTableOffset != e.ullFileSectionTableOffset ||
        head.dwFileSectionTableLen != e.dwFileSectionTableLen || head.ullMainLogOffset != e.ullMainLogOffset ||
        head.dwMainLogLen != e.dwMainLogLen || head.ullSubLogOffset != e.ullSubLogOffset ||
        head.dwSubLogLen != e.dwSubLogLen || head.ullDetailLogOffset != e.ullDetailLogOffset ||
        head.dwDetailLogLen != e.dwDetailLogLen || head.ullReserveLogOffset != e.ullReserveLogOffset ||
        head.dwReserveLogLen != e.dwReserveLogLen || head.ullDataOffset != e.ullDataOffset ||
        head.ullFileSectionLen != e.ullFileSectionLen || head.ullLastFileSectionLen != e.ullLastFileSectionLen ||
        head.dwFileSectionNum != e.dwFileSectionNum)
        return false;
    // The 16 MiB table holds 524288 entries of 32 bytes. This limit also keeps the sum below at
    // about 2^51 bytes, far from overflowing 64 bits.
    if (head.dwFileSectionNum == 0 || head.dwFileSectionNum > MaxSectionCount(head)) return false;
    // The capacity rule keeps the data area inside the stated capacity; the device must
    // really have those bytes.
    const uint64_t end = kStartPos + head.ullDataOffset + DataAreaLen(head);
    return end <= head.ullCapacity && end <= deviceSize;
}

}  // namespace kelvar

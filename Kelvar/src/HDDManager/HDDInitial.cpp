/*
 * Opens a disk for unbuffered access, reads its head and formats it with an empty section table
 * and empty logs. Open must succeed before the other operations, and Close must come before
 * destruction. Initial validates the capacity, writes the table, zeroes the four log areas,
 * flushes, and writes the head last. The head copy in memory comes from Open or from a completed
 * Initial, and IsFormatted judges that copy. Progress goes to the caller's counter and to an
 * optional observer.
 */
#include "HDDManager/HDDInitial.h"

#include <atomic>
#include <cstring>

#include "Diag.h"
#include "KelvarHead.h"

static const char* const kModule = "src/HDDManager/HDDInitial";

namespace {
constexpr uint32_t kClearBlock = 1u << 20;  // log areas are cleared in 1 MiB writes
constexpr uint32_t kClearedHeadSectors = 64;

std::atomic<void (*)(void*, uint32_t)> g_observer{nullptr};
std::atomic<void*> g_observerUser{nullptr};
}  // namespace

namespace kelvar {
namespace test {
// The user pointer is stored first, so a formatting thread that already sees the new function also
// sees its user pointer.
void SetProgressObserver(void (*pfn)(void* user, uint32_t value), void* user) {
    g_observerUser.store(user);
    g_observer.store(pfn);
}
}  // namespace test
}  // namespace kelvar

// Maps step k of one disk to a percentage over all disks: disk 1 of 2 (counting from 0) at k = 50
// gives (100 + 50) / 2 = 75. The observer is called even when pdwProgress is null. Initial reports
// at most k = 90, so the last disk does not reach 100 here.
void SetFormatProgress(uint32_t* pdwProgress, int32_t nIndex, int32_t nDiskCnt, int32_t k) {
    if (nDiskCnt <= 0) return;
    const int64_t v = (int64_t(nIndex) * 100 + k) / nDiskCnt;
    const uint32_t value = static_cast<uint32_t>(v);
    // The caller may watch the value from another thread.
    if (pdwProgress) __atomic_store_n(pdwProgress, value, __ATOMIC_RELAXED);
    if (auto fn = g_observer.load()) fn(g_observerUser.load(), value);
}

CHDDInitial::~CHDDInitial() {
    if (m_file) DIAG_ASSERT("CHDDInitial::~CHDDInitial");
}

// Any readable disk can be opened, formatted or not; the head is only loaded here, and IsFormatted
// decides what it is worth. The members are set after the read has succeeded, so a failed Open
// leaves the object closed.
bool CHDDInitial::Open(const char* szPath, uint64_t ullStartPos, uint32_t dwSectorLen, bool bExclusive) {
    if (m_file) {
        DIAG_ASSERT("CHDDInitial::Open");
        return false;
    }
    // Unbuffered access needs offsets and lengths in whole sectors, so a start position between
    // sectors is refused before the file is touched.
    if (!szPath || !*szPath || std::strlen(szPath) > kelvar::kMaxPathLen || !kelvar::IsSupportedSectorLen(dwSectorLen) ||
        ullStartPos % dwSectorLen != 0) {
        DIAG_ASSERT("CHDDInitial::Open");
        return false;
    }
    uint32_t mode = plat::kModeRead | plat::kModeWrite | plat::kModeShareRead | plat::kModeShareWrite |
                    plat::kModeOpenExisting | plat::kModeUnbuffered;
    if (bExclusive) mode |= plat::kModeExclusive;
    auto file = plat::File::Open(szPath, mode);
    if (!file) {
        plat::LastError e = plat::GetLastError();
        DIAG_ERROR("CHDDInitial::Open", "open %s failed: %s, errno=%d", szPath, plat::ErrClassName(e.cls), e.sysErrno);
        DIAG_ASSERT("CHDDInitial::Open");
        return false;
    }
    const uint32_t areaLen = static_cast<uint32_t>(kelvar::RoundUpToSector(kelvar::kHeadAreaBase, dwSectorLen));
    CVirtualAllocBuf buf(areaLen);
    if (!buf.IsValid() || !file->ReadAt(ullStartPos, buf.GetBuf(), areaLen)) {
        DIAG_ASSERT("CHDDInitial::Open");
        return false;
    }
    std::memcpy(&m_head, buf.GetBuf(), sizeof(m_head));
    m_file = std::move(file);
    m_ullStartPos = ullStartPos;
    m_dwSectorLen = dwSectorLen;
    return true;
}

void CHDDInitial::Close() {
    if (!m_file) {
        DIAG_ASSERT("CHDDInitial::Close");
        return;
    }
    m_file.reset();
}

bool CHDDInitial::GetDeviceSize(uint64_t* pullSize) const { return m_file && m_file->GetSize(pullSize); }

// Returns false once the file is closed, because the size can no longer be read, even though
// m_head keeps its contents.
bool CHDDInitial::IsFormatted() const {
    uint64_t size = 0;
    return GetDeviceSize(&size) && kelvar::IsConsistentHead(m_head, m_dwSectorLen, size);
}

// Writes at the very start of the device, not at m_ullStartPos: 32 KiB with 512-byte sectors, 256
// KiB with 4096-byte ones. m_head is not changed, so IsFormatted still answers from the head
// loaded earlier.
bool CHDDInitial::ClearDiskHead() {
    if (!m_file) {
        DIAG_ASSERT("CHDDInitial::ClearDiskHead");
        return false;
    }
    const uint32_t len = kClearedHeadSectors * m_dwSectorLen;
    CVirtualAllocBuf buf(len);
    return buf.IsValid() && m_file->WriteAt(0, buf.GetBuf(), len);  // made durable with the format
}

// Writes ullLen bytes in pieces of up to 1 MiB, starting ullOffset bytes after m_ullStartPos. A
// length of 0 succeeds without writing. Failures are logged under the caller's message, so the log
// tells which area was being cleared.
bool CHDDInitial::WriteZeroArea(uint64_t ullOffset, uint64_t ullLen, const char* szFailMsg) {
    if (ullLen % kClearBlock != 0) DIAG_ASSERT("CHDDInitial::FormatLogInfo");
    // Allocated once for the whole process and never freed, so nothing may write into it. Nothing
    // fills it either: the zeros have to come from the allocation. If that fails, later calls fail
    // too, as it is not tried again.
    static CVirtualAllocBuf* const zero = new CVirtualAllocBuf(kClearBlock);  // read-only, shared
    if (!zero->IsValid()) {
        DIAG_ERROR("CHDDInitial::Initial", "%s", szFailMsg);
        return false;
    }
    const uint64_t base = m_ullStartPos + ullOffset;
    for (uint64_t done = 0; done < ullLen;) {
        const uint32_t n = static_cast<uint32_t>(ullLen - done < kClearBlock ? ullLen - done : kClearBlock);
        if (!m_file->WriteAt(base + done, zero->GetBuf(), n)) {
            plat::LastError e = m_file->LastFileError();
            DIAG_ERROR("CHDDInitial::Initial", "%s", szFailMsg);
            DIAG_ERROR("CHDDInitial::Initial", "write at %llu failed: %s, errno=%d",
                       static_cast<unsigned long long>(base + done), plat::ErrClassName(e.cls), e.sysErrno);
            return false;
        }
        done += n;
    }
    return true;
}

// All capacity checks come before the first write, so a refused capacity leaves the disk
// untouched. A failure after that leaves the disk partly rewritten and m_head as it was.
bool CHDDInitial::Initial(uint64_t ullCapacity, const uint8_t abyDiskGuid[16], uint32_t* pdwProgress, int32_t nIndex,
                          int32_t nDiskCnt) {
    if (!m_file || !abyDiskGuid) {
        DIAG_ASSERT("CHDDInitial::Initial");
        return false;
    }
    if (ullCapacity < kelvar::kMinCapacity) {
        DIAG_ERROR("CHDDInitial::Initial", "ullCapacity=%llu is too small,", static_cast<unsigned long long>(ullCapacity));
        return false;
    }
    uint64_t deviceSize = 0;
    if (!GetDeviceSize(&deviceSize)) {
        DIAG_ERROR("CHDDInitial::Initial", "cannot read the size of %s", m_file->Path().c_str());
        return false;
    }
    if (ullCapacity > deviceSize) {
        DIAG_ERROR("CHDDInitial::Initial", "ullCapacity=%llu is larger than the disk (%llu bytes),",
                   static_cast<unsigned long long>(ullCapacity), static_cast<unsigned long long>(deviceSize));
        return false;
    }

    kelvar::DiskHead head = kelvar::ComputeDiskHead(m_dwSectorLen, ullCapacity);
    // ComputeDiskHead gets only the sector length and the capacity, so the disk's identity has to
    // be added here.
    std::memcpy(head.abyDiskGuid, abyDiskGuid, sizeof(head.abyDiskGuid));
    // Guards the table write below: more sections than the table holds would run past its region.
    // A capacity that yields no section at all is refused as well.
    if (head.dwFileSectionNum == 0 || head.dwFileSectionNum > kelvar::MaxSectionCount(head)) {
        DIAG_ERROR("CHDDInitial::Initial", "ullCapacity=%llu gives %u file sections; the table holds %llu,",
                   static_cast<unsigned long long>(ullCapacity), head.dwFileSectionNum,
                   static_cast<unsigned long long>(kelvar::MaxSectionCount(head)));
        return false;
    }
    SetFormatProgress(pdwProgress, nIndex, nDiskCnt, 30);

    // File section table: only the sectors that hold entries.
    {
        // Rounded up because the write is unbuffered. Table sectors beyond this keep their old
        // contents, so only the first dwFileSectionNum entries have a meaning.
        const uint64_t tableBytes = kelvar::RoundUpToSector(uint64_t(head.dwFileSectionNum) * kelvar::kSectionEntrySize,
                                                            m_dwSectorLen);
        CVirtualAllocBuf table(static_cast<uint32_t>(tableBytes));
        bool ok = table.IsValid();
        if (ok) {
            for (uint32_t i = 0; i < head.dwFileSectionNum; ++i) {
                kelvar::FileSectionEntry e;
                std::memset(&e, 0, sizeof(e));
                // Each entry carries its own position; all its other fields start at zero.
                e.dwIndex = i;
                std::memcpy(table.GetBuf() + uint64_t(i) * kelvar::kSectionEntrySize, &e, sizeof(e));
            }
            ok = m_file->WriteAt(m_ullStartPos + head.ullFileSectionTableOffset, table.GetBuf(), table.GetLen());
        }
        if (!ok) {
            DIAG_ERROR("CHDDInitial::Initial", "FormatFileSectionInfo fail.");
            return false;
        }
    }
    SetFormatProgress(pdwProgress, nIndex, nDiskCnt, 40);

    // Zeroing clears the flag bitmap, so every item slot reads as unused. No LogHead is written
    // here.
    if (!WriteZeroArea(head.ullMainLogOffset, head.dwMainLogLen, "Format Main LogInfo fail.")) return false;
    SetFormatProgress(pdwProgress, nIndex, nDiskCnt, 50);
    if (!WriteZeroArea(head.ullSubLogOffset, head.dwSubLogLen, "Format Sub LogInfo fail.")) return false;
    SetFormatProgress(pdwProgress, nIndex, nDiskCnt, 60);
    if (!WriteZeroArea(head.ullDetailLogOffset, head.dwDetailLogLen, "Format Detail LogInfo fail.")) return false;
    SetFormatProgress(pdwProgress, nIndex, nDiskCnt, 70);
    if (!WriteZeroArea(head.ullReserveLogOffset, head.dwReserveLogLen, "Format Reserve LogInfo fail.")) return false;
    SetFormatProgress(pdwProgress, nIndex, nDiskCnt, 80);

    // Everything before must be on the disk before the head says it is formatted.
    if (!m_file->Flush()) {
        DIAG_ERROR("CHDDInitial::Initial", "flush before the head failed, errno=%d", m_file->LastFileError().sysErrno);
        return false;
    }
    {
        CVirtualAllocBuf area(head.dwHeadAreaLen);
        if (!area.IsValid()) {
            DIAG_ASSERT("CHDDInitial::Initial");
            return false;
        }
        // The rest of the head area goes to disk as allocated, and the write covers the whole area
        // to stay sector-aligned.
        std::memcpy(area.GetBuf(), &head, sizeof(head));
        // The second flush makes the head durable before success is reported.
        if (!m_file->WriteAt(m_ullStartPos, area.GetBuf(), area.GetLen()) || !m_file->Flush()) {
            DIAG_ASSERT("CHDDInitial::Initial");
            return false;
        }
    }
    // Updated only after that flush, so IsFormatted never reports a format whose head failed to
    // reach the disk.
    m_head = head;
    SetFormatProgress(pdwProgress, nIndex, nDiskCnt, 90);
    return true;
}

/*
 * Carries out the sector-level reads and writes of one open disk. OpenHDD must succeed first: it
 * checks the disk head and allocates the sector buffer on which the small writes depend. Slots,
 * flag words and section table entries are changed by reading their sector, patching it and
 * writing it back, all under LogWriteLock. Loading a log instead turns the bitmap into runs of
 * slots and passes them to a sink, with a reader thread working ahead when there is more than one
 * run.
 */
#include "HDDManager/RecordInfoManager/LogInfoRW.h"

#include <algorithm>
#include <cstring>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

#include "Diag.h"

static const char* const kModule = "src/HDDManager/RecordInfoManager/LogInfoRW";

namespace kelvar {

Mutex& LogWriteLock() {
    // A function-local static is constructed on first use, and that construction is thread-safe.
    // All CLogInfoRW objects share this one lock, so log writes to different disks also wait for
    // each other.
    static Mutex s_lock;
    return s_lock;
}

CLogInfoRW::CLogInfoRW() = default;

CLogInfoRW::~CLogInfoRW() { CloseHDD(); }

bool CLogInfoRW::OpenHDD(const std::string& strPath, uint64_t ullStartPos, uint32_t dwSectorLen, bool bReadOnly) {
    static const char* const kMethod = "CLogInfoRW::OpenHDD";
    // An open object is not reopened; CloseHDD has to run first.
    if (m_pFile) {
        DIAG_ASSERT(kMethod);
        return false;
    }
    if (!IsSupportedSectorLen(dwSectorLen)) {
        DIAG_ERROR(kMethod, "dwSectorLen=%u", dwSectorLen);
        return false;
    }
    // Unbuffered access is why positions, lengths and buffers in this class are kept to whole
    // sectors.
    m_pFile = plat::File::Open(strPath, plat::kModeRead | (bReadOnly ? 0u : uint32_t(plat::kModeWrite)) |
                                            plat::kModeShareRead | plat::kModeShareWrite |
                                            plat::kModeOpenExisting | plat::kModeUnbuffered);
    if (!m_pFile) {
        DIAG_ASSERT(kMethod);
        return false;
    }
    m_bWritable = !bReadOnly;
    m_ullStartPos = ullStartPos;
    m_dwSectorLen = dwSectorLen;
    const size_t headLen = RoundUpToSector(kHeadAreaBase, dwSectorLen);
    plat::PageBuffer buf(headLen);
    uint64_t devSize = 0;
    bool ok = buf && m_pFile->ReadAt(ullStartPos, buf.Data(), headLen);
    if (ok) {
        std::memcpy(&m_diskHead, buf.Data(), sizeof(m_diskHead));
        // The tests run left to right: the head must be recognised before its fields are used, and
        // the device size must be known before the head is compared with it. The last test makes
        // sure that the table has room for every entry it claims.
        ok = IsRecognizedHead(m_diskHead, dwSectorLen) && m_pFile->GetSize(&devSize) &&
             IsConsistentHead(m_diskHead, dwSectorLen, devSize) &&
             uint64_t(m_diskHead.dwFileSectionNum) * kSectionEntrySize <= m_diskHead.dwFileSectionTableLen;
    }
    if (ok && m_sectorBuf) DIAG_ASSERT(kMethod);
    if (ok) ok = m_sectorBuf.Allocate(dwSectorLen);
    if (!ok) {
        DIAG_ASSERT(kMethod);
        // The file is already open at this point, so a failure has to release it and the head read
        // so far; otherwise IsOpen would report true.
        CloseHDD();
        return false;
    }
    return true;
}

bool CLogInfoRW::OpenSection(uint32_t dwIndex, SectionHandle* pOut) const {
    if (!m_pFile || !pOut || dwIndex >= m_diskHead.dwFileSectionNum) return false;
    // The handle shares the file, so the file stays open for the section even after CloseHDD drops
    // this object's reference.
    pOut->pFile = m_pFile;
    // The index is widened before the multiplication, since section offsets can exceed 32 bits.
    // With sections of 256 MiB, index 3 starts 768 MiB into the data area.
    pOut->ullBase = m_ullStartPos + m_diskHead.ullDataOffset + uint64_t(dwIndex) * m_diskHead.ullFileSectionLen;
    pOut->ullLen = SectionLen(m_diskHead, dwIndex);
    pOut->dwSectorLen = m_dwSectorLen;
    pOut->diskId = m_pFile->Identity();
    pOut->dwIndex = dwIndex;
    pOut->bWritable = m_bWritable;
    return true;
}

void CLogInfoRW::CloseHDD() {
    m_pFile.reset();
    m_bWritable = false;
    m_sectorBuf.Free();
    // An emptied head has no sections, so index checks against dwFileSectionNum fail after
    // closing.
    m_diskHead = DiskHead{};
}

bool CLogInfoRW::ReadAt(uint64_t ullPos, void* pBuf, size_t len) {
    return m_pFile && m_pFile->ReadAt(ullPos, pBuf, len);
}

bool CLogInfoRW::WriteAt(uint64_t ullPos, const void* pBuf, size_t len) {
    if (!m_pFile) return false;
    // The read-modify-write methods already hold this lock and go to m_pFile directly instead of
    // through here.
    kelvar::LockGuard lock(LogWriteLock());
    return m_pFile->WriteAt(ullPos, pBuf, len);
}

bool CLogInfoRW::ReadFileInfo(std::vector<FileSectionEntry>& vecOut) {
    static const char* const kMethod = "CLogInfoRW::ReadFileInfo";
    if (!m_pFile) {
        DIAG_ASSERT(kMethod);
        return false;
    }
    const uint32_t num = m_diskHead.dwFileSectionNum;
    const size_t len = RoundUpToSector(uint64_t(num) * kSectionEntrySize, m_dwSectorLen);
    // A disk without sections is a success with nothing added, not an error.
    if (len == 0) return true;
    plat::PageBuffer buf(len);
    bool ok = static_cast<bool>(buf);
    if (ok) {
        // Under the write lock so that a concurrent entry write is never seen half done.
        kelvar::LockGuard lock(LogWriteLock());
        ok = m_pFile->ReadAt(m_ullStartPos + m_diskHead.ullFileSectionTableOffset, buf.Data(), len);
    }
    if (!ok) {
        DIAG_ASSERT(kMethod);
        return false;
    }
    // Entries are appended, so whatever the caller had in vecOut stays in front of them.
    vecOut.reserve(vecOut.size() + num);
    for (uint32_t i = 0; i < num; ++i) {
        FileSectionEntry e;
        std::memcpy(&e, buf.Data() + size_t(i) * kSectionEntrySize, sizeof(e));
        vecOut.push_back(e);
    }
    return true;
}

bool CLogInfoRW::WriteFileInfo(const FileSectionEntry& entry) {
    static const char* const kMethod = "CLogInfoRW::WriteFileInfo";
    if (!m_pFile || !m_sectorBuf || entry.dwIndex >= m_diskHead.dwFileSectionNum) {
        DIAG_ERROR(kMethod, "dwIndex=%u,dwFileSectionNum=%u", entry.dwIndex, m_diskHead.dwFileSectionNum);
        return false;
    }
    FileSectionEntry e = entry;
    // Reserved bytes reach the disk as zero, whatever the caller left in them.
    std::memset(e.abyReserved, 0, sizeof(e.abyReserved));
    const uint64_t pos = m_ullStartPos + m_diskHead.ullFileSectionTableOffset + uint64_t(e.dwIndex) * kSectionEntrySize;
    // Rounds down to the start of the sector. With 512-byte sectors, position 10000 lies in the
    // sector at 9728, and the entry starts 272 bytes into it.
    const uint64_t sector = pos / m_dwSectorLen * m_dwSectorLen;
    const size_t at = static_cast<size_t>(pos - sector);
    // Held from the read to the write: two entries can share a sector, and an update between the
    // two steps would be lost. It also guards m_sectorBuf, which all these writes reuse.
    kelvar::LockGuard lock(LogWriteLock());
    if (!m_pFile->ReadAt(sector, m_sectorBuf.Data(), m_dwSectorLen)) {
        DIAG_ASSERT(kMethod);
        return false;
    }
    FileSectionEntry old;
    std::memcpy(&old, m_sectorBuf.Data() + at, sizeof(old));
    if (old.dwIndex != e.dwIndex) {
        // A damaged entry is left as it is rather than overwritten with a guess.
        DIAG_ERROR(kMethod, "dwIndex=%u,DiskIndex=%u", e.dwIndex, old.dwIndex);
        return false;
    }
    std::memcpy(m_sectorBuf.Data() + at, &e, sizeof(e));
    if (!m_pFile->WriteAt(sector, m_sectorBuf.Data(), m_dwSectorLen)) {
        DIAG_ASSERT(kMethod);
        return false;
    }
    return true;
}

bool CLogInfoRW::WriteInfo(uint64_t ullAreaBase, uint64_t ullTableOffset, uint32_t dwNumber, const void* pData,
                           uint32_t dwUnit) {
    static const char* const kMethod = "CLogInfoRW::WriteInfo";
    const uint32_t L = m_dwSectorLen;
    // The sector length must be a multiple of the unit, so that an element of a table aligned to
    // its unit never straddles two sectors. A 512-byte sector holds 16 slots of 32 bytes or 64
    // flag words.
    if (!m_pFile || !m_sectorBuf || dwUnit == 0 || L < dwUnit || L % dwUnit != 0) {
        DIAG_ASSERT(kMethod);
        return false;
    }
    // With an area at 1048576, a table offset of 4096 and slot 20 of 32 bytes, the position is
    // 1053312. For 512-byte sectors that is 128 bytes into the sector at 1053184.
    const uint64_t pos = ullAreaBase + ullTableOffset + uint64_t(dwNumber) * dwUnit;
    const uint64_t sector = pos / L * L;
    kelvar::LockGuard lock(LogWriteLock());
    if (!m_pFile->ReadAt(sector, m_sectorBuf.Data(), L)) {
        DIAG_ASSERT(kMethod);
        return false;
    }
    std::memcpy(m_sectorBuf.Data() + (pos - sector), pData, dwUnit);
    if (!m_pFile->WriteAt(sector, m_sectorBuf.Data(), L)) {
        DIAG_ASSERT(kMethod);
        return false;
    }
    return true;
}

bool CLogInfoRW::WriteLogInfo(uint64_t ullAreaBase, uint64_t ullItemOffset, uint32_t dwSlot, const void* pItem16) {
    // Starts out zeroed, so the part of the slot behind the item data is written as zeros and not
    // as leftover stack contents.
    uint8_t slot[kLogItemSize] = {};
    std::memcpy(slot, pItem16, kLogItemDataSize);
    return WriteInfo(ullAreaBase, ullItemOffset, dwSlot, slot, kLogItemSize);
}

namespace {

// A read buffer in large pages: the buffers of a load are touched once and dropped.
class CLargeBuf {
public:
    explicit CLargeBuf(size_t len) : m_p(static_cast<uint8_t*>(plat::AllocLargeBlock(len))), m_len(len) {}
    ~CLargeBuf() { plat::FreeLargeBlock(m_p, m_len); }
    CLargeBuf(const CLargeBuf&) = delete;
    CLargeBuf& operator=(const CLargeBuf&) = delete;
    uint8_t* Data() const { return m_p; }
    size_t Size() const { return m_len; }
    explicit operator bool() const { return m_p != nullptr; }

private:
    uint8_t* m_p;
    size_t m_len;
};

}  // namespace

// Works in three stages: group the flagged chunks into runs, size two buffers for the longest run,
// then read the runs and give them to the sink in ascending order. The flag words must stay
// unchanged until it returns, because the sink gets pointers into them.
bool CLogInfoRW::ReadInfo(uint64_t ullAreaBase, uint32_t dwItemOffset, const uint64_t* pFlags, uint32_t dwWordNum,
                          const ChunkSink& sink) {
    static const char* const kMethod = "CLogInfoRW::ReadInfo";
    if (!m_pFile || ullAreaBase == 0 || pFlags == nullptr || dwWordNum == 0) {
        DIAG_ASSERT(kMethod);
        return false;
    }
    // Runs of neighbouring chunks that hold a flagged slot, as (first word, word count).
    struct Run {
        uint32_t dwFirstWord, dwWords;
    };
    std::vector<Run> runs;
    // The product is taken in 64 bits so that the loop test cannot wrap for a large word count.
    for (uint32_t c = 0; uint64_t(c) * kLogChunkWords < dwWordNum; ++c) {
        const uint32_t first = c * kLogChunkWords;
        const uint32_t n = std::min<uint32_t>(kLogChunkWords, dwWordNum - first);
        bool any = false;
        for (uint32_t k = 0; k < n && !any; ++k) any = pFlags[first + k] != 0;
        if (!any) continue;
        // A run grows only while chunks are adjacent and it is below the size limit. If chunks 0,
        // 1 and 3 hold flags and the limit allows two, the runs are 0 to 1 and 3.
        if (!runs.empty() && runs.back().dwFirstWord + runs.back().dwWords == first &&
            runs.back().dwWords < kLogReadChunks * kLogChunkWords) {
            runs.back().dwWords += n;
        } else {
            runs.push_back(Run{first, n});
        }
    }
    if (runs.empty()) return true;
    size_t runLen = 0;
    // One flag word stands for 64 slots of 32 bytes, so each word of a run needs 2048 bytes of
    // buffer.
    for (const Run& r : runs) runLen = std::max<size_t>(runLen, size_t(r.dwWords) * 64 * kLogItemSize);
    runLen = RoundUpToSector(runLen, m_dwSectorLen);
    // With a single run the second buffer is never used, so it is requested with just one byte.
    CLargeBuf bufs[2] = {CLargeBuf(runLen), CLargeBuf(runs.size() > 1 ? runLen : 1)};
    if (!bufs[0] || !bufs[1]) {
        DIAG_ASSERT(kMethod);
        return false;
    }
    auto read = [&](size_t i) {
        return ReadBlockInfo(ullAreaBase, dwItemOffset, runs[i].dwFirstWord, runs[i].dwWords, bufs[i % 2].Data(),
                             bufs[i % 2].Size());
    };
    auto give = [&](size_t i) {
        const Run& r = runs[i];
        sink(r.dwFirstWord * 64, pFlags + r.dwFirstWord, r.dwWords, bufs[i % 2].Data());
    };
    if (runs.size() == 1) {
        // Nothing to overlap.
        if (!read(0)) return false;
        // The sink fills the caller's containers and may throw; the exception is turned into a
        // failed load here.
        try {
            give(0);
        } catch (const std::exception&) {
            DIAG_ERROR(kMethod, "out of memory while loading");
            return false;
        }
        return true;
    }

    // A reader thread keeps one run ahead of the sink, alternating between the two
    // buffers: run i is read only once run i-2 has been handed over.
    std::mutex mutex;
    std::condition_variable cv;
    // Counts of runs read and runs handed over. Both, like the two flags below, are accessed under
    // the mutex while the reader runs.
    size_t produced = 0, consumed = 0;
    bool failed = false, stop = false;
    std::thread reader;
    try {
        reader = std::thread([&] {
            for (size_t i = 0; i < runs.size(); ++i) {
                {
                    std::unique_lock<std::mutex> lock(mutex);
                    // Run 2 shares a buffer with run 0, so it waits until consumed is 1. Without
                    // this wait the reader would overwrite bytes the sink is still using.
                    cv.wait(lock, [&] { return stop || i < consumed + 2; });
                    if (stop) return;
                }
                // Read without holding the mutex, so that the sink can work on the other buffer
                // meanwhile.
                const bool ok = read(i);
                std::lock_guard<std::mutex> lock(mutex);
                if (!ok) {
                    failed = true;
                    cv.notify_all();
                    return;
                }
                produced = i + 1;
                cv.notify_all();
            }
        });
    } catch (const std::system_error&) {
        // No thread to spare: read and hand over in turn.
        try {
            // Thread creation failed, so no reader exists and the runs can go through the same two
            // buffers one after another.
            for (size_t i = 0; i < runs.size(); ++i) {
                if (!read(i)) return false;
                give(i);
            }
        } catch (const std::exception&) {
            DIAG_ERROR(kMethod, "out of memory while loading");
            return false;
        }
        return true;
    }
    bool ok = true;
    try {
        for (size_t i = 0; i < runs.size(); ++i) {
            {
                std::unique_lock<std::mutex> lock(mutex);
                cv.wait(lock, [&] { return failed || produced > i; });
                // Tests the count and not the failure flag, so a run that was read before the
                // error is still handed over.
                if (produced <= i) {
                    ok = false;
                    break;
                }
            }
            // The mutex is not held here; consumed has not moved yet, and that alone keeps the
            // reader off this buffer.
            give(i);
            std::lock_guard<std::mutex> lock(mutex);
            consumed = i + 1;
            cv.notify_all();
        }
    } catch (const std::exception&) {
        DIAG_ERROR(kMethod, "out of memory while loading");
        ok = false;
    }
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Needed on every way out of the loop: after an early end the reader may be waiting for a
        // buffer that will never be released, and join would then block forever. The thread must
        // be joined before its captured locals go out of scope.
        stop = true;
        cv.notify_all();
    }
    reader.join();
    return ok;
}

bool CLogInfoRW::ReadBlockInfo(uint64_t ullAreaBase, uint32_t dwItemOffset, uint32_t dwFirstWord, uint32_t dwWords,
                               uint8_t* pBuf, size_t bufLen) {
    // Only the slots that the words cover are read, so the last run of an area never
    // reaches past the area's end.
    const size_t len = RoundUpToSector(uint64_t(dwWords) * 64 * kLogItemSize, m_dwSectorLen);
    // A run that begins at word 256 starts 256 * 64 * 32 = 524288 bytes behind the first slot.
    const uint64_t pos = ullAreaBase + dwItemOffset + uint64_t(dwFirstWord) * 64 * kLogItemSize;
    // The length is checked after rounding up to a sector, since the rounded length is what gets
    // written into the buffer.
    if (len > bufLen || !m_pFile->ReadAt(pos, pBuf, len)) {
        DIAG_ASSERT("CLogInfoRW::ReadBlockInfo");
        return false;
    }
    return true;
}

}  // namespace kelvar

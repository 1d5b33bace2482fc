// Positioned, sector-aligned access to one disk's index logs and file section table
// (the areas' format is in Format/LogFormat.h). CLogInfoRW owns the disk handle and does the single-sector read-modify-write
// of slots, flag words and section table entries, all under the process-wide log write
// lock, and the chunked loading of every flagged slot of an area.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Base/Mutex.h"
#include "Format/DiskLayout.h"
#include "Format/LogFormat.h"
#include "HDDManager/SectionHandle.h"
#include "Platform/Platform.h"

namespace kelvar {

// The process-wide lock around every positioned write of a log slot, a log flag word or a
// file section table entry (the disk manager's table writes take it too).
Mutex& LogWriteLock();

class CLogInfoRW {
public:
    CLogInfoRW();
    virtual ~CLogInfoRW();
    CLogInfoRW(const CLogInfoRW&) = delete;
    CLogInfoRW& operator=(const CLogInfoRW&) = delete;

    // Opens the disk read-write (unbuffered), reads its head and requires a recognised,
    // self-consistent head that fits the device. False (nothing written) otherwise.
    // With bReadOnly the disk is opened without write access: every write then fails.
    bool OpenHDD(const std::string& strPath, uint64_t ullStartPos, uint32_t dwSectorLen, bool bReadOnly = false);
    void CloseHDD();
    bool IsOpen() const { return m_pFile != nullptr; }

    const DiskHead& GetDiskHead() const { return m_diskHead; }
    // Section dwIndex of the disk on its already opened file (nothing is read). False
    // when the disk is not open or the section lies outside its table.
    bool OpenSection(uint32_t dwIndex, SectionHandle* pOut) const;
    uint64_t GetStartPos() const { return m_ullStartPos; }
    uint32_t GetSectorLen() const { return m_dwSectorLen; }

    // The file section table entries 0 .. dwFileSectionNum-1, in index order.
    bool ReadFileInfo(std::vector<FileSectionEntry>& vecOut);
    // Rewrites table entry entry.dwIndex. Refused when the index lies outside the table or
    // the entry on disk does not carry its own index.
    [[nodiscard]] bool WriteFileInfo(const FileSectionEntry& entry);

    // Read-modify-write of unit-sized element dwNumber of a table that starts at
    // ullAreaBase + ullTableOffset (absolute positions). dwUnit is 32 (slot) or 8 (word).
    [[nodiscard]] bool WriteInfo(uint64_t ullAreaBase, uint64_t ullTableOffset, uint32_t dwNumber, const void* pData,
                   uint32_t dwUnit);
    // A 16-byte item zero-extended into its 32-byte slot.
    [[nodiscard]] bool WriteLogInfo(uint64_t ullAreaBase, uint64_t ullItemOffset, uint32_t dwSlot, const void* pItem16);

    // Whole-sector read / write at an absolute position (head and flag region of a log).
    bool ReadAt(uint64_t ullPos, void* pBuf, size_t len);
    [[nodiscard]] bool WriteAt(uint64_t ullPos, const void* pBuf, size_t len);

    // Hands the slots of every chunk that has a flagged slot to the sink, in slot order,
    // a run of up to kLogReadChunks neighbouring chunks at a time: the run's first slot
    // number, its flag words, their count and its bytes (32 bytes per slot). Chunks whose
    // flag words are all clear are not read; the next run is read while the sink works
    // on the current one. False on a read error (the sink has then seen the runs before).
    using ChunkSink =
        std::function<void(uint32_t dwFirstSlot, const uint64_t* pFlags, uint32_t dwWords, const uint8_t* pSlots)>;
    bool ReadInfo(uint64_t ullAreaBase, uint32_t dwItemOffset, const uint64_t* pFlags, uint32_t dwWordNum,
                  const ChunkSink& sink);

private:
    bool ReadBlockInfo(uint64_t ullAreaBase, uint32_t dwItemOffset, uint32_t dwFirstWord, uint32_t dwWords,
                       uint8_t* pBuf, size_t bufLen);

    std::shared_ptr<plat::File> m_pFile;  // shared with the handles of its sections
    bool m_bWritable = false;
    uint64_t m_ullStartPos = 0;
    uint32_t m_dwSectorLen = 0;
    DiskHead m_diskHead{};
    plat::PageBuffer m_sectorBuf;  // one sector, for read-modify-write under the write lock
};

}  // namespace kelvar

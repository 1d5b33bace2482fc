// Positioned, sector-aligned access to one disk's index logs and file section table.
//
// A disk carries three log areas (main record, sub record, detail). Each area is
//   [LogHead, rounded up to sectors][flag bitmap, 1 MiB rounded up][32-byte item slots]
// Slot i is in use when bit (i mod 64) of the little-endian 64-bit flag word (i div 64)
// is set. CLogInfoRW owns the disk handle and does the single-sector read-modify-write
// of slots, flag words and section table entries, all under the process-wide log write
// lock, and the chunked loading of every flagged slot of an area.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../DiskLayout.h"
#include "Platform/Platform.h"

namespace kelvar {

constexpr uint32_t kLogMagic = 0x12345678;
constexpr uint32_t kLogVersion = 1;
constexpr uint32_t kLogHeadSize = 40;
constexpr uint32_t kLogItemSize = 32;        // slot size of all three logs
constexpr uint32_t kLogItemDataSize = 16;    // the item; the rest of the slot is zero
constexpr uint32_t kLogFlagRegionBase = 1u << 20;
constexpr uint32_t kLogChunkLen = 1u << 20;  // loading skips 1 MiB chunks of slots whose flags are all clear
constexpr uint32_t kLogChunkWords = kLogChunkLen / kLogItemSize / 64;  // 512 flag words per chunk
constexpr uint32_t kLogReadChunks = 2;  // neighbouring chunks with flags are read together, 2 MiB at most

#pragma pack(push, 4)
struct LogHead {
    uint32_t dwLogMagic;
    uint32_t dwLogVersion;
    uint32_t dwLogHeadSize;
    uint32_t dwFlagOffset;
    uint32_t dwItemSize;
    uint32_t dwFlagWordNum;
    uint32_t dwFlagLen;
    uint32_t dwItemOffset;
    uint8_t abyReserved[8];
};

// One record of the main or sub record log.
struct _record_log_item_ {
    uint16_t usChlNo;
    uint16_t usReserved;
    uint32_t dwIndex;      // file section holding the recording
    uint32_t dwStartTime;
    uint32_t dwEndTime;    // 0 while the recording is open
};

// One event span of the detail log.
struct _detail_log_item_ {
    uint16_t usChlNo;
    uint16_t usReserved;
    uint32_t dwEventType;  // one bit of the record type mask
    uint32_t dwStartTime;
    uint32_t dwEndTime;    // 0 while the span is open
};
#pragma pack(pop)
static_assert(sizeof(LogHead) == kLogHeadSize, "LogHead is 40 bytes");
static_assert(sizeof(_record_log_item_) == kLogItemDataSize, "record log item is 16 bytes");
static_assert(sizeof(_detail_log_item_) == kLogItemDataSize, "detail log item is 16 bytes");

// The head a log area of this length gets when it is initialised. False when the area
// cannot hold a head, the flag region and at least one flag word of slots.
bool ComputeLogHead(uint32_t dwItemSize, uint64_t ullAreaLen, uint32_t dwSectorLen, LogHead* pHead);

// A head read from a disk is used only when every field equals what ComputeLogHead gives
// for the area and the flags cover every usable slot.
bool IsValidLogHead(const LogHead& head, uint32_t dwItemSize, uint64_t ullAreaLen, uint32_t dwSectorLen);

// The process-wide lock around every positioned write of a log slot, a log flag word or a
// file section table entry (the disk manager's table writes take it too).
plat::Lock& LogWriteLock();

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
    uint64_t GetStartPos() const { return m_ullStartPos; }
    uint32_t GetSectorLen() const { return m_dwSectorLen; }

    // The file section table entries 0 .. dwFileSectionNum-1, in index order.
    bool ReadFileInfo(std::vector<FileSectionEntry>& vecOut);
    // Rewrites table entry entry.dwIndex. Refused when the index lies outside the table or
    // the entry on disk does not carry its own index.
    bool WriteFileInfo(const FileSectionEntry& entry);

    // Read-modify-write of unit-sized element dwNumber of a table that starts at
    // ullAreaBase + ullTableOffset (absolute positions). dwUnit is 32 (slot) or 8 (word).
    bool WriteInfo(uint64_t ullAreaBase, uint64_t ullTableOffset, uint32_t dwNumber, const void* pData,
                   uint32_t dwUnit);
    // A 16-byte item zero-extended into its 32-byte slot.
    bool WriteLogInfo(uint64_t ullAreaBase, uint64_t ullItemOffset, uint32_t dwSlot, const void* pItem16);

    // Whole-sector read / write at an absolute position (head and flag region of a log).
    bool ReadAt(uint64_t ullPos, void* pBuf, size_t len);
    bool WriteAt(uint64_t ullPos, const void* pBuf, size_t len);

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

    std::unique_ptr<plat::File> m_pFile;
    uint64_t m_ullStartPos = 0;
    uint32_t m_dwSectorLen = 0;
    DiskHead m_diskHead{};
    plat::PageBuffer m_sectorBuf;  // one sector, for read-modify-write under the write lock
};

}  // namespace kelvar

// Base of the three index logs of a disk: loads or initialises a log area, keeps the
// copy of its flag bitmap, hands out the lowest free slot and writes slots and flags
// through the disk's CLogInfoRW.
#pragma once

#include <cstdint>
#include <vector>

#include "Base/Mutex.h"
#include "HDDManager/RecordInfoManager/LogInfoRW.h"

namespace kelvar {

class CItemLogInfo {
public:
    explicit CItemLogInfo(CLogInfoRW* pRW) : m_pRW(pRW) {}
    virtual ~CItemLogInfo() = default;
    CItemLogInfo(const CItemLogInfo&) = delete;
    CItemLogInfo& operator=(const CItemLogInfo&) = delete;

    // Opens the log's area on its disk: loads it, or initialises it when its head is not
    // valid. False when the area could not be read or initialised.
    virtual bool InitialLog();

    // The same in steps, so that a disk's logs are all read before any is written:
    // ProbeLog reads the head; then LoadLog (valid head) or CreateLog (invalid head).
    enum class HeadState { Unreadable, Invalid, Valid };
    HeadState ProbeLog();
    bool LoadLog();
    bool CreateLog();
    // For a disk opened read-only: an invalid head gives an empty log in memory only.
    bool CreateEmptyLog();
    // Forgets the area: base, head, flags (derived logs also empty their index).
    virtual void ClearLog();
    // Loads every flagged slot into memory.
    virtual bool ReadAllLogInfo() = 0;

    // The log's own lock; every use of the flags and the in-memory index runs under it.
    const LogHead& GetLogHead() const { return m_head; }
    uint64_t GetAreaBase() const { return m_ullAreaBase; }
    uint32_t GetSlotCount() const { return static_cast<uint32_t>(m_flags.size() * 64); }
    bool IsSlotUsed(uint32_t dwSlot) const;

protected:
    // The log's area on its disk (absolute start, length). False when the disk is not open.
    virtual bool GetArea(uint64_t* pBase, uint64_t* pLen) = 0;
    bool ReadLogHeadInfo(LogHead* pHead);
    bool InitialLogHeadInfo(uint32_t dwItemSize, uint64_t ullAreaLen);
    bool ReadFlag();

    // Lowest free slot, or -1 when every usable slot is in use.
    int64_t GetEmptyFlag();
    // Sets or clears the slot's bit in memory and on disk. On a write failure the bit in
    // memory is put back, so memory keeps matching the disk.
    bool SetItemFlag(uint32_t dwSlot, bool bSet);
    // Writes a 16-byte item into its slot.
    bool WriteItem(uint32_t dwSlot, const void* pItem16);
    // Writes the item into the lowest free slot, then sets its flag. 1: added (slot out),
    // 0: the log is full, -1: a write failed (the slot stays free).
    int AddItem(const void* pItem16, uint32_t* pSlot);

    CLogInfoRW* m_pRW;
    // Re-entrant: the record and detail logs extend the item log's operations (clear,
    // load, create) under this same lock, and the base part takes it again.
    kelvar::RecursiveMutex m_lock;
    LogHead m_head{};
    uint64_t m_ullAreaBase = 0;
    std::vector<uint64_t> m_flags;
    uint32_t m_dwFreeHint = 0;  // no word below it has a clear bit
};

}  // namespace kelvar

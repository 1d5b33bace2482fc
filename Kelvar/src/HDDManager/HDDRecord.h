// One added disk: its index logs (CRecordInfoManager) and the in-memory copy of its file
// section table. Every method except Initial and Quit runs under the disk manager's lock;
// the record takes no lock of its own around the section list.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "Format/DiskLayout.h"
#include "Platform/Platform.h"
#include "HDDManager/RecordInfoManager/RecordInfoManager.h"
#include "HDDManager/SectionHandle.h"
#include "HDDManager/SectionType.h"

// The earliest time the store takes for a set clock: 2020-01-01 00:00:00 local. A clock
// before it (a recorder whose clock battery died) deletes and clears nothing.
uint32_t MinValidClockTime();
bool IsClockSet(uint32_t dwNow);

class CHDDRecord {
public:
    CHDDRecord();
    ~CHDDRecord();
    CHDDRecord(const CHDDRecord&) = delete;
    CHDDRecord& operator=(const CHDDRecord&) = delete;

    // Opens the disk's logs, repairs the sections left open, loads the section table,
    // clears everything dated after now and registers picture and face sections. A disk
    // that is registered but not a valid store disk is taken with no sections. False
    // only when the disk is not registered. With bReadOnly nothing is ever written: no
    // repair, no clearing, an invalid log is an empty log in memory.
    bool Initial(uint16_t usHDDIndex, const kelvar::CSectionTypes& types, bool bReadOnly = false);
    // Closes the logs and forgets the sections.
    void Quit();

    kelvar::CRecordInfoManager* GetRecordInfoManager() { return m_pRecordInfoManager.get(); }
    uint16_t GetHDDIndex() const { return m_usHDDIndex; }
    bool IsReadOnly() const { return m_bReadOnly; }
    // A write to the disk failed as a fault of the device (full, gone, write-protected):
    // no new section is chosen on it until it is added again. What it holds is kept.
    void SetWriteFault(plat::ErrClass cls) { m_writeFault = cls; }
    plat::ErrClass GetWriteFault() const { return m_writeFault; }
    // Sections may be chosen on it for writing.
    bool IsWritable() const { return !m_bReadOnly && m_writeFault == plat::ErrClass::None; }
    // The disk's logs and table could be opened.
    bool IsUsable() const { return m_pRecordInfoManager && m_pRecordInfoManager->IsOpen(); }

    // Repairs every section left being written, through its file type, and writes the
    // entries the repair gives.
    void RepairRecord(uint16_t usHDDIndex);
    // Rebuilds the record logs made afresh at attach from the closed files.
    void RebuildRecordLogs(uint16_t usHDDIndex);
    // Cuts the logs at t and clears what the files hold after t. A section whose clear
    // failed stays as it was and is tried again by RetryClears.
    void ClearAhead(uint32_t t);
    // Clears again the sections whose clear failed (the disk manager calls it whenever it
    // looks for a section to write).
    void RetryClears();

    // Section dwIndex on the disk's open file; false when the disk is unusable or the
    // section lies outside its table.
    bool OpenSection(uint32_t dwIndex, kelvar::SectionHandle* pOut) const;

    // Stores a section record in memory and in its table entry. False when the section is
    // not in the list, the disk is read-only or the write failed (the record in memory
    // then holds the new values all the same).
    [[nodiscard]] bool ModifyFileSection(const kelvar::FileSectionInfo& info);
    // Drops a section from the list in memory only (until the disk is added again).
    void RemoveFileSection(const kelvar::FileSectionInfo& info);
    // Sections free for writing: never used, closed pre-record, or closed records that
    // ended by dwCutOff (0: none by time). In dwIndex order.
    bool GetFreeFileSectionIndex(std::vector<uint32_t>& vecIndex, uint32_t dwCutOff);
    // Sections of stream kind dwFileType (1 main, 2 sub) holding kept data of the channel
    // in [dwBegin, dwEnd), in dwIndex order.
    bool GetPlayFile(uint16_t usChlNo, uint32_t dwFileType, uint32_t dwBegin, uint32_t dwEnd,
                     std::vector<kelvar::FileSectionInfo>& vecOut);
    // Earliest-ending closed main and sub sections; dwEndTime 0xFFFFFFFF when none.
    bool GetEarliestEndTimeFileSection(kelvar::FileSectionInfo& main, kelvar::FileSectionInfo& sub);
    // Earliest-ending closed pre-record section; dwEndTime 0xFFFFFFFF when none.
    bool GetEarliestPreEndTimeFileSection(kelvar::FileSectionInfo& out);
    // First never-used section (usStatus 0).
    bool GetFreeFileSection(kelvar::FileSectionInfo& out);

    // The section with this number, or null.
    kelvar::FileSectionInfo* FindFileSection(uint32_t dwIndex);
    const std::vector<kelvar::FileSectionInfo>& GetFileSectionList() const { return m_vecFileSection; }

    // Log entries that ended by t are deleted (expiration). False when read-only.
    bool DeleteRecordBefore(uint32_t t);
    // The logs forget what was recorded in a section about to be covered.
    bool DeleteCoveredSection(const kelvar::FileSectionInfo& info);

    struct FileSectionIndexLess {
        bool operator()(const kelvar::FileSectionInfo& a, const kelvar::FileSectionInfo& b) const;
    };

private:
    bool GetRecordInfoManager(uint16_t usHDDIndex);
    [[nodiscard]] bool WriteFileSection(const kelvar::FileSectionInfo& info);
    // Clears one section after t and writes its new entry; false when it must be tried again.
    bool ClearSection(kelvar::FileSectionInfo& f, uint32_t t);

    std::unique_ptr<kelvar::CRecordInfoManager> m_pRecordInfoManager;
    uint16_t m_usHDDIndex = 0;
    bool m_bReadOnly = false;
    plat::ErrClass m_writeFault = plat::ErrClass::None;  // under the disk manager's lock
    kelvar::CSectionTypes m_types;
    std::vector<kelvar::FileSectionInfo> m_vecFileSection;  // dwIndex ascending
    std::map<uint32_t, uint32_t> m_mapClearPending;          // section -> time to clear after
};

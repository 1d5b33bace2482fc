// One added disk: its index logs (CRecordInfoManager) and the in-memory copy of its file
// section table. Every method except Initial and Quit runs under the disk manager's lock;
// the record takes no lock of its own around the section list.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "DiskLayout.h"
#include "RecordInfoManager/RecordInfoManager.h"

// The part the picture store (file type 3) and the face store (file type 4) take in a
// disk's sections. The disk manager calls them while a disk is added, repaired or
// cleared; without a store such sections are left as they are.
class IHDDSectionStore {
public:
    virtual ~IHDDSectionStore() = default;
    // A section of the store's type found when the disk is added.
    virtual void AddFileSection(const kelvar::FileSectionInfo& info) = 0;
    // A section of the store's type left being written: repair or release it, write the
    // table entry through pInfoManager and update *pInfo. True when it was repaired.
    virtual bool RepairFileSection(kelvar::CRecordInfoManager* pInfoManager, kelvar::FileSectionInfo* pInfo) = 0;
    // The clock was set back to t: clear what the section holds after t, write the entry
    // through pInfoManager and update *pInfo.
    virtual void ClearAheadFileSection(kelvar::CRecordInfoManager* pInfoManager, kelvar::FileSectionInfo* pInfo,
                                       uint32_t t) = 0;
    // The disk leaves the store.
    virtual void RemoveHDD(uint16_t usHDDIndex) { (void)usHDDIndex; }
    // Picture store only: give up the earliest surplus section when the store holds more
    // sections than there are disks (dwHDDNum). Only usHDDIndex and dwIndex are set.
    virtual bool GetCoverFileSection(uint32_t dwHDDNum, kelvar::FileSectionInfo* pOut) {
        (void)dwHDDNum;
        (void)pOut;
        return false;
    }
};

struct CHDDSectionStores {
    IHDDSectionStore* pPicture = nullptr;  // file type 3
    IHDDSectionStore* pFace = nullptr;     // file type 4
};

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
    bool Initial(uint16_t usHDDIndex, const CHDDSectionStores& stores = CHDDSectionStores(), bool bReadOnly = false);
    // Closes the logs and forgets the sections.
    void Quit();

    kelvar::CRecordInfoManager* GetRecordInfoManager() { return m_pRecordInfoManager.get(); }
    uint16_t GetHDDIndex() const { return m_usHDDIndex; }
    bool IsReadOnly() const { return m_bReadOnly; }
    // The disk's logs and table could be opened.
    bool IsUsable() const { return m_pRecordInfoManager && m_pRecordInfoManager->IsOpen(); }

    // Repairs every record section left being written and cuts the logs to what was kept.
    void RepairRecord(uint16_t usHDDIndex);
    // Cuts the logs at t and clears what the record files hold after t.
    void ClearAhead(uint32_t t);

    // Stores a section record in memory and in its table entry. False when the section is
    // not in the list, the disk is read-only or the write failed.
    bool ModifyFileSection(const kelvar::FileSectionInfo& info);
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

    // Log entries that ended by t are deleted (expiration and cover). False when read-only.
    bool DeleteRecordBefore(uint32_t t);

    struct FileSectionIndexLess {
        bool operator()(const kelvar::FileSectionInfo& a, const kelvar::FileSectionInfo& b) const;
    };

private:
    bool GetRecordInfoManager(uint16_t usHDDIndex);
    bool WriteFileSection(const kelvar::FileSectionInfo& info);
    IHDDSectionStore* StoreOf(uint16_t usFileType) const;

    std::unique_ptr<kelvar::CRecordInfoManager> m_pRecordInfoManager;
    uint16_t m_usHDDIndex = 0;
    bool m_bReadOnly = false;
    CHDDSectionStores m_stores;
    std::vector<kelvar::FileSectionInfo> m_vecFileSection;  // dwIndex ascending
};

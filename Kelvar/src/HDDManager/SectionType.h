// What the disk layer asks of each kind of file that lives in file sections (record
// files now; pictures and faces plug in the same way). The disk layer owns the section
// table and calls these while a disk is added (repair of files left being written,
// registration) and when the clock was set back (clearing); it writes every table
// entry itself. The store manager hands the implementations in when it makes the disk
// manager, so the disk layer needs nothing from the layers above it.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "Format/DiskLayout.h"
#include "HDDManager/SectionHandle.h"

namespace kelvar {

class CRecordInfoManager;

// One repair pass over the sections of one kind that a disk left being written.
class ISectionRepair {
public:
    virtual ~ISectionRepair() = default;
    // Repairs the file of one section, or gives it up, and fills *pInfo with the entry
    // the table gets: closed with the file's times when repaired, free when released.
    // True when repaired.
    virtual bool Repair(const SectionHandle& section, FileSectionInfo* pInfo) = 0;
    // After every section of the pass: what the kind keeps beside its files is brought in
    // line with what was kept (for record files, the index logs).
    virtual void Finish() {}
};

// How a clear of one section ended.
enum class ClearResult : uint8_t {
    Unchanged,  // nothing of the section lies after the time
    Changed,    // *pInfo holds the section's new entry
    Failed,     // the file could not be cleared (reported); the entry is left as it is
};

class ISectionType {
public:
    virtual ~ISectionType() = default;
    // Starts a repair pass on a disk whose logs and table pLogs holds (never null).
    virtual std::unique_ptr<ISectionRepair> BeginRepair(CRecordInfoManager* pLogs) = 0;
    // The clock was set back to t: removes what the section's file holds from t on and
    // fills *pInfo with the entry the table gets.
    virtual ClearResult ClearAhead(const SectionHandle& section, FileSectionInfo* pInfo, uint32_t t) = 0;
    // The index log of this kind lost its entries (its head was damaged): puts back
    // those of the section's file. False when the file gives none. *pAdded counts them.
    virtual bool IndexSection(const SectionHandle& section, const FileSectionInfo& info, CRecordInfoManager* pLogs,
                              uint32_t* pAdded) {
        (void)section;
        (void)info;
        (void)pLogs;
        (void)pAdded;
        return false;
    }
    // A section of this kind found when the disk is added.
    virtual void AddFileSection(const FileSectionInfo& info) { (void)info; }
    // The disk leaves the store.
    virtual void RemoveHDD(uint16_t usHDDIndex) { (void)usHDDIndex; }
    // Pictures only: gives up the earliest surplus section when the kind holds more
    // sections than there are disks (dwHDDNum). Only usHDDIndex and dwIndex are set.
    virtual bool GetCoverFileSection(uint32_t dwHDDNum, FileSectionInfo* pOut) {
        (void)dwHDDNum;
        (void)pOut;
        return false;
    }
};

// The implementation for each file type (index: the type's table value); null where
// the store keeps no files of that type.
class CSectionTypes {
public:
    void Set(FileType type, ISectionType* pType) {
        if (Valid(type)) m_types[size_t(type)] = pType;
    }
    ISectionType* Get(FileType type) const { return Valid(type) ? m_types[size_t(type)] : nullptr; }

private:
    static bool Valid(FileType type) { return size_t(type) > 0 && size_t(type) < kCount; }
    static constexpr size_t kCount = 5;
    std::array<ISectionType*, kCount> m_types{};
};

}  // namespace kelvar

// The added disks, ordered by usHDDIndex, and the questions the writer asks of them when
// it needs a file section. Used only under the disk manager's lock.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "HDDManager/HDDRecord.h"

namespace kelvar {
// One element of a play list.
struct PlayFileInfo {
    uint16_t usHDDIndex;
    uint32_t dwIndex;
    uint32_t dwFileType;   // 1 main stream, 2 sub stream
    uint32_t dwStartTime;  // the later of the section's start and the asked begin
    uint32_t dwEndTime;    // the section's end limited to the asked end
    SectionHandle section;  // the section on its disk's file (empty when it could not be had)
};
}  // namespace kelvar

class CHDDGroup {
public:
    CHDDGroup();
    ~CHDDGroup();
    CHDDGroup(const CHDDGroup&) = delete;
    CHDDGroup& operator=(const CHDDGroup&) = delete;

    // Number of disks after adding (unchanged when the index is present).
    size_t AddHDD(uint16_t usHDDIndex, std::unique_ptr<CHDDRecord> pRecord);
    // Closes and destroys the disk's record. True when no disk is left.
    bool RemoveHDD(uint16_t usHDDIndex);
    // Closes and destroys every disk's record.
    void Clear();

    size_t GetHDDNum() const { return m_mapHDD.size(); }
    bool IsExist(uint16_t usHDDIndex) const { return m_mapHDD.count(usHDDIndex) != 0; }
    CHDDRecord* GetHDDRecord(uint16_t usHDDIndex);
    const std::map<uint16_t, std::unique_ptr<CHDDRecord>>& GetHDDMap() const { return m_mapHDD; }

    // Sections offered for writing never come from a read-only disk.
    // First never-used section: lowest disk, lowest section.
    bool GetFreeFileSection(kelvar::FileSectionInfo& out);
    // The earliest-ending closed pre-record section, if it ended at least 300 s before dwNow.
    bool GetPreRecordFileSection(kelvar::FileSectionInfo& out, uint32_t dwNow);
    // Earliest-ending closed main and sub sections over all disks (ties: the lower disk);
    // dwEndTime 0xFFFFFFFF when none. True if either exists.
    bool GetEarliestFileSection(kelvar::FileSectionInfo& main, kelvar::FileSectionInfo& sub);

    [[nodiscard]] bool KeepPreRecordFileSection(uint16_t usHDDIndex, uint32_t dwIndex);
    // In memory only (4 marks a section picked for opening).
    bool SetFileSectionStatus(uint16_t usHDDIndex, uint32_t dwIndex, kelvar::SectionStatus usStatus);
    // The play file's section still holds what the search found.
    bool IsFileSectionValid(const kelvar::PlayFileInfo& file);
    bool DeleteRecordBefore(uint16_t usHDDIndex, uint32_t t);
    bool DeleteCoveredSection(const kelvar::FileSectionInfo& info);

private:
    std::map<uint16_t, std::unique_ptr<CHDDRecord>> m_mapHDD;
};

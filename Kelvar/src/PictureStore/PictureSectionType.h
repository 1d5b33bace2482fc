// Picture files as one kind of section file: the repair of picture files a disk left
// open, their clearing after the clock was set back, their registration in the quota
// registry when a disk is added, and the surplus picture sections recording may take.
#pragma once

#include <memory>

#include "HDDManager/SectionType.h"

class CPictureSectionType : public kelvar::ISectionType {
public:
    // A file left open with pictures is closed with status 3 (its damaged index entries
    // dropped, its orphaned blocks freed); one with none, or unreadable, frees its section.
    std::unique_ptr<kelvar::ISectionRepair> BeginRepair(kelvar::CRecordInfoManager* pLogs) override;
    // A file that starts at or after t is emptied, its section freed and forgotten by the
    // registry; one that runs across t loses its pictures after t.
    kelvar::ClearResult ClearAhead(const kelvar::SectionHandle& section, kelvar::FileSectionInfo* pInfo,
                                   uint32_t t) override;
    void AddFileSection(const kelvar::FileSectionInfo& info) override;
    bool GetCoverFileSection(uint32_t dwHDDNum, kelvar::FileSectionInfo* pOut) override;

    static CPictureSectionType& Instance();
};

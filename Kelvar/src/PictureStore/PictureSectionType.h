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
    // A file whose pictures all lie after second t is emptied, its section freed and
    // forgotten by the registry; one that runs across t loses its pictures after t. A
    // file the picture side holds open is not touched (Failed: tried again later), and a
    // file whose clear failed is not opened by the picture side until a clear succeeds.
    kelvar::ClearResult ClearAhead(const kelvar::SectionHandle& section, kelvar::FileSectionInfo* pInfo,
                                   uint32_t t) override;
    void AddFileSection(const kelvar::FileSectionInfo& info) override;
    bool GetCoverFileSection(uint32_t dwHDDNum, kelvar::FileSectionInfo* pOut) override;

    static CPictureSectionType& Instance();

private:
    kelvar::ClearResult ClearFile(const kelvar::SectionHandle& section, kelvar::FileSectionInfo* pInfo, uint32_t t);
};

// Record files as one kind of section file: how the disk layer repairs the record
// files a disk left being written and clears them after the clock was set back.
#pragma once

#include <memory>

#include "HDDManager/SectionType.h"

class CRecordSectionType : public kelvar::ISectionType {
public:
    // Repairs every record file of the pass, then cuts the disk's record and detail logs
    // to what the files kept (per channel, the last frame kept) and deletes the spans the
    // crash left open.
    std::unique_ptr<kelvar::ISectionRepair> BeginRepair(kelvar::CRecordInfoManager* pLogs) override;
    // A file that starts at or after t is emptied and its section freed; one that runs
    // across t loses its key frames after t and ends at t.
    kelvar::ClearResult ClearAhead(const kelvar::SectionHandle& section, kelvar::FileSectionInfo* pInfo,
                                   uint32_t t) override;

    // Puts the records of a closed record file back into its stream's log.
    bool IndexSection(const kelvar::SectionHandle& section, const kelvar::FileSectionInfo& info,
                      kelvar::CRecordInfoManager* pLogs, uint32_t* pAdded) override;

    // The process-wide instance (the type keeps no state between calls).
    static CRecordSectionType& Instance();
    // The section types with record files for main and sub streams.
    static kelvar::CSectionTypes Types();
};

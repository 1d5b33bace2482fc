// Repair of a record file left being written (power loss, crash, disk removed): the file
// is made to end cleanly before the last key frame of each channel, or its section is
// released when nothing in it can be trusted.
#pragma once

#include <cstdint>
#include <map>

#include "FileRW/RecordReadWrite.h"
#include "Format/DiskLayout.h"
#include "Platform/Platform.h"

class CRecordRepair {
public:
    CRecordRepair();
    ~CRecordRepair();
    CRecordRepair(const CRecordRepair&) = delete;
    CRecordRepair& operator=(const CRecordRepair&) = delete;

    // Repairs the record file of the section *pInfo (left being written) and fills *pInfo
    // with the entry the table gets: closed with the file's times when repaired, free when
    // released. Channel end times of a repaired file are merged into mapChlEndTime (the
    // smallest per channel; the caller keeps one map per stream). True when repaired.
    bool GetFileInfo(const kelvar::SectionHandle& section, kelvar::FileSectionInfo* pInfo,
                     std::map<uint16_t, uint32_t>& mapChlEndTime);
    // On the opened file: cuts every channel before its last key frame, invalidates what
    // follows and closes the head. The file's channel end times go to mapChlEndTime.
    bool Repair(std::map<uint16_t, uint32_t>& mapChlEndTime);

private:
    CRecordReadWrite m_file;
    plat::PageBuffer m_buf;  // one 512 KiB block
};

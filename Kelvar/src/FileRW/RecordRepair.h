// Repair of a record file left being written (power loss, crash, disk removed): the file
// is made to end cleanly after the last whole frame of each channel, or its section is
// released when nothing in it can be trusted.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "FileRW/RecordReadWrite.h"
#include "Format/DiskLayout.h"
#include "Format/LogFormat.h"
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
    // On the opened file: walks every channel's frames from its last key frame over its
    // blocks, cuts the channel after its last whole frame (a frame head that is not sane
    // or a frame that runs past the valid data ends the walk; when the key frame itself
    // is not whole, the channel ends just before it), indexes the key frames among the
    // kept frames whose entries had not reached the disk, gives up the blocks that
    // follow and closes the head. The file's channel end times go to mapChlEndTime.
    bool Repair(std::map<uint16_t, uint32_t>& mapChlEndTime);

    // What the closed record file of a section holds, one log record per channel (its
    // section, start and end), for rebuilding a damaged record log. A channel starts at
    // the file's start when it owns the first data block (it went on from the section
    // before), else at its first key frame; it ends at the file's end when it owns the
    // last data block, else at the first key frame recorded after its last block. False
    // when the file cannot be read or holds nothing trustworthy.
    bool ReadChannelSpans(const kelvar::SectionHandle& section, uint32_t dwIndex,
                          std::vector<kelvar::_record_log_item_>& vecOut);

private:
    CRecordReadWrite m_file;
    plat::PageBuffer m_buf;  // one 512 KiB block
};

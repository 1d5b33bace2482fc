// One added disk's index logs and file section table: the disk handle (CLogInfoRW), the
// main and sub record logs and the detail log.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "HDDManager/RecordInfoManager/DetailLogInfo.h"
#include "HDDManager/RecordInfoManager/LogInfoRW.h"
#include "HDDManager/RecordInfoManager/RecordLogInfo.h"

namespace kelvar {

class CRecordInfoManager : public CLogInfoRW {
public:
    CRecordInfoManager();
    ~CRecordInfoManager() override;

    // Opens the disk and loads (or initialises) its three logs. False, with nothing
    // written, when the disk is not a valid store disk or a log could not be read.
    // With bReadOnly the disk is opened without write access and an invalid log head is
    // taken as an empty log in memory; nothing is ever written.
    bool InitialHDDInfo(const std::string& strPath, uint64_t ullStartPos, uint32_t dwSectorLen,
                        bool bReadOnly = false);
    // Clears the three logs and closes the disk.
    void Close();

    // Every valid table entry (entry i carrying dwIndex i), with usHDDIndex filled in.
    bool QueryFileSessionList(std::vector<FileSectionInfo>& vecOut, uint16_t usHDDIndex);
    // Only the entries left being written (usStatus 1), for the repair.
    bool QueryFileSessionList(uint16_t usHDDIndex, std::vector<FileSectionInfo>& vecOut);
    // Writes one section record back to its table entry.
    [[nodiscard]] bool WriteFileSectionInfo(const FileSectionInfo& info);

    CRecordLogInfo& GetMainLog() { return m_mainLog; }
    CRecordLogInfo& GetSubLog() { return m_subLog; }
    // file type 1: main, 2: sub; null otherwise.
    CRecordLogInfo* GetRecordLog(uint32_t dwFileType);
    CDetailLogInfo& GetDetailLog() { return m_detailLog; }

    bool ModifyLogInfo(const _detail_log_item_& item) { return m_detailLog.ModifyLogInfo(item); }

    // Expiration and cover: on all three logs, deletes what ended at or before t and cuts
    // spans across t to start at t.
    bool DeleteRecordBefore(uint32_t t);
    // After the clock was set back and when the disk is added: nothing may lie after t.
    bool CutRecordAfter(uint32_t t);
    // A section of dwFileType (main or sub) that ended at dwEndTime is covered: its
    // records leave that stream's log, and each channel's events ending at or before
    // dwEndTime leave the detail log unless the channel still has records on the disk
    // from before them. Records of other sections, of either stream, stay.
    bool DeleteCoveredSection(uint32_t dwFileType, uint32_t dwIndex, uint32_t dwEndTime);
    // After repairing sections left open: per channel, the time of the last frame kept in
    // the main files and in the sub files. Each record log is cut at its own stream's
    // times, the detail log at the later of the two. With bDeleteOpen every span still
    // open afterwards is deleted (the disk had open sections, so no recording can still
    // be running on it).
    bool CutRecordAfterRepair(const std::map<uint16_t, uint32_t>& mapMainEnd, const std::map<uint16_t, uint32_t>& mapSubEnd,
                              bool bDeleteOpen = true);

    // At a read-write addition, after the repair, when nothing records on the disk: no
    // record of either record log claims more than its file section holds
    // (CRecordLogInfo::CutToSections).
    void CutRecordLogsToSections();

    // Whether the record log of dwFileType (1 main, 2 sub) was found damaged at a
    // read-write attach and made afresh: its records are to be rebuilt from the files.
    bool IsRecordLogRebuilt(uint32_t dwFileType) const {
        return (dwFileType == 1 && m_bMainRebuilt) || (dwFileType == 2 && m_bSubRebuilt);
    }

private:
    bool m_bMainRebuilt = false;
    bool m_bSubRebuilt = false;
    CRecordLogInfo m_mainLog;
    CRecordLogInfo m_subLog;
    CDetailLogInfo m_detailLog;
};

}  // namespace kelvar

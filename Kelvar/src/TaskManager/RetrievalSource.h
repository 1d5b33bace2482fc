// What searches and playback need from the rest of the store: the disk manager's log
// queries and play lists, and the writer (heads of the record files being written,
// registration of frame mergers with its reader thread). The store provides it from its
// members (StoreManager/StoreRetrievalSource.h); tests use a stand-in.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "HDDManager/HDDGroup.h"
#include "HDDManager/RecordInfoManager/LogInfoRW.h"
#include "TaskManager/MergeFrame/MergeFrameBase.h"
#include "Platform/Platform.h"

class IRetrievalSource {
public:
    virtual ~IRetrievalSource() = default;

    // Record periods of a stream kind (dwFileType 1 main, 2 sub) within the window.
    virtual bool QueryRecordLog(uint32_t dwFileType, uint16_t usChlNo, uint32_t dwStartTime, uint32_t dwEndTime,
                                std::vector<kelvar::_record_log_item_>& vecOut) = 0;
    virtual bool QueryDetailLog(uint16_t usChlNo, uint32_t dwStartTime, uint32_t dwEndTime, uint32_t dwEventType,
                                std::vector<kelvar::_detail_log_item_>& vecOut) = 0;
    virtual bool GetPlayFile(uint16_t usChlNo, uint32_t dwFileType, uint32_t dwStartTime, uint32_t dwEndTime,
                             std::vector<kelvar::PlayFileInfo>& vecOut) = 0;
    // The section still holds that record file.
    virtual bool IsFileSectionValid(const kelvar::PlayFileInfo& file) = 0;
    // The writer writes the heads of its open record files (all, or the one on a section).
    virtual void FlushAllWriteFiles() = 0;
    virtual void FlushWriteFile(uint16_t usHDDIndex, uint32_t dwIndex) = 0;
    // Registers a merger with the writer's reader thread (false: no writer); the
    // merger stays registered, and the writer alive, until RemoveReadTask.
    virtual bool AddReadTask(uint32_t dwID, CMergeFrameBase* pMerger) = 0;
    virtual void RemoveReadTask(uint32_t dwID) = 0;
};

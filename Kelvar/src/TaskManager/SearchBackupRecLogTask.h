// The backup search: periods of recording of one channel, merged across record types
// and not cut, optionally with the amount of data in each; meant for copying
// recordings off the disk.
#pragma once

#include "TaskManager/SearchRecLogTask.h"

class CSearchBackupRecLogTask : public CTaskBase {
public:
    CSearchBackupRecLogTask(IRetrievalSource* pSrc, uint16_t usChlNo, uint8_t IsMainStream, uint32_t dwEventType,
                            uint32_t dwStartTime, uint32_t dwEndTime, uint8_t IsWithDataLen);
    bool Start() override;
    void Stop() override;
    int32_t GetNextData(void** ppData) override;

private:
    IRetrievalSource* m_pSrc;
    uint32_t m_dwEventType;
    uint32_t m_dwFileType;
    uint8_t m_IsWithDataLen;
    std::deque<_rec_log_search_item_> m_listItem;
    CSearchBatchBuffer m_buf;
};

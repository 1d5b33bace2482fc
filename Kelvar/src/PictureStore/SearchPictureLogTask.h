// The picture log search: the pictures of one channel and type within a time span,
// found when the task starts and handed out in batches of 24-byte items.
#pragma once

#include <cstdint>
#include <deque>

#include "Format/PictureFileFormat.h"
#include "TaskManager/SearchRecLogTask.h"
#include "TaskManager/TaskBase.h"

class CPictureStore;

class CSearchPictureLogTask : public CTaskBase {
public:
    CSearchPictureLogTask(CPictureStore* pStore, uint16_t usChlNo, uint32_t dwPictureType, uint32_t dwSubTypeMask,
                          uint32_t dwStartTime, uint32_t dwEndTime);
    bool Start() override;
    void Stop() override;
    int32_t GetNextData(void** ppData) override;

private:
    CPictureStore* m_pStore;
    uint32_t m_dwPictureType;
    uint32_t m_dwSubTypeMask;
    std::deque<kelvar::_picture_log_item_> m_listItem;
    CSearchBatchBuffer m_buf;
};

// The retrieval source of a running store: searches and play lists from the disk
// manager, head refreshes and merger registration through the current writer.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "Base/Mutex.h"
#include "Base/RefPtr.h"
#include "Platform/Platform.h"
#include "StoreManager/ReadWriteControl.h"
#include "TaskManager/RetrievalSource.h"

class CHDDManager;
class CReadWriteManager;

class CStoreRetrievalSource : public IRetrievalSource {
public:
    CStoreRetrievalSource(CHDDManager* pHDD, CReadWriteManager* pRW) : m_pHDD(pHDD), m_pRW(pRW) {}
    ~CStoreRetrievalSource() override;

    bool QueryRecordLog(uint32_t dwFileType, uint16_t usChlNo, uint32_t dwStartTime, uint32_t dwEndTime,
                        std::vector<kelvar::_record_log_item_>& vecOut) override;
    bool QueryDetailLog(uint16_t usChlNo, uint32_t dwStartTime, uint32_t dwEndTime, uint32_t dwEventType,
                        std::vector<kelvar::_detail_log_item_>& vecOut) override;
    bool GetPlayFile(uint16_t usChlNo, uint32_t dwFileType, uint32_t dwStartTime, uint32_t dwEndTime,
                     std::vector<kelvar::PlayFileInfo>& vecOut) override;
    bool IsFileSectionValid(const kelvar::PlayFileInfo& file) override;
    void FlushAllWriteFiles() override;
    void FlushWriteFile(uint16_t usHDDIndex, uint32_t dwIndex) override;
    bool AddReadTask(uint32_t dwID, CMergeFrameBase* pMerger) override;
    void RemoveReadTask(uint32_t dwID) override;

private:
    // The writer a merger is registered with, held while it is; the merger's head
    // refreshes go straight to that writer.
    class CWriterLink : public IWriteFileFlusher {
    public:
        explicit CWriterLink(RefPtr<CReadWriteControl> pWriter) : m_pWriter(std::move(pWriter)) {}
        // Takes the merger out of the writer's reader pass (waits for a read under way).
        ~CWriterLink() override;
        void FlushWriteFile(uint16_t usHDDIndex, uint32_t dwIndex) override;
        void WakeReader() override;
        RefPtr<CReadWriteControl> m_pWriter;
        uint32_t m_dwID = 0;
    };

    CHDDManager* m_pHDD;
    CReadWriteManager* m_pRW;
    kelvar::Mutex m_lock;
    std::map<uint32_t, std::unique_ptr<CWriterLink>> m_mapLink GUARDED_BY(m_lock);
};

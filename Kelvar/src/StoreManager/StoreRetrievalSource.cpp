/*
 * Answers searches and play lists from the disk manager and connects mergers to the writer that is
 * current when they are added. Each registered merger has a link, kept in m_mapLink by ID, which
 * holds a reference to that writer, so later head refreshes and the removal reach the same writer.
 * Destroying the link is what unregisters the merger. Without a disk manager the searches return
 * false.
 */
#include "StoreManager/StoreRetrievalSource.h"

#include "Diag.h"
#include "HDDManager/HDDManager.h"
#include "StoreManager/ReadWriteManager.h"

static const char* const kModule = "src/StoreManager/StoreRetrievalSource";

CStoreRetrievalSource::~CStoreRetrievalSource() {
    std::map<uint32_t, std::unique_ptr<CWriterLink>> links;
    {
        kelvar::LockGuard lock(m_lock);
        // The links are destroyed with the local map, after m_lock is released, because each
        // destructor may wait for a read.
        links.swap(m_mapLink);
    }
}

CStoreRetrievalSource::CWriterLink::~CWriterLink() {
    // m_pWriter is released only after this body, so the writer still exists during the call.
    m_pWriter->RemoveReadTask(m_dwID);
}

bool CStoreRetrievalSource::QueryRecordLog(uint32_t dwFileType, uint16_t usChlNo, uint32_t dwStartTime,
                                           uint32_t dwEndTime, std::vector<kelvar::_record_log_item_>& vecOut) {
    if (!m_pHDD) return false;
    return dwFileType == kelvar::ValueOf(kelvar::FileType::Main) ? m_pHDD->QueryMainRecordLog(usChlNo, dwStartTime, dwEndTime, vecOut)
                           : m_pHDD->QuerySubRecordLog(usChlNo, dwStartTime, dwEndTime, vecOut);
}

bool CStoreRetrievalSource::QueryDetailLog(uint16_t usChlNo, uint32_t dwStartTime, uint32_t dwEndTime,
                                           uint32_t dwEventType, std::vector<kelvar::_detail_log_item_>& vecOut) {
    return m_pHDD && m_pHDD->QueryDetailLog(usChlNo, dwStartTime, dwEndTime, dwEventType, vecOut);
}

bool CStoreRetrievalSource::GetPlayFile(uint16_t usChlNo, uint32_t dwFileType, uint32_t dwStartTime,
                                        uint32_t dwEndTime, std::vector<kelvar::PlayFileInfo>& vecOut) {
    return m_pHDD && m_pHDD->GetPlayFile(usChlNo, dwFileType, dwStartTime, dwEndTime, vecOut);
}

bool CStoreRetrievalSource::IsFileSectionValid(const kelvar::PlayFileInfo& file) {
    return m_pHDD && m_pHDD->IsFileSectionValid(file);
}

void CStoreRetrievalSource::FlushAllWriteFiles() {
    if (m_pRW) m_pRW->FlushAllWriteFiles();
}

void CStoreRetrievalSource::FlushWriteFile(uint16_t usHDDIndex, uint32_t dwIndex) {
    if (m_pRW) m_pRW->FlushWriteFile(usHDDIndex, dwIndex);
}

void CStoreRetrievalSource::CWriterLink::FlushWriteFile(uint16_t usHDDIndex, uint32_t dwIndex) {
    m_pWriter->FlushWriteFile(usHDDIndex, dwIndex);
}

void CStoreRetrievalSource::CWriterLink::WakeReader() { m_pWriter->WakeReader(); }

bool CStoreRetrievalSource::AddReadTask(uint32_t dwID, CMergeFrameBase* pMerger) {
    if (!m_pRW || !pMerger) return false;
    RefPtr<CReadWriteControl> pWriter = m_pRW->GetWriter();
    if (!pWriter) return false;
    auto link = std::make_unique<CWriterLink>(pWriter);
    // Set before the link can be destroyed, since its destructor removes the task by this ID.
    link->m_dwID = dwID;
    // Moving the link into the map leaves the object at the same address, so this pointer stays
    // good until the link is removed. The merger must not use it after that.
    pMerger->SetWriteFileFlusher(link.get());
    std::unique_ptr<CWriterLink> old;
    {
        kelvar::LockGuard lock(m_lock);
        std::unique_ptr<CWriterLink>& slot = m_mapLink[dwID];
        if (slot) DIAG_ASSERT("CStoreRetrievalSource::AddReadTask");
        old = std::move(slot);
        slot = std::move(link);
    }
    // The old link must go before the new registration: it removes its task by the same ID, which
    // on the same writer would take out the new merger.
    old.reset();  // outside the lock: waits for a read under way
    if (!pWriter->AddReadTask(dwID, pMerger)) {
        RemoveReadTask(dwID);
        return false;
    }
    pWriter->WakeReader();  // the first blocks are read at once
    return true;
}

void CStoreRetrievalSource::RemoveReadTask(uint32_t dwID) {
    std::unique_ptr<CWriterLink> link;
    {
        kelvar::LockGuard lock(m_lock);
        auto it = m_mapLink.find(dwID);
        if (it == m_mapLink.end()) return;
        link = std::move(it->second);
        m_mapLink.erase(it);
    }
    // The link goes outside the lock: it waits for a GetNextBlock running on the reader
    // thread.
    link.reset();
}

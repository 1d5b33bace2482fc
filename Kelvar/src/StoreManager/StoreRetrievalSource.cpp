#include "StoreManager/StoreRetrievalSource.h"

#include "Diag.h"
#include "HDDManager/HDDManager.h"
#include "StoreManager/ReadWriteManager.h"

static const char* const kModule = "src/StoreManager/StoreRetrievalSource";

CStoreRetrievalSource::~CStoreRetrievalSource() {
    plat::AutoLock lock(m_lock);
    for (auto& kv : m_mapLink) {
        kv.second->m_pWriter->RemoveReadTask(kv.first);
        kv.second->m_pWriter->Release();
        delete kv.second;
    }
    m_mapLink.clear();
}

bool CStoreRetrievalSource::QueryRecordLog(uint32_t dwFileType, uint16_t usChlNo, uint32_t dwStartTime,
                                           uint32_t dwEndTime, std::vector<kelvar::_record_log_item_>& vecOut) {
    if (!m_pHDD) return false;
    return dwFileType == 1 ? m_pHDD->QueryMainRecordLog(usChlNo, dwStartTime, dwEndTime, vecOut)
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
    CReadWriteControl* pWriter = m_pRW->GetWriter();
    if (!pWriter) return false;
    CWriterLink* pLink = new CWriterLink(pWriter);
    pMerger->SetWriteFileFlusher(pLink);
    {
        plat::AutoLock lock(m_lock);
        auto old = m_mapLink.find(dwID);
        if (old != m_mapLink.end()) {
            DIAG_ASSERT("CStoreRetrievalSource::AddReadTask");
            old->second->m_pWriter->RemoveReadTask(dwID);
            old->second->m_pWriter->Release();
            delete old->second;
            m_mapLink.erase(old);
        }
        m_mapLink[dwID] = pLink;
    }
    if (!pWriter->AddReadTask(dwID, pMerger)) {
        RemoveReadTask(dwID);
        return false;
    }
    pWriter->WakeReader();  // the first blocks are read at once
    return true;
}

void CStoreRetrievalSource::RemoveReadTask(uint32_t dwID) {
    CWriterLink* pLink = nullptr;
    {
        plat::AutoLock lock(m_lock);
        auto it = m_mapLink.find(dwID);
        if (it == m_mapLink.end()) return;
        pLink = it->second;
        m_mapLink.erase(it);
    }
    // Waits for a GetNextBlock running on the reader thread.
    pLink->m_pWriter->RemoveReadTask(dwID);
    pLink->m_pWriter->Release();
    delete pLink;
}

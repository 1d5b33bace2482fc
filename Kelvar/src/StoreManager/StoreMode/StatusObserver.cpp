/*
 * Switches a record type for a channel in two steps, first the record status and then the detail
 * log, and skips either one when its pointer is null.
 */
#include "StoreManager/StoreMode/StatusObserver.h"

#include "StoreManager/ChlRecordStatusManager.h"
#include "StoreManager/LogWriteManager.h"

void CStatusObserver::RecordOn(uint16_t usChlNo, uint32_t dwType, uint32_t n) {
    if (m_pStatus) m_pStatus->SetChlRecordStatus(usChlNo, dwType);
    if (m_pLog) m_pLog->StartDetailLog(usChlNo, dwType, n);
}

void CStatusObserver::RecordOff(uint16_t usChlNo, uint32_t dwType) {
    if (m_pStatus) m_pStatus->ClearChlRecordStatus(usChlNo, dwType);
    if (m_pLog) m_pLog->StopDetailLog(usChlNo, dwType);
}

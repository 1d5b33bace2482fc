/*
 * Puts one lock and a started flag in front of the picture task, so that adding, removing, reading
 * and searching pictures run one at a time and are refused while the store is stopped. Initial()
 * makes the task and sets up the quota registry, and Start() then lets requests through to the
 * task. Stop() refuses new work and closes the write file, RemoveHDD() closes it only when it lies
 * on the leaving disk, and Quit() drops the task and empties the registry. After Quit() requests
 * fail until Initial() has made a new task and Start() has run.
 */
#include "PictureStore/PictureControl.h"

#include "Diag.h"
#include "PictureStore/PictureQuotaInfo.h"

static const char* const kModule = "src/PictureStore/PictureControl";

using namespace kelvar;

CPictureControl::~CPictureControl() {
    if (m_pTask && m_pTask->HasWriteFile()) m_pTask->CloseWriteFile(kPictureStatusStopped);
    m_pTask.reset();
}

void CPictureControl::Initial() {
    // The task gets the address of m_block. That holds because m_block is declared before m_pTask
    // and so is destroyed after it.
    if (!m_pTask) m_pTask = std::make_unique<CPictureTask>(m_pHDDManager, &m_block);
}

void CPictureControl::Quit() {
    // CPictureStore::Stop() has already closed the write file in the usual order, so this branch
    // is reached when Quit() comes without it.
    if (m_pTask && m_pTask->HasWriteFile()) {
        DIAG_ASSERT("CPictureControl::Quit");
        m_pTask->CloseWriteFile(kPictureStatusStopped);
    }
    m_pTask.reset();
    CPictureQuotaInfo::Instance().Destroy();
}

void CPictureStore::Initial() {
    kelvar::LockGuard lock(m_lock);
    m_control.Initial();
    CPictureQuotaInfo::Instance().Create();
}

void CPictureStore::Start() {
    kelvar::LockGuard lock(m_lock);
    m_bStarted = true;
}

void CPictureStore::Stop() {
    kelvar::LockGuard lock(m_lock);
    // The flag falls under the same lock as the close, so an AddPicture() waiting for the lock is
    // refused and cannot write after it.
    m_bStarted = false;
    CPictureTask* pTask = m_control.GetTask();
    if (pTask && pTask->HasWriteFile()) pTask->CloseWriteFile(kPictureStatusStopped);
}

void CPictureStore::Quit() {
    kelvar::LockGuard lock(m_lock);
    m_bStarted = false;
    m_control.Quit();
}

void CPictureStore::AddHDD() { CPictureQuotaInfo::Instance().AddHDD(); }

void CPictureStore::RemoveHDD(uint16_t usHDDIndex) {
    kelvar::LockGuard lock(m_lock);
    CPictureTask* pTask = m_control.GetTask();
    // The file is closed while the registry still knows the disk; a write file on another disk
    // stays open.
    if (pTask && pTask->HasWriteFile() && pTask->GetWriteFileHDDIndex() == usHDDIndex) {
        pTask->CloseWriteFile(kPictureStatusMovedOn);
    }
    CPictureQuotaInfo::Instance().RemoveHDD(usHDDIndex);
}

int32_t CPictureStore::AddPicture(uint16_t usChlNo, uint64_t ullTime, uint32_t dwPictureType, uint8_t bySubType,
                                  uint8_t byAttribute, const void* pData, uint32_t dwLen) {
    kelvar::LockGuard lock(m_lock);
    CPictureTask* pTask = m_control.GetTask();
    if (!m_bStarted || !pTask) return -1;
    return pTask->AddPicture(usChlNo, ullTime, dwPictureType, bySubType, byAttribute, pData, dwLen) ? 0 : -1;
}

int32_t CPictureStore::RemovePicture(uint16_t usChlNo, uint64_t ullTime) {
    kelvar::LockGuard lock(m_lock);
    CPictureTask* pTask = m_control.GetTask();
    if (!m_bStarted || !pTask) return -1;
    return pTask->RemovePicture(usChlNo, ullTime) ? 0 : -1;
}

int32_t CPictureStore::GetPictureData(uint16_t usChlNo, uint64_t ullTime, void* pBuf, int32_t nBufLen) {
    kelvar::LockGuard lock(m_lock);
    CPictureTask* pTask = m_control.GetTask();
    if (!m_bStarted || !pTask) return -1;
    return pTask->GetPictureData(usChlNo, ullTime, pBuf, nBufLen);
}

bool CPictureStore::SearchPicture(uint16_t usChlNo, uint32_t dwPictureType, uint32_t dwSubTypeMask,
                                  uint64_t ullBegin, uint64_t ullEnd, std::vector<_picture_log_item_>& out) {
    kelvar::LockGuard lock(m_lock);
    CPictureTask* pTask = m_control.GetTask();
    if (!m_bStarted || !pTask) return false;
    // True means that the search ran, even when it found nothing.
    pTask->SearchPicture(usChlNo, dwPictureType, dwSubTypeMask, ullBegin, ullEnd, out);
    return true;
}

bool CPictureStore::IsStarted() {
    kelvar::LockGuard lock(m_lock);
    return m_bStarted;
}

bool CPictureStore::GetWriteFile(uint16_t* pusHDDIndex, uint32_t* pdwIndex) {
    kelvar::LockGuard lock(m_lock);
    CPictureTask* pTask = m_control.GetTask();
    const CPictureFile* f = pTask ? pTask->GetWriteFile() : nullptr;
    if (!f) return false;
    if (pusHDDIndex) *pusHDDIndex = f->GetHDDIndex();
    if (pdwIndex) *pdwIndex = f->GetIndex();
    return true;
}

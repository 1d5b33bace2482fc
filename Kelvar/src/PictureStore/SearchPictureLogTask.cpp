/*
 * Runs the whole picture search when the task starts and then hands the kept results out batch by
 * batch. Start has to succeed before GetNextData has anything to give, and it answers false both
 * when the search fails and when nothing is found.
 */
#include "PictureStore/SearchPictureLogTask.h"

#include <vector>

#include "Diag.h"
#include "PictureStore/PictureControl.h"

static const char* const kModule = "src/PictureStore/SearchPictureLogTask";

CSearchPictureLogTask::CSearchPictureLogTask(CPictureStore* pStore, uint16_t usChlNo, uint32_t dwPictureType,
                                             uint32_t dwSubTypeMask, uint32_t dwStartTime, uint32_t dwEndTime)
    : CTaskBase(usChlNo, dwStartTime, dwEndTime),
      m_pStore(pStore),
      m_dwPictureType(dwPictureType),
      m_dwSubTypeMask(dwSubTypeMask) {}

bool CSearchPictureLogTask::Start() {
    if (!m_pStore || dwEndTime < dwStartTime || !m_buf.Allocate()) return false;
    // Widened to 64 bits before the multiplication: 5000 seconds are already 5000000000
    // microseconds, more than 32 bits hold.
    const uint64_t ullBegin = uint64_t(dwStartTime) * 1000000ULL;
    const uint64_t ullEnd = uint64_t(dwEndTime) * 1000000ULL;
    std::vector<kelvar::_picture_log_item_> found;
    if (!m_pStore->SearchPicture(usChlNo, m_dwPictureType, m_dwSubTypeMask, ullBegin, ullEnd, found)) return false;
    m_listItem.assign(found.begin(), found.end());
    DIAG_INFO("CSearchPictureLogTask::Start", "usChlNo=%d, dwPictureType=%x, found=%zu", usChlNo, m_dwPictureType,
              m_listItem.size());
    return !m_listItem.empty();
}

void CSearchPictureLogTask::Stop() { m_listItem.clear(); }

int32_t CSearchPictureLogTask::GetNextData(void** ppData) { return NextBatchOf(m_listItem, m_buf, ppData); }

/*
 * Decides when a channel's two streams are open and tells both sides, first the host through the
 * option callback, then the intake through m_pRWManager. A channel has an entry in m_mapStream
 * while its streams are open, and a record status or a pre-record time is reason enough to keep
 * them so. The methods that change the map must run on one thread at a time: they look entries up
 * without a lock and take m_mapLock to write, against IsStreamOpen and GetOpenCount on other
 * threads.
 */
#include "StoreManager/ChlRecordStreamManager.h"

#include "StoreManager/ChlRecordInfo.h"
#include "Base/HostCallback.h"
#include "Diag.h"
#include "StoreManager/ReadWriteManager.h"

static const char* const kModule = "src/StoreManager/ChlRecordStreamManager";

// A null pointer is stored and answered with false. A second pointer prints the assert too, but
// replaces the first and returns true.
bool CChlRecordStreamManager::SetChlStreamOptCallBackFunc(KELVAR_STREAM_OPT_CALLBACK pfn) {
    kelvar::LockGuard lock(m_lock);
    if (pfn == nullptr || m_pfnCallBack != nullptr) DIAG_ASSERT("CChlRecordStreamManager::SetChlStreamOptCallBackFunc");
    m_pfnCallBack = pfn;
    return pfn != nullptr;
}

void CChlRecordStreamManager::Call(uint32_t dwOptType, uint16_t usChlNo, uint16_t usStreamType) {
    KELVAR_STREAM_OPT_CALLBACK pfn;
    {
        // The pointer is copied so that the host's code runs without m_lock.
        kelvar::LockGuard lock(m_lock);
        pfn = m_pfnCallBack;
    }
    if (!pfn) return;
    kelvar::HostCallbackScope inCallback;
    pfn(dwOptType, usChlNo, usStreamType);
}

void CChlRecordStreamManager::OpenChlStream(uint16_t usChlNo, uint32_t dwStatus) {
    const bool bAudio = m_pChlInfo && m_pChlInfo->IsChlOpenAudio(usChlNo);
    const uint32_t dwOpt = bAudio ? (kOptOpenVideo | kOptOpenAudio) : kOptOpenVideo;
    Call(dwOpt, usChlNo, 0);
    if (m_pRWManager) m_pRWManager->OpenStream(usChlNo, 0, 1);
    Call(dwOpt, usChlNo, 1);
    if (m_pRWManager) m_pRWManager->OpenStream(usChlNo, 1, 2);
    {
        // The entry follows after both streams, so IsStreamOpen does not answer true while one is
        // still being opened.
        kelvar::LockGuard lock(m_mapLock);
        ChlStreamInfo& info = m_mapStream[usChlNo];
        info.dwStatus = dwStatus;
        info.bOpenAudio = bAudio;
    }
    DIAG_INFO("CChlRecordStreamManager::OpenChlStream", "open stream usChlNo=%d, dwOptType=%x", usChlNo, dwOpt);
}

// Asks for video and audio to close (0x2 | 0x8 = 0xA) whether or not audio was open. usChlNo is a
// copy, so it outlives the erased entry that CloseAllStreams read it from.
void CChlRecordStreamManager::CloseChlStream(uint16_t usChlNo) {
    const uint32_t dwOpt = kOptCloseVideo | kOptCloseAudio;
    for (uint16_t usStream = 0; usStream < 2; ++usStream) {
        Call(dwOpt, usChlNo, usStream);
        if (m_pRWManager) m_pRWManager->CloseStream(usChlNo, usStream);
    }
    {
        kelvar::LockGuard lock(m_mapLock);
        m_mapStream.erase(usChlNo);
    }
    DIAG_INFO("CChlRecordStreamManager::CloseChlStream", "close stream usChlNo=%d,dwOptType=%x", usChlNo, dwOpt);
}

void CChlRecordStreamManager::ApplyRecordStatus(uint16_t usChlNo, uint32_t dwStatus) {
    const uint16_t usPre = m_pChlInfo ? m_pChlInfo->GetChlPreRecordTime(usChlNo) : 0;
    auto it = m_mapStream.find(usChlNo);
    if (it == m_mapStream.end()) {
        if (dwStatus != 0 || usPre != 0) OpenChlStream(usChlNo, dwStatus);
        return;
    }
    // Either reason keeps the streams open: with a pre-record time of 5, a status going from 0x1
    // to 0 just stores the 0.
    if (dwStatus == 0 && usPre == 0) {
        CloseChlStream(usChlNo);
    } else {
        kelvar::LockGuard lock(m_mapLock);
        it->second.dwStatus = dwStatus;
    }
}

void CChlRecordStreamManager::ApplyPreRecord(uint16_t usChlNo) {
    const uint16_t usPre = m_pChlInfo ? m_pChlInfo->GetChlPreRecordTime(usChlNo) : 0;
    auto it = m_mapStream.find(usChlNo);
    if (it == m_mapStream.end()) {
        if (usPre != 0) OpenChlStream(usChlNo, 0);
        return;
    }
    // A recording channel keeps its streams when the pre-record time becomes 0; the later status 0
    // closes them.
    if (it->second.dwStatus == 0 && usPre == 0) CloseChlStream(usChlNo);
}

void CChlRecordStreamManager::SetChlRecordAudio(uint16_t usChlNo) {
    auto it = m_mapStream.find(usChlNo);
    // Closed streams need nothing: OpenChlStream reads the audio setting when it opens them.
    if (it == m_mapStream.end()) return;
    const bool bAudio = m_pChlInfo && m_pChlInfo->IsChlOpenAudio(usChlNo);
    if (bAudio == it->second.bOpenAudio) return;
    const uint32_t dwOpt = bAudio ? kOptOpenAudio : kOptCloseAudio;
    Call(dwOpt, usChlNo, 0);
    Call(dwOpt, usChlNo, 1);
    if (bAudio)
        DIAG_INFO("CChlRecordStreamManager::SetChlRecordAudio", "open audio usChlNo=%d,", usChlNo);
    else
        DIAG_INFO("CChlRecordStreamManager::SetChlRecordAudio", "close audio usChlNo=%d,", usChlNo);
    kelvar::LockGuard lock(m_mapLock);
    it->second.bOpenAudio = bAudio;
}

void CChlRecordStreamManager::RemoveChl(uint16_t usChlNo) {
    if (m_mapStream.count(usChlNo)) CloseChlStream(usChlNo);
}

void CChlRecordStreamManager::CloseAllStreams() {
    while (!m_mapStream.empty()) CloseChlStream(m_mapStream.begin()->first);
}

bool CChlRecordStreamManager::IsStreamOpen(uint16_t usChlNo) {
    kelvar::LockGuard lock(m_mapLock);
    return m_mapStream.count(usChlNo) != 0;
}

size_t CChlRecordStreamManager::GetOpenCount() {
    kelvar::LockGuard lock(m_mapLock);
    return m_mapStream.size();
}

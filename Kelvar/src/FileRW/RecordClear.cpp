/*
 * Empties a record file, or cuts it off at a given time, by rewriting its head and indexes; the
 * data blocks are left alone. Open loads the head into m_file.m_head and accepts it only if it is
 * consistent with the section's length, and both clearing methods change that copy and write it
 * back. One block buffer serves all transfers, so nothing in it may be relied on from one step to
 * the next.
 */
#include "FileRW/RecordClear.h"

#include <cstring>
#include <vector>

#include "Diag.h"

static const char* const kModule = "src/FileRW/RecordClear";

using namespace kelvar;

CRecordClear::CRecordClear() = default;

CRecordClear::~CRecordClear() {
    if (m_file.IsOpen()) m_file.Close();
}

bool CRecordClear::Open(const SectionHandle& section) {
    static const char* const kMethod = "CRecordClear::Open";
    if (m_file.IsOpen()) m_file.Close();
    // The buffer outlives Close, so opening another section does not allocate again.
    if ((m_buf || m_buf.Allocate(kRecordBlockLen)) && m_file.Open(section)) {
        if (m_file.ReadHead(m_buf.Data(), kRecordBlockLen) &&
            IsConsistentRecordHead(m_file.m_head, m_file.GetFileLen())) {
            return true;
        }
        m_file.Close();
    }
    DIAG_ASSERT(kMethod);
    return false;
}

void CRecordClear::Close() {
    if (m_file.IsOpen()) m_file.Close();
}

bool CRecordClear::ClearAllRecord() {
    static const char* const kMethod = "CRecordClear::ClearAllRecord";
    if (!m_file.IsOpen()) {
        DIAG_ASSERT(kMethod);
        return false;
    }
    _record_file_head_& h = m_file.m_head;
    h.usUsedDataBlockNum = 0;
    h.usBadBlockNum = 0;
    h.dwValidKeyFrameIndexNum = 0;
    h.dwStartTime = 0;
    h.dwEndTime = 0;
    h.usStatus = kRecordStatusEmpty;
    if (!m_file.WriteHead(m_buf.Data(), kRecordBlockLen) || !m_file.Flush()) {
        DIAG_ERROR(kMethod, "WriteHeadInfo Fail");
        return false;
    }
    // The head already counts nothing; zeroing the indexes is tidiness: a failure is
    // reported and does not undo the clear.
    std::memset(m_buf.Data(), 0, kRecordBlockLen);
    bool bTidy = true;
    for (uint32_t n = h.usHeadBlockNum; n < h.byDataStartBlock; ++n) {
        // WriteAt stands to the left of && so that the remaining blocks are still tried after one
        // has failed. With usHeadBlockNum 1 and byDataStartBlock 3, blocks 1 and 2 are zeroed and
        // block 3 is not touched.
        bTidy = m_file.WriteAt(uint64_t(n) * kRecordBlockLen, m_buf.Data(), kRecordBlockLen) && bTidy;
    }
    bTidy = m_file.Flush() && bTidy;
    if (!bTidy) DIAG_WARN(kMethod, "the emptied file's indexes could not all be zeroed");
    return true;
}

bool CRecordClear::ClearAheadRecord(uint32_t t) {
    static const char* const kMethod = "CRecordClear::ClearAheadRecord";
    if (!m_file.IsOpen()) {
        DIAG_ASSERT(kMethod);
        return false;
    }
    _record_file_head_& h = m_file.m_head;
    std::vector<_key_frame_index_item_> vecKey;
    if (h.dwValidKeyFrameIndexNum != 0 &&
        m_file.ReadIndexInfo(KeyFrameIndexOffset(h), vecKey, h.dwValidKeyFrameIndexNum, m_buf.Data(),
                             kRecordBlockLen)) {
        bool bChanged = false;
        for (_key_frame_index_item_& k : vecKey) {
            // An entry exactly at t stays: with t = 100, times 90 and 100 are kept and 101 is
            // cleared. Entries are marked in place instead of removed, so the head's count and the
            // positions of the others still hold.
            if (k.usChlNo != kClearedKeyFrameChl && k.dwTimeSec > t) {
                std::memset(&k, 0, sizeof(k));
                k.usChlNo = kClearedKeyFrameChl;
                bChanged = true;
            }
        }
        if (bChanged && (!m_file.WriteIndexInfo(KeyFrameIndexOffset(h), vecKey.data(), h.dwValidKeyFrameIndexNum,
                                                kKeyFrameIndexItemLen, m_buf.Data(), kRecordBlockLen) ||
                         !m_file.Flush())) {
            // The head keeps its end: the key frames after t stay findable until a later
            // clear succeeds.
            DIAG_ERROR(kMethod, "WriteKeyFrameIndexInfo Fail");
            return false;
        }
    }
    h.dwEndTime = t;
    if (!m_file.WriteHead(m_buf.Data(), kRecordBlockLen) || !m_file.Flush()) {
        DIAG_ERROR(kMethod, "WriteHeadInfo Fail");
        return false;
    }
    return true;
}

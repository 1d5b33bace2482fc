#include "FileRW/RecordRepair.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "Diag.h"

static const char* const kModule = "src/FileRW/RecordRepair";

using namespace kelvar;

namespace {

// The last key frame of a channel in the file.
struct LastKeyFrame {
    uint32_t dwPos;  // entry number in the key frame index
    uint16_t usBlockNo;
    uint32_t dwTimeSec;
    uint32_t dwFrameOffset;
};

void ClearKeyFrameItem(_key_frame_index_item_& item) {
    std::memset(&item, 0, sizeof(item));
    item.usChlNo = kClearedKeyFrameChl;
}

}  // namespace

CRecordRepair::CRecordRepair() = default;

CRecordRepair::~CRecordRepair() {
    if (m_file.IsOpen()) m_file.Close();
}

bool CRecordRepair::GetFileInfo(const SectionHandle& section, FileSectionInfo* pInfo,
                                std::map<uint16_t, uint32_t>& mapChlEndTime) {
    static const char* const kMethod = "CRecordRepair::GetFileInfo";
    if (!pInfo) {
        DIAG_ASSERT(kMethod);
        return false;
    }
    FileSectionInfo& e = *pInfo;
    bool bRepaired = false;
    std::map<uint16_t, uint32_t> mapFile;
    // A section that held only pre-record data (or nothing) is released unread.
    if (e.usPreRecordFlag == PreRecordFlag::Kept) {
        if (!m_buf && !m_buf.Allocate(kRecordBlockLen)) {
            DIAG_ERROR(kMethod, "m_dwBufLen=%u", kRecordBlockLen);
        } else if (m_file.Open(section)) {
            if (m_file.ReadHead(m_buf.Data(), kRecordBlockLen) &&
                IsConsistentRecordHead(m_file.m_head, m_file.GetFileLen())) {
                bRepaired = Repair(mapFile);
            } else {
                DIAG_WARN(kMethod, "usHDDIndex=%d, dwIndex=%u: no valid record head", e.usHDDIndex, e.dwIndex);
            }
        }
    }
    if (bRepaired) {
        const _record_file_head_& h = m_file.m_head;
        if (h.usFileType != ValueOf(e.usFileType)) DIAG_ASSERT(kMethod);
        e.usStatus = SectionStatus(h.usStatus);
        e.usUseCount = h.usUseCount;
        e.usFileType = FileType(h.usFileType);
        e.dwStartTime = h.dwStartTime;
        e.dwEndTime = h.dwEndTime;
    } else {
        e.usFileType = FileType::None;
        e.usStatus = SectionStatus::Free;
        e.dwStartTime = 0;
        e.dwEndTime = 0;
    }
    if (m_file.IsOpen()) m_file.Close();
    if (!bRepaired) return false;
    for (const auto& kv : mapFile) {
        auto it = mapChlEndTime.find(kv.first);
        if (it == mapChlEndTime.end()) {
            mapChlEndTime.emplace(kv.first, kv.second);
        } else {
            it->second = std::min(it->second, kv.second);
        }
    }
    return true;
}

bool CRecordRepair::ReadChannelSpans(const SectionHandle& section, uint32_t dwIndex,
                                     std::vector<_record_log_item_>& vecOut) {
    static const char* const kMethod = "CRecordRepair::ReadChannelSpans";
    vecOut.clear();
    if (!m_buf && !m_buf.Allocate(kRecordBlockLen)) {
        DIAG_ERROR(kMethod, "m_dwBufLen=%u", kRecordBlockLen);
        return false;
    }
    struct Close {
        CRecordReadWrite& f;
        ~Close() {
            if (f.IsOpen()) f.Close();
        }
    } close{m_file};
    if (!m_file.Open(section)) return false;
    const _record_file_head_& h = m_file.m_head;
    if (!m_file.ReadHead(m_buf.Data(), kRecordBlockLen) || !IsConsistentRecordHead(h, m_file.GetFileLen())) {
        DIAG_WARN(kMethod, "dwIndex=%u: no valid record head", dwIndex);
        return false;
    }
    if (h.usStatus != kRecordStatusClosed || h.dwEndTime == 0 || h.usUsedDataBlockNum == 0 ||
        h.dwValidKeyFrameIndexNum == 0) {
        return false;
    }
    std::vector<_key_frame_index_item_> vecKey;
    std::vector<_block_index_item_> vecBlock;
    if (!m_file.ReadIndexInfo(KeyFrameIndexOffset(h), vecKey, h.dwValidKeyFrameIndexNum, m_buf.Data(),
                              kRecordBlockLen) ||
        !m_file.ReadIndexInfo(BlockIndexOffset(h), vecBlock, h.usUsedDataBlockNum, m_buf.Data(), kRecordBlockLen)) {
        DIAG_ERROR(kMethod, "dwIndex=%u: the indexes cannot be read", dwIndex);
        return false;
    }
    struct Span {
        uint32_t dwFirstKey = 0xFFFFFFFFu;
        uint32_t dwLastBlock = 0;
        bool bFirstBlock = false;
    };
    std::map<uint16_t, Span> mapSpan;  // channels with a trusted key frame
    for (const _key_frame_index_item_& k : vecKey) {
        if (k.usChlNo == kClearedKeyFrameChl || !IsValidKeyFrameItem(k, h)) continue;
        Span& s = mapSpan[k.usChlNo];
        s.dwFirstKey = std::min(s.dwFirstKey, k.dwTimeSec);
    }
    for (uint32_t b = 0; b < vecBlock.size(); ++b) {
        auto it = mapSpan.find(vecBlock[b].usChlNo);
        if (it == mapSpan.end()) continue;
        it->second.dwLastBlock = b;
        if (b == 0) it->second.bFirstBlock = true;
    }
    const uint32_t dwLastBlock = uint32_t(vecBlock.size()) - 1;
    for (const auto& kv : mapSpan) {
        const Span& s = kv.second;
        uint32_t dwStart = s.bFirstBlock ? h.dwStartTime : s.dwFirstKey;
        uint32_t dwEnd = h.dwEndTime;
        if (s.dwLastBlock != dwLastBlock) {
            for (const _key_frame_index_item_& k : vecKey) {
                if (k.usChlNo == kClearedKeyFrameChl || !IsValidKeyFrameItem(k, h) || k.usBlockNo <= s.dwLastBlock) continue;
                dwEnd = std::min(dwEnd, k.dwTimeSec);
            }
        }
        dwStart = std::max(dwStart, h.dwStartTime);
        dwEnd = std::min(std::max(dwEnd, dwStart), h.dwEndTime);
        if (dwStart == 0 || dwStart > h.dwEndTime) continue;
        vecOut.push_back(_record_log_item_{kv.first, 0, dwIndex, dwStart, dwEnd});
    }
    return !vecOut.empty();
}

bool CRecordRepair::Repair(std::map<uint16_t, uint32_t>& mapChlEndTime) {
    static const char* const kMethod = "CRecordRepair::Repair";
    _record_file_head_& h = m_file.m_head;
    if (!m_file.IsOpen() || !m_buf || !IsConsistentRecordHead(h, m_file.GetFileLen()) || h.dwEndTime == 0) {
        return false;
    }
    if (h.dwValidKeyFrameIndexNum == 0) {
        DIAG_INFO(kMethod, "KeyFrameIndexNum Empty");
        return false;
    }
    std::vector<_key_frame_index_item_> vecKey;
    if (!m_file.ReadIndexInfo(KeyFrameIndexOffset(h), vecKey, h.dwValidKeyFrameIndexNum, m_buf.Data(),
                              kRecordBlockLen)) {
        DIAG_ERROR(kMethod, "ReadKeyFrameIndexInfo Fail");
        return false;
    }
    // The last key frame of every channel; entries that point outside the used data
    // blocks or past a block's data area are not trusted.
    std::map<uint16_t, LastKeyFrame> mapLast;
    uint32_t dwIgnored = 0;
    for (uint32_t i = 0; i < vecKey.size(); ++i) {
        const _key_frame_index_item_& k = vecKey[i];
        if (k.usChlNo == kClearedKeyFrameChl) continue;
        if (!IsValidKeyFrameItem(k, h)) {
            ++dwIgnored;
            continue;
        }
        mapLast[k.usChlNo] = LastKeyFrame{i, k.usBlockNo, k.dwTimeSec, k.dwFrameOffset};
    }
    if (dwIgnored) DIAG_WARN(kMethod, "%u key frame entries ignored: outside the file's data", dwIgnored);
    if (mapLast.empty()) {
        DIAG_INFO(kMethod, "KeyFrameIndexNum Empty");
        return false;
    }

    // Cut each channel's block just before its last key frame.
    std::map<uint16_t, uint16_t> mapLastBlock;  // channels kept, with their last block
    bool bBlockWritten = false;
    for (const auto& kv : mapLast) {
        const uint16_t usChl = kv.first;
        const LastKeyFrame& last = kv.second;
        bool bOwn = false;
        if (m_file.ReadDataBlock(last.usBlockNo, m_buf.Data(), kRecordBlockLen)) {
            _block_trailer_ trailer;
            std::memcpy(&trailer, m_buf.Data() + kBlockDataCapacity, sizeof(trailer));
            // The block must have reached the disk for this file and belong to the channel.
            bOwn = std::memcmp(trailer.abyFileGuid, h.abyFileGuid, sizeof(h.abyFileGuid)) == 0 &&
                   (trailer.dwChlNo & 0xFFFF) == usChl;
            if (bOwn) {
                trailer.dwValidDataLen = last.dwFrameOffset;  // checked against the data area above
                std::memcpy(m_buf.Data() + kBlockDataCapacity, &trailer, sizeof(trailer));
                if (!m_file.WriteDataBlock(last.usBlockNo, m_buf.Data(), kRecordBlockLen)) {
                    DIAG_ERROR(kMethod, "WriteBlock Fail usChlNo=%d, usBlockNo=%d", usChl, last.usBlockNo);
                    return false;
                }
                bBlockWritten = true;
            }
        } else {
            DIAG_WARN(kMethod, "ReadBlock Fail usChlNo=%d, usBlockNo=%d", usChl, last.usBlockNo);
        }
        ClearKeyFrameItem(vecKey[last.dwPos]);
        if (bOwn) {
            if (last.dwTimeSec > h.dwEndTime) h.dwEndTime = last.dwTimeSec;
            mapLastBlock[usChl] = last.usBlockNo;
        }
    }
    if (bBlockWritten && !m_file.Flush()) {
        DIAG_ERROR(kMethod, "Flush Fail");
        return false;
    }

    if (h.usUsedDataBlockNum == 0) {
        DIAG_ERROR(kMethod, "ReadBlockStatusInfo Fail");
        return false;
    }
    std::vector<_block_index_item_> vecBlock;
    if (!m_file.ReadIndexInfo(BlockIndexOffset(h), vecBlock, h.usUsedDataBlockNum, m_buf.Data(), kRecordBlockLen)) {
        DIAG_ERROR(kMethod, "ReadBlockStatusInfo Fail");
        return false;
    }
    for (uint32_t k = 0; k < vecBlock.size(); ++k) {
        const uint16_t c = vecBlock[k].usChlNo;
        if (c == kBadBlockMark) continue;
        auto it = mapLastBlock.find(c);
        if (it == mapLastBlock.end() || k > it->second) vecBlock[k].usChlNo = kBadBlockMark;
    }
    if (!m_file.WriteIndexInfo(BlockIndexOffset(h), vecBlock.data(), h.usUsedDataBlockNum, kBlockIndexItemLen,
                               m_buf.Data(), kRecordBlockLen) ||
        !m_file.WriteIndexInfo(KeyFrameIndexOffset(h), vecKey.data(), h.dwValidKeyFrameIndexNum,
                               kKeyFrameIndexItemLen, m_buf.Data(), kRecordBlockLen) ||
        !m_file.Flush()) {
        DIAG_ERROR(kMethod, "WriteIndexInfo Fail");
        return false;
    }
    if (h.dwStartTime > h.dwEndTime) DIAG_ASSERT(kMethod);
    ++h.usUseCount;
    h.usStatus = kRecordStatusClosed;
    if (!m_file.WriteHead(m_buf.Data(), kRecordBlockLen) || !m_file.Flush()) {
        DIAG_ERROR(kMethod, "WriteHeadInfo Fail");
        return false;
    }
    for (const auto& kv : mapLastBlock) mapChlEndTime[kv.first] = mapLast[kv.first].dwTimeSec;
    return true;
}

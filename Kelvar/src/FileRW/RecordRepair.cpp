#include "FileRW/RecordRepair.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "Diag.h"
#include "FrameData.h"
#include "KelvarFrame.h"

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

// A frame after a channel's last key frame lies within this many seconds of it; a head
// outside is not one the channel wrote (a GOP is far shorter).
constexpr uint32_t kWalkBefore = 2;
constexpr uint32_t kWalkAfter = 86400;

// Reads a channel's frame bytes in order over its data blocks (each up to its trailer's
// valid length), loading one block at a time into a 512 KiB buffer.
class ChannelBytes {
public:
    ChannelBytes(CRecordReadWrite& file, uint8_t* pBuf, const std::vector<uint16_t>& vecBlock,
                 const std::vector<uint32_t>& vecValid)
        : m_file(file), m_pBuf(pBuf), m_vecBlock(vecBlock), m_vecValid(vecValid) {}

    // Starts at dwOffset of the first block. False when nothing can be read there.
    bool Start(uint32_t dwOffset) {
        if (m_vecBlock.empty() || dwOffset >= m_vecValid[0] || !Load(0)) return false;
        m_dwOff = dwOffset;
        return true;
    }
    // Copies the next n bytes to pDst (null: skips them). False when the blocks end first.
    bool Take(uint8_t* pDst, uint32_t n) {
        while (n) {
            if (m_dwOff == m_vecValid[m_i]) {
                if (m_i + 1 >= m_vecBlock.size() || !Load(m_i + 1)) return false;
                m_dwOff = 0;
                continue;
            }
            const uint32_t k = std::min(n, m_vecValid[m_i] - m_dwOff);
            if (pDst) {
                std::memcpy(pDst, m_pBuf + m_dwOff, k);
                pDst += k;
            }
            m_dwOff += k;
            n -= k;
        }
        return true;
    }
    size_t BlockPos() const { return m_i; }
    uint32_t Offset() const { return m_dwOff; }

private:
    bool Load(size_t i) {
        m_i = i;
        return m_file.ReadDataBlock(m_vecBlock[i], m_pBuf, kRecordBlockLen);
    }
    CRecordReadWrite& m_file;
    uint8_t* m_pBuf;
    const std::vector<uint16_t>& m_vecBlock;
    const std::vector<uint32_t>& m_vecValid;
    size_t m_i = 0;
    uint32_t m_dwOff = 0;
};

// The end of a channel's last whole frame from its last key frame on.
struct WholeEnd {
    uint32_t dwFrames = 0;  // whole frames from the key frame on (0: not even the key frame)
    uint16_t usBlockNo = 0;  // the data block the last one ends in
    uint32_t dwEnd = 0;      // and its end there
    uint32_t dwTimeSec = 0;  // its time
    // Key frames among them whose index entries had not reached the disk.
    std::vector<_key_frame_index_item_> vecNewKeys;
};

// The data blocks from usFirst on that carry the channel's frames on from its last key
// frame: owned by it in the block index and by it and this file in their trailers, each
// with its valid length. Stops at the first block that did not reach the disk.
void ChannelChain(CRecordReadWrite& file, uint8_t* pBuf, const std::vector<_block_index_item_>& vecIndex,
                  uint16_t usChl, uint16_t usFirst, std::vector<uint16_t>& vecBlock, std::vector<uint32_t>& vecValid) {
    const _record_file_head_& h = file.m_head;
    for (uint32_t b = usFirst; b < vecIndex.size(); ++b) {
        if (vecIndex[b].usChlNo != usChl) continue;
        if (!file.ReadDataBlock(b, pBuf, kRecordBlockLen)) break;
        _block_trailer_ t;
        std::memcpy(&t, pBuf + kBlockDataCapacity, sizeof(t));
        if (std::memcmp(t.abyFileGuid, h.abyFileGuid, sizeof(h.abyFileGuid)) != 0 || (t.dwChlNo & 0xFFFF) != usChl ||
            !IsValidTrailer(t)) {
            break;
        }
        vecBlock.push_back(uint16_t(b));
        vecValid.push_back(t.dwValidDataLen);
    }
}

// Walks the frame heads chained from the key frame: each head must be sane (a length
// the input takes, a time near the key frame's, a start code before video) and its
// whole payload must be within the blocks' valid data. Later key frames are indexed
// (at most dwKeyRoom of them; the walk ends before one that does not fit).
WholeEnd WalkWholeFrames(CRecordReadWrite& file, uint8_t* pBuf, const std::vector<uint16_t>& vecBlock,
                         const std::vector<uint32_t>& vecValid, const LastKeyFrame& key, uint16_t usChl,
                         uint32_t dwKeyRoom) {
    WholeEnd end;
    ChannelBytes bytes(file, pBuf, vecBlock, vecValid);
    if (!bytes.Start(key.dwFrameOffset)) return end;
    for (;;) {
        const uint16_t usStartBlock = vecBlock[bytes.BlockPos()];
        const uint32_t dwStart = bytes.Offset();
        _stream_frame_head_ fh;
        if (!bytes.Take(reinterpret_cast<uint8_t*>(&fh), sizeof(fh))) break;
        if (fh.dwDataLen == 0 || fh.dwDataLen > KELVAR_FRAME_MAX_LEN - KELVAR_FRAME_HEAD_LEN ||
            fh.dwTimeUsec > 999999 || fh.dwTimeSec + kWalkBefore < key.dwTimeSec ||
            fh.dwTimeSec > key.dwTimeSec + kWalkAfter || (end.dwFrames == 0 && fh.dwTimeSec != key.dwTimeSec)) {
            break;
        }
        uint32_t dwRest = fh.dwDataLen;
        bool bKey = false, bHead = false;
        if (fh.byMediaType == KELVAR_MEDIA_VIDEO) {
            static const uint8_t kStartCode[4] = {0, 0, 0, 1};
            uint8_t code[5];  // the start code and the first NAL unit header
            if (dwRest < KELVAR_FRAME_MIN_LEN - KELVAR_FRAME_HEAD_LEN || !bytes.Take(code, 5) ||
                std::memcmp(code, kStartCode, 4) != 0) {
                break;
            }
            dwRest -= 5;
            bHead = IsStreamHeadNal(fh.byEncodeType, code[4]);
            bKey = fh.byFrameType == KELVAR_FRAME_KEY || bHead;
        }
        const bool bNewKey = bKey && end.dwFrames > 0;
        if (bNewKey && end.vecNewKeys.size() >= dwKeyRoom) break;
        if (!bytes.Take(nullptr, dwRest)) break;
        if (bNewKey) {
            _key_frame_index_item_ k{};
            k.dwTimeSec = fh.dwTimeSec;
            k.usBlockNo = usStartBlock;
            const uint64_t ullLen = uint64_t(KELVAR_FRAME_HEAD_LEN) + fh.dwDataLen;
            const uint32_t dwRoom = kBlockDataCapacity - dwStart;
            k.usBlockNum = uint16_t(ullLen <= dwRoom ? 1 : 1 + (ullLen - dwRoom + kBlockDataCapacity - 1) / kBlockDataCapacity);
            k.dwFrameOffset = dwStart;
            k.usChlNo = usChl;
            k.bNoStreamHead = bHead ? 0 : 1;
            end.vecNewKeys.push_back(k);
        }
        ++end.dwFrames;
        end.usBlockNo = vecBlock[bytes.BlockPos()];
        end.dwEnd = bytes.Offset();
        end.dwTimeSec = fh.dwTimeSec;
    }
    return end;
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

    if (h.usUsedDataBlockNum == 0) {
        DIAG_ERROR(kMethod, "ReadBlockStatusInfo Fail");
        return false;
    }
    std::vector<_block_index_item_> vecBlock;
    if (!m_file.ReadIndexInfo(BlockIndexOffset(h), vecBlock, h.usUsedDataBlockNum, m_buf.Data(), kRecordBlockLen)) {
        DIAG_ERROR(kMethod, "ReadBlockStatusInfo Fail");
        return false;
    }

    // Each channel ends with its last whole frame from its last key frame on: its block
    // is cut there and its later blocks are given up. When not even the key frame is
    // whole, the channel ends just before it, and the key frame entry is given up.
    const uint32_t dwKeyCapacity = ComputeRecordFileLayout(m_file.GetFileLen()).dwKeyFrameCapacity;
    std::map<uint16_t, uint16_t> mapLastBlock;  // channels kept, with their last block
    std::map<uint16_t, uint32_t> mapEnd;        // and the time of their last frame
    bool bBlockWritten = false;
    for (const auto& kv : mapLast) {
        const uint16_t usChl = kv.first;
        const LastKeyFrame& last = kv.second;
        std::vector<uint16_t> vecChain;
        std::vector<uint32_t> vecValid;
        ChannelChain(m_file, m_buf.Data(), vecBlock, usChl, last.usBlockNo, vecChain, vecValid);
        // The key frame's block must have reached the disk for this file and belong to the channel.
        if (vecChain.empty() || vecChain[0] != last.usBlockNo) {
            DIAG_WARN(kMethod, "usChlNo=%d, usBlockNo=%d: the last key frame's block is not this file's", usChl,
                      last.usBlockNo);
            ClearKeyFrameItem(vecKey[last.dwPos]);
            continue;
        }
        const uint32_t dwKeyRoom = dwKeyCapacity - std::min<uint32_t>(dwKeyCapacity, uint32_t(vecKey.size()));
        const WholeEnd whole = WalkWholeFrames(m_file, m_buf.Data(), vecChain, vecValid, last, usChl, dwKeyRoom);
        vecKey.insert(vecKey.end(), whole.vecNewKeys.begin(), whole.vecNewKeys.end());
        uint16_t usCutBlock = last.usBlockNo;
        uint32_t dwCut = last.dwFrameOffset;
        uint32_t dwEnd = last.dwTimeSec;
        if (whole.dwFrames) {
            usCutBlock = whole.usBlockNo;
            dwCut = whole.dwEnd;
            dwEnd = whole.dwTimeSec;
        } else {
            ClearKeyFrameItem(vecKey[last.dwPos]);
        }
        const size_t nCut = size_t(std::find(vecChain.begin(), vecChain.end(), usCutBlock) - vecChain.begin());
        // Never past what the trailer counted: a key frame entry that points beyond the
        // block's valid data does not make that data valid.
        dwCut = std::min(dwCut, vecValid[nCut]);
        if (dwCut != vecValid[nCut]) {
            if (!m_file.ReadDataBlock(usCutBlock, m_buf.Data(), kRecordBlockLen)) {
                DIAG_ERROR(kMethod, "ReadBlock Fail usChlNo=%d, usBlockNo=%d", usChl, usCutBlock);
                return false;
            }
            _block_trailer_ trailer;
            std::memcpy(&trailer, m_buf.Data() + kBlockDataCapacity, sizeof(trailer));
            trailer.dwValidDataLen = dwCut;  // within the valid data read before
            std::memcpy(m_buf.Data() + kBlockDataCapacity, &trailer, sizeof(trailer));
            if (!m_file.WriteDataBlock(usCutBlock, m_buf.Data(), kRecordBlockLen)) {
                DIAG_ERROR(kMethod, "WriteBlock Fail usChlNo=%d, usBlockNo=%d", usChl, usCutBlock);
                return false;
            }
            bBlockWritten = true;
        }
        if (dwEnd > h.dwEndTime) h.dwEndTime = dwEnd;
        mapLastBlock[usChl] = usCutBlock;
        mapEnd[usChl] = dwEnd;
        DIAG_INFO(kMethod, "usChlNo=%d: %u whole frames after the last key frame, ends at %s", usChl,
                  whole.dwFrames ? whole.dwFrames - 1 : 0, plat::FormatTime(dwEnd).c_str());
    }
    if (bBlockWritten && !m_file.Flush()) {
        DIAG_ERROR(kMethod, "Flush Fail");
        return false;
    }

    // The key frame index stays in data order: entries indexed here go between those of
    // other channels written later; entries given up keep their places.
    std::vector<size_t> vecLive;
    std::vector<_key_frame_index_item_> vecSorted;
    for (size_t i = 0; i < vecKey.size(); ++i) {
        if (vecKey[i].usChlNo == kClearedKeyFrameChl) continue;
        vecLive.push_back(i);
        vecSorted.push_back(vecKey[i]);
    }
    std::stable_sort(vecSorted.begin(), vecSorted.end(), [](const auto& a, const auto& b) {
        return a.usBlockNo != b.usBlockNo ? a.usBlockNo < b.usBlockNo : a.dwFrameOffset < b.dwFrameOffset;
    });
    for (size_t i = 0; i < vecLive.size(); ++i) vecKey[vecLive[i]] = vecSorted[i];

    for (uint32_t k = 0; k < vecBlock.size(); ++k) {
        const uint16_t c = vecBlock[k].usChlNo;
        if (c == kBadBlockMark) continue;
        auto it = mapLastBlock.find(c);
        if (it == mapLastBlock.end() || k > it->second) vecBlock[k].usChlNo = kBadBlockMark;
    }
    if (!m_file.WriteIndexInfo(BlockIndexOffset(h), vecBlock.data(), h.usUsedDataBlockNum, kBlockIndexItemLen,
                               m_buf.Data(), kRecordBlockLen) ||
        !m_file.WriteIndexInfo(KeyFrameIndexOffset(h), vecKey.data(), uint32_t(vecKey.size()),
                               kKeyFrameIndexItemLen, m_buf.Data(), kRecordBlockLen) ||
        !m_file.Flush()) {
        DIAG_ERROR(kMethod, "WriteIndexInfo Fail");
        return false;
    }
    h.dwValidKeyFrameIndexNum = uint32_t(vecKey.size());
    if (h.dwStartTime > h.dwEndTime) DIAG_ASSERT(kMethod);
    ++h.usUseCount;
    h.usStatus = kRecordStatusClosed;
    if (!m_file.WriteHead(m_buf.Data(), kRecordBlockLen) || !m_file.Flush()) {
        DIAG_ERROR(kMethod, "WriteHeadInfo Fail");
        return false;
    }
    for (const auto& kv : mapEnd) mapChlEndTime[kv.first] = kv.second;
    return true;
}

// The face information search: every face of the chosen channels within a time window,
// found in the feature indexes of the face files (CReadFaceInfo), handed out in batches
// of 24-byte _face_log_item_ records (GetNextLogInfo, one channel per batch), and the
// whole face frame of a chosen face read back from its blocks (SeekIndex, GetNextData).
//
// The files are read as untrusted: a file, session or item that does not add up is
// skipped with a print, a frame that does not add up ends that read with -1.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "FaceStore/FaceBlock.h"
#include "FaceStore/FaceInfoStore.h"
#include "FaceStore/FaceReadWrite.h"
#include "TaskManager/TaskBase.h"

class CHDDManager;

class CReadFaceInfo {
public:
    CReadFaceInfo(CHDDManager* pHDDManager, uint32_t dwStartTime, uint32_t dwEndTime, std::set<uint16_t> setChl);
    ~CReadFaceInfo();
    CReadFaceInfo(const CReadFaceInfo&) = delete;
    CReadFaceInfo& operator=(const CReadFaceInfo&) = delete;

    // Collects the matching faces of the files; their number.
    uint32_t StartFaceCompare(const std::vector<_face_store_path_>& list);
    int32_t GetNextLogInfo(void** ppData);
    bool SeekIndex(uint64_t ullTime, uint8_t byFaceNo);
    // The frame of the item at the read position: its Tamsel handle (the caller owns it),
    // data and length; false when it cannot be read whole.
    bool GetNextData(uint32_t* phFrame, void** ppData, int32_t* pnLen);

    uint32_t GetTotal() const { return m_dwTotal; }

private:
    struct Frame {
        uint32_t hBuf = 0;
        uint8_t* pData = nullptr;
        uint32_t dwLen = 0;
        uint32_t dwCopied = 0;
    };
    const kelvar::_face_search_item_* ItemAt(uint32_t n, uint16_t* pChl) const;
    bool OpenHDDFile(uint16_t usHDDIndex, uint32_t dwIndex);
    void CloseFile();
    bool ReadBlockIndexInfo(uint32_t dwSession);
    bool GetBlock(uint32_t dwSession, uint32_t dwBlock, uint16_t usChlNo);
    bool ExplainBlock(bool bNew, uint32_t dwOffset);
    bool ReadNextBlock(uint16_t usChlNo, uint32_t ts);
    void DiscardFrame();

    CHDDManager* m_pHDDManager;
    uint32_t m_dwStartTime, m_dwEndTime;
    std::set<uint16_t> m_setChl;
    std::vector<_face_store_path_> m_list;
    std::map<uint16_t, std::vector<kelvar::_face_search_item_>> m_mapMatch;
    uint32_t m_dwTotal = 0;
    uint32_t m_dwDelivered = 0;
    uint32_t m_dwReadPos = 0;

    // The file being read.
    uint32_t m_usHDDIndex = 0xFFFFFFFFu;
    uint32_t m_dwIndex = 0xFFFFFFFFu;
    std::unique_ptr<CFaceReadWrite> m_pRW;
    kelvar::_face_file_head_ m_head{};
    uint32_t m_dwLoadedSession = 0xFFFFFFFFu;
    std::vector<kelvar::_face_block_index_item_> m_blocks;
    uint32_t m_dwCurBlock = 0;
    CFaceBlock m_block;

    Frame m_frame;  // under assembly
    std::deque<Frame> m_finished;
    std::vector<uint8_t> m_logBuf;
    plat::PageBuffer m_featureBuf;  // one session's feature index
};

class CSearchFaceInfoTask : public CTaskBase {
public:
    CSearchFaceInfoTask(CFaceInfoStore* pStore, CHDDManager* pHDDManager, const uint32_t* pChlNo, int32_t nChlNum,
                        uint32_t dwStartTime, uint32_t dwEndTime, uint32_t dwCompareValue, const void* pFeature,
                        int32_t nFeatureLen);
    ~CSearchFaceInfoTask() override;

    bool Start() override;
    void Stop() override;
    int32_t GetNextData(void** ppData) override;
    int32_t GetNextLogInfo(void** ppData) override;
    bool SeekIndex(uint32_t dwValue1, uint32_t dwValue2, uint32_t dwValue3) override;

private:
    void ReleaseDelivered();

    CFaceInfoStore* m_pStore;
    CHDDManager* m_pHDDManager;
    std::set<uint16_t> m_setChl;
    std::vector<uint8_t> m_feature;  // the query feature; it takes no part in the selection
    std::unique_ptr<CReadFaceInfo> m_pReader;
    uint32_t m_hDelivered = 0;
};

// Key-frame reading: only the blocks that hold key frames, each key frame's blocks in
// turn, so that play can jump from key frame to key frame.
#pragma once

#include <set>

#include "FileRW/RecordReadBase.h"

class CRecordReadKeyFrame : public CRecordReadBase {
public:
    explicit CRecordReadKeyFrame(uint16_t usChlNo) : CRecordReadBase(usChlNo) {}

    bool StartRead(uint32_t s, uint32_t e, uint32_t* pdwKeyWaitTime);
    // Re-reads the head; lists the blocks of key frames indexed since.
    bool FlushFileHead();

protected:
    bool FillBlockIndexInfo(size_t p, uint32_t e, bool bFromFileStart);

    std::set<uint16_t> m_setListed;  // blocks listed so far, across refreshes
    int m_nHighestListed = -1;
};

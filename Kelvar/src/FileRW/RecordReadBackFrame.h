// Backward reading: the blocks of the stream-head key frames of a span, latest key
// frame first, each key frame's run of blocks in forward order.
#pragma once

#include "FileRW/RecordReadBase.h"

class CRecordReadBackFrame : public CRecordReadBase {
public:
    explicit CRecordReadBackFrame(uint16_t usChlNo) : CRecordReadBase(usChlNo) {}

    bool StartRead(uint32_t s, uint32_t e);

protected:
    bool FillBlockIndexInfo(size_t p, uint32_t e);
};

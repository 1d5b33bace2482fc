// Normal reading: every block of the channel from the block of the starting key frame
// up to the block of the first key frame after the span; and the data-length reader,
// which selects the same blocks only to count them.
#pragma once

#include "FileRW/RecordReadBase.h"

class CRecordReadAllFrame : public CRecordReadBase {
public:
    explicit CRecordReadAllFrame(uint16_t usChlNo) : CRecordReadBase(usChlNo) {}

    // Fills the read list for the span [s, e], starting at the key frame nearest
    // before dwPlayPos when the file holds it; *pdwKeyWaitTime gets the time of a key
    // frame without stream head from which frames may be shown (0 for none).
    bool StartRead(uint32_t s, uint32_t e, uint32_t dwPlayPos, uint32_t* pdwKeyWaitTime);
    // Re-reads the head of a file that may still grow and lists the new blocks.
    bool FlushFileHead();

protected:
    bool FillBlockIndexInfo(uint32_t f, uint32_t l);
};

class CRecordReadDataLen : public CRecordReadAllFrame {
public:
    explicit CRecordReadDataLen(uint16_t usChlNo) : CRecordReadAllFrame(usChlNo) {}

    // Opens the file and loads both indexes once.
    bool OpenWithIndex(const kelvar::SectionHandle& section);
    // Lists (without reading) the blocks normal reading would read for [s, e].
    bool SelectBlocks(uint32_t s, uint32_t e);
};

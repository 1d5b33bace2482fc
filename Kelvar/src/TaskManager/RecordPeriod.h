// Periods of recording taken from the index logs, and the list operations the searches
// share: sort and merge, and clipping detail periods to recorded time.
#pragma once

#include <cstdint>
#include <vector>

#include "TaskManager/RetrievalSource.h"

struct _rec_period_ {
    uint16_t usChlNo;
    uint32_t dwRecordType;
    uint32_t dwStartTime;
    uint32_t dwEndTime;  // 0: still open
};
using PeriodList = std::vector<_rec_period_>;

// Bytes of frame data a data block holds.
constexpr uint32_t kBlockFrameBytes = 524264;

// Sorts by start (stable) and joins overlapping or touching neighbours; an open
// period absorbs everything after it.
void SortMergePeriods(PeriodList& list);
// Merge step only, for a list already in start order.
void MergeSortedPeriods(PeriodList& list);
// The parts of each period of d that lie inside the periods of r (sorted, merged),
// split at r's gaps, in the order produced.
PeriodList ClipPeriods(const PeriodList& d, const PeriodList& r);

PeriodList RecordPeriods(IRetrievalSource* pSrc, uint32_t dwFileType, uint16_t usChlNo, uint32_t dwStartTime,
                         uint32_t dwEndTime);
PeriodList DetailPeriods(IRetrievalSource* pSrc, uint16_t usChlNo, uint32_t dwStartTime, uint32_t dwEndTime,
                         uint32_t dwEventType);
// A channel's detail time that lies inside its recorded time: detail periods merged
// per record type, joined in start order, clipped to the merged record periods.
PeriodList ClippedDetailPeriods(IRetrievalSource* pSrc, uint32_t dwFileType, uint16_t usChlNo, uint32_t dwStartTime,
                                uint32_t dwEndTime, uint32_t dwEventType);

// Adds without wrapping past 0xFFFFFFFF.
inline uint32_t SaturatingAdd(uint32_t a, uint64_t b) {
    const uint64_t s = uint64_t(a) + b;
    return s > 0xFFFFFFFFu ? 0xFFFFFFFFu : uint32_t(s);
}

// Bytes of data of a channel in a window (KELVAR_GetChlRecordDataLen), saturated.
uint32_t GetChlRecordDataLen(IRetrievalSource* pSrc, uint16_t usChlNo, uint8_t IsMainStream, uint32_t dwEventType,
                             uint32_t dwStartTime, uint32_t dwEndTime);

// In-memory index of the detail log: (event type, channel) -> spans ordered by start
// time. The key is dwEventType << 16 | usChlNo, so the map is ordered by event type and
// then channel.
#pragma once

#include <cstdint>

#include "HDDManager/RecordInfoManager/LogInfoRW.h"
#include "HDDManager/RecordInfoManager/SpanList.h"

namespace kelvar {

// One span of the index. Its event type and channel are not stored here because the map key
// carries them, and dwSlot ties the span to its slot in the log.
struct DetailLogRec {
    uint32_t dwStartTime;
    uint32_t dwSlot;
    uint32_t dwEndTime;
};
static_assert(sizeof(DetailLogRec) == 12, "");

class CDetailLogInfoMem : public CSpanIndex<DetailLogRec> {
public:
    // The event type is widened to 64 bits before the shift, so its top 16 bits survive. Event
    // type 3 on channel 5 gives 3 * 65536 + 5 = 196613.
    static uint64_t MakeKey(uint32_t dwEventType, uint16_t usChlNo) { return uint64_t(dwEventType) << 16 | usChlNo; }
    static uint32_t EventType(uint64_t key) { return static_cast<uint32_t>(key >> 16); }
};

struct DetailLogTraits {
    using Rec = DetailLogRec;
    using Item = _detail_log_item_;
    using Mem = CDetailLogInfoMem;
    static constexpr const char* kLogModule = "src/HDDManager/RecordInfoManager/DetailLogInfo";
    static constexpr const char* kMemModule = "src/HDDManager/RecordInfoManager/DetailLogInfoMem";
    static constexpr const char* kAddLog = "CDetailLogInfo::AddLog";
    static constexpr const char* kReadAll = "CDetailLogInfo::ReadAllLogInfo";
    static constexpr const char* kModify = "CDetailLogInfo::ModifyLogInfo";
    static constexpr const char* kMerge = "CDetailLogInfoMem::MergePreItem";

    static uint64_t Key(const Item& it) { return CDetailLogInfoMem::MakeKey(it.dwEventType, it.usChlNo); }
    // Narrowing keeps the low 16 bits, where MakeKey put the channel: 196613 gives 5.
    static uint16_t Channel(uint64_t key) { return static_cast<uint16_t>(key); }
    static Rec MakeRec(const Item& it, uint32_t dwSlot) { return Rec{it.dwStartTime, dwSlot, it.dwEndTime}; }
    // Inverse of Key and MakeRec together: channel and event type come out of the key, the times
    // out of the record, and the slot number is dropped.
    static Item MakeItem(uint64_t key, const Rec& r) {
        return Item{static_cast<uint16_t>(key), 0, CDetailLogInfoMem::EventType(key), r.dwStartTime, r.dwEndTime};
    }
    // Sets no condition of its own on joining two spans.
    static bool Mergeable(const Rec&, const Rec&) { return true; }
    static bool Acceptable(const Item&, uint32_t) { return true; }
};

}  // namespace kelvar

// In-memory index of a record log: channel -> records ordered by start time.
#pragma once

#include <cstdint>

#include "HDDManager/RecordInfoManager/LogInfoRW.h"
#include "HDDManager/RecordInfoManager/SpanList.h"

namespace kelvar {

struct RecordLogRec {
    uint32_t dwStartTime;
    uint32_t dwSlot;
    uint32_t dwEndTime;
    uint32_t dwIndex;  // file section of the recording
};
static_assert(sizeof(RecordLogRec) == 16, "");

class CRecordLogInfoMem : public CSpanIndex<RecordLogRec> {};

struct RecordLogTraits {
    using Rec = RecordLogRec;
    using Item = _record_log_item_;
    using Mem = CRecordLogInfoMem;
    static constexpr const char* kLogModule = "src/HDDManager/RecordInfoManager/RecordLogInfo";
    static constexpr const char* kMemModule = "src/HDDManager/RecordInfoManager/RecordLogInfoMem";
    static constexpr const char* kAddLog = "CRecordLogInfo::AddLog";
    static constexpr const char* kReadAll = "CRecordLogInfo::ReadAllLogInfo";
    static constexpr const char* kModify = "CRecordLogInfo::ModifyLogInfo";
    static constexpr const char* kMerge = "CRecordLogInfoMem::MergePreItem";

    static uint64_t Key(const Item& it) { return it.usChlNo; }
    static uint16_t Channel(uint64_t key) { return static_cast<uint16_t>(key); }
    static Rec MakeRec(const Item& it, uint32_t dwSlot) { return Rec{it.dwStartTime, dwSlot, it.dwEndTime, it.dwIndex}; }
    static Item MakeItem(uint64_t key, const Rec& r) {
        return Item{static_cast<uint16_t>(key), 0, r.dwIndex, r.dwStartTime, r.dwEndTime};
    }
    // Only records of one file section are merged.
    static bool Mergeable(const Rec& a, const Rec& b) { return a.dwIndex == b.dwIndex; }
    // A record naming a section outside the disk's table is not loaded.
    static bool Acceptable(const Item& it, uint32_t dwFileSectionNum) { return it.dwIndex < dwFileSectionNum; }
};

}  // namespace kelvar

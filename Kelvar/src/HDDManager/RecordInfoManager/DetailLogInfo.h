// The detail log of a disk: one _detail_log_item_ per event span of a channel.
#pragma once

#include <vector>

#include "HDDManager/RecordInfoManager/DetailLogInfoMem.h"
#include "HDDManager/RecordInfoManager/SpanLog.h"

namespace kelvar {

class CDetailLogInfo : public CSpanLog<DetailLogTraits> {
public:
    explicit CDetailLogInfo(CLogInfoRW* pRW) : CSpanLog(pRW) {}
    ~CDetailLogInfo() override = default;

    // Appends the channel's spans overlapping [dwBegin, dwEnd) of every event type that
    // has a bit in dwEventMask, event types in ascending order.
    void QueryDetailLog(uint16_t usChlNo, uint32_t dwBegin, uint32_t dwEnd, uint32_t dwEventMask,
                        std::vector<_detail_log_item_>& vecOut);
    // Sets the end of the open span with this channel, event type and start.
    bool ModifyLogInfo(const _detail_log_item_& item);

    const CDetailLogInfoMem& GetMem() const { return m_mem; }

protected:
    bool GetArea(uint64_t* pBase, uint64_t* pLen) override;
};

}  // namespace kelvar

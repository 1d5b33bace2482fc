// The main-stream or sub-stream record log of a disk: one _record_log_item_ per
// continuous recording of a channel.
#pragma once

#include <vector>

#include "HDDManager/RecordInfoManager/RecordLogInfoMem.h"
#include "HDDManager/RecordInfoManager/SpanLog.h"

namespace kelvar {

class CRecordLogInfo : public CSpanLog<RecordLogTraits> {
public:
    CRecordLogInfo(CLogInfoRW* pRW, bool bMain) : CSpanLog(pRW), m_bMain(bMain) {}
    ~CRecordLogInfo() override = default;

    bool IsMain() const { return m_bMain; }

    // Appends the channel's records overlapping [dwBegin, dwEnd) in start order.
    void QueryRecordLog(uint16_t usChlNo, uint32_t dwBegin, uint32_t dwEnd, std::vector<_record_log_item_>& vecOut);
    // Sets the end of the open record with this channel and start. Refused when the
    // record names another file section.
    bool ModifyLogInfo(const _record_log_item_& item);

    const CRecordLogInfoMem& GetMem() const { return m_mem; }

protected:
    bool GetArea(uint64_t* pBase, uint64_t* pLen) override;

private:
    bool m_bMain;
};

}  // namespace kelvar

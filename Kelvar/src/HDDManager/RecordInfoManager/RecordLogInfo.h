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

    // At the addition of the disk, when nothing records on it: no record may claim more
    // than its file section holds. vecSections: the section table (entries carry their
    // dwIndex). A record in a closed file of this log's stream that is still open or
    // ends after the second of the file's last frame ends with that second (deleted when
    // it starts later). Records of other sections are left as they are (those being
    // written are the repair's). Returns how many records changed; *pbOk false when a
    // write failed (that record stays).
    uint32_t CutToSections(const std::vector<FileSectionInfo>& vecSections, bool* pbOk);

protected:
    bool GetArea(uint64_t* pBase, uint64_t* pLen) override;

private:
    bool m_bMain;
};

}  // namespace kelvar

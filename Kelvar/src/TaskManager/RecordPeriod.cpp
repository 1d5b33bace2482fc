/*
 * Turns the record and detail logs into lists of time periods and combines them by sorting,
 * merging and clipping. The searches take detail periods clipped to recorded time, while the
 * length count clips the other way round, record periods by details. An end time of 0 marks a
 * period still open and counts as later than any other end, so ends cannot be compared without
 * testing for it.
 */
#include "TaskManager/RecordPeriod.h"

#include <algorithm>
#include <map>

#include "Diag.h"
#include "FileRW/RecordReadAllFrame.h"

static const char* const kModule = "src/TaskManager/RecordPeriod";

// A joined period keeps the channel and type of its first member. Example: [10,20], [20,30],
// [35,40] become [10,30], [35,40], because only a start strictly after the previous end opens a
// new period.
void MergeSortedPeriods(PeriodList& list) {
    if (list.empty()) return;
    PeriodList out;
    out.reserve(list.size());
    out.push_back(list[0]);
    for (size_t i = 1; i < list.size(); ++i) {
        _rec_period_& a = out.back();
        if (a.dwEndTime == 0) break;  // open: absorbs the rest
        const _rec_period_& b = list[i];
        if (b.dwStartTime > a.dwEndTime) {
            out.push_back(b);
            continue;
        }
        if (b.dwEndTime == 0 || b.dwEndTime > a.dwEndTime) a.dwEndTime = b.dwEndTime;
    }
    list.swap(out);
}

void SortMergePeriods(PeriodList& list) {
    std::stable_sort(list.begin(), list.end(),
                     [](const _rec_period_& a, const _rec_period_& b) { return a.dwStartTime < b.dwStartTime; });
    MergeSortedPeriods(list);
}

// Cuts the front off a copy of each period as it passes through r; pieces keep the channel and
// type from d. Example: [10,50] against [0,20], [30,40] gives [10,20], then continues from 20 and
// gives [30,40].
PeriodList ClipPeriods(const PeriodList& d, const PeriodList& r) {
    PeriodList out;
    for (const _rec_period_& orig : d) {
        _rec_period_ cur = orig;
        for (const _rec_period_& rp : r) {
            // r is in start order, so no later period of it can overlap either.
            if (cur.dwEndTime != 0 && cur.dwEndTime <= rp.dwStartTime) break;
            if (cur.dwStartTime < rp.dwEndTime || rp.dwEndTime == 0) {
                _rec_period_ e = cur;
                e.dwStartTime = std::max(cur.dwStartTime, rp.dwStartTime);
                e.dwEndTime = cur.dwEndTime;
                // Takes the earlier of the two ends, with 0 as the latest; the piece stays open
                // only if both are open.
                if (cur.dwEndTime == 0 || (rp.dwEndTime != 0 && rp.dwEndTime < cur.dwEndTime)) e.dwEndTime = rp.dwEndTime;
                out.push_back(e);
                if (e.dwEndTime == 0 || e.dwEndTime == cur.dwEndTime) break;
                cur.dwStartTime = e.dwEndTime;
            }
        }
    }
    return out;
}

// A null source and a failed query both give an empty list, the same as no recordings.
PeriodList RecordPeriods(IRetrievalSource* pSrc, uint32_t dwFileType, uint16_t usChlNo, uint32_t dwStartTime,
                         uint32_t dwEndTime) {
    PeriodList out;
    std::vector<kelvar::_record_log_item_> items;
    if (!pSrc || !pSrc->QueryRecordLog(dwFileType, usChlNo, dwStartTime, dwEndTime, items)) return out;
    for (const auto& it : items) out.push_back({it.usChlNo, 0, it.dwStartTime, it.dwEndTime});
    return out;
}

PeriodList DetailPeriods(IRetrievalSource* pSrc, uint16_t usChlNo, uint32_t dwStartTime, uint32_t dwEndTime,
                         uint32_t dwEventType) {
    PeriodList out;
    std::vector<kelvar::_detail_log_item_> items;
    if (!pSrc || !pSrc->QueryDetailLog(usChlNo, dwStartTime, dwEndTime, dwEventType, items)) return out;
    for (const auto& it : items) out.push_back({it.usChlNo, it.dwEventType, it.dwStartTime, it.dwEndTime});
    return out;
}

PeriodList ClippedDetailPeriods(IRetrievalSource* pSrc, uint32_t dwFileType, uint16_t usChlNo, uint32_t dwStartTime,
                                uint32_t dwEndTime, uint32_t dwEventType) {
    PeriodList rec = RecordPeriods(pSrc, dwFileType, usChlNo, dwStartTime, dwEndTime);
    SortMergePeriods(rec);
    if (rec.empty()) return {};
    // Merging within a type only keeps overlapping periods of different types apart: type 1
    // [0,100] and type 2 [50,150] both survive.
    std::map<uint32_t, PeriodList> byType;
    for (const _rec_period_& p : DetailPeriods(pSrc, usChlNo, dwStartTime, dwEndTime, dwEventType))
        byType[p.dwRecordType].push_back(p);
    PeriodList det;
    for (auto& kv : byType) {
        SortMergePeriods(kv.second);
        det.insert(det.end(), kv.second.begin(), kv.second.end());
    }
    std::stable_sort(det.begin(), det.end(),
                     [](const _rec_period_& a, const _rec_period_& b) { return a.dwStartTime < b.dwStartTime; });
    return ClipPeriods(det, rec);
}

uint32_t GetChlRecordDataLen(IRetrievalSource* pSrc, uint16_t usChlNo, uint8_t IsMainStream, uint32_t dwEventType,
                             uint32_t dwStartTime, uint32_t dwEndTime) {
    if (!pSrc) return 0;
    const uint32_t dwFileType = IsMainStream ? 1 : 2;
    pSrc->FlushAllWriteFiles();
    PeriodList rec = RecordPeriods(pSrc, dwFileType, usChlNo, dwStartTime, dwEndTime);
    SortMergePeriods(rec);
    PeriodList det = DetailPeriods(pSrc, usChlNo, dwStartTime, dwEndTime, dwEventType);
    SortMergePeriods(det);
    // Details are merged across types here, so time covered by two types is counted once.
    const PeriodList periods = ClipPeriods(rec, det);
    if (periods.empty()) return 0;
    std::vector<kelvar::PlayFileInfo> files;
    pSrc->GetPlayFile(usChlNo, dwFileType, dwStartTime, dwEndTime, files);
    uint32_t dwTotal = 0;
    for (const kelvar::PlayFileInfo& f : files) {
        CRecordReadDataLen reader(usChlNo);
        if (!reader.OpenWithIndex(f.section)) continue;
        for (const _rec_period_& p : periods) {
            // Periods are in start order, so the rest also begin at or after this file's end.
            if (p.dwStartTime >= f.dwEndTime) break;
            if (p.dwEndTime != 0 && p.dwEndTime <= f.dwStartTime) continue;
            const uint32_t s = std::max(p.dwStartTime, f.dwStartTime);
            const uint32_t e = p.dwEndTime == 0 ? f.dwEndTime : std::min(p.dwEndTime, f.dwEndTime);
            // Counts whole blocks: a read list of 3 adds 1572792 bytes, and the sum stops at
            // 0xFFFFFFFF.
            if (reader.SelectBlocks(s, e))
                dwTotal = SaturatingAdd(dwTotal, uint64_t(kBlockFrameBytes) * reader.GetReadList().size());
        }
        reader.CloseFile();
    }
    return dwTotal;
}

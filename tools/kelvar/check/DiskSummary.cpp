#include "DiskSummary.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "DiskFormat.h"
#include "Platform.h"

namespace kcheck {

bool ReadDiskSummary(const std::string& path, uint32_t sectorLen, DiskSummary* out, std::string* err) {
    auto f = plat::File::Open(path, plat::kModeRead | plat::kModeShareRead | plat::kModeShareWrite | plat::kModeOpenExisting);
    uint64_t size = 0;
    if (!f || !f->GetSize(&size)) {
        *err = "cannot open " + path;
        return false;
    }
    auto read = [&](uint64_t pos, void* buf, size_t len) { return pos <= size && len <= size - pos && f->ReadAt(pos, buf, len); };
    uint8_t raw[kDiskHeadSize];
    DiskHead h;
    bool ok = read(kStartPos, raw, sizeof(raw));
    if (ok) h.Decode(raw);
    if (!ok || !h.IsRecognized(sectorLen) || !HasFormatLayout(h, size)) {
        *err = path + " has no usable store disk head (kelvar check tells more)";
        return false;
    }
    out->version = h.dwVersion;
    out->sectorLen = h.dwSectorLen;
    out->sections = h.dwFileSectionNum;
    out->capacity = h.ullCapacity;
    out->sectionLen = h.ullFileSectionLen;
    out->lastSectionLen = h.ullLastFileSectionLen;
    char g[40];
    const uint8_t* b = h.abyDiskGuid;
    std::snprintf(g, sizeof(g), "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", b[3], b[2], b[1],
                  b[0], b[5], b[4], b[7], b[6], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
    out->guid = g;
    std::vector<uint8_t> table(uint64_t(h.dwFileSectionNum) * kSectionEntryLen);
    if (read(kStartPos + h.ullFileSectionTableOffset, table.data(), table.size())) {
        for (uint32_t i = 0; i < h.dwFileSectionNum; ++i) {
            SectionEntry e;
            e.Decode(table.data() + uint64_t(i) * kSectionEntryLen);
            out->table.push_back(e);
            if (e.usFileType <= kTypeFace && e.usStatus <= kSectionClosed) ++out->byType[e.usFileType][e.usStatus];
        }
    }
    const uint64_t offsets[3] = {h.ullMainLogOffset, h.ullSubLogOffset, h.ullDetailLogOffset};
    const uint32_t lens[3] = {h.dwMainLogLen, h.dwSubLogLen, h.dwDetailLogLen};
    for (int l = 0; l < 3; ++l) {
        const uint64_t base = kStartPos + offsets[l];
        uint8_t rawHead[kLogHeadSize];
        if (!read(base, rawHead, sizeof(rawHead))) continue;
        LogHead lh;
        lh.Decode(rawHead);
        if (!(lh == ExpectedLogHead(sectorLen, lens[l]))) continue;
        DiskSummary::Log& log = out->logs[l];
        log.valid = true;
        log.slots = uint64_t(lh.dwFlagWordNum) * 64;
        std::vector<uint8_t> flags(uint64_t(lh.dwFlagWordNum) * 8);
        if (!read(base + lh.dwFlagOffset, flags.data(), flags.size())) continue;
        std::map<uint16_t, DiskSummary::Span> spans;
        for (uint32_t w = 0; w < lh.dwFlagWordNum; ++w) {
            const uint64_t word = Le64(flags.data() + uint64_t(w) * 8);
            if (!word) continue;
            uint8_t slots[64 * kLogSlotLen];
            if (!read(base + lh.dwItemOffset + uint64_t(w) * 64 * kLogSlotLen, slots, sizeof(slots))) continue;
            for (uint32_t bit = 0; bit < 64; ++bit) {
                if (!(word >> bit & 1)) continue;
                ++log.used;
                if (l == 2) continue;
                LogItem it;
                it.Decode(slots + bit * kLogSlotLen);
                (l == 0 ? out->mainItems : out->subItems).push_back(it);
                DiskSummary::Span& s = spans[it.usChlNo];
                if (s.spans++ == 0 || it.dwStartTime < s.first) s.first = it.dwStartTime;
                if (it.dwEndTime == 0) s.open = true;
                s.last = std::max(s.last, std::max(it.dwEndTime, it.dwStartTime));
            }
        }
        if (l < 2) (l == 0 ? out->mainSpans : out->subSpans).assign(spans.begin(), spans.end());
    }
    return true;
}

}  // namespace kcheck

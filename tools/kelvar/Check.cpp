/*
 * Inspects a store disk or image through its on-disk structures, without writing to it. CheckDisk
 * opens the path and lets a Checker walk from the disk head to the section table, the three logs
 * and then the record files, collecting a line of text for each inconsistency. ReadDiskSummary
 * reads the head, table and logs on its own and gathers counts, sizes and per-channel time spans
 * instead of complaints. In both, the head must pass its tests first, because the other positions
 * are computed from it.
 */
#include "Check.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>

#include "Format/DiskLayout.h"
#include "HDDManager/RecordInfoManager/LogInfoRW.h"
#include "Platform/Platform.h"
#include "Format/RecordFileFormat.h"

namespace kcli {
namespace {

using namespace kelvar;

// Holds the state of one check. Run fills m_head, then m_table, and the later steps depend on
// both: logs are compared with the table, and record files are located through the head.
class Checker {
public:
    Checker(plat::File* f, uint64_t size, uint32_t sectorLen) : m_f(f), m_size(size), m_sectorLen(sectorLen) {}

    int Run(std::vector<std::string>* problems);

private:
    template <typename... A>
    void Problem(const char* fmt, A... a) {
        // Longer messages are cut to 511 characters plus the terminator.
        char buf[512];
        std::snprintf(buf, sizeof(buf), fmt, a...);
        m_problems->push_back(buf);
    }
    // A range past the end of the disk fails here without reaching the file, so callers treat it
    // like a read error.
    bool Read(uint64_t pos, void* out, size_t len) { return pos + len <= m_size && m_f->ReadAt(pos, out, len); }
    void CheckTable();
    void CheckLog(const char* name, uint64_t offset, uint32_t len, bool detail);
    void CheckRecordFile(uint32_t section, const FileSectionEntry& e);

    // Borrowed from the caller, which must keep the file open while the checker runs.
    plat::File* m_f;
    uint64_t m_size;
    uint32_t m_sectorLen;
    DiskHead m_head{};
    std::vector<FileSectionEntry> m_table;
    // Run sets this before anything else; Problem dereferences it without a test.
    std::vector<std::string>* m_problems = nullptr;
};

int Checker::Run(std::vector<std::string>* problems) {
    m_problems = problems;
    // A result of 2 means the head was not recognised and adds no problem line. Otherwise the
    // result is 1 with problems and 0 without.
    if (!Read(kStartPos, &m_head, sizeof(m_head)) || !IsRecognizedHead(m_head, m_sectorLen)) return 2;
    // Beyond the head's own consistency, the table region must have room for the claimed number of
    // entries. The product is formed in 64 bits so that a large count cannot wrap and pass.
    if (!IsConsistentHead(m_head, m_sectorLen, m_size) ||
        uint64_t(m_head.dwFileSectionNum) * kSectionEntrySize > m_head.dwFileSectionTableLen) {
        Problem("disk head: regions or section count do not fit the disk (%llu bytes)",
                static_cast<unsigned long long>(m_size));
        return 1;  // nothing else can be located
    }
    CheckTable();
    CheckLog("main log", m_head.ullMainLogOffset, m_head.dwMainLogLen, false);
    CheckLog("sub log", m_head.ullSubLogOffset, m_head.dwSubLogLen, false);
    CheckLog("detail log", m_head.ullDetailLogOffset, m_head.dwDetailLogLen, true);
    // The table must be loaded by now. If it could not be read it is empty, and no record file is
    // visited.
    for (uint32_t i = 0; i < m_table.size(); ++i)
        if ((m_table[i].usFileType == 1 || m_table[i].usFileType == 2) && m_table[i].usStatus != 0)
            CheckRecordFile(i, m_table[i]);
    // Judged by the caller's list, so that list has to be empty on entry for 0 to be possible.
    return problems->empty() ? 0 : 1;
}

void Checker::CheckTable() {
    m_table.resize(m_head.dwFileSectionNum);
    if (!m_table.empty() &&
        !Read(kStartPos + m_head.ullFileSectionTableOffset, m_table.data(), m_table.size() * sizeof(FileSectionEntry))) {
        Problem("section table: cannot be read");
        // Drops the zeroed entries made by resize, so later steps do not take them for real
        // sections.
        m_table.clear();
        return;
    }
    for (uint32_t i = 0; i < m_table.size(); ++i) {
        const FileSectionEntry& e = m_table[i];
        if (e.usFileType > 4) Problem("section table entry %u: file type %u is unknown", i, e.usFileType);
        if (e.usStatus > 2) Problem("section table entry %u: status %u is unknown", i, e.usStatus);
        // Entries carry their own position, so one that was written to the wrong place shows up
        // here.
        if (e.dwIndex != i) Problem("section table entry %u: carries index %u", i, e.dwIndex);
        // An end time of 0 counts as not set and is left out of the comparison.
        if (e.usStatus == 2 && e.dwEndTime != 0 && e.dwEndTime < e.dwStartTime)
            Problem("section table entry %u: ends (%u) before it starts (%u)", i, e.dwEndTime, e.dwStartTime);
    }
}

void Checker::CheckLog(const char* name, uint64_t offset, uint32_t len, bool detail) {
    const uint64_t base = kStartPos + offset;
    LogHead head{};
    if (!Read(base, &head, sizeof(head))) {
        Problem("%s: head cannot be read", name);
        return;
    }
    // This test has to come before the flag count and offsets are used, since they size the buffer
    // and place the reads below.
    if (!IsValidLogHead(head, kLogItemSize, len, m_sectorLen)) {
        Problem("%s: head at %llu is damaged", name, static_cast<unsigned long long>(base));
        return;
    }
    std::vector<uint64_t> flags(head.dwFlagWordNum);
    if (!Read(base + head.dwFlagOffset, flags.data(), flags.size() * 8)) {
        Problem("%s: flags cannot be read", name);
        return;
    }
    for (uint32_t w = 0; w < flags.size(); ++w) {
        // A word of zeros means 64 unused slots, which saves reading their items.
        if (!flags[w]) continue;
        const uint32_t first = w * 64;
        // Items are read 64 at a time, matching one flag word. If the read fails, the group is
        // reported once and the next word is tried.
        uint8_t slot64[64 * kLogItemSize];
        if (!Read(base + head.dwItemOffset + uint64_t(first) * kLogItemSize, slot64, sizeof(slot64))) {
            Problem("%s: slots %u to %u cannot be read", name, first, first + 63);
            continue;
        }
        for (uint32_t b = 0; b < 64; ++b) {
            // Bit b of word w stands for slot w * 64 + b, counting from the lowest bit: word 2,
            // bit 5 is slot 133.
            if (!(flags[w] >> b & 1)) continue;
            const uint32_t n = first + b;
            const uint8_t* s = slot64 + b * kLogItemSize;
            if (detail) {
                _detail_log_item_ it;
                // Copied out because the byte buffer need not be aligned for the item type.
                std::memcpy(&it, s, sizeof(it));
                // A value with exactly one bit set gives 0 when combined with itself minus one:
                // 0x4 & 0x3 is 0 and passes, 0x6 & 0x5 is 0x4 and is reported.
                if (it.dwEventType == 0 || (it.dwEventType & (it.dwEventType - 1)))
                    Problem("%s slot %u: record type 0x%x is not one type", name, n, it.dwEventType);
                if (it.dwEndTime && it.dwEndTime < it.dwStartTime)
                    Problem("%s slot %u: ends (%u) before it starts (%u)", name, n, it.dwEndTime, it.dwStartTime);
            } else {
                _record_log_item_ it;
                std::memcpy(&it, s, sizeof(it));
                // The index comes from disk and must be checked before it is used on the table.
                if (it.dwIndex >= m_table.size()) {
                    Problem("%s slot %u: points at section %u of %zu", name, n, it.dwIndex, m_table.size());
                } else {
                    // The display name doubles as the selector: "main log" expects file type 1,
                    // the other name type 2. Changing the text passed by Run would change the
                    // check.
                    const uint16_t want = std::strcmp(name, "main log") == 0 ? 1 : 2;
                    const FileSectionEntry& e = m_table[it.dwIndex];
                    // A section with status 0 is not compared, so a log item that still points at
                    // one raises no problem.
                    if (e.usStatus != 0 && e.usFileType != want)
                        Problem("%s slot %u: section %u holds file type %u, not %u", name, n, it.dwIndex, e.usFileType,
                                want);
                }
                if (it.dwEndTime && it.dwEndTime < it.dwStartTime)
                    Problem("%s slot %u: ends (%u) before it starts (%u)", name, n, it.dwEndTime, it.dwStartTime);
            }
        }
    }
}

void Checker::CheckRecordFile(uint32_t i, const FileSectionEntry& e) {
    const uint64_t base = SectionBase(m_head, i);
    const uint64_t len = SectionLen(m_head, i);
    _record_file_head_ h{};
    if (!Read(base, &h, sizeof(h))) {
        Problem("record file in section %u: head cannot be read", i);
        return;
    }
    // The block and key frame counts taken from this head size the vectors below, so a damaged
    // head ends the check of this file.
    if (!IsConsistentRecordHead(h, len)) {
        Problem("record file in section %u: head at %llu is damaged", i, static_cast<unsigned long long>(base));
        return;
    }
    if (h.usFileType != e.usFileType)
        Problem("record file in section %u: file type %u, section table says %u", i, h.usFileType, e.usFileType);
    // Covers the used blocks alone; index entries beyond that count are not read.
    std::vector<_block_index_item_> index(h.usUsedDataBlockNum);
    if (!index.empty() && !Read(base + BlockIndexOffset(h), index.data(), index.size() * sizeof(_block_index_item_))) {
        Problem("record file in section %u: block index cannot be read", i);
        return;
    }
    for (uint32_t b = 0; b < index.size(); ++b) {
        // A block marked bad has no channel to compare, and its trailer is not read.
        if (index[b].usChlNo == kBadBlockMark) continue;
        _block_trailer_ t{};
        // The trailer occupies the last kBlockTrailerLen bytes of the block, hence the step to the
        // block's end and back.
        const uint64_t pos = base + DataBlockOffset(h, b) + kRecordBlockLen - kBlockTrailerLen;
        if (!Read(pos, &t, sizeof(t))) {
            Problem("record file in section %u, data block %u: trailer cannot be read", i, b);
            continue;
        }
        // The tests form a chain, so a block yields at most one message. Channel and file GUID are
        // compared after the trailer itself has proved valid.
        if (!IsValidTrailer(t))
            Problem("record file in section %u, data block %u: trailer data length %u does not fit the block", i, b,
                    t.dwValidDataLen);
        else if (t.dwChlNo != index[b].usChlNo)
            Problem("record file in section %u, data block %u: trailer says channel %u, block index %u", i, b, t.dwChlNo,
                    index[b].usChlNo);
        else if (std::memcmp(t.abyFileGuid, h.abyFileGuid, 16) != 0)
            Problem("record file in section %u, data block %u: trailer belongs to another file", i, b);
    }
    std::vector<_key_frame_index_item_> keys(h.dwValidKeyFrameIndexNum);
    if (!keys.empty() &&
        !Read(base + KeyFrameIndexOffset(h), keys.data(), keys.size() * sizeof(_key_frame_index_item_))) {
        Problem("record file in section %u: key frame index cannot be read", i);
        return;
    }
    for (uint32_t k = 0; k < keys.size(); ++k) {
        const _key_frame_index_item_& it = keys[k];
        // Cleared entries keep their place in the index, so they are skipped and the numbering of
        // the others is unaffected.
        if (it.usChlNo == kClearedKeyFrameChl) continue;
        if (!IsValidKeyFrameItem(it, h)) {
            Problem("record file in section %u, key frame %u: points outside the used blocks (block %u, offset %u)", i, k,
                    it.usBlockNo, it.dwFrameOffset);
            // With an invalid position, the channel and time comparisons would add nothing useful.
            continue;
        }
        // The channel is recorded both in the key frame entry and in the block index, and the two
        // must agree. The range test guards the lookup.
        if (it.usBlockNo < index.size() && index[it.usBlockNo].usChlNo != it.usChlNo)
            Problem("record file in section %u, key frame %u: channel %u, but block %u belongs to channel %u", i, k,
                    it.usChlNo, it.usBlockNo, index[it.usBlockNo].usChlNo);
        // A start time of 0 turns the test off, and an end time of 0 leaves the upper side open.
        // With start 100 and end 0, a time of 99 is reported and 5000 is not.
        if (h.dwStartTime && (it.dwTimeSec < h.dwStartTime || (h.dwEndTime && it.dwTimeSec > h.dwEndTime)))
            Problem("record file in section %u, key frame %u: time %u outside the file's %u to %u", i, k, it.dwTimeSec,
                    h.dwStartTime, h.dwEndTime);
    }
}

}  // namespace

// Returns 0 for no problems, 1 when problems were added, and 2 when the path cannot be opened or
// holds no recognised head. The err text is set for 2 alone, so callers must not look there for
// the findings of a 1.
int CheckDisk(const std::string& path, uint32_t sectorLen, std::vector<std::string>* problems, std::string* err) {
    // Opened for reading while sharing both reading and writing, so a program that has the disk
    // open for writing need not close it first.
    auto f = plat::File::Open(path, plat::kModeRead | plat::kModeShareRead | plat::kModeShareWrite | plat::kModeOpenExisting);
    uint64_t size = 0;
    if (!f || !f->GetSize(&size)) {
        *err = "cannot open " + path;
        return 2;
    }
    Checker c(f.get(), size, sectorLen);
    const int rc = c.Run(problems);
    if (rc == 2) *err = path + " is not a store disk (no recognised head for sector length " + std::to_string(sectorLen) + ")";
    return rc;
}

}  // namespace kcli

namespace kcli {

// Fails just for an unusable path or head. A table or log that cannot be read is passed over and
// the result is still true. The counters are incremented, not set, so out must start out zeroed.
bool ReadDiskSummary(const std::string& path, uint32_t sectorLen, DiskSummary* out, std::string* err) {
    using namespace kelvar;
    auto f = plat::File::Open(path, plat::kModeRead | plat::kModeShareRead | plat::kModeShareWrite | plat::kModeOpenExisting);
    uint64_t size = 0;
    if (!f || !f->GetSize(&size)) {
        *err = "cannot open " + path;
        return false;
    }
    auto read = [&](uint64_t pos, void* buf, size_t len) { return pos + len <= size && f->ReadAt(pos, buf, len); };
    DiskHead h{};
    if (!read(kStartPos, &h, sizeof(h)) || !IsRecognizedHead(h, sectorLen) || !IsConsistentHead(h, sectorLen, size) ||
        uint64_t(h.dwFileSectionNum) * kSectionEntrySize > h.dwFileSectionTableLen) {
        *err = path + " has no usable store disk head (kelvar check tells more)";
        return false;
    }
    out->version = h.dwVersion;
    out->sectorLen = h.dwSectorLen;
    out->sections = h.dwFileSectionNum;
    out->capacity = h.ullCapacity;
    out->sectionLen = h.ullFileSectionLen;
    out->lastSectionLen = h.ullLastFileSectionLen;
    // The text form takes 36 characters plus the terminator.
    char g[40];
    const uint8_t* b = h.abyDiskGuid;
    // The first three groups are stored little-endian and printed in reverse, the rest in stored
    // order: leading bytes 01 02 03 04 appear as 04030201.
    std::snprintf(g, sizeof(g), "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", b[3], b[2], b[1],
                  b[0], b[5], b[4], b[7], b[6], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
    out->guid = g;
    std::vector<FileSectionEntry> table(h.dwFileSectionNum);
    // The type and status become array indexes below, so entries outside 0 to 4 and 0 to 2 are
    // left out of the counts.
    if (!table.empty() && read(kStartPos + h.ullFileSectionTableOffset, table.data(), table.size() * sizeof(FileSectionEntry)))
        for (const auto& e : table)
            if (e.usFileType <= 4 && e.usStatus <= 2) ++out->byType[e.usFileType][e.usStatus];
    const uint64_t offsets[3] = {h.ullMainLogOffset, h.ullSubLogOffset, h.ullDetailLogOffset};
    const uint32_t lens[3] = {h.dwMainLogLen, h.dwSubLogLen, h.dwDetailLogLen};
    for (int l = 0; l < 3; ++l) {
        const uint64_t base = kStartPos + offsets[l];
        LogHead lh{};
        if (!read(base, &lh, sizeof(lh)) || !IsValidLogHead(lh, kLogItemSize, lens[l], sectorLen)) continue;
        DiskSummary::Log& log = out->logs[l];
        // Set before the flags are read, so a log with a good head but unreadable flags still
        // shows as valid with its slot count.
        log.valid = true;
        // Takes the smaller of what the flags can describe and what the item area can hold: two
        // flag words cover 128 slots, but room for 100 items gives 100.
        log.slots = std::min<uint64_t>(uint64_t(lh.dwFlagWordNum) * 64, (lens[l] - lh.dwItemOffset) / kLogItemSize);
        std::vector<uint64_t> flags(lh.dwFlagWordNum);
        if (!read(base + lh.dwFlagOffset, flags.data(), flags.size() * 8)) continue;
        // Being ordered by channel number, the map yields the spans in ascending channel order.
        std::map<uint16_t, DiskSummary::Span> spans;
        for (uint32_t w = 0; w < flags.size(); ++w) {
            if (!flags[w]) continue;
            uint8_t slots[64 * kLogItemSize];
            if (!read(base + lh.dwItemOffset + uint64_t(w) * 64 * kLogItemSize, slots, sizeof(slots))) continue;
            for (uint32_t bit = 0; bit < 64; ++bit) {
                // Flag bits at or beyond the slot count are ignored, because the last word can
                // describe more slots than there is room for.
                if (!(flags[w] >> bit & 1) || uint64_t(w) * 64 + bit >= log.slots) continue;
                ++log.used;
                // Detail log items are counted but have no part in the channel spans.
                if (l == 2) continue;
                _record_log_item_ it;
                std::memcpy(&it, slots + bit * kLogItemSize, sizeof(it));
                DiskSummary::Span& s = spans[it.usChlNo];
                // The first item of a channel sets the start unconditionally, as the initial value
                // is no real time; later ones can just lower it. Starts of 500 and then 300 leave
                // 300.
                if (s.spans++ == 0 || it.dwStartTime < s.first) s.first = it.dwStartTime;
                if (it.dwEndTime == 0) s.open = true;
                // An open item has end time 0, so its start time stands in: start 700 with end 0
                // moves the last time to at least 700.
                s.last = std::max(s.last, std::max(it.dwEndTime, it.dwStartTime));
            }
        }
        if (l < 2) (l == 0 ? out->mainSpans : out->subSpans).assign(spans.begin(), spans.end());
    }
    return true;
}

}  // namespace kcli

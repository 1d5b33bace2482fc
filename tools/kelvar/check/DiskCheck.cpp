#include "DiskCheck.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <tuple>

#include "DiskFormat.h"
#include "Platform/Platform.h"

namespace kcheck {
namespace {

constexpr uint32_t kNoTime = 0xFFFFFFFF;  // a record head's start time before its first block
constexpr uint32_t kDeepRunBlocks = 16;   // data blocks read at once by --deep (8 MiB)
// A file's head times are its blocks' first and last frame times; a frame inside a block
// may lie up to this many seconds outside them when its source's stamps step back a little.
constexpr uint64_t kTimeSlack = 1;
// A frame head and the first bytes of its payload: the start code and the first NAL unit header.
constexpr uint32_t kFrameProbeLen = KELVAR_FRAME_MIN_LEN;

std::string Printf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string Printf(const char* fmt, ...) {
    char buf[512];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(buf, sizeof(buf), fmt, ap);
    va_end(ap);
    return buf;
}

unsigned long long U(uint64_t v) { return static_cast<unsigned long long>(v); }

// A time as the tool prints times (local); 0 (still open) and 0xFFFFFFFF (none yet) as numbers.
std::string Tm(uint32_t t) { return t == 0 || t == kNoTime ? std::to_string(t) : plat::FormatTime(t); }

struct Log {
    Log(const char* n, uint16_t t) : name(n), fileType(t) {}
    const char* name;
    uint16_t fileType;  // 1 main, 2 sub, 0 detail
    uint64_t offset = 0;
    uint32_t len = 0;
    bool loaded = false;  // head valid and items read
    std::vector<std::pair<uint32_t, LogItem>> items;  // slot, item
};

// One record file as the checks of its indexes and the deep walk see it.
struct RecordFile {
    uint32_t section = 0;
    uint64_t base = 0;
    RecordHead head;
    std::vector<uint16_t> blockChl;      // block index: channel or kBadBlock
    std::vector<Trailer> trailers;       // per data block (valid where trailerOk)
    std::vector<uint8_t> trailerOk;      // trailer read and consistent
    std::vector<KeyFrameItem> keys;
    bool hasCleared = false;             // key frame entries given up (repair, clock set back)
    std::map<uint16_t, std::vector<uint32_t>> chlBlocks;  // channel -> its usable data blocks, in order
    std::set<std::pair<uint32_t, uint32_t>> keyAt;         // (block, offset) of indexed key frames
    std::string Place() const { return Printf("record file in section %u", section); }
    std::string BlockPlace(uint32_t b) const { return Printf("record file in section %u, data block %u", section, b); }
    std::string KeyPlace(uint32_t k) const { return Printf("record file in section %u, key frame %u", section, k); }
};

class Checker {
public:
    Checker(plat::File* f, uint64_t size, uint32_t sectorLen, const CheckOptions& o)
        : m_f(f), m_size(size), m_sectorLen(sectorLen), m_opt(o) {}
    CheckResult Run(std::vector<std::string>* problems);

private:
    void Problem(const std::string& place, const std::string& what) { m_problems->push_back(place + ": " + what); }
    bool Read(uint64_t pos, void* out, size_t len) { return pos <= m_size && len <= m_size - pos && m_f->ReadAt(pos, out, len); }
    void Progress() {
        if (m_opt.progress) m_opt.progress(m_done, m_total);
    }

    bool CheckDiskHead(const std::vector<uint8_t>& area);
    void CheckTable();
    void LoadLog(Log& log);
    void CheckLogItems(const Log& log);
    void CheckCrossLogs();
    void CheckReserveLog();
    void CheckSection(uint32_t i);
    bool LoadRecordFile(uint32_t i, RecordFile& rf);
    void CheckBlocks(RecordFile& rf);
    void CheckKeyFrames(RecordFile& rf);
    bool ReadChained(const RecordFile& rf, uint16_t chl, uint32_t block, uint32_t offset, uint8_t* out, uint32_t len);
    void DeepWalk(RecordFile& rf);

    plat::File* m_f;
    uint64_t m_size;
    uint32_t m_sectorLen;
    const CheckOptions& m_opt;
    std::vector<std::string>* m_problems = nullptr;
    DiskHead m_head;
    std::vector<SectionEntry> m_table;
    Log m_logs[3] = {{"main log", kTypeMain}, {"sub log", kTypeSub}, {"detail log", 0}};
    uint64_t m_done = 0, m_total = 0;
};

CheckResult Checker::Run(std::vector<std::string>* problems) {
    m_problems = problems;
    std::vector<uint8_t> area(RoundUp(4096, m_sectorLen));
    if (!Read(kStartPos, area.data(), area.size())) return kUnreadable;
    m_head.Decode(area.data());
    if (!m_head.IsRecognized(m_sectorLen)) return kUnreadable;
    if (!CheckDiskHead(area)) return kDamaged;  // nothing else can be located
    CheckTable();
    const uint64_t offsets[3] = {m_head.ullMainLogOffset, m_head.ullSubLogOffset, m_head.ullDetailLogOffset};
    const uint32_t lens[3] = {m_head.dwMainLogLen, m_head.dwSubLogLen, m_head.dwDetailLogLen};
    for (int l = 0; l < 3; ++l) {
        m_logs[l].offset = offsets[l];
        m_logs[l].len = lens[l];
        LoadLog(m_logs[l]);
        CheckLogItems(m_logs[l]);
    }
    CheckCrossLogs();
    CheckReserveLog();
    for (const SectionEntry& e : m_table) m_total += e.IsRecordFile() && e.usStatus != kSectionFree ? 1 : 0;
    if (m_opt.deep) m_total *= m_head.ullFileSectionLen / kBlockLen;  // counted in blocks
    for (uint32_t i = 0; i < m_table.size(); ++i) CheckSection(i);
    return problems->empty() ? kClean : kDamaged;
}

// The disk head against the layout that its sector length and capacity give. False when
// the regions it names cannot be used to find the rest.
bool Checker::CheckDiskHead(const std::vector<uint8_t>& area) {
    const DiskHead& h = m_head;
    const char* place = "disk head";
    if (h.ullCapacity > m_size)
        Problem(place, Printf("capacity %llu is beyond the device (%llu bytes)", U(h.ullCapacity), U(m_size)));
    if (h.ullCapacity < kMinCapacity) {
        Problem(place, Printf("capacity %llu is below the smallest a disk can have", U(h.ullCapacity)));
    } else {
        const DiskHead want = ExpectedDiskHead(m_sectorLen, h.ullCapacity);
        struct Field {
            const char* name;
            uint64_t have, want;
        } fields[] = {
            {"dwReserved1", h.dwReserved1, want.dwReserved1},
            {"dwHeadAreaLen", h.dwHeadAreaLen, want.dwHeadAreaLen},
            {"ullFileSectionTableOffset", h.ullFileSectionTableOffset, want.ullFileSectionTableOffset},
            {"dwFileSectionTableLen", h.dwFileSectionTableLen, want.dwFileSectionTableLen},
            {"ullMainLogOffset", h.ullMainLogOffset, want.ullMainLogOffset},
            {"dwMainLogLen", h.dwMainLogLen, want.dwMainLogLen},
            {"ullSubLogOffset", h.ullSubLogOffset, want.ullSubLogOffset},
            {"dwSubLogLen", h.dwSubLogLen, want.dwSubLogLen},
            {"ullDetailLogOffset", h.ullDetailLogOffset, want.ullDetailLogOffset},
            {"dwDetailLogLen", h.dwDetailLogLen, want.dwDetailLogLen},
            {"ullReserveLogOffset", h.ullReserveLogOffset, want.ullReserveLogOffset},
            {"dwReserveLogLen", h.dwReserveLogLen, want.dwReserveLogLen},
            {"ullDataOffset", h.ullDataOffset, want.ullDataOffset},
            {"ullFileSectionLen", h.ullFileSectionLen, want.ullFileSectionLen},
            {"ullLastFileSectionLen", h.ullLastFileSectionLen, want.ullLastFileSectionLen},
            {"dwFileSectionNum", h.dwFileSectionNum, want.dwFileSectionNum},
        };
        for (const Field& f : fields)
            if (f.have != f.want)
                Problem(place, Printf("%s is %llu; capacity %llu and sector length %u give %llu", f.name, U(f.have),
                                      U(h.ullCapacity), m_sectorLen, U(f.want)));
    }
    if (!h.bReservedZero) Problem(place, "reserved bytes 0x94 to 0x9F are not zero");
    if (!AllZero(area.data() + kDiskHeadSize, area.size() - kDiskHeadSize))
        Problem(place, Printf("the head area after the 160-byte head is not zero"));
    // Can the rest be found with what the head says?
    const uint64_t sectorMask = m_sectorLen - 1;
    bool usable = h.dwFileSectionNum > 0 && h.ullFileSectionLen == kSectionLen && h.ullLastFileSectionLen >= kBlockLen &&
                  h.ullLastFileSectionLen <= h.ullFileSectionLen &&
                  uint64_t(h.dwFileSectionNum) * kSectionEntryLen <= h.dwFileSectionTableLen;
    const uint64_t regions[][2] = {{h.ullFileSectionTableOffset, h.dwFileSectionTableLen},
                                   {h.ullMainLogOffset, h.dwMainLogLen},
                                   {h.ullSubLogOffset, h.dwSubLogLen},
                                   {h.ullDetailLogOffset, h.dwDetailLogLen},
                                   {h.ullReserveLogOffset, h.dwReserveLogLen}};
    for (const auto& r : regions)
        usable = usable && (r[0] & sectorMask) == 0 && r[0] >= h.dwHeadAreaLen && r[0] + r[1] <= h.ullDataOffset;
    if (usable) {
        const uint64_t dataEnd =
            kStartPos + h.ullDataOffset + (uint64_t(h.dwFileSectionNum) - 1) * h.ullFileSectionLen + h.ullLastFileSectionLen;
        usable = dataEnd <= m_size && dataEnd > kStartPos;
    }
    if (!usable)
        Problem(place, Printf("regions or section count do not fit the disk (%llu bytes); nothing else can be found",
                              U(m_size)));
    return usable;
}

void Checker::CheckTable() {
    const uint64_t pos = kStartPos + m_head.ullFileSectionTableOffset;
    std::vector<uint8_t> raw(RoundUp(uint64_t(m_head.dwFileSectionNum) * kSectionEntryLen, m_sectorLen));
    if (!Read(pos, raw.data(), raw.size())) {
        Problem("section table", Printf("cannot be read at %llu", U(pos)));
        return;
    }
    m_table.resize(m_head.dwFileSectionNum);
    for (uint32_t i = 0; i < m_table.size(); ++i) {
        SectionEntry& e = m_table[i];
        e.Decode(raw.data() + uint64_t(i) * kSectionEntryLen);
        const std::string place = Printf("section table entry %u", i);
        if (e.dwIndex != i) Problem(place, Printf("carries index %u", e.dwIndex));
        if (e.usFileType > kTypeFace) Problem(place, Printf("file type %u is unknown", e.usFileType));
        if (e.usStatus > kSectionClosed) Problem(place, Printf("status %u is unknown", e.usStatus));
        if (e.usPreRecordFlag > kPreRecordKept) Problem(place, Printf("pre-record flag %u is unknown", e.usPreRecordFlag));
        if (!e.bReservedZero) Problem(place, "reserved bytes 20 to 31 are not zero");
        if (e.usStatus == kSectionFree) continue;  // free: whatever it held before does not count
        if (e.usFileType == kTypeUnused) {
            Problem(place, Printf("status %u on a section that holds no file", e.usStatus));
            continue;
        }
        if (!e.IsRecordFile()) continue;  // picture and face files keep their own books
        if (e.usPreRecordFlag != kPreRecordOnly && e.usPreRecordFlag != kPreRecordKept)
            Problem(place, Printf("a record file in use with pre-record flag %u (must be 1 or 2)", e.usPreRecordFlag));
        if (e.usUseCount == 0) Problem(place, "a record file in use with use count 0");
        // Being written with an end time: closed after a device failure and left for repair.
        if (e.usStatus == kSectionClosed && (e.dwEndTime == 0 || e.dwEndTime < e.dwStartTime))
            Problem(place, Printf("closed with times %s to %s", Tm(e.dwStartTime).c_str(), Tm(e.dwEndTime).c_str()));
    }
    const uint64_t used = uint64_t(m_table.size()) * kSectionEntryLen;
    if (!AllZero(raw.data() + used, raw.size() - used))
        Problem("section table", Printf("bytes after the last entry (%zu) are not zero", m_table.size()));
}

// A log area: its head, flag bitmap and the items of the flagged slots. An area never put
// to use (all zero, as the format leaves it) is empty, not damaged.
void Checker::LoadLog(Log& log) {
    const uint64_t base = kStartPos + log.offset;
    const LogHead want = ExpectedLogHead(m_sectorLen, log.len);
    std::vector<uint8_t> headArea(want.dwFlagOffset);
    std::vector<uint8_t> flags(RoundUp(kLogFlagRegionBase, m_sectorLen));
    if (!Read(base, headArea.data(), headArea.size()) || !Read(base + want.dwFlagOffset, flags.data(), flags.size())) {
        Problem(log.name, Printf("head or flags cannot be read at %llu", U(base)));
        return;
    }
    const bool flagsZero = AllZero(flags.data(), flags.size());
    if (AllZero(headArea.data(), headArea.size())) {
        if (!flagsZero) Problem(log.name, "head is missing (all zero) but slots are flagged in use");
        return;
    }
    LogHead h;
    h.Decode(headArea.data());
    if (!(h == want)) {
        Problem(log.name, Printf("head at %llu is damaged: magic 0x%x version %u head size %u flag offset %u item size "
                                 "%u words %u flag length %u item offset %u%s",
                                 U(base), h.dwLogMagic, h.dwLogVersion, h.dwLogHeadSize, h.dwFlagOffset, h.dwItemSize,
                                 h.dwFlagWordNum, h.dwFlagLen, h.dwItemOffset, h.bReservedZero ? "" : ", reserved bytes set"));
        return;
    }
    if (!AllZero(headArea.data() + kLogHeadSize, headArea.size() - kLogHeadSize))
        Problem(log.name, "the head sector after the 40-byte head is not zero");
    const uint64_t flagBytes = uint64_t(h.dwFlagWordNum) * 8;
    if (!AllZero(flags.data() + flagBytes, flags.size() - flagBytes))
        Problem(log.name, Printf("flag bits beyond the %u usable words are set", h.dwFlagWordNum));
    log.loaded = true;
    const uint32_t wordsPerChunk = kLogChunkLen / kLogSlotLen / 64;
    std::vector<uint8_t> chunk(kLogChunkLen);
    for (uint32_t c = 0; uint64_t(c) * wordsPerChunk < h.dwFlagWordNum; ++c) {
        const uint32_t n = std::min(wordsPerChunk, h.dwFlagWordNum - c * wordsPerChunk);
        const uint8_t* w0 = flags.data() + uint64_t(c) * wordsPerChunk * 8;
        if (AllZero(w0, uint64_t(n) * 8)) continue;
        const uint64_t len = uint64_t(n) * 64 * kLogSlotLen;
        if (!Read(base + h.dwItemOffset + uint64_t(c) * kLogChunkLen, chunk.data(), len)) {
            Problem(log.name, Printf("slots %u to %u cannot be read", c * wordsPerChunk * 64, (c * wordsPerChunk + n) * 64 - 1));
            continue;
        }
        for (uint32_t k = 0; k < n; ++k) {
            const uint64_t word = Le64(w0 + k * 8);
            for (uint32_t b = 0; word && b < 64; ++b) {
                if (!(word >> b & 1)) continue;
                LogItem it;
                it.Decode(chunk.data() + (uint64_t(k) * 64 + b) * kLogSlotLen);
                log.items.emplace_back((c * wordsPerChunk + k) * 64 + b, it);
            }
        }
    }
}

void Checker::CheckLogItems(const Log& log) {
    for (const auto& si : log.items) {
        const LogItem& it = si.second;
        const std::string place = Printf("%s slot %u", log.name, si.first);
        if (it.usReserved != 0) Problem(place, Printf("reserved field is %u, not 0", it.usReserved));
        if (!it.bTailZero) Problem(place, "slot bytes 16 to 31 are not zero");
        if (it.dwEndTime != 0 && it.dwEndTime <= it.dwStartTime)
            Problem(place, Printf("ends (%s) %s it starts (%s)", Tm(it.dwEndTime).c_str(),
                                  it.dwEndTime == it.dwStartTime ? "when" : "before", Tm(it.dwStartTime).c_str()));
        if (log.fileType == 0) {
            if (!IsKnownEventType(it.dwValue)) Problem(place, Printf("record type 0x%x is not one known type", it.dwValue));
            continue;
        }
        if (it.dwValue >= m_table.size()) {
            Problem(place, Printf("points at section %u of %zu", it.dwValue, m_table.size()));
            continue;
        }
        const SectionEntry& e = m_table[it.dwValue];
        const std::string what = Printf("channel %u, %s to %s, in section %u", it.usChlNo, Tm(it.dwStartTime).c_str(), Tm(it.dwEndTime).c_str(),
                                        it.dwValue);
        if (e.usStatus == kSectionFree) {
            Problem(place, what + ", which the section table calls free: its recording can be overwritten");
        } else if (e.usFileType != log.fileType) {
            Problem(place, what + Printf(", which holds file type %u, not %u", e.usFileType, log.fileType));
        } else {
            if (it.dwEndTime == 0 && e.usStatus == kSectionClosed)
                Problem(place, what + ": still open in a closed section");
            // The item's span must meet the section's time span.
            const uint32_t secEnd = e.usStatus == kSectionClosed ? e.dwEndTime : UINT32_MAX;
            if ((it.dwEndTime != 0 && it.dwEndTime < e.dwStartTime) || it.dwStartTime > secEnd)
                Problem(place, what + Printf(", outside the section's %s to %s", Tm(e.dwStartTime).c_str(), Tm(e.dwEndTime).c_str()));
        }
    }
}

// Items of one channel in one log do not overlap; a section holding only pre-record data
// lies outside every recorded event span.
void Checker::CheckCrossLogs() {
    for (const Log& log : m_logs) {
        // Items by channel (and, in the detail log, event type), then start time.
        std::vector<uint32_t> order(log.items.size());
        for (uint32_t k = 0; k < order.size(); ++k) order[k] = k;
        auto key = [&](uint32_t k) {
            const LogItem& it = log.items[k].second;
            return std::make_tuple(it.usChlNo, log.fileType == 0 ? it.dwValue : 0u, it.dwStartTime, log.items[k].first);
        };
        std::sort(order.begin(), order.end(), [&](uint32_t x, uint32_t y) { return key(x) < key(y); });
        for (size_t k = 1; k < order.size(); ++k) {
            const auto& pa = log.items[order[k - 1]];
            const auto& pb = log.items[order[k]];
            const LogItem& a = pa.second;
            const LogItem& b = pb.second;
            if (a.usChlNo != b.usChlNo || (log.fileType == 0 && a.dwValue != b.dwValue)) continue;
            if (a.dwEndTime == 0 || b.dwStartTime < a.dwEndTime)
                Problem(Printf("%s slot %u", log.name, pb.first),
                        Printf("channel %u, %s to %s, overlaps slot %u (%s to %s)", b.usChlNo, Tm(b.dwStartTime).c_str(),
                               Tm(b.dwEndTime).c_str(), pa.first, Tm(a.dwStartTime).c_str(), Tm(a.dwEndTime).c_str()));
        }
    }
    for (uint32_t i = 0; i < m_table.size(); ++i) {
        const SectionEntry& e = m_table[i];
        if (!e.IsRecordFile() || e.usStatus != kSectionClosed || e.usPreRecordFlag != kPreRecordOnly) continue;
        for (const auto& si : m_logs[2].items) {
            const LogItem& d = si.second;
            if (d.dwStartTime < e.dwEndTime && (d.dwEndTime == 0 || d.dwEndTime > e.dwStartTime)) {
                Problem(Printf("section table entry %u", i),
                        Printf("marked as holding only pre-record data, but channel %u recorded (type 0x%x, detail log "
                               "slot %u) from %s to %s",
                               d.usChlNo, d.dwValue, si.first, Tm(d.dwStartTime).c_str(), Tm(d.dwEndTime).c_str()));
                break;
            }
        }
    }
}

// The reserve log area is cleared by the format and never written.
void Checker::CheckReserveLog() {
    const uint64_t base = kStartPos + m_head.ullReserveLogOffset;
    std::vector<uint8_t> buf(kDeepRunBlocks * kBlockLen);
    for (uint64_t off = 0; off < m_head.dwReserveLogLen; off += buf.size()) {
        const size_t n = size_t(std::min<uint64_t>(buf.size(), m_head.dwReserveLogLen - off));
        if (!Read(base + off, buf.data(), n)) {
            Problem("reserve log", Printf("cannot be read at %llu", U(base + off)));
            return;
        }
        if (!AllZero(buf.data(), n)) {
            Problem("reserve log", Printf("not zero in the %llu bytes from %llu", U(n), U(base + off)));
            return;
        }
    }
}

void Checker::CheckSection(uint32_t i) {
    const SectionEntry& e = m_table[i];
    if (!e.IsRecordFile()) return;
    RecordFile rf;
    if (e.usStatus == kSectionFree) {
        // A free section whose file is still a closed recording of the same kind: the
        // table lost it, and the next recording will overwrite it.
        std::vector<uint8_t> raw(kRecordHeadSize);
        if (!Read(m_head.SectionBase(i), raw.data(), raw.size())) return;
        rf.head.Decode(raw.data());
        if (rf.head.HasValidConstants() && rf.head.usStatus == kRecordClosed && rf.head.usFileType == e.usFileType &&
            rf.head.usUsedDataBlockNum > 0)
            Problem(Printf("section table entry %u", i),
                    Printf("free, but its record file is closed with %u data blocks", rf.head.usUsedDataBlockNum));
        return;
    }
    const uint64_t before = m_done;
    if (LoadRecordFile(i, rf)) {
        CheckBlocks(rf);
        CheckKeyFrames(rf);
        if (m_opt.deep) DeepWalk(rf);
    }
    m_done = before + (m_opt.deep ? m_head.ullFileSectionLen / kBlockLen : 1);
    Progress();
}

// The head, the block index and the key frame index of the record file in section i.
bool Checker::LoadRecordFile(uint32_t i, RecordFile& rf) {
    const SectionEntry& e = m_table[i];
    rf.section = i;
    rf.base = m_head.SectionBase(i);
    const std::string place = rf.Place();
    const RecordLayout lay = ExpectedRecordLayout(m_head.SectionLength(i));
    std::vector<uint8_t> block(kBlockLen);
    if (!lay.bUsable) {
        Problem(place, Printf("section length %llu cannot hold a record file", U(m_head.SectionLength(i))));
        return false;
    }
    if (!Read(rf.base, block.data(), block.size())) {
        Problem(place, Printf("head cannot be read at %llu", U(rf.base)));
        return false;
    }
    RecordHead& h = rf.head;
    h.Decode(block.data());
    if (!h.HasValidConstants()) {
        Problem(place, Printf("head at %llu is damaged: not a record file head", U(rf.base)));
        return false;
    }
    if (h.byBlockIndexStartBlock != lay.byBlockIndexStartBlock || h.byBlockIndexBlockNum != lay.byBlockIndexBlockNum ||
        h.byKeyFrameIndexStartBlock != lay.byKeyFrameIndexStartBlock ||
        h.byKeyFrameIndexBlockNum != lay.byKeyFrameIndexBlockNum || h.byDataStartBlock != lay.byDataStartBlock) {
        Problem(place, Printf("head regions (block index %u+%u, key frame index %u+%u, data from %u) are not the "
                              "section's (%u+%u, %u+%u, %u)",
                              h.byBlockIndexStartBlock, h.byBlockIndexBlockNum, h.byKeyFrameIndexStartBlock,
                              h.byKeyFrameIndexBlockNum, h.byDataStartBlock, lay.byBlockIndexStartBlock,
                              lay.byBlockIndexBlockNum, lay.byKeyFrameIndexStartBlock, lay.byKeyFrameIndexBlockNum,
                              lay.byDataStartBlock));
        return false;
    }
    if (!h.bReservedZero) Problem(place, "head reserved bytes 60 to 127 are not zero");
    if (!AllZero(block.data() + kRecordHeadSize, kBlockLen - kRecordHeadSize))
        Problem(place, "block 0 after the 128-byte head is not zero");
    if (h.usStatus > kRecordClosed) Problem(place, Printf("head status %u is unknown", h.usStatus));
    if (h.usFileType != e.usFileType)
        Problem(place, Printf("file type %u, section table says %u", h.usFileType, e.usFileType));
    // The head against the section table.
    if (e.usStatus == kSectionClosed) {
        if (h.usStatus != kRecordClosed)
            Problem(place, Printf("head status %u, but the section table says closed", h.usStatus));
        if (h.usUseCount != e.usUseCount)
            Problem(place, Printf("use count %u, section table says %u", h.usUseCount, e.usUseCount));
        if (h.dwStartTime != e.dwStartTime || h.dwEndTime != e.dwEndTime)
            Problem(place, Printf("times %s to %s, section table says %s to %s", Tm(h.dwStartTime).c_str(),
                                  Tm(h.dwEndTime).c_str(), Tm(e.dwStartTime).c_str(), Tm(e.dwEndTime).c_str()));
    } else if (h.usStatus != kRecordWriting) {
        Problem(place, Printf("head status %u, but the section table says being written", h.usStatus));
    } else if (h.usUsedDataBlockNum > 0 && h.dwStartTime > e.dwStartTime) {
        Problem(place, Printf("starts at %s, after the section table's %s", Tm(h.dwStartTime).c_str(), Tm(e.dwStartTime).c_str()));
    }
    // Counts.
    if (h.usUsedDataBlockNum > lay.dwDataBlockNum) {
        Problem(place, Printf("%u data blocks used of %u", h.usUsedDataBlockNum, lay.dwDataBlockNum));
        return false;
    }
    if (h.dwValidKeyFrameIndexNum > lay.dwKeyFrameCapacity) {
        Problem(place, Printf("%u key frame entries, room for %u", h.dwValidKeyFrameIndexNum, lay.dwKeyFrameCapacity));
        return false;
    }
    if (h.usBadBlockNum > h.usUsedDataBlockNum)
        Problem(place, Printf("%u bad blocks of %u used", h.usBadBlockNum, h.usUsedDataBlockNum));
    if (h.usUsedDataBlockNum == 0) {
        if (h.usStatus == kRecordClosed) Problem(place, "closed without a data block");
        if (h.dwValidKeyFrameIndexNum != 0)
            Problem(place, Printf("%u key frame entries without a data block", h.dwValidKeyFrameIndexNum));
        if (!((h.dwStartTime == kNoTime || h.dwStartTime == 0) && h.dwEndTime == 0))
            Problem(place, Printf("times %s to %s without a data block", Tm(h.dwStartTime).c_str(), Tm(h.dwEndTime).c_str()));
        return false;
    }
    if (h.dwStartTime == kNoTime || h.dwEndTime == 0 || h.dwEndTime < h.dwStartTime)
        Problem(place, Printf("times %s to %s with %u data blocks", Tm(h.dwStartTime).c_str(), Tm(h.dwEndTime).c_str(), h.usUsedDataBlockNum));

    // Block index.
    const uint64_t biPos = uint64_t(h.byBlockIndexStartBlock) * kBlockLen;
    std::vector<uint8_t> raw(RoundUp(uint64_t(h.usUsedDataBlockNum) * kBlockIndexItemLen, kBlockLen));
    if (!Read(rf.base + biPos, raw.data(), raw.size())) {
        Problem(place, "block index cannot be read");
        return false;
    }
    rf.blockChl.resize(h.usUsedDataBlockNum);
    uint32_t bad = 0;
    for (uint32_t b = 0; b < rf.blockChl.size(); ++b) {
        rf.blockChl[b] = Le16(raw.data() + b * 4);
        if (Le16(raw.data() + b * 4 + 2) != 0)
            Problem(Printf("%s, block index entry %u", place.c_str(), b), "reserved half is not zero");
        if (rf.blockChl[b] == kBadBlock) ++bad;
    }
    if (bad < h.usBadBlockNum)
        Problem(place, Printf("head counts %u bad blocks, the block index marks %u", h.usBadBlockNum, bad));
    const uint64_t biUsed = uint64_t(h.usUsedDataBlockNum) * kBlockIndexItemLen;
    if (h.usStatus != kRecordWriting && !AllZero(raw.data() + biUsed, raw.size() - biUsed))
        Problem(place, Printf("block index: bytes after the last entry (%u) are not zero", h.usUsedDataBlockNum));

    // Key frame index.
    if (h.dwValidKeyFrameIndexNum) {
        const uint64_t kiPos = uint64_t(h.byKeyFrameIndexStartBlock) * kBlockLen;
        std::vector<uint8_t> kraw(RoundUp(uint64_t(h.dwValidKeyFrameIndexNum) * kKeyFrameItemLen, kBlockLen));
        if (!Read(rf.base + kiPos, kraw.data(), kraw.size())) {
            Problem(place, "key frame index cannot be read");
            return false;
        }
        rf.keys.resize(h.dwValidKeyFrameIndexNum);
        for (uint32_t k = 0; k < rf.keys.size(); ++k) {
            rf.keys[k].Decode(kraw.data() + uint64_t(k) * kKeyFrameItemLen);
            rf.hasCleared |= rf.keys[k].usChlNo == kClearedKeyFrame;
        }
        const uint64_t used = uint64_t(h.dwValidKeyFrameIndexNum) * kKeyFrameItemLen;
        if (h.usStatus != kRecordWriting && !AllZero(kraw.data() + used, kraw.size() - used))
            Problem(place, Printf("key frame index: bytes after the last entry (%u) are not zero", h.dwValidKeyFrameIndexNum));
    }
    return true;
}

// Trailers of the data blocks against the block index and the head.
void Checker::CheckBlocks(RecordFile& rf) {
    const uint32_t n = rf.head.usUsedDataBlockNum;
    rf.trailers.resize(n);
    rf.trailerOk.assign(n, 0);
    std::vector<uint8_t> sector(m_sectorLen);
    for (uint32_t b = 0; b < n; ++b) {
        if (rf.blockChl[b] == kBadBlock) continue;
        const uint64_t end = rf.base + rf.head.DataBlockOffset(b) + kBlockLen;
        if (!Read(end - m_sectorLen, sector.data(), sector.size())) {
            Problem(rf.BlockPlace(b), "trailer cannot be read");
            continue;
        }
        Trailer& t = rf.trailers[b];
        t.Decode(sector.data() + m_sectorLen - kTrailerLen);
        if (t.dwValidDataLen > kBlockDataCapacity) {
            Problem(rf.BlockPlace(b), Printf("trailer data length %u does not fit the block", t.dwValidDataLen));
        } else if (t.dwChlNo != rf.blockChl[b]) {
            Problem(rf.BlockPlace(b), Printf("trailer says channel %u, block index %u", t.dwChlNo, rf.blockChl[b]));
        } else if (std::memcmp(t.abyFileGuid, rf.head.abyFileGuid, 16) != 0) {
            Problem(rf.BlockPlace(b), "trailer belongs to another file (its file GUID differs from the head's)");
        } else {
            rf.trailerOk[b] = 1;
            rf.chlBlocks[uint16_t(t.dwChlNo)].push_back(b);
        }
    }
    // A block without data: only where a repair cut a channel's last block at its last key
    // frame (that key frame's entry is then given up).
    for (const auto& kv : rf.chlBlocks)
        for (size_t i = 0; i < kv.second.size(); ++i) {
            const uint32_t b = kv.second[i];
            if (rf.trailers[b].dwValidDataLen == 0 && !(rf.hasCleared && i + 1 == kv.second.size()))
                Problem(rf.BlockPlace(b), "trailer data length is 0: the block holds no frame data");
        }
}

// Reads len bytes of a channel's data from (block, offset) on, into the channel's next
// blocks where a full block ends. False when the data ends first.
bool Checker::ReadChained(const RecordFile& rf, uint16_t chl, uint32_t block, uint32_t offset, uint8_t* out,
                          uint32_t len) {
    auto it = rf.chlBlocks.find(chl);
    if (it == rf.chlBlocks.end()) return false;
    const std::vector<uint32_t>& blocks = it->second;
    auto pos = std::lower_bound(blocks.begin(), blocks.end(), block);
    if (pos == blocks.end() || *pos != block) return false;
    while (len > 0) {
        const uint32_t valid = rf.trailers[*pos].dwValidDataLen;
        if (offset < valid) {
            const uint32_t take = std::min(len, valid - offset);
            if (!Read(rf.base + rf.head.DataBlockOffset(*pos) + offset, out, take)) return false;
            out += take;
            len -= take;
        }
        if (len == 0) break;
        if (valid < kBlockDataCapacity || ++pos == blocks.end()) return false;
        offset = 0;
    }
    return true;
}

void Checker::CheckKeyFrames(RecordFile& rf) {
    const RecordHead& h = rf.head;
    std::pair<uint32_t, uint32_t> prev{0, 0};
    bool havePrev = false;
    for (uint32_t k = 0; k < rf.keys.size(); ++k) {
        const KeyFrameItem& it = rf.keys[k];
        const std::string place = rf.KeyPlace(k);
        if (it.usChlNo == kClearedKeyFrame) {
            if (!it.IsCleared()) Problem(place, "given up (channel 0xFFFF) but its other fields are not zero");
            continue;
        }
        if (it.byPad != 0) Problem(place, Printf("reserved byte 15 is %u, not 0", it.byPad));
        if (it.bNoStreamHead > 1) Problem(place, Printf("stream head flag %u is neither 0 nor 1", it.bNoStreamHead));
        if (it.usBlockNo >= h.usUsedDataBlockNum || it.dwFrameOffset >= kBlockDataCapacity) {
            Problem(place, Printf("points outside the used blocks (block %u, offset %u)", it.usBlockNo, it.dwFrameOffset));
            continue;
        }
        const std::pair<uint32_t, uint32_t> at{it.usBlockNo, it.dwFrameOffset};
        if (havePrev && at <= prev)
            Problem(place, Printf("block %u offset %u is not after the previous entry's block %u offset %u", at.first,
                                  at.second, prev.first, prev.second));
        prev = at;
        havePrev = true;
        rf.keyAt.insert(at);
        if (it.dwTimeSec + kTimeSlack < h.dwStartTime || it.dwTimeSec > h.dwEndTime + uint64_t(kTimeSlack))
            Problem(place, Printf("time %s outside the file's %s to %s", Tm(it.dwTimeSec).c_str(), Tm(h.dwStartTime).c_str(), Tm(h.dwEndTime).c_str()));
        const uint16_t owner = rf.blockChl[it.usBlockNo];
        if (owner != it.usChlNo) {
            Problem(place, owner == kBadBlock ? Printf("channel %u, but block %u is marked bad", it.usChlNo, it.usBlockNo)
                                              : Printf("channel %u, but block %u belongs to channel %u", it.usChlNo,
                                                       it.usBlockNo, owner));
            continue;
        }
        if (!rf.trailerOk[it.usBlockNo]) continue;  // reported with the block
        const uint32_t valid = rf.trailers[it.usBlockNo].dwValidDataLen;
        if (it.dwFrameOffset >= valid) {
            Problem(place, Printf("offset %u is beyond the %u bytes of data in block %u", it.dwFrameOffset, valid,
                                  it.usBlockNo));
            continue;
        }
        uint8_t probe[kFrameProbeLen];
        if (!ReadChained(rf, it.usChlNo, it.usBlockNo, it.dwFrameOffset, probe, kFrameProbeLen)) {
            Problem(place, Printf("the frame head at block %u offset %u is cut short", it.usBlockNo, it.dwFrameOffset));
            continue;
        }
        FrameHead f;
        f.Decode(probe);
        const std::string there = Printf("the frame at block %u offset %u", it.usBlockNo, it.dwFrameOffset);
        if (const char* fault = FrameHeadFault(f, probe + KELVAR_FRAME_HEAD_LEN)) {
            Problem(place, there + " " + fault + " (no frame head there)");
            continue;
        }
        if (!f.IsVideo()) {
            Problem(place, there + Printf(" is not video (media type %u)", f.byMediaType));
            continue;
        }
        if (f.dwTimeSec != it.dwTimeSec) Problem(place, Printf("time %s, ", Tm(it.dwTimeSec).c_str()) + there + Printf(" says %s", Tm(f.dwTimeSec).c_str()));
        const bool head = IsStreamHead(f, probe[KELVAR_FRAME_FIRST_NAL]);
        if (head && it.bNoStreamHead) Problem(place, "marked as no stream head, but " + there + " opens a stream");
        if (!head && !it.bNoStreamHead) Problem(place, "marked as a stream head, but " + there + " does not open a stream");
        if (!head && f.byFrameType != KELVAR_FRAME_KEY) Problem(place, there + " is not a key frame");
        const uint32_t span = BlocksSpanned(it.dwFrameOffset, f.FrameLen());
        if (span != it.usBlockNum)
            Problem(place, Printf("spans %u block(s), ", it.usBlockNum) + there + Printf(" (%u bytes) spans %u", uint32_t(f.FrameLen()), span));
        // Its length must lead to the next frame, or to the end of the channel's data.
        uint32_t nb = it.usBlockNo;
        uint64_t no = it.dwFrameOffset + f.FrameLen();
        const auto& blocks = rf.chlBlocks[it.usChlNo];
        auto bi = std::lower_bound(blocks.begin(), blocks.end(), nb);
        while (bi != blocks.end() && rf.trailers[*bi].dwValidDataLen == kBlockDataCapacity && no >= kBlockDataCapacity) {
            no -= kBlockDataCapacity;
            if (++bi != blocks.end()) nb = *bi;
        }
        if (bi == blocks.end()) continue;  // runs on past this file's data of the channel
        const uint32_t nvalid = rf.trailers[nb].dwValidDataLen;
        if (no == nvalid) continue;  // the channel's data ends with it (in a block that is not full)
        uint8_t next[kFrameProbeLen];
        FrameHead nf;
        const bool got = no < nvalid && ReadChained(rf, it.usChlNo, nb, uint32_t(no), next, KELVAR_FRAME_HEAD_LEN + 4);
        if (got) nf.Decode(next);
        if (!got || FrameHeadFault(nf, next + KELVAR_FRAME_HEAD_LEN))
            Problem(place, there + Printf(" is %u bytes long, but no frame follows it at block %u offset %llu",
                                          uint32_t(f.FrameLen()), nb, U(no)));
    }
}

// Every frame of every channel, block after block. A channel's frames fill its blocks
// from offset 0 with nothing between them and run on into its next block where a block
// is full; a block that is not full ends with the end of a frame. The first block of a
// channel in a file may begin with the tail of a frame written into the previous file:
// the walk starts at offset 0 when the frames from there chain up to the channel's first
// indexed key frame in that block (or to its end), else at that key frame, else (no key
// frame in the block) at the channel's next block that begins a frame.
// Times: a frame may lie up to kTimeSlack outside the file's span; a channel's video may
// go back by up to 10 s. Where the store cut a file at a clock set back (key frames given
// up, or a trailing run of frames after the file's end) those limits do not apply to what
// the cut left behind.
void Checker::DeepWalk(RecordFile& rf) {
    const RecordHead& h = rf.head;
    struct Walk {
        bool started = false, synced = false;
        uint32_t prevValid = 0;       // data length of the channel's previous block
        uint8_t head[kFrameProbeLen]; // head (and first payload bytes) being collected
        uint32_t have = 0, need = 0;  // collected head bytes; 0 need: between frames
        uint64_t remain = 0;          // payload bytes after the collected head still to come
        uint32_t startBlock = 0, startOffset = 0;
        bool havePrev = false;                // a frame of the channel was walked before this one
        uint32_t prevBlock = 0, prevOffset = 0;
        uint32_t lastVideo = 0;
        bool haveVideo = false;
        std::vector<std::string> late;  // frames after the file's end, reported once a frame inside follows
        bool hadLate = false;
    };
    std::map<uint16_t, Walk> walks;
    std::map<uint16_t, std::set<uint32_t>> keyOffsets;  // per channel, key frame starts per block: (block<<20|offset)
    for (const KeyFrameItem& it : rf.keys)
        if (it.usChlNo != kClearedKeyFrame) keyOffsets[it.usChlNo].insert(uint32_t(it.usBlockNo) << 20 | it.dwFrameOffset);
    auto firstKeyIn = [&](uint16_t chl, uint32_t b) -> int64_t {
        const auto& s = keyOffsets[chl];
        auto i = s.lower_bound(b << 20);
        return i != s.end() && (*i >> 20) == b ? int64_t(*i & 0xFFFFF) : -1;
    };
    // Frames from `from` chain (heads plausible) exactly up to `to` within this block.
    auto chains = [&](const uint8_t* d, uint32_t valid, uint32_t from, uint32_t to, bool full) {
        uint64_t p = from;
        while (p < to) {
            if (p + KELVAR_FRAME_HEAD_LEN > valid) return full && to == valid;
            FrameHead f;
            f.Decode(d + p);
            static const uint8_t kAny[4] = {0, 0, 0, 1};
            const bool video = f.IsVideo();
            if (video && p + KELVAR_FRAME_HEAD_LEN + 4 > valid) return full && to == valid;
            if (FrameHeadFault(f, video ? d + p + KELVAR_FRAME_HEAD_LEN : kAny)) return false;
            p += f.FrameLen();
        }
        return p == to || (full && to == valid);
    };
    auto report = [&](uint32_t b, uint32_t off, const std::string& what) {
        Problem(rf.BlockPlace(b) + Printf(" offset %u", off), what);
    };
    auto frameDone = [&](Walk& w, uint16_t chl) {
        // The head is complete: check it against the file.
        FrameHead f;
        f.Decode(w.head);
        const bool video = f.IsVideo();
        const std::string outside =
            Printf("frame time %s outside the file's %s to %s", Tm(f.dwTimeSec).c_str(), Tm(h.dwStartTime).c_str(), Tm(h.dwEndTime).c_str());
        if (f.dwTimeSec + kTimeSlack < h.dwStartTime) {
            report(w.startBlock, w.startOffset, outside);
        } else if (f.dwTimeSec > h.dwEndTime + kTimeSlack) {
            // Frames after the end are what a cut at a clock set back leaves at the end of a
            // file; such a frame is damage only where later frames of the channel are inside.
            w.late.push_back(rf.BlockPlace(w.startBlock) + Printf(" offset %u: ", w.startOffset) + outside);
            w.hadLate = true;
        } else {
            for (const std::string& l : w.late) m_problems->push_back(l);
            w.late.clear();
        }
        if (video) {
            // Times may go back a little (a source's stamps), not by more than 10 s, unless the
            // clock was set back (the store then gives up the key frames after the new time).
            if (w.haveVideo && f.dwTimeSec + 10 < w.lastVideo && !rf.hasCleared && !w.hadLate)
                report(w.startBlock, w.startOffset,
                       Printf("frame time %s goes back from %s on channel %u", Tm(f.dwTimeSec).c_str(), Tm(w.lastVideo).c_str(), chl));
            w.lastVideo = f.dwTimeSec;
            w.haveVideo = true;
            const bool key = IsStreamHead(f, w.head[KELVAR_FRAME_FIRST_NAL]) || f.byFrameType == KELVAR_FRAME_KEY;
            if (key && !rf.hasCleared && !rf.keyAt.count({w.startBlock, w.startOffset}))
                report(w.startBlock, w.startOffset,
                       Printf("key frame of channel %u at %s is missing from the key frame index", chl, Tm(f.dwTimeSec).c_str()));
        }
    };
    auto feed = [&](uint32_t b, const uint8_t* d, uint32_t valid) {
        const uint16_t chl = rf.blockChl[b];
        Walk& w = walks[chl];
        const bool full = valid == kBlockDataCapacity;
        uint32_t p = 0;
        if (!w.started || !w.synced) {
            const int64_t key = firstKeyIn(chl, b);
            if (!w.started || w.prevValid == kBlockDataCapacity) {
                // Unknown whether offset 0 begins a frame.
                const uint32_t to = key >= 0 ? uint32_t(key) : valid;
                if (chains(d, valid, 0, to, full)) p = 0;
                else if (key >= 0) p = uint32_t(key);
                else p = valid;  // nothing known in this block
                w.synced = p < valid || (!full && p == valid);
            } else {
                w.synced = true;  // the previous block ended with a frame
            }
            w.started = true;
            w.have = w.need = 0;
            w.remain = 0;
            w.havePrev = false;
        }
        while (w.synced && p < valid) {
            if (w.need == 0) {  // a frame begins here
                w.startBlock = b;
                w.startOffset = p;
                w.need = KELVAR_FRAME_HEAD_LEN;
                w.have = 0;
            }
            if (w.have < w.need) {
                const uint32_t take = std::min(w.need - w.have, valid - p);
                std::memcpy(w.head + w.have, d + p, take);
                w.have += take;
                p += take;
                if (w.have < w.need) break;  // continues in the next block
                if (w.need == KELVAR_FRAME_HEAD_LEN) {
                    FrameHead f;
                    f.Decode(w.head);
                    const uint32_t probe = uint32_t(std::min<uint64_t>(kFrameProbeLen, f.FrameLen()));
                    if (f.IsVideo() && probe > w.need) {
                        w.need = probe;
                        continue;
                    }
                }
                FrameHead f;
                f.Decode(w.head);
                static const uint8_t kNone[4] = {0, 0, 0, 1};
                const char* fault = FrameHeadFault(f, w.have >= KELVAR_FRAME_HEAD_LEN + 4 ? w.head + KELVAR_FRAME_HEAD_LEN : kNone);
                if (fault) {
                    report(w.startBlock, w.startOffset,
                           Printf("frame of channel %u ", chl) + fault +
                               (w.havePrev ? Printf(" (or the frame before it, at block %u offset %u, has a wrong length)",
                                                    w.prevBlock, w.prevOffset)
                                           : std::string()));
                    w.synced = false;
                    break;
                }
                frameDone(w, chl);
                w.remain = f.FrameLen() - w.have;
            }
            const uint64_t take = std::min<uint64_t>(w.remain, valid - p);
            p += uint32_t(take);
            w.remain -= take;
            if (w.remain == 0) {
                w.need = w.have = 0;
                w.havePrev = true;
                w.prevBlock = w.startBlock;
                w.prevOffset = w.startOffset;
            }
        }
        if (w.synced && !full && w.need != 0) {
            report(w.startBlock, w.startOffset,
                   Printf("frame of channel %u is cut short: block %u ends after %u bytes", chl, b, valid));
            w.synced = false;
        }
        w.prevValid = valid;
    };

    std::vector<uint8_t> buf(uint64_t(kDeepRunBlocks) * kBlockLen);
    for (uint32_t b0 = 0; b0 < h.usUsedDataBlockNum; b0 += kDeepRunBlocks) {
        const uint32_t n = std::min<uint32_t>(kDeepRunBlocks, h.usUsedDataBlockNum - b0);
        if (!Read(rf.base + h.DataBlockOffset(b0), buf.data(), uint64_t(n) * kBlockLen)) {
            Problem(rf.BlockPlace(b0), Printf("data blocks %u to %u cannot be read", b0, b0 + n - 1));
            for (auto& kv : walks) kv.second.synced = false, kv.second.prevValid = kBlockDataCapacity;
            continue;
        }
        for (uint32_t i = 0; i < n; ++i) {
            const uint32_t b = b0 + i;
            if (rf.blockChl[b] == kBadBlock) continue;
            if (!rf.trailerOk[b]) {  // reported; the channel's chain breaks here
                auto w = walks.find(rf.blockChl[b]);
                if (w != walks.end()) w->second.synced = false, w->second.prevValid = kBlockDataCapacity;
                continue;
            }
            feed(b, buf.data() + uint64_t(i) * kBlockLen, rf.trailers[b].dwValidDataLen);
        }
        m_done += n;
        Progress();
    }
}

}  // namespace

CheckResult CheckDisk(const std::string& path, uint32_t sectorLen, const CheckOptions& options,
                      std::vector<std::string>* problems, std::string* err) {
    if (plat::IsDirectory(path)) {
        *err = "cannot open " + path + ": it is a directory";
        return kUnreadable;
    }
    auto f = plat::File::Open(path, plat::kModeRead | plat::kModeShareRead | plat::kModeShareWrite | plat::kModeOpenExisting);
    uint64_t size = 0;
    if (!f || !f->GetSize(&size)) {
        *err = "cannot open " + path;
        return kUnreadable;
    }
    Checker c(f.get(), size, sectorLen, options);
    const CheckResult rc = c.Run(problems);
    if (rc == kUnreadable)
        *err = path + " is not a store disk (no recognised head for sector length " + std::to_string(sectorLen) + ")";
    return rc;
}

}  // namespace kcheck

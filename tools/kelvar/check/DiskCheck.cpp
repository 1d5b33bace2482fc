/*
 * Checks a store disk from the top down and collects each finding as a line of text in the
 * caller's problem list. CheckDisk opens the disk twice, buffered and direct, and hands both to a
 * Checker, whose Run validates the disk head first because the positions of the section table, the
 * logs and the sections come from it. The decoded table and log items then stay in the Checker, so
 * the later passes can compare logs with sections and logs with themselves. The files inside the
 * sections come last, one section at a time. Nothing here writes to the disk.
 */
#include "DiskCheck.h"

#include <cstdarg>
#include <cstdio>
#include <tuple>

#include <algorithm>
#include <cstring>

#include "Checker.h"

namespace kcheck {

// vsnprintf cuts text that is too long and still terminates it, so the conversion to std::string
// on return stays inside buf.
std::string Printf(const char* fmt, ...) {
    char buf[512];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(buf, sizeof(buf), fmt, ap);
    va_end(ap);
    return buf;
}

// Direct I/O wants page-aligned positions, lengths and buffers.
constexpr uint64_t kPage = 4096;
// Has to be a multiple of kPage: aligned_alloc is asked for this length with page alignment, and
// Read steps by it and must land on page boundaries.
constexpr size_t kBounceLen = kDeepRunBlocks * kBlockLen;

// Widens the range to whole pages, reads those into the bounce buffer and copies out the part
// asked for. For pos 5000 and len 100, first is 4096 and end is 8192; one page is read and 100
// bytes are copied from offset 904 of the buffer.
bool Checker::Read(uint64_t pos, void* out, size_t len) {
    // Compares len with the room left instead of forming pos + len, which could wrap for a
    // position taken from damaged data. The first test keeps the subtraction from going below
    // zero.
    if (pos > m_size || len > m_size - pos) return false;
    const uint64_t first = pos / kPage * kPage, end = RoundUp(pos + len, kPage);
    // A disk whose size is not a multiple of the page has a tail that whole pages would overrun;
    // reads touching it go through the buffered file.
    if (!m_direct || end > m_size) return m_f->ReadAt(pos, out, len);
    // Allocated at the first direct read and kept for the life of the Checker. If the allocation
    // fails, this read falls back to the buffered file.
    if (!m_bounce) m_bounce.reset(static_cast<uint8_t*>(std::aligned_alloc(kPage, kBounceLen)));
    if (!m_bounce) return m_f->ReadAt(pos, out, len);
    uint8_t* dst = static_cast<uint8_t*>(out);
    for (uint64_t at = first; at < end; at += kBounceLen) {
        const size_t n = size_t(std::min<uint64_t>(kBounceLen, end - at));
        if (!m_direct->ReadAt(at, m_bounce.get(), n)) return false;
        // Clips the piece to the requested range: only the first piece can start before pos and
        // only the last can reach past pos + len.
        const uint64_t from = std::max(at, pos), to = std::min<uint64_t>(at + n, pos + len);
        std::memcpy(dst + (from - pos), m_bounce.get() + (from - at), size_t(to - from));
    }
    return true;
}

std::string Tm(uint32_t t) { return t == 0 || t == kNoTime ? std::to_string(t) : plat::FormatTime(t); }

// PROBLEMS should arrive empty, because the result is clean or damaged by whether it is empty at
// the end. An unreadable disk adds no line to it; CheckDisk words that error instead.
CheckResult Checker::Run(std::vector<std::string>* problems) {
    m_problems = problems;
    std::vector<uint8_t> area(RoundUp(4096, m_sectorLen));
    if (!Read(kStartPos, area.data(), area.size())) return kUnreadable;
    m_head.Decode(area.data());
    if (!m_head.IsRecognized(m_sectorLen)) return kUnreadable;
    if (!CheckDiskHead(area)) return kDamaged;  // nothing else can be located
    // Must come before the log checks, which look up sections in m_table. If the table cannot be
    // read, m_table stays empty and the loops over sections do nothing.
    CheckTable();
    const uint64_t offsets[3] = {m_head.ullMainLogOffset, m_head.ullSubLogOffset, m_head.ullDetailLogOffset};
    const uint32_t lens[3] = {m_head.dwMainLogLen, m_head.dwSubLogLen, m_head.dwDetailLogLen};
    // The order main, sub, detail matches m_logs, and CheckCrossLogs relies on the detail log
    // being at index 2.
    for (int l = 0; l < 3; ++l) {
        m_logs[l].offset = offsets[l];
        m_logs[l].len = lens[l];
        LoadLog(m_logs[l]);
        CheckLogItems(m_logs[l]);
    }
    CheckCrossLogs();
    CheckReserveLog();
    // One unit of progress per section in use; CheckSection advances m_done by the same unit.
    for (const SectionEntry& e : m_table) m_total += e.usFileType != kTypeUnused && e.usStatus != kSectionFree ? 1 : 0;
    // The last section may be shorter, but it counts as a full one both here and in CheckSection,
    // so the two agree.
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
        // The expected layout is computed only from a capacity that reaches the minimum. A field
        // that differs is reported but does not by itself stop the check; that is decided by the
        // tests on usable below.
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
    // The section length must be exactly kSectionLen, while the last section may be shorter but
    // must hold at least one block. The table region must have room for the entries of all
    // sections.
    bool usable = h.dwFileSectionNum > 0 && h.ullFileSectionLen == kSectionLen && h.ullLastFileSectionLen >= kBlockLen &&
                  h.ullLastFileSectionLen <= h.ullFileSectionLen &&
                  uint64_t(h.dwFileSectionNum) * kSectionEntryLen <= h.dwFileSectionTableLen;
    const uint64_t regions[][2] = {{h.ullFileSectionTableOffset, h.dwFileSectionTableLen},
                                   {h.ullMainLogOffset, h.dwMainLogLen},
                                   {h.ullSubLogOffset, h.dwSubLogLen},
                                   {h.ullDetailLogOffset, h.dwDetailLogLen},
                                   {h.ullReserveLogOffset, h.dwReserveLogLen}};
    // Each region has to start on a sector boundary, after the head area, and end before the data.
    // The mask test works because a sector length is a power of two.
    for (const auto& r : regions)
        usable = usable && (r[0] & sectorMask) == 0 && r[0] >= h.dwHeadAreaLen && r[0] + r[1] <= h.ullDataOffset;
    if (usable) {
        // All sections but the last have full length, so 3 sections give two full lengths plus the
        // last one. The count is known to be above 0 here, so subtracting 1 cannot wrap.
        const uint64_t dataEnd =
            kStartPos + h.ullDataOffset + (uint64_t(h.dwFileSectionNum) - 1) * h.ullFileSectionLen + h.ullLastFileSectionLen;
        // The second comparison turns down a sum that wrapped round to kStartPos or below.
        usable = dataEnd <= m_size && dataEnd > kStartPos;
    }
    if (!usable)
        Problem(place, Printf("regions or section count do not fit the disk (%llu bytes); nothing else can be found",
                              U(m_size)));
    return usable;
}

// Decodes every entry into m_table, even those with problems, so that an entry's place in the
// vector is its section number for all later checks.
void Checker::CheckTable() {
    const uint64_t pos = kStartPos + m_head.ullFileSectionTableOffset;
    std::vector<uint8_t> raw(RoundUp(uint64_t(m_head.dwFileSectionNum) * kSectionEntryLen, m_sectorLen));
    if (!Read(pos, raw.data(), raw.size())) {
        Problem("section table", Printf("cannot be read at %llu", U(pos)));
        return;
    }
    // Sized only after the read succeeded, so no later pass sees entries that were never decoded.
    m_table.resize(m_head.dwFileSectionNum);
    for (uint32_t i = 0; i < m_table.size(); ++i) {
        SectionEntry& e = m_table[i];
        e.Decode(raw.data() + uint64_t(i) * kSectionEntryLen);
        const std::string place = Printf("section table entry %u", i);
        // An entry must carry its own position; the checks go by the position and not by this
        // field.
        if (e.dwIndex != i) Problem(place, Printf("carries index %u", e.dwIndex));
        if (e.usFileType > kTypeFace) Problem(place, Printf("file type %u is unknown", e.usFileType));
        // Picture and face files also close with status 3: stopped, repaired, or (faces) room left.
        const uint16_t lastStatus = e.usFileType == kTypePicture || e.usFileType == kTypeFace ? 3 : kSectionClosed;
        if (e.usStatus > lastStatus) Problem(place, Printf("status %u is unknown", e.usStatus));
        if (e.usPreRecordFlag > kPreRecordKept) Problem(place, Printf("pre-record flag %u is unknown", e.usPreRecordFlag));
        if (!e.bReservedZero) Problem(place, "reserved bytes 20 to 31 are not zero");
        // The index, type, status, flag and reserved bytes above are checked for free entries too;
        // only the rules for a section in use are skipped.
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
    // The read was rounded up to whole sectors, so raw can hold bytes past the last entry, and
    // these have to be zero.
    const uint64_t used = uint64_t(m_table.size()) * kSectionEntryLen;
    if (!AllZero(raw.data() + used, raw.size() - used))
        Problem("section table", Printf("bytes after the last entry (%zu) are not zero", m_table.size()));
}

// A log area: its head, flag bitmap and the items of the flagged slots. An area never put
// to use (all zero, as the format leaves it) is empty, not damaged.
void Checker::LoadLog(Log& log) {
    const uint64_t base = kStartPos + log.offset;
    // The expected head, worked out from the sector length and area length, says where the flags
    // lie. The head on disk is not used for that, as it has not been checked yet.
    const LogHead want = ExpectedLogHead(m_sectorLen, log.len);
    std::vector<uint8_t> headArea(want.dwFlagOffset);
    std::vector<uint8_t> flags(RoundUp(kLogFlagRegionBase, m_sectorLen));
    if (!Read(base, headArea.data(), headArea.size()) || !Read(base + want.dwFlagOffset, flags.data(), flags.size())) {
        Problem(log.name, Printf("head or flags cannot be read at %llu", U(base)));
        return;
    }
    const bool flagsZero = AllZero(flags.data(), flags.size());
    // With a zero head the log stays unloaded and without items either way; flags set beside it
    // are the only sign that a head was lost.
    if (AllZero(headArea.data(), headArea.size())) {
        if (!flagsZero) Problem(log.name, "head is missing (all zero) but slots are flagged in use");
        return;
    }
    LogHead h;
    h.Decode(headArea.data());
    // Any difference ends the loading, since the item positions and the number of flag words below
    // are taken from h.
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
    // One 64-bit flag word covers 64 slots, so this is the number of flag words whose slots fill
    // one chunk.
    const uint32_t wordsPerChunk = kLogChunkLen / kLogSlotLen / 64;
    std::vector<uint8_t> chunk(kLogChunkLen);
    for (uint32_t c = 0; uint64_t(c) * wordsPerChunk < h.dwFlagWordNum; ++c) {
        // The last chunk may be covered by fewer words; n then also shortens the read below.
        const uint32_t n = std::min(wordsPerChunk, h.dwFlagWordNum - c * wordsPerChunk);
        const uint8_t* w0 = flags.data() + uint64_t(c) * wordsPerChunk * 8;
        // A chunk with no slot in use is not read at all, which spares most of the reading on a
        // sparsely filled log.
        if (AllZero(w0, uint64_t(n) * 8)) continue;
        const uint64_t len = uint64_t(n) * 64 * kLogSlotLen;
        if (!Read(base + h.dwItemOffset + uint64_t(c) * kLogChunkLen, chunk.data(), len)) {
            Problem(log.name, Printf("slots %u to %u cannot be read", c * wordsPerChunk * 64, (c * wordsPerChunk + n) * 64 - 1));
            // The slots of this chunk are missing from log.items, but the other chunks are still
            // loaded and checked.
            continue;
        }
        for (uint32_t k = 0; k < n; ++k) {
            const uint64_t word = Le64(w0 + k * 8);
            for (uint32_t b = 0; word && b < 64; ++b) {
                if (!(word >> b & 1)) continue;
                LogItem it;
                it.Decode(chunk.data() + (uint64_t(k) * 64 + b) * kLogSlotLen);
                // The slot number counts across chunks: in chunk 0, word 3 and bit 5 give 3 * 64 +
                // 5 = 197. Items are stored in rising slot order.
                log.items.emplace_back((c * wordsPerChunk + k) * 64 + b, it);
            }
        }
    }
}

// The meaning of dwValue depends on the log: an event type in the detail log, a section number in
// the main and sub logs. An end time of 0 marks an item still open, so it is exempt from the order
// test.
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
        // Has to precede the lookup in m_table, as the section number comes straight from the
        // disk.
        if (it.dwValue >= m_table.size()) {
            Problem(place, Printf("points at section %u of %zu", it.dwValue, m_table.size()));
            continue;
        }
        const SectionEntry& e = m_table[it.dwValue];
        const std::string what = Printf("channel %u, %s to %s, in section %u", it.usChlNo, Tm(it.dwStartTime).c_str(), Tm(it.dwEndTime).c_str(),
                                        it.dwValue);
        if (e.usStatus == kSectionFree) {
            Problem(place, what + ", which the section table calls free: its recording can be overwritten");
            continue;
        }
        // A span that ended before the section's data begins is left from the section's
        // earlier use: a section that held only pre-record data is taken again without its
        // log items being deleted. Such an item no longer says anything about the section.
        if (it.dwEndTime != 0 && it.dwEndTime <= e.dwStartTime) continue;
        // Times are compared only when the types agree, and only for a closed section, whose end
        // time is final. There an item may neither be open nor start after the section ended;
        // starting exactly at the end passes.
        if (e.usFileType != log.fileType) {
            Problem(place, what + Printf(", which holds file type %u, not %u", e.usFileType, log.fileType));
        } else if (e.usStatus == kSectionClosed) {
            if (it.dwEndTime == 0) Problem(place, what + ": still open in a closed section");
            else if (it.dwStartTime > e.dwEndTime)
                Problem(place, what + Printf(", after the section's %s to %s", Tm(e.dwStartTime).c_str(),
                                             Tm(e.dwEndTime).c_str()));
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
        // In the main and sub logs dwValue is a section number, so 0 stands in for it: spans of
        // one channel must not overlap even when they lie in different sections. The slot number
        // comes last to give equal start times a fixed order.
        auto key = [&](uint32_t k) {
            const LogItem& it = log.items[k].second;
            return std::make_tuple(it.usChlNo, log.fileType == 0 ? it.dwValue : 0u, it.dwStartTime, log.items[k].first);
        };
        std::sort(order.begin(), order.end(), [&](uint32_t x, uint32_t y) { return key(x) < key(y); });
        // Comparing neighbours is enough to find whether a group has an overlap: an item that
        // reaches past the start of any later one also reaches past the start of the next one. Not
        // every overlapping pair gets its own line, though.
        for (size_t k = 1; k < order.size(); ++k) {
            const auto& pa = log.items[order[k - 1]];
            const auto& pb = log.items[order[k]];
            const LogItem& a = pa.second;
            const LogItem& b = pb.second;
            if (a.usChlNo != b.usChlNo || (log.fileType == 0 && a.dwValue != b.dwValue)) continue;
            // Spans may touch: 100 to 200 followed by 200 to 300 passes, while a start at 199 is
            // reported. An open item followed by another of its group counts as an overlap.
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
            // Both ends are exclusive. For a section from 100 to 200, an event from 200 to 250 or
            // one ending at 100 does not count, but one from 150 that is still open does.
            if (d.dwStartTime < e.dwEndTime && (d.dwEndTime == 0 || d.dwEndTime > e.dwStartTime)) {
                Problem(Printf("section table entry %u", i),
                        Printf("marked as holding only pre-record data, but channel %u recorded (type 0x%x, detail log "
                               "slot %u) from %s to %s",
                               d.usChlNo, d.dwValue, si.first, Tm(d.dwStartTime).c_str(), Tm(d.dwEndTime).c_str()));
                // One event is enough to contradict the mark, so each section is reported once at
                // most.
                break;
            }
        }
    }
}

// The reserve log area is cleared by the format and never written.
void Checker::CheckReserveLog() {
    const uint64_t base = kStartPos + m_head.ullReserveLogOffset;
    std::vector<uint8_t> buf(kDeepRunBlocks * kBlockLen);
    // Works in pieces to keep memory bounded and stops at the first piece that is not zero. The
    // position reported is the start of that piece, not of the first set byte.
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
    if ((e.usFileType == kTypePicture || e.usFileType == kTypeFace) && e.usStatus != kSectionFree) {
        // Remembered so that the section ends up with its exact share of progress, whatever the
        // check did to m_done and even if it gave up early.
        const uint64_t before = m_done;
        if (e.usFileType == kTypePicture) CheckPictureFile(i);
        else CheckFaceFile(i);
        m_done = before + (m_opt.deep ? m_head.ullFileSectionLen / kBlockLen : 1);
        Progress();
        return;
    }
    if (!e.IsRecordFile()) return;
    RecordFile rf;
    if (e.usStatus == kSectionFree) {
        // A free section whose file is still a closed recording of the same kind: the
        // table lost it, and the next recording will overwrite it.
        std::vector<uint8_t> raw(kRecordHeadSize);
        // A free section need not hold anything readable as a file, so a failed read is passed
        // over without a problem line.
        if (!Read(m_head.SectionBase(i), raw.data(), raw.size())) return;
        rf.head.Decode(raw.data());
        // All four conditions together tell a finished recording from leftovers: valid head
        // constants, closed status, the file type the table still names, and at least one used
        // data block.
        if (rf.head.HasValidConstants() && rf.head.usStatus == kRecordClosed && rf.head.usFileType == e.usFileType &&
            rf.head.usUsedDataBlockNum > 0)
            Problem(Printf("section table entry %u", i),
                    Printf("free, but its record file is closed with %u data blocks", rf.head.usUsedDataBlockNum));
        return;
    }
    const uint64_t before = m_done;
    // When the file cannot be loaded there is nothing for the index checks or the deep walk to
    // work on. The same rf passes through all of them in this order, and is dropped at the end so
    // that only one section's indexes are held in memory.
    if (LoadRecordFile(i, rf)) {
        CheckBlocks(rf);
        CheckKeyFrames(rf);
        if (m_opt.deep) DeepWalk(rf);
    }
    m_done = before + (m_opt.deep ? m_head.ullFileSectionLen / kBlockLen : 1);
    Progress();
}


// Sets *err only when it returns kUnreadable; for a clean or damaged disk the findings are in
// PROBLEMS alone.
CheckResult CheckDisk(const std::string& path, uint32_t sectorLen, const CheckOptions& options,
                      std::vector<std::string>* problems, std::string* err) {
    if (plat::IsDirectory(path)) {
        *err = "cannot open " + path + ": it is a directory";
        return kUnreadable;
    }
    const uint32_t mode = plat::kModeRead | plat::kModeShareRead | plat::kModeShareWrite | plat::kModeOpenExisting;
    auto f = plat::File::Open(path, mode);
    uint64_t size = 0;
    if (!f || !f->GetSize(&size)) {
        *err = "cannot open " + path;
        return kUnreadable;
    }
    // Most reads are large runs or single pages spread over the disk: past the page cache.
    auto direct = plat::File::Open(path, mode | plat::kModeUnbuffered);
    // Direct I/O is optional: if that open failed or did not give a direct file, the Checker gets
    // null and Read uses the buffered file throughout. Checker holds plain pointers and a
    // reference to OPTIONS, so f, direct and OPTIONS must outlive it.
    Checker c(direct && direct->IsDirect() ? direct.get() : nullptr, f.get(), size, sectorLen, options);
    const CheckResult rc = c.Run(problems);
    if (rc == kUnreadable)
        *err = path + " is not a store disk (no recognised head for sector length " + std::to_string(sectorLen) + ")";
    return rc;
}

}  // namespace kcheck

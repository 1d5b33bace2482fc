/*
 * Gathers an overview of a store disk, its picture index entries and its face features for display
 * or listing rather than for verification. Each of the three public functions opens the disk anew
 * through OpenDisk, which checks the head, loads the section table and bounds every later read.
 * From there they walk the table, or the log areas, and take what decodes. A structure that cannot
 * be read or does not match its expected layout is passed over without a message, so false comes
 * back only when the disk itself cannot be opened. Results are added to the caller's output, which
 * should therefore start empty.
 */
#include "DiskSummary.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>

#include "DiskFormat.h"
#include "Platform.h"

namespace kcheck {

namespace {

// A store disk opened for reading: its head and section table.
struct OpenDisk {
    std::unique_ptr<plat::File> f;
    uint64_t size = 0;
    DiskHead h;
    std::vector<SectionEntry> table;

    // Testing pos first keeps size - pos from wrapping, and comparing len with the room left
    // avoids a sum pos + len that could overflow. With size 1000, a read of 20 bytes at 990 is
    // refused, as only 10 remain.
    bool Read(uint64_t pos, void* buf, size_t len) const { return pos <= size && len <= size - pos && f->ReadAt(pos, buf, len); }

    // On success h is recognized and its layout matches its capacity, which SectionBase and
    // SectionLength rely on. The table may still be empty.
    bool Open(const std::string& path, uint32_t sectorLen, std::string* err) {
        f = plat::File::Open(path, plat::kModeRead | plat::kModeShareRead | plat::kModeShareWrite | plat::kModeOpenExisting);
        if (!f || !f->GetSize(&size)) {
            *err = "cannot open " + path;
            return false;
        }
        uint8_t raw[kDiskHeadSize];
        const bool ok = Read(kStartPos, raw, sizeof(raw));
        if (ok) h.Decode(raw);
        // The order matters: h is meaningful only after a full read, and the layout check divides
        // by the sector length that IsRecognized has just matched against the caller's.
        if (!ok || !h.IsRecognized(sectorLen) || !HasFormatLayout(h, size)) {
            *err = path + " has no usable store disk head (kelvar check tells more)";
            return false;
        }
        std::vector<uint8_t> entries(uint64_t(h.dwFileSectionNum) * kSectionEntryLen);
        // A failed read leaves the table empty but the disk open. Loops over sections run to
        // table.size(), so they find nothing, while the log areas can still be summarized.
        if (Read(kStartPos + h.ullFileSectionTableOffset, entries.data(), entries.size())) {
            table.resize(h.dwFileSectionNum);
            for (uint32_t i = 0; i < h.dwFileSectionNum; ++i) table[i].Decode(entries.data() + uint64_t(i) * kSectionEntryLen);
        }
        return true;
    }

    // The head of the picture file in section i, when it can be read and its index found.
    bool PictureHeadOf(uint32_t i, PictureHead* ph) const {
        uint8_t raw[kPicHeadSize];
        if (!Read(h.SectionBase(i), raw, sizeof(raw))) return false;
        ph->Decode(raw);
        const PictureLayout lay = ExpectedPictureLayout(h.SectionLength(i));
        // Holding the entry count to the layout's capacity matters to ReadPictureIndexes, which
        // sizes its buffer from it. On false, ph may already hold decoded but unusable values.
        return ph->HasValidConstants() && lay.bUsable && ph->byPictureIndexStartBlock == lay.byPictureIndexStartBlock &&
               ph->dwValidIndexNum <= lay.dwIndexCapacity;
    }

    // The index must be below table.size(); it is not checked here. Any status other than free
    // counts as in use, including values without a name.
    bool InUse(uint32_t i, uint16_t type) const { return table[i].usFileType == type && table[i].usStatus != kSectionFree; }
};

// The head of the face file in section i and the heads of its sessions written since it
// was formatted (session number, head); false when the head is unreadable.
bool FaceSessionsOf(const OpenDisk& d, uint32_t i, FaceHead* fh, std::vector<std::pair<uint32_t, FaceSessionHead>>* written) {
    uint8_t raw[kFaceHeadSize];
    uint32_t sessions = 0, lastBlocks = 0;
    if (!d.Read(d.h.SectionBase(i), raw, sizeof(raw))) return false;
    fh->Decode(raw);
    // The session count must equal the one the section length gives, so the loop below stays
    // within what the section is laid out for. A mismatch returns false just like a failed read.
    if (!fh->IsValid() || !ExpectedFaceSessions(d.h.SectionLength(i), &sessions, &lastBlocks) || fh->dwSessionNum != sessions)
        return false;
    for (uint32_t s = 0; s < sessions; ++s) {
        uint8_t rs[kFaceSessionHeadLen];
        // An unreadable session head is left out and the rest still count, so positions in the
        // list can differ from session numbers; that is why each number is stored with its head.
        if (!d.Read(d.h.SectionBase(i) + FaceHead::SessionOffset(s), rs, sizeof(rs))) continue;
        FaceSessionHead sh;
        sh.Decode(rs);
        // A session head left from an earlier use of the section carries another GUID, and this
        // comparison is what keeps it out.
        if (std::memcmp(sh.abyFileGuid, fh->abyFileGuid, 16) == 0) written->emplace_back(s, sh);
    }
    return true;
}

// When the head is refused, ff->valid is not set and the caller still lists the file.
void SummarizeFaceFile(const OpenDisk& d, uint32_t i, DiskSummary::FaceFile* ff) {
    FaceHead fh;
    std::vector<std::pair<uint32_t, FaceSessionHead>> written;
    if (!FaceSessionsOf(d, i, &fh, &written)) return;
    ff->valid = true;
    ff->sessions = fh.dwSessionNum;
    ff->current = fh.dwCurSession;
    ff->first = fh.dwStartTime;
    ff->last = fh.dwEndTime;
    ff->written = uint32_t(written.size());
    for (const auto& w : written) {
        const FaceSessionHead& sh = w.second;
        // Adds the counts as the session heads state them, including features that
        // ReadFaceFeatures would drop as cleared.
        ff->features += sh.dwFeatureNum;
        ff->writtenSessions.push_back({w.first, sh.dwStartTime, sh.dwEndTime, sh.dwFeatureNum});
        // A file being written has its times in its session heads until it is closed.
        if (sh.dwStartTime && (ff->first == 0 || sh.dwStartTime < ff->first)) ff->first = sh.dwStartTime;
        if (sh.dwEndTime > ff->last) ff->last = sh.dwEndTime;
    }
}

}  // namespace

// The counters are incremented and the lists appended to, so passing the same summary twice would
// mix two results.
bool ReadDiskSummary(const std::string& path, uint32_t sectorLen, DiskSummary* out, std::string* err) {
    OpenDisk d;
    if (!d.Open(path, sectorLen, err)) return false;
    auto read = [&](uint64_t pos, void* buf, size_t len) { return d.Read(pos, buf, len); };
    const DiskHead& h = d.h;
    out->version = h.dwVersion;
    out->sectorLen = h.dwSectorLen;
    out->sections = h.dwFileSectionNum;
    out->capacity = h.ullCapacity;
    out->sectionLen = h.ullFileSectionLen;
    out->lastSectionLen = h.ullLastFileSectionLen;
    char g[40];
    const uint8_t* b = h.abyDiskGuid;
    // The first three groups are stored little-endian and are printed with their bytes reversed:
    // 33 22 11 00 on disk shows as 00112233. The text is 36 characters plus the terminator, which
    // fits the buffer.
    std::snprintf(g, sizeof(g), "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", b[3], b[2], b[1],
                  b[0], b[5], b[4], b[7], b[6], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
    out->guid = g;
    out->table = d.table;
    for (uint32_t i = 0; i < d.table.size(); ++i) {
        const SectionEntry& e = d.table[i];
        // The bounds protect the array index, since both values come straight from disk; an entry
        // outside them is not counted but remains in out->table.
        if (e.usFileType <= kTypeFace && e.usStatus <= 3) ++out->byType[e.usFileType][e.usStatus];
        if (d.InUse(i, kTypePicture)) {
            DiskSummary::PictureFile pf;
            pf.section = i;
            pf.status = e.usStatus;
            PictureHead ph;
            // A file whose head is refused is still listed, with valid false and no counts or
            // times taken from it.
            if ((pf.valid = d.PictureHeadOf(i, &ph))) {
                pf.pictures = ph.dwValidIndexNum;
                pf.first = ph.dwStartTime;
                pf.last = ph.dwEndTime;
            }
            out->pictureFiles.push_back(pf);
        } else if (d.InUse(i, kTypeFace)) {
            DiskSummary::FaceFile ff;
            ff.section = i;
            ff.status = e.usStatus;
            SummarizeFaceFile(d, i, &ff);
            out->faceFiles.push_back(ff);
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
        // Besides rejecting an area without a proper head, the full comparison guarantees that the
        // flag word count and offsets used below are the computed ones, so the buffer size and
        // read positions stay within the area.
        if (!(lh == ExpectedLogHead(sectorLen, lens[l]))) continue;
        DiskSummary::Log& log = out->logs[l];
        log.valid = true;
        log.slots = uint64_t(lh.dwFlagWordNum) * 64;
        std::vector<uint8_t> flags(uint64_t(lh.dwFlagWordNum) * 8);
        // If the flags cannot be read, the log remains valid with its slot total, but nothing is
        // counted as used.
        if (!read(base + lh.dwFlagOffset, flags.data(), flags.size())) continue;
        std::map<uint16_t, DiskSummary::Span> spans;
        for (uint32_t w = 0; w < lh.dwFlagWordNum; ++w) {
            const uint64_t word = Le64(flags.data() + uint64_t(w) * 8);
            // Each word covers 64 slots, or 2048 bytes of items; skipping empty words saves those
            // reads on a sparsely filled log.
            if (!word) continue;
            uint8_t slots[64 * kLogSlotLen];
            if (!read(base + lh.dwItemOffset + uint64_t(w) * 64 * kLogSlotLen, slots, sizeof(slots))) continue;
            for (uint32_t bit = 0; bit < 64; ++bit) {
                // The lowest bit stands for the first slot of the group, so bit 3 of word 2 is
                // slot 131, at byte 4192 of the item area.
                if (!(word >> bit & 1)) continue;
                ++log.used;
                // Detail log items are counted only; they add nothing to the item lists or the
                // channel spans.
                if (l == 2) continue;
                LogItem it;
                it.Decode(slots + bit * kLogSlotLen);
                (l == 0 ? out->mainItems : out->subItems).push_back(it);
                DiskSummary::Span& s = spans[it.usChlNo];
                // The first item of a channel sets the start whatever its value. An end time of
                // zero marks the span open, and the item's start time then stands in for its end.
                // Items 500 to 600 and 300 to 0 give first 300, last 600 and open.
                if (s.spans++ == 0 || it.dwStartTime < s.first) s.first = it.dwStartTime;
                if (it.dwEndTime == 0) s.open = true;
                s.last = std::max(s.last, std::max(it.dwEndTime, it.dwStartTime));
            }
        }
        // The map is ordered by key, so spans come out sorted by channel number.
        if (l < 2) (l == 0 ? out->mainSpans : out->subSpans).assign(spans.begin(), spans.end());
    }
    return true;
}

bool ReadPictureIndexes(const std::string& path, uint32_t sectorLen, std::vector<std::pair<uint32_t, PictureEntry>>* out,
                        std::string* err) {
    OpenDisk d;
    if (!d.Open(path, sectorLen, err)) return false;
    for (uint32_t i = 0; i < d.table.size(); ++i) {
        PictureHead ph;
        // PictureHeadOf runs only for picture sections in use; its success is what makes the entry
        // count below fit to size a buffer.
        if (!d.InUse(i, kTypePicture) || !d.PictureHeadOf(i, &ph)) continue;
        std::vector<uint8_t> raw(uint64_t(ph.dwValidIndexNum) * kPicIndexItemLen);
        if (!d.Read(d.h.SectionBase(i) + ph.BlockOffset(ph.byPictureIndexStartBlock), raw.data(), raw.size())) continue;
        for (uint32_t k = 0; k < ph.dwValidIndexNum; ++k) {
            PictureEntry pe;
            pe.Decode(raw.data() + uint64_t(k) * kPicIndexItemLen);
            out->emplace_back(i, pe);
        }
    }
    return true;
}

bool ReadFaceFeatures(const std::string& path, uint32_t sectorLen, std::vector<FaceFeature>* out, std::string* err) {
    OpenDisk d;
    if (!d.Open(path, sectorLen, err)) return false;
    for (uint32_t i = 0; i < d.table.size(); ++i) {
        FaceHead fh;
        std::vector<std::pair<uint32_t, FaceSessionHead>> written;
        if (!d.InUse(i, kTypeFace) || !FaceSessionsOf(d, i, &fh, &written)) continue;
        for (const auto& w : written) {
            // The feature count comes from disk and FaceSessionsOf does not limit it, so it is
            // capped at the number of items a session holds before it sizes the buffer.
            const uint32_t n = std::min(w.second.dwFeatureNum, kFaceFeatureItemNum);
            std::vector<uint8_t> raw(uint64_t(n) * kFaceFeatureItemLen);
            // The offset uses the stored session number, not the position in the list, because
            // skipped sessions leave gaps. A failed read loses this session's features only.
            if (!d.Read(d.h.SectionBase(i) + FaceHead::FeatureOffset(w.first, 0), raw.data(), raw.size())) continue;
            for (uint32_t k = 0; k < n; ++k) {
                FaceFeature f;
                f.Decode(raw.data() + uint64_t(k) * kFaceFeatureItemLen);
                if (!f.bCleared) out->push_back(f);
            }
        }
    }
    return true;
}

}  // namespace kcheck

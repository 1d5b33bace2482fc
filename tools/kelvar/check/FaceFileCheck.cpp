// Face files: the head against the section table and the section's length, the session
// index, and for every session written in this file: its head, its data block index
// against the block trailers, and its feature index against the "RSHF" frame records
// the features point at.
#include <cstring>
#include <string>

#include "Checker.h"

namespace kcheck {

// Measures the head against a layout worked out from the section's length and the section table,
// then hands each session to CheckFaceSession. Faults in single fields are reported and the check
// goes on; an unreadable area, a foreign head or a wrong layout ends it, because the later offsets
// come from the head.
void Checker::CheckFaceFile(uint32_t i) {
    const SectionEntry& e = m_table[i];
    const uint64_t base = m_head.SectionBase(i);
    const std::string place = Printf("face file in section %u", i);
    uint32_t sessions = 0, lastBlocks = 0;
    if (!ExpectedFaceSessions(m_head.SectionLength(i), &sessions, &lastBlocks)) {
        Problem(place, Printf("section length %llu cannot hold a face file", U(m_head.SectionLength(i))));
        return;
    }
    // The whole head area is read, not just the head, so that the bytes behind the head can be
    // tested for zero below.
    std::vector<uint8_t> area(kFaceAreaLen);
    if (!Read(base, area.data(), area.size())) {
        Problem(place, Printf("head cannot be read at %llu", U(base)));
        return;
    }
    FaceHead h;
    h.Decode(area.data());
    if (!h.IsValid()) {
        Problem(place, Printf("head at %llu is damaged: not a face file head", U(base)));
        return;
    }
    // Both values are held in 64 bits so that fields of different widths go through one loop. The
    // two offsets of kFaceAreaLen have different origins: the session index is counted from the
    // section's base, the block index from the start of its session.
    struct Field {
        const char* name;
        uint64_t have, want;
    } fields[] = {
        {"dwSessionIndexOffset", h.dwSessionIndexOffset, kFaceAreaLen},
        {"dwBlockLen", h.dwBlockLen, kFaceBlockLen},
        {"dwSessionLen", h.dwSessionLen, kFaceSessionLen},
        {"dwSessionNum", h.dwSessionNum, sessions},
        {"dwSessionHeadLen", h.dwSessionHeadLen, kFaceSessionHeadLen},
        {"dwBlockIndexOffset", h.dwBlockIndexOffset, kFaceAreaLen},
        {"dwBlockIndexItemLen", h.dwBlockIndexItemLen, kFaceBlockIndexItemLen},
        {"dwFeatureIndexStartBlock", h.dwFeatureIndexStartBlock, 1},
        {"usFeatureIndexBlockNum", h.usFeatureIndexBlockNum, kFaceFeatureBlockNum},
        {"dwFeatureItemNum", h.dwFeatureItemNum, kFaceFeatureItemNum},
        {"dwDataStartBlock", h.dwDataStartBlock, kFaceDataStartBlock},
        {"dwDataBlockNum", h.dwDataBlockNum, kFaceDataBlockNum},
        {"dwLastDataBlockNum", h.dwLastDataBlockNum, lastBlocks},
    };
    // The loop runs on after a mismatch, so one run names each wrong layout field before the
    // return.
    bool layoutOk = true;
    for (const Field& f : fields) {
        if (f.have == f.want) continue;
        Problem(place, Printf("head %s is %llu; the section gives %llu", f.name, U(f.have), U(f.want)));
        layoutOk = false;
    }
    // Past this point the counts and offsets listed above equal the expected ones, so a damaged
    // head cannot set the size of the buffers below.
    if (!layoutOk) return;  // nothing in the file can be found
    if (!h.bReservedZero) Problem(place, "head reserved bytes 112 to 127 are not zero");
    if (!AllZero(area.data() + kFaceHeadSize, kFaceAreaLen - kFaceHeadSize))
        Problem(place, "the head area after the 128-byte head is not zero");
    if (h.usFileType != kTypeFace) Problem(place, Printf("file type %u, not 4", h.usFileType));
    // An unknown status is reported once, without a second complaint that it differs from the
    // section table.
    if (h.usStatus < kFaceWriting || h.usStatus > kFaceClosedRoom)
        Problem(place, Printf("head status %u is unknown for a face file in use", h.usStatus));
    else if (h.usStatus != e.usStatus)
        Problem(place, Printf("head status %u, section table says %u", h.usStatus, e.usStatus));
    if (h.usUseCount != e.usUseCount) Problem(place, Printf("use count %u, section table says %u", h.usUseCount, e.usUseCount));
    // A value equal to dwSessionNum passes: with 10 sessions, numbered 0 to 9, a current session
    // of 10 is accepted and 11 is reported.
    if (h.dwCurSession > h.dwSessionNum)
        Problem(place, Printf("current session %u of %u", h.dwCurSession, h.dwSessionNum));
    if (AllZero(h.abyFileGuid, 16)) Problem(place, "has no file GUID");

    // The session index reaches the disk when the file is closed; one being written shows
    // it as it was at its last close (zero for a file written once).
    std::vector<uint8_t> index(uint64_t(h.dwSessionNum) * 8);
    if (!Read(base + h.dwSessionIndexOffset, index.data(), index.size())) {
        Problem(place, "session index cannot be read");
        return;
    }
    // Stay 0 when no entry is in use, so a closed file without sessions must have zero times in
    // its head.
    uint32_t first = 0, last = 0;
    for (uint32_t s = 0; s < h.dwSessionNum; ++s) {
        const uint32_t start = Le32(index.data() + s * 8ull), end = Le32(index.data() + s * 8ull + 4);
        if ((start == 0) != (end == 0) || end < start)
            Problem(Printf("%s, session index entry %u", place.c_str(), s),
                    Printf("times %s to %s", Tm(start).c_str(), Tm(end).c_str()));
        // An unused entry (0, 0) must not pull the start down to 0; its end needs no such test, as
        // 0 is never greater. Entries 0/0, 300/400 and 100/200 give 100 to 400.
        if (start && (first == 0 || start < first)) first = start;
        if (end > last) last = end;
    }
    if (h.usStatus != kFaceWriting && (h.dwStartTime != first || h.dwEndTime != last))
        Problem(place, Printf("head times %s to %s, its session index gives %s to %s", Tm(h.dwStartTime).c_str(),
                              Tm(h.dwEndTime).c_str(), Tm(first).c_str(), Tm(last).c_str()));
    // Sessions after the current one are visited too, which is how one written too far ahead is
    // found.
    for (uint32_t s = 0; s < h.dwSessionNum; ++s) CheckFaceSession(i, h, s, index.data() + s * 8ull);
}

// One session: checked when its head carries the file's GUID (it was flushed since the
// file was formatted); any other session holds nothing of this file.
void Checker::CheckFaceSession(uint32_t i, const FaceHead& h, uint32_t s, const uint8_t* indexEntry) {
    // Works in two passes: the first compares block index entries with their trailers and keeps
    // the results, the second looks up each feature's block in them. A feature can thus be judged
    // without reading its trailer again.
    const uint64_t base = m_head.SectionBase(i);
    const std::string place = Printf("face file in section %u, session %u", i, s);
    uint8_t raw[kFaceSessionHeadLen];
    if (!Read(base + FaceHead::SessionOffset(s), raw, sizeof(raw))) {
        Problem(place, "head cannot be read");
        return;
    }
    FaceSessionHead sh;
    sh.Decode(raw);
    if (std::memcmp(sh.abyFileGuid, h.abyFileGuid, 16) != 0) return;
    if (s > h.dwCurSession) Problem(place, Printf("written, but the file is only at session %u", h.dwCurSession));
    if (sh.dwReserved != 0) Problem(place, "head reserved word is not zero");
    if (sh.dwStartTime == 0 || sh.dwEndTime < sh.dwStartTime)
        Problem(place, Printf("head times %s to %s", Tm(sh.dwStartTime).c_str(), Tm(sh.dwEndTime).c_str()));
    // For example, with a head of 100 to 500 an entry of 200 to 500 passes and one of 50 to 500 is
    // reported. A zero start is skipped, as there is no span to compare.
    const uint32_t idxStart = Le32(indexEntry), idxEnd = Le32(indexEntry + 4);
    // Clearing after a time narrows the index entry; nothing widens it past the head.
    if (h.usStatus != kFaceWriting && idxStart != 0 && (idxStart < sh.dwStartTime || idxEnd > sh.dwEndTime))
        Problem(place, Printf("session index says %s to %s, the session head %s to %s", Tm(idxStart).c_str(),
                              Tm(idxEnd).c_str(), Tm(sh.dwStartTime).c_str(), Tm(sh.dwEndTime).c_str()));
    // Limits the count before it sizes the feature buffer. The return also skips this session's
    // data blocks.
    if (sh.dwFeatureNum > h.dwFeatureItemNum) {
        Problem(place, Printf("%u features, room for %u", sh.dwFeatureNum, h.dwFeatureItemNum));
        return;
    }

    // Data block index against the trailers.
    const uint32_t blocks = h.BlocksOf(s);
    std::vector<uint8_t> bi(uint64_t(blocks) * kFaceBlockIndexItemLen);
    if (!Read(base + FaceHead::SessionOffset(s) + h.dwBlockIndexOffset, bi.data(), bi.size())) {
        Problem(place, "data block index cannot be read");
        return;
    }
    // Indexed by data block number and kept for the feature pass.
    std::vector<FaceBlockEntry> entries(blocks);
    std::vector<FaceTrailer> trailers(blocks);
    std::vector<uint8_t> usable(blocks, 0);  // entry in use and its trailer agrees
    // One past the highest entry in use so far; the feature pass takes it as the bound for block
    // numbers.
    uint32_t used = 0;
    uint8_t tail[kFaceTrailerLen];
    for (uint32_t k = 0; k < blocks; ++k) {
        FaceBlockEntry& be = entries[k];
        be.Decode(bi.data() + uint64_t(k) * kFaceBlockIndexItemLen);
        // Goes on rather than stopping, so that entries in use behind a gap are still found.
        if (be.IsUnused()) continue;
        const std::string at = Printf("%s, data block %u", place.c_str(), k);
        // With entries 0 and 1 in use, 2 unused and 3 in use, used is 2 when k is 3 and the gap is
        // reported. It then becomes 4, so entry 4 does not repeat the report.
        if (k != used) Problem(at, Printf("in use after unused block index entry %u", used));
        used = k + 1;
        // A cleared entry still counts towards used, but its trailer is not compared; features
        // pointing at it are reported later.
        if (be.IsCleared()) continue;
        if (be.dwStartTime == 0 || be.dwEndTime < be.dwStartTime) {
            Problem(at, Printf("block index times %s to %s", Tm(be.dwStartTime).c_str(), Tm(be.dwEndTime).c_str()));
            continue;
        }
        if (be.dwStartTime < sh.dwStartTime || be.dwEndTime > sh.dwEndTime)
            Problem(at, Printf("times %s to %s outside the session's %s to %s", Tm(be.dwStartTime).c_str(),
                               Tm(be.dwEndTime).c_str(), Tm(sh.dwStartTime).c_str(), Tm(sh.dwEndTime).c_str()));
        // The trailer is the last kFaceTrailerLen bytes of the block; the frame data before it is
        // not read here.
        if (!Read(base + FaceHead::DataBlockOffset(s, k) + kFaceBlockLen - kFaceTrailerLen, tail, sizeof(tail))) {
            Problem(at, "trailer cannot be read");
            continue;
        }
        FaceTrailer& t = trailers[k];
        t.Decode(tail);
        // Unlike in the session head, a foreign GUID is a problem here: the index of a session
        // known to be this file's claims the block.
        if (std::memcmp(t.abyFileGuid, h.abyFileGuid, 16) != 0) {
            Problem(at, "trailer belongs to another file (its file GUID differs from the head's)");
            continue;
        }
        // Cleared by a wrong channel or data length, which would make the feature checks
        // meaningless. Differing times leave it set, since features are compared with the
        // trailer's own times.
        bool ok = true;
        if (t.dwChlNo != be.dwChlNo) {
            Problem(at, Printf("trailer says channel %u, block index %u", t.dwChlNo, be.dwChlNo));
            ok = false;
        }
        if (t.dwStartTime != be.dwStartTime || t.dwEndTime != be.dwEndTime)
            Problem(at, Printf("trailer times %s to %s, block index %s to %s", Tm(t.dwStartTime).c_str(),
                               Tm(t.dwEndTime).c_str(), Tm(be.dwStartTime).c_str(), Tm(be.dwEndTime).c_str()));
        if (t.dwValidDataLen == 0 || t.dwValidDataLen > kFaceBlockData) {
            Problem(at, Printf("trailer data length %u does not fit the block", t.dwValidDataLen));
            ok = false;
        } else if (t.dwFirstFrameOffset != kNoFrameOffset && t.dwFirstFrameOffset >= t.dwValidDataLen) {
            Problem(at, Printf("first frame offset %u is beyond the %u bytes of data", t.dwFirstFrameOffset, t.dwValidDataLen));
            ok = false;
        }
        // Each early continue above leaves 0 here, so features in such a block cause no further
        // reports about its contents.
        usable[k] = ok;
    }

    // Feature index: each feature points at the header of its frame record.
    if (sh.dwFeatureNum == 0) return;
    std::vector<uint8_t> fi(uint64_t(sh.dwFeatureNum) * kFaceFeatureItemLen);
    if (!Read(base + FaceHead::FeatureOffset(s, 0), fi.data(), fi.size())) {
        Problem(place, "feature index cannot be read");
        return;
    }
    // Holds just the start of a record: the 4-byte magic and the 4-byte length.
    uint8_t rec[8];
    for (uint32_t n = 0; n < sh.dwFeatureNum; ++n) {
        FaceFeature f;
        f.Decode(fi.data() + uint64_t(n) * kFaceFeatureItemLen);
        // Cleared items keep their place and are counted in dwFeatureNum, so they are stepped
        // over.
        if (f.bCleared) continue;
        const std::string at = Printf("%s, feature %u", place.c_str(), n);
        // The order matters: Decode sets bPaddingZero for an overlong feature without looking at
        // the bytes.
        if (f.usFeatureLen > kFaceMaxFeature) Problem(at, Printf("feature length %u, at most %u", f.usFeatureLen, kFaceMaxFeature));
        else if (!f.bPaddingZero) Problem(at, "feature bytes after its length are not zero");
        if (!f.bReservedZero) Problem(at, "reserved bytes are not zero");
        if (f.ullBlockSeq != 0) Problem(at, Printf("block sequence %llu, 0 on the disk", U(f.ullBlockSeq)));
        if (f.byFaceNo >= kFaceMaxFaces) Problem(at, Printf("face number %u, a frame holds at most %u", f.byFaceNo, kFaceMaxFaces));
        // Feature times are in microseconds, the session and block times in seconds.
        // 1700000000900000 becomes 1700000000, so a feature within the last second of a span still
        // counts as inside.
        const uint32_t ts = uint32_t(f.ullTime / 1000000);
        if (ts < sh.dwStartTime || ts > sh.dwEndTime)
            Problem(at, Printf("time %s outside the session's %s to %s", Tm(ts).c_str(), Tm(sh.dwStartTime).c_str(),
                               Tm(sh.dwEndTime).c_str()));
        const uint32_t k = f.usDataBlockNo;
        // The test against used comes first because it keeps k within entries, trailers and
        // usable.
        if (k >= used || entries[k].IsCleared()) {
            Problem(at, Printf("channel %u points at data block %u, which the block index does not hold", f.usChlNo, k));
            continue;
        }
        if (entries[k].dwChlNo != f.usChlNo) {
            Problem(at, Printf("channel %u points at data block %u of channel %u", f.usChlNo, k, entries[k].dwChlNo));
            continue;
        }
        if (!usable[k]) continue;  // the block's own problem was reported
        const FaceTrailer& t = trailers[k];
        if (ts < t.dwStartTime || ts > t.dwEndTime)
            Problem(at, Printf("time %s outside its data block %u (%s to %s)", Tm(ts).c_str(), k,
                               Tm(t.dwStartTime).c_str(), Tm(t.dwEndTime).c_str()));
        // The 8 bytes read below must lie within the valid data: with 1000 bytes, offset 992
        // passes and 993 is reported. The sum is made in 64 bits, since 4294967290 + 8 would wrap
        // to 2 in 32.
        if (t.dwFirstFrameOffset == kNoFrameOffset || f.dwDataOffset < t.dwFirstFrameOffset ||
            uint64_t(f.dwDataOffset) + 8 > t.dwValidDataLen) {
            Problem(at, Printf("offset %u in data block %u, where no frame record can begin (first at %d, %u bytes of data)",
                               f.dwDataOffset, k, int32_t(t.dwFirstFrameOffset), t.dwValidDataLen));
            continue;
        }
        if (!Read(base + FaceHead::DataBlockOffset(s, k) + f.dwDataOffset, rec, sizeof(rec))) {
            Problem(at, "its frame record cannot be read");
            continue;
        }
        // The length word is looked at only when the magic matches, as otherwise those bytes need
        // not be a length.
        if (std::memcmp(rec, kFaceRecordMagic, 4) != 0)
            Problem(at, Printf("no \"RSHF\" frame record at data block %u offset %u", k, f.dwDataOffset));
        else if (Le32(rec + 4) < 28)
            Problem(at, Printf("the frame record at data block %u offset %u is %u bytes, too short for a face frame", k,
                               f.dwDataOffset, Le32(rec + 4)));
    }
}

}  // namespace kcheck

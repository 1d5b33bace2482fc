// Picture files: the head against the section table and the section's layout, the
// picture index (order, counts, times), and the block index against the data block
// trailers and the pictures that own them.
#include <algorithm>
#include <cstring>
#include <map>
#include <string>

#include "Checker.h"

namespace kcheck {
namespace {

using Guid = std::string;  // 16 bytes
// Keeps the 16 raw bytes as a string. The length is passed explicitly, so a zero byte inside a
// GUID does not cut it short, and GUIDs can be compared by value and used as map keys.
Guid GuidOf(const uint8_t* p) { return Guid(reinterpret_cast<const char*>(p), 16); }
// A zero GUID means a free entry in the block index; in the picture index it is reported, because
// no block could be matched to it.
const Guid kFree(16, '\0');

}  // namespace

// Works inwards: head, picture index, block index with trailers, then the totals per picture. A
// finding that would leave later offsets or counts without meaning ends the check of this file;
// other findings are reported and the check goes on. The GUID ties the parts together: the picture
// index fills byGuid, and the block index entries are looked up in it.
void Checker::CheckPictureFile(uint32_t i) {
    const SectionEntry& e = m_table[i];
    const uint64_t base = m_head.SectionBase(i);
    const std::string place = Printf("picture file in section %u", i);
    const PictureLayout lay = ExpectedPictureLayout(m_head.SectionLength(i));
    if (!lay.bUsable) {
        Problem(place, Printf("section length %llu cannot hold a picture file", U(m_head.SectionLength(i))));
        return;
    }
    // A whole block is read rather than the 64-byte head alone, because the rest of block 0 is
    // compared with zero below.
    std::vector<uint8_t> block(kPicBlockLen);
    if (!Read(base, block.data(), block.size())) {
        Problem(place, Printf("head cannot be read at %llu", U(base)));
        return;
    }
    PictureHead h;
    h.Decode(block.data());
    if (!h.HasValidConstants()) {
        Problem(place, Printf("head at %llu is damaged: not a picture file head", U(base)));
        return;
    }
    // The regions must equal the layout derived from the section length before they serve as
    // offsets. The index reads below take their start blocks and sizes from h, so other values
    // would send them to the wrong blocks.
    if (h.byBlockIndexStartBlock != 1 || h.byBlockIndexBlockNum != lay.byBlockIndexBlockNum ||
        h.byPictureIndexStartBlock != lay.byPictureIndexStartBlock ||
        h.byPictureIndexBlockNum != lay.byPictureIndexBlockNum || h.byDataStartBlock != lay.byDataStartBlock ||
        h.dwDataBlockNum != lay.dwDataBlockNum) {
        Problem(place, Printf("head regions (block index %u+%u, picture index %u+%u, %u data blocks from %u) are not the "
                              "section's (1+%u, %u+%u, %u from %u)",
                              h.byBlockIndexStartBlock, h.byBlockIndexBlockNum, h.byPictureIndexStartBlock,
                              h.byPictureIndexBlockNum, h.dwDataBlockNum, h.byDataStartBlock, lay.byBlockIndexBlockNum,
                              lay.byPictureIndexStartBlock, lay.byPictureIndexBlockNum, lay.dwDataBlockNum,
                              lay.byDataStartBlock));
        return;
    }
    if (!h.bReservedZero) Problem(place, "head reserved bytes 44 to 63 are not zero");
    if (!AllZero(block.data() + kPicHeadSize, kPicBlockLen - kPicHeadSize))
        Problem(place, "block 0 after the 64-byte head is not zero");
    if (h.usFileType != kTypePicture) Problem(place, Printf("file type %u, not 3", h.usFileType));
    // kPicEmptied (0) lies below the range and is reported as well. The tests form a chain, so use
    // counts are compared only once the head's status is known and agrees with the table.
    if (h.usStatus < kPicWriting || h.usStatus > kPicClosedStopped) {
        Problem(place, Printf("head status %u is unknown for a picture file in use", h.usStatus));
    } else if (h.usStatus != e.usStatus) {
        // A file closed (2, 3) has its status and use count in the table too; one being
        // written is marked 1 in both.
        Problem(place, Printf("head status %u, section table says %u", h.usStatus, e.usStatus));
    } else if (e.usStatus != kPicWriting && h.usUseCount != e.usUseCount) {
        Problem(place, Printf("use count %u, section table says %u", h.usUseCount, e.usUseCount));
    }
    // The count sizes the buffers below, so one beyond the index room or the number of data blocks
    // ends the check here.
    if (h.dwValidIndexNum > lay.dwIndexCapacity || h.dwValidIndexNum > lay.dwDataBlockNum) {
        Problem(place, Printf("%u pictures indexed, room for %u", h.dwValidIndexNum,
                              std::min(lay.dwIndexCapacity, lay.dwDataBlockNum)));
        return;
    }

    // Picture index: ordered by time, each entry sound, times in the head.
    std::vector<uint8_t> raw(RoundUp(uint64_t(h.dwValidIndexNum) * kPicIndexItemLen, kPicBlockLen));
    // Without pictures raw is empty and nothing is read. Otherwise whole blocks are read: 1025
    // entries take 65600 bytes, rounded up to 131072.
    if (!raw.empty() && !Read(base + h.BlockOffset(h.byPictureIndexStartBlock), raw.data(), raw.size())) {
        Problem(place, "picture index cannot be read");
        return;
    }
    // Marks where the entries end in the last block read. With 3 pictures 192 bytes are used and
    // the other 65344 must be zero.
    const uint64_t usedBytes = uint64_t(h.dwValidIndexNum) * kPicIndexItemLen;
    if (!AllZero(raw.data() + usedBytes, raw.size() - usedBytes))
        Problem(place, Printf("picture index: bytes after the last entry (%u) are not zero", h.dwValidIndexNum));
    std::vector<PictureEntry> pics(h.dwValidIndexNum);
    std::map<Guid, uint32_t> byGuid;  // GUID -> picture
    for (uint32_t k = 0; k < pics.size(); ++k) {
        PictureEntry& p = pics[k];
        p.Decode(raw.data() + uint64_t(k) * kPicIndexItemLen);
        const std::string at = Printf("%s, picture %u", place.c_str(), k);
        if (p.byValid != 1) Problem(at, Printf("valid flag %u, not 1", p.byValid));
        if (!p.bReservedZero) Problem(at, "reserved bytes are not zero");
        // The stored block count must match the length: 65512 bytes fit in one block, 65513 need
        // two.
        if (p.usPictureBlockNum != PictureBlocks(p.dwLen))
            Problem(at, Printf("%u bytes in %u block(s); they need %u", p.dwLen, p.usPictureBlockNum, PictureBlocks(p.dwLen)));
        // Pictures with equal times are accepted; a step back in time is reported.
        if (k > 0 && p.ullTime < pics[k - 1].ullTime)
            Problem(at, Printf("time %llu us is before the previous picture's %llu us", U(p.ullTime), U(pics[k - 1].ullTime)));
        const Guid g = GuidOf(p.abyGuid);
        // A picture without a GUID stays out of byGuid. With a shared GUID emplace keeps the first
        // picture, so the blocks are credited to that one and the later picture gets none.
        if (g == kFree) Problem(at, "has no GUID");
        else if (!byGuid.emplace(g, k).second) Problem(at, Printf("shares its GUID with picture %u", byGuid[g]));
    }
    // Picture times are in microseconds and head times in whole seconds, rounded down: 1999999 us
    // gives 1. First and last entry stand for earliest and latest, which relies on the time order
    // checked above.
    const uint32_t wantStart = pics.empty() ? 0 : uint32_t(pics.front().ullTime / 1000000);
    const uint32_t wantEnd = pics.empty() ? 0 : uint32_t(pics.back().ullTime / 1000000);
    if (h.dwStartTime != wantStart || h.dwEndTime != wantEnd)
        Problem(place, Printf("head times %s to %s, its pictures give %s to %s", Tm(h.dwStartTime).c_str(),
                              Tm(h.dwEndTime).c_str(), Tm(wantStart).c_str(), Tm(wantEnd).c_str()));

    // Block index against the pictures and the data block trailers.
    raw.assign(uint64_t(h.byBlockIndexBlockNum) * kPicBlockLen, 0);
    if (!Read(base + h.BlockOffset(h.byBlockIndexStartBlock), raw.data(), raw.size())) {
        Problem(place, "block index cannot be read");
        return;
    }
    const uint64_t indexBytes = uint64_t(h.dwDataBlockNum) * kPicBlockIndexItemLen;
    if (!AllZero(raw.data() + indexBytes, raw.size() - indexBytes))
        Problem(place, Printf("block index: bytes after the last entry (%u) are not zero", h.dwDataBlockNum));
    // Both are filled while walking the block index and judged in the last loop, once the walk has
    // seen the blocks of each picture.
    std::vector<std::vector<uint32_t>> blocksOf(pics.size());
    std::vector<uint64_t> dataOf(pics.size(), 0);
    std::map<Guid, uint32_t> orphans;  // GUID -> first block, for blocks no picture owns
    std::vector<uint8_t> tail(kTrailerLen);
    for (uint32_t b = 0; b < h.dwDataBlockNum; ++b) {
        const Guid g = GuidOf(raw.data() + uint64_t(b) * kPicBlockIndexItemLen);
        if (g == kFree) continue;
        const auto owner = byGuid.find(g);
        if (owner == byGuid.end()) {
            // emplace succeeds for the first block of an unknown GUID only, so a lost picture of
            // several blocks is reported once.
            if (orphans.emplace(g, b).second)
                Problem(Printf("%s, data block %u", place.c_str(), b),
                        "held for a picture the picture index does not name: the space is lost");
            continue;
        }
        const uint32_t k = owner->second;
        // Counted before the trailer is read, so an unreadable or wrong trailer does not also make
        // the block count look short.
        blocksOf[k].push_back(b);
        const std::string at = Printf("%s, data block %u", place.c_str(), b);
        if (!Read(base + h.DataBlockOffset(b) + kPicBlockLen - kTrailerLen, tail.data(), tail.size())) {
            Problem(at, "trailer cannot be read");
            continue;
        }
        Trailer t;
        t.Decode(tail.data());
        if (GuidOf(t.abyFileGuid) != g) {
            Problem(at, Printf("trailer names another picture than the block index (picture %u)", k));
            continue;
        }
        if (t.dwChlNo != 0) Problem(at, Printf("trailer channel %u, not 0", t.dwChlNo));
        // A used block holds 1 to 65512 bytes. A length outside that range is left out of the
        // picture's total.
        if (t.dwValidDataLen == 0 || t.dwValidDataLen > kPicBlockData) {
            Problem(at, Printf("trailer data length %u does not fit the block", t.dwValidDataLen));
            continue;
        }
        // Every block of a picture but its last is full.
        if (blocksOf[k].size() < pics[k].usPictureBlockNum && t.dwValidDataLen != kPicBlockData)
            Problem(at, Printf("holds %u bytes of picture %u, which goes on in a later block", t.dwValidDataLen, k));
        // A picture of 100000 bytes adds 65512 from its first block and 34488 from its second.
        dataOf[k] += t.dwValidDataLen;
    }
    // Compares what the walk collected with the picture index. The byte total is looked at only
    // when the block count is right, since a missing block would make it wrong anyway.
    for (uint32_t k = 0; k < pics.size(); ++k) {
        const PictureEntry& p = pics[k];
        const std::string at = Printf("%s, picture %u", place.c_str(), k);
        if (blocksOf[k].size() != p.usPictureBlockNum)
            Problem(at, Printf("channel %u at %llu us: the block index gives it %zu data block(s), it needs %u", p.usChlNo,
                               U(p.ullTime), blocksOf[k].size(), p.usPictureBlockNum));
        else if (dataOf[k] != p.dwLen)
            Problem(at, Printf("channel %u at %llu us: %u bytes, its blocks' trailers hold %llu", p.usChlNo, U(p.ullTime),
                               p.dwLen, U(dataOf[k])));
    }
}

}  // namespace kcheck

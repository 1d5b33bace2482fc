// Record files: each head against the section table, the block index against the data
// block trailers, the key frame index against the blocks and the frame heads it points at.
#include <algorithm>
#include <cstring>

#include "Checker.h"

namespace kcheck {

// The head, the block index and the key frame index of the record file in section i.
bool Checker::LoadRecordFile(uint32_t i, RecordFile& rf) {
    // Fills rf for the block and key frame checks. False means there is nothing to go on with,
    // which is not always a fault: a file without data blocks also ends that way after its own
    // checks.
    const SectionEntry& e = m_table[i];
    rf.section = i;
    // Set before the first read, because ReadIndex, CheckBlocks and ReadChained add their offsets
    // to it.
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
    // A reference, so decoding fills rf.head itself, which the later checks read for offsets,
    // counts and the file GUID.
    RecordHead& h = rf.head;
    h.Decode(block.data());
    if (!h.HasValidConstants()) {
        Problem(place, Printf("head at %llu is damaged: not a record file head", U(rf.base)));
        return false;
    }
    // The start blocks from the head are used as offsets further on, so they must first equal
    // those derived from the section length.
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
        // For a closed file the head and the table must agree on status, use count and both times.
        // These are comparisons only, so a difference is reported and loading goes on.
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
        // For a file being written, a start later than the table's is reported, while an earlier
        // one passes and the end is not compared. The test needs a used block, because without one
        // the head may hold kNoTime as its start.
        Problem(place, Printf("starts at %s, after the section table's %s", Tm(h.dwStartTime).c_str(), Tm(e.dwStartTime).c_str()));
    }
    // Counts.
    if (h.usUsedDataBlockNum > lay.dwDataBlockNum) {
        // This count sizes the block arrays and bounds the data offsets, so a value beyond the
        // section's room ends the load.
        Problem(place, Printf("%u data blocks used of %u", h.usUsedDataBlockNum, lay.dwDataBlockNum));
        return false;
    }
    if (h.dwValidKeyFrameIndexNum > lay.dwKeyFrameCapacity) {
        Problem(place, Printf("%u key frame entries, room for %u", h.dwValidKeyFrameIndexNum, lay.dwKeyFrameCapacity));
        return false;
    }
    if (h.usBadBlockNum > h.usUsedDataBlockNum)
        Problem(place, Printf("%u bad blocks of %u used", h.usBadBlockNum, h.usUsedDataBlockNum));
    // An empty file has no index or trailer to compare. It must not be closed, must have no key
    // frame entries and must carry unset times: a start of kNoTime or 0 and an end of 0.
    if (h.usUsedDataBlockNum == 0) {
        if (h.usStatus == kRecordClosed) Problem(place, "closed without a data block");
        if (h.dwValidKeyFrameIndexNum != 0)
            Problem(place, Printf("%u key frame entries without a data block", h.dwValidKeyFrameIndexNum));
        if (!((h.dwStartTime == kNoTime || h.dwStartTime == 0) && h.dwEndTime == 0))
            Problem(place, Printf("times %s to %s without a data block", Tm(h.dwStartTime).c_str(), Tm(h.dwEndTime).c_str()));
        return false;
    }
    // With data blocks both times must be set and in order; a start equal to the end is accepted.
    if (h.dwStartTime == kNoTime || h.dwEndTime == 0 || h.dwEndTime < h.dwStartTime)
        Problem(place, Printf("times %s to %s with %u data blocks", Tm(h.dwStartTime).c_str(), Tm(h.dwEndTime).c_str(), h.usUsedDataBlockNum));

    // Block index.
    std::vector<uint8_t> raw;
    if (!ReadIndex(rf, h.byBlockIndexStartBlock, h.usUsedDataBlockNum, kBlockIndexItemLen, "block index", &raw)) return false;
    rf.blockChl.resize(h.usUsedDataBlockNum);
    uint32_t bad = 0;
    for (uint32_t b = 0; b < rf.blockChl.size(); ++b) {
        // An entry takes 4 bytes, channel first and reserved half second: entry 3 has its channel
        // at bytes 12 and 13 and its reserved half at 14 and 15.
        rf.blockChl[b] = Le16(raw.data() + b * 4);
        if (Le16(raw.data() + b * 4 + 2) != 0)
            Problem(Printf("%s, block index entry %u", place.c_str(), b), "reserved half is not zero");
        if (rf.blockChl[b] == kBadBlock) ++bad;
    }
    // The index may mark more bad blocks than the head counts, but not fewer: with 2 in the head,
    // 3 marks pass and 1 is reported.
    if (bad < h.usBadBlockNum)
        Problem(place, Printf("head counts %u bad blocks, the block index marks %u", h.usBadBlockNum, bad));

    // Key frame index.
    if (h.dwValidKeyFrameIndexNum) {
        // raw is used again here, which works because the channels were already copied to
        // rf.blockChl.
        if (!ReadIndex(rf, h.byKeyFrameIndexStartBlock, h.dwValidKeyFrameIndexNum, kKeyFrameItemLen, "key frame index", &raw))
            return false;
        rf.keys.resize(h.dwValidKeyFrameIndexNum);
        for (uint32_t k = 0; k < rf.keys.size(); ++k) {
            rf.keys[k].Decode(raw.data() + uint64_t(k) * kKeyFrameItemLen);
            // One given-up entry anywhere in the index sets the flag. CheckBlocks reads it to
            // decide whether a block without data can be accepted, so the key frames must be
            // loaded before that check.
            rf.hasCleared |= rf.keys[k].usChlNo == kClearedKeyFrame;
        }
    }
    return true;
}

// The whole blocks of an index that hold its `count` entries. The writer pads the last
// of them with zeros; while a file is being written its index may be ahead of its head.
bool Checker::ReadIndex(const RecordFile& rf, uint8_t startBlock, uint32_t count, uint32_t itemLen, const char* what,
                        std::vector<uint8_t>* raw) {
    // Rounded up to whole blocks so that the padding after the last entry can be checked too. 100
    // block index entries use 400 bytes, yet one full block is read.
    raw->resize(RoundUp(uint64_t(count) * itemLen, kBlockLen));
    if (!Read(rf.base + uint64_t(startBlock) * kBlockLen, raw->data(), raw->size())) {
        Problem(rf.Place(), Printf("%s cannot be read", what));
        return false;
    }
    const uint64_t used = uint64_t(count) * itemLen;
    if (rf.head.usStatus != kRecordWriting && !AllZero(raw->data() + used, raw->size() - used))
        Problem(rf.Place(), Printf("%s: bytes after the last entry (%u) are not zero", what, count));
    return true;
}

// Trailers of the data blocks against the block index and the head.
void Checker::CheckBlocks(RecordFile& rf) {
    // Runs after LoadRecordFile and before CheckKeyFrames. It fills rf.trailers, rf.trailerOk and
    // rf.chlBlocks, on which ReadChained and the key frame check depend.
    const uint32_t n = rf.head.usUsedDataBlockNum;
    rf.trailers.resize(n);
    // Starts at 0, so a block that is marked bad, cannot be read or fails a test below stays
    // unusable for the key frame check.
    rf.trailerOk.assign(n, 0);
    std::vector<uint8_t> sector(m_sectorLen);
    for (uint32_t b = 0; b < n; ++b) {
        if (rf.blockChl[b] == kBadBlock) continue;
        const uint64_t end = rf.base + rf.head.DataBlockOffset(b) + kBlockLen;
        // Reads the last sector of the block; the trailer is its final kTrailerLen bytes.
        if (!Read(end - m_sectorLen, sector.data(), sector.size())) {
            Problem(rf.BlockPlace(b), "trailer cannot be read");
            continue;
        }
        Trailer& t = rf.trailers[b];
        t.Decode(sector.data() + m_sectorLen - kTrailerLen);
        // The tests form a chain, so one block gives one finding here. A length of 0 passes at
        // this point and is judged after the loop, when the channel's last block is known.
        if (t.dwValidDataLen > kBlockDataCapacity) {
            Problem(rf.BlockPlace(b), Printf("trailer data length %u does not fit the block", t.dwValidDataLen));
        } else if (t.dwChlNo != rf.blockChl[b]) {
            Problem(rf.BlockPlace(b), Printf("trailer says channel %u, block index %u", t.dwChlNo, rf.blockChl[b]));
        } else if (std::memcmp(t.abyFileGuid, rf.head.abyFileGuid, 16) != 0) {
            Problem(rf.BlockPlace(b), "trailer belongs to another file (its file GUID differs from the head's)");
        } else {
            rf.trailerOk[b] = 1;
            // Blocks are added in rising order, which the binary searches in ReadChained and
            // CheckKeyFrames need. The cast loses nothing, since the channel has just been found
            // equal to the 16-bit value from the block index.
            rf.chlBlocks[uint16_t(t.dwChlNo)].push_back(b);
        }
    }
    // A block without data: only where a repair cut a channel's last block at its last key
    // frame (that key frame's entry is then given up).
    for (const auto& kv : rf.chlBlocks)
        for (size_t i = 0; i < kv.second.size(); ++i) {
            const uint32_t b = kv.second[i];
            // An empty block is accepted only as the last one of its channel and only in a file
            // with a given-up key frame entry. An empty block in the middle is reported in any
            // case, because ReadChained would stop there.
            if (rf.trailers[b].dwValidDataLen == 0 && !(rf.hasCleared && i + 1 == kv.second.size()))
                Problem(rf.BlockPlace(b), "trailer data length is 0: the block holds no frame data");
        }
}

// Reads len bytes of a channel's data from (block, offset) on, into the channel's next
// blocks where a full block ends. False when the data ends first.
bool Checker::ReadChained(const RecordFile& rf, uint16_t chl, uint32_t block, uint32_t offset, uint8_t* out,
                          uint32_t len) {
    // Looks up the channel's own blocks, as blocks of several channels may be mixed in the file. A
    // block that CheckBlocks did not accept is not in the list, so a read starting there returns
    // false.
    auto it = rf.chlBlocks.find(chl);
    if (it == rf.chlBlocks.end()) return false;
    const std::vector<uint32_t>& blocks = it->second;
    // lower_bound gives the first block not below the wanted one, so the match has to be confirmed
    // before it is used.
    auto pos = std::lower_bound(blocks.begin(), blocks.end(), block);
    if (pos == blocks.end() || *pos != block) return false;
    while (len > 0) {
        const uint32_t valid = rf.trailers[*pos].dwValidDataLen;
        if (offset < valid) {
            // Takes what the current block still holds. For 24 bytes starting 10 before the end of
            // the data, the first pass takes 10 and the next one takes 14 from offset 0 of the
            // channel's next block. If the data ends first, out may already hold the first part.
            const uint32_t take = std::min(len, valid - offset);
            if (!Read(rf.base + rf.head.DataBlockOffset(*pos) + offset, out, take)) return false;
            out += take;
            len -= take;
        }
        if (len == 0) break;
        // A block that is not full ends the channel's data, even if a later block is listed. The
        // order of the two tests matters: pos moves on only after a full block.
        if (valid < kBlockDataCapacity || ++pos == blocks.end()) return false;
        offset = 0;
    }
    return true;
}

// Takes each entry from cheap tests to costly ones: its own fields, the block index, the trailer,
// and at last the frame it points at. A failed test that the next step builds on moves on to the
// next entry. Needs the results of LoadRecordFile and CheckBlocks.
void Checker::CheckKeyFrames(RecordFile& rf) {
    const RecordHead& h = rf.head;
    std::pair<uint32_t, uint32_t> prev{0, 0};
    bool havePrev = false;
    for (uint32_t k = 0; k < rf.keys.size(); ++k) {
        const KeyFrameItem& it = rf.keys[k];
        const std::string place = rf.KeyPlace(k);
        // A given-up entry points at nothing, so it is skipped before prev is touched and its
        // neighbours are compared with each other.
        if (it.usChlNo == kClearedKeyFrame) {
            if (!it.IsCleared()) Problem(place, "given up (channel 0xFFFF) but its other fields are not zero");
            continue;
        }
        if (it.byPad != 0) Problem(place, Printf("reserved byte 15 is %u, not 0", it.byPad));
        if (it.bNoStreamHead > 1) Problem(place, Printf("stream head flag %u is neither 0 nor 1", it.bNoStreamHead));
        // The block number indexes blockChl, trailerOk and trailers below, so the entry is dropped
        // before any of them is used.
        if (it.usBlockNo >= h.usUsedDataBlockNum || it.dwFrameOffset >= kBlockDataCapacity) {
            Problem(place, Printf("points outside the used blocks (block %u, offset %u)", it.usBlockNo, it.dwFrameOffset));
            continue;
        }
        // Pairs compare by block first and offset second: block 5 offset 0 comes after block 4
        // offset 900. A repeated position is reported too.
        const std::pair<uint32_t, uint32_t> at{it.usBlockNo, it.dwFrameOffset};
        if (havePrev && at <= prev)
            Problem(place, Printf("block %u offset %u is not after the previous entry's block %u offset %u", at.first,
                                  at.second, prev.first, prev.second));
        prev = at;
        havePrev = true;
        // Inserted before the remaining tests, so keyAt also holds positions whose entry fails one
        // of them.
        rf.keyAt.insert(at);
        // A key frame may lie up to kTimeSlack outside the head's times. The upper limit is added
        // in 64 bits so that a large end time does not wrap round.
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
        // An offset can lie within the block's capacity and still be past the data its trailer
        // declares.
        if (it.dwFrameOffset >= valid) {
            Problem(place, Printf("offset %u is beyond the %u bytes of data in block %u", it.dwFrameOffset, valid,
                                  it.usBlockNo));
            continue;
        }
        uint8_t probe[kFrameProbeLen];
        // The frame head may begin at the end of one block and go on in the channel's next, so it
        // is read through the chain and not straight from the block.
        if (!ReadChained(rf, it.usChlNo, it.usBlockNo, it.dwFrameOffset, probe, kFrameProbeLen)) {
            Problem(place, Printf("the frame head at block %u offset %u is cut short", it.usBlockNo, it.dwFrameOffset));
            continue;
        }
        FrameHead f;
        f.Decode(probe);
        const std::string there = Printf("the frame at block %u offset %u", it.usBlockNo, it.dwFrameOffset);
        // A null result means the head is sound. The bytes right after the head are passed along
        // as well, so the probe is longer than the head itself.
        if (const char* fault = FrameHeadFault(f, probe + KELVAR_FRAME_HEAD_LEN)) {
            Problem(place, there + " " + fault + " (no frame head there)");
            continue;
        }
        if (!f.IsVideo()) {
            Problem(place, there + Printf(" is not video (media type %u)", f.byMediaType));
            continue;
        }
        if (f.dwTimeSec != it.dwTimeSec) Problem(place, Printf("time %s, ", Tm(it.dwTimeSec).c_str()) + there + Printf(" says %s", Tm(f.dwTimeSec).c_str()));
        // Decided from the frame itself and compared with the entry's flag both ways. The flag is
        // inverted: 0 claims a stream head, 1 denies it. A frame that opens a stream is not asked
        // to be of the key type as well.
        const bool head = IsStreamHead(f, probe[KELVAR_FRAME_FIRST_NAL]);
        if (head && it.bNoStreamHead) Problem(place, "marked as no stream head, but " + there + " opens a stream");
        if (!head && !it.bNoStreamHead) Problem(place, "marked as a stream head, but " + there + " does not open a stream");
        if (!head && f.byFrameType != KELVAR_FRAME_KEY) Problem(place, there + " is not a key frame");
        // The entry also stores how many blocks the frame touches, which depends on where it
        // starts and not on its length alone.
        const uint32_t span = BlocksSpanned(it.dwFrameOffset, f.FrameLen());
        if (span != it.usBlockNum)
            Problem(place, Printf("spans %u block(s), ", it.usBlockNum) + there + Printf(" (%u bytes) spans %u", uint32_t(f.FrameLen()), span));
        // Its length must lead to the next frame, or to the end of the channel's data.
        uint32_t nb = it.usBlockNo;
        // Position just after the frame, counted from the data start of block nb. It may exceed
        // one block's capacity, which the loop below resolves.
        uint64_t no = it.dwFrameOffset + f.FrameLen();
        const auto& blocks = rf.chlBlocks[it.usChlNo];
        // Finds the block of the entry itself: its trailer was accepted, so CheckBlocks has put it
        // in this channel's list.
        auto bi = std::lower_bound(blocks.begin(), blocks.end(), nb);
        // Steps over full blocks. With capacity C, a 300-byte frame at offset C - 100 ends at C +
        // 200, which becomes offset 200 in the channel's next block. A frame ending exactly at C
        // leads to offset 0 of the next block.
        while (bi != blocks.end() && rf.trailers[*bi].dwValidDataLen == kBlockDataCapacity && no >= kBlockDataCapacity) {
            no -= kBlockDataCapacity;
            if (++bi != blocks.end()) nb = *bi;
        }
        if (bi == blocks.end()) continue;  // runs on past this file's data of the channel
        const uint32_t nvalid = rf.trailers[nb].dwValidDataLen;
        if (no == nvalid) continue;  // the channel's data ends with it (in a block that is not full)
        uint8_t next[kFrameProbeLen];
        FrameHead nf;
        // The comparison comes first, so an end beyond the block's data is not narrowed to 32 bits
        // or read. When got is false next stays unset, and the test below then does not look at
        // it.
        const bool got = no < nvalid && ReadChained(rf, it.usChlNo, nb, uint32_t(no), next, KELVAR_FRAME_HEAD_LEN + 4);
        if (got) nf.Decode(next);
        // A sound frame head at this position confirms the length; if none is there, the length or
        // the data behind the frame is wrong.
        if (!got || FrameHeadFault(nf, next + KELVAR_FRAME_HEAD_LEN))
            Problem(place, there + Printf(" is %u bytes long, but no frame follows it at block %u offset %llu",
                                          uint32_t(f.FrameLen()), nb, U(no)));
    }
}

}  // namespace kcheck

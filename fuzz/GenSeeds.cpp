// Writes the seed corpus of the disk fuzz target: valid disks in the target's input
// format (a record file left open with two channels, the same closed, pre-record
// only, with open log records, read-only).
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzImage.h"
#include "HDDManager/RecordInfoManager/LogInfoRW.h"

using namespace kelvar;
using fuzzimg::Layout;

namespace {

// One input of the target, zero-filled to full length. Zero bytes leave the XOR-masked areas
// unchanged, so a seed only has to fill the raw fields and the masks it wants to differ.
struct Seed {
    std::vector<uint8_t> b = std::vector<uint8_t>(Layout::kSize, 0);
    template <class T>
    void Put(size_t off, const T& v) {
        // There is no bounds check: T must be trivially copyable and off + sizeof(T) must stay
        // within kSize.
        std::memcpy(b.data() + off, &v, sizeof(T));
    }
};

Seed Recording(uint16_t status, uint16_t preFlag, bool logs) {
    Seed s;
    FileSectionEntry e{};
    e.usFileType = 1;
    e.usStatus = status;
    e.usPreRecordFlag = preFlag;
    e.dwStartTime = fuzzimg::kBaseTime;
    e.dwEndTime = status == 2 ? fuzzimg::kBaseTime + 4 : 0;
    e.dwIndex = 0;  // the image XORs in the entry's own number
    s.Put(Layout::kTable, e);
    const _record_file_head_ h = fuzzimg::BaseRecordHead();
    // Four is the limit here: the trailer area has 96 bytes for blocks 0 to 3, and a fifth would
    // run into the picture head mask. Blocks alternate between channels 1, 2, 1, 2, one second
    // apart.
    for (uint16_t k = 0; k < 4; ++k) {
        _block_index_item_ bi{uint16_t(1 + k % 2), 0};
        s.Put(Layout::kBlockIndex + k * sizeof(bi), bi);
        _key_frame_index_item_ kf{};
        kf.dwTimeSec = fuzzimg::kBaseTime + k;
        kf.usBlockNo = k;
        kf.usBlockNum = 1;
        kf.dwFrameOffset = 64u * k;
        kf.usChlNo = uint16_t(1 + k % 2);
        s.Put(Layout::kKeyFrames + k * sizeof(kf), kf);
        _block_trailer_ t{};
        t.dwChlNo = 1 + k % 2;
        t.dwValidDataLen = kBlockDataCapacity;
        // The trailers are raw while the head is masked, so the identifier is taken from the same
        // base head the image starts from.
        std::memcpy(t.abyFileGuid, h.abyFileGuid, 16);
        s.Put(Layout::kTrailers + k * sizeof(t), t);
    }
    if (status == 2) {
        _record_file_head_ mask{};
        // XOR-ing this over a head whose status is Writing leaves Closed, in step with the table
        // entry's status 2.
        mask.usStatus = kRecordStatusWriting ^ kRecordStatusClosed;
        s.Put(Layout::kRecordHead, mask);
    }
    if (logs) {
        s.b[Layout::kLogFlags] = 0x07;  // slots 0, 1 and 2
        // The first two items start at kBaseTime with a zero last field; the third lies wholly
        // before the recording, from 100 to 50 seconds earlier.
        const _record_log_item_ items[3] = {{1, 0, 0, fuzzimg::kBaseTime, 0},
                                            {2, 0, 0, fuzzimg::kBaseTime, 0},
                                            {3, 0, 0, fuzzimg::kBaseTime - 100, fuzzimg::kBaseTime - 50}};
        for (int i = 0; i < 3; ++i) s.Put(Layout::kLogSlots + i * kLogItemSize, items[i]);
    }
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
        return 2;
    }
    std::vector<std::pair<std::string, Seed>> seeds = {
        {"open_two_channels", Recording(1, 2, true)},
        {"open_no_logs", Recording(1, 2, false)},
        {"closed", Recording(2, 2, true)},
        {"prerecord_only", Recording(1, 1, true)},
    };
    Seed ro = Recording(1, 2, true);
    ro.b[Layout::kFlags] = 1;
    seeds.push_back({"read_only", ro});
    // Section 0 a picture file: left open (repaired), closed to move on, closed at stop.
    for (uint8_t status : {0, 1, 2}) {
        Seed pic;
        // Bit 1 selects the picture file and bits 2-3 its status: loop value 2 gives 2 | 8 = 10,
        // which the image reads as status 3, hence the + 1 in the name.
        pic.b[Layout::kFlags] = uint8_t(2 | (status << 2));
        seeds.push_back({"pictures_status" + std::to_string(status + 1), pic});
    }
    for (auto& kv : seeds) {
        const std::string path = std::string(argv[1]) + "/" + kv.first;
        FILE* f = std::fopen(path.c_str(), "wb");
        // The first failed open or short write ends the run with 1, leaving later seeds unwritten.
        if (!f || std::fwrite(kv.second.b.data(), 1, kv.second.b.size(), f) != kv.second.b.size()) return 1;
        std::fclose(f);
    }
    return 0;
}

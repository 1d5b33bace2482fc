// Cost of repairing a record file and of adding a disk, each against a baseline
// measured in the same run:
//   BM_RepairFullSection/C  repair of a 4 GiB section whose file counts every data
//                           block used, with C channels: head, both indexes and one
//                           block per channel are read. Counters: bytes read and
//                           written through the platform layer, and the share of the
//                           section that was read.
//   BM_RawReadSameBytes/C   unbuffered reads of the same byte count at the same places
//   BM_RawReadWriteSync/C   those reads, the same blocks written back and three syncs
//   BM_AddHDD/S             CHDDManager::AddHDD + RemoveHDD of a disk of S sections,
//                           all closed recordings (logs loaded, table read, no repair)
//   BM_RawReadHeadTable/S   unbuffered reads of the head, the table entries and the
//                           three log heads and flag regions of the same disk
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "FileRW/RecordSectionType.h"
#include "DiskMgrTestUtil.h"
#include "FileRW/RecordRepair.h"
#include "Grindel.h"
#include "HDDManager/HDDManager.h"
#include "HDDManager/HDDSpace.h"
#include "HDDManager/RecordInfoManager/RecordInfoManager.h"

using namespace kelvar;
using namespace dmtest;

namespace {

void Quiet(void*, int32_t, const char*, const char*, int32_t, const char*, const char*) {}

constexpr uint16_t kRepairDisk = 11;
constexpr uint16_t kAddDisk = 12;

// A 4 GiB section whose record file was left open with every data block used: the
// head, the block index and the key frame index (one key frame per block, channels in
// turn) are written; the data blocks are holes except the trailers of each channel's
// last key frame block.
struct FullSection {
    explicit FullSection(uint32_t channels) : img(kRepairDisk, CapacityFor(1)) {
        const RecordFileLayout l = ComputeRecordFileLayout(kFileSectionLen);
        head = _record_file_head_{};
        const uint32_t magic = kRecordFileMagic;
        std::memcpy(head.abyMagic, &magic, 4);
        head.usVersion = kRecordFileVersion;
        head.usHeadSize = kRecordHeadSize;
        head.usStatus = kRecordStatusWriting;
        head.usFileType = 1;
        head.usHeadBlockNum = kRecordHeadBlockNum;
        head.dwBlockLen = kRecordBlockLen;
        head.byTrailerLen = kBlockTrailerLen;
        head.byBlockIndexItemLen = kBlockIndexItemLen;
        head.byKeyFrameIndexItemLen = kKeyFrameIndexItemLen;
        ApplyRecordFileLayout(head, l);
        head.usUsedDataBlockNum = uint16_t(l.dwDataBlockNum);
        head.dwValidKeyFrameIndexNum = l.dwDataBlockNum;
        head.dwStartTime = Day(8, 0);
        head.dwEndTime = Day(8, 0) + l.dwDataBlockNum;
        for (int i = 0; i < 16; ++i) head.abyFileGuid[i] = uint8_t(0x40 + i);
        blocks.resize(l.dwDataBlockNum);
        keys.resize(l.dwDataBlockNum);
        for (uint32_t k = 0; k < l.dwDataBlockNum; ++k) {
            blocks[k].usChlNo = uint16_t(k % channels);
            keys[k] = _key_frame_index_item_{};
            keys[k].dwTimeSec = Day(8, 0) + k;
            keys[k].usBlockNo = uint16_t(k);
            keys[k].usBlockNum = 1;
            keys[k].dwFrameOffset = 4096;
            keys[k].usChlNo = uint16_t(k % channels);
        }
        for (uint32_t c = 0; c < channels; ++c) lastBlocks.push_back(l.dwDataBlockNum - channels + c);
        const uint64_t base = img.SectionBase(0);
        biPos = base + uint64_t(l.byBlockIndexStartBlock) * kRecordBlockLen;
        kfPos = base + uint64_t(l.byKeyFrameIndexStartBlock) * kRecordBlockLen;
        biBytes = (blocks.size() * kBlockIndexItemLen + kRecordBlockLen - 1) / kRecordBlockLen * kRecordBlockLen;
        kfBytes = (keys.size() * kKeyFrameIndexItemLen + kRecordBlockLen - 1) / kRecordBlockLen * kRecordBlockLen;
        Reset();
    }
    // Back to the state the crash left.
    void Reset() {
        img.SetEntry(0, 1, 1, 2, head.dwStartTime, 0);
        img.WriteAs(img.SectionBase(0), head);
        img.Write(biPos, blocks.data(), blocks.size() * sizeof(blocks[0]));
        img.Write(kfPos, keys.data(), keys.size() * sizeof(keys[0]));
        for (uint32_t b : lastBlocks) {
            _block_trailer_ t{};
            t.dwChlNo = blocks[b].usChlNo;
            t.dwValidDataLen = kBlockDataCapacity;
            std::memcpy(t.abyFileGuid, head.abyFileGuid, 16);
            img.WriteAs(img.DataBlockPos(0, b) + kBlockDataCapacity, t);
        }
    }

    TestImage img;
    _record_file_head_ head{};
    std::vector<_block_index_item_> blocks;
    std::vector<_key_frame_index_item_> keys;
    std::vector<uint32_t> lastBlocks;
    uint64_t biPos = 0, kfPos = 0, biBytes = 0, kfBytes = 0;
};

void BM_RepairFullSection(benchmark::State& state) {
    GRINDEL_SetPrintSink(&Quiet, nullptr);
    FullSection sec(uint32_t(state.range(0)));
    CHDDSpace& space = CHDDSpace::GetInstance();
    CRecordInfoManager logs;
    if (!logs.InitialHDDInfo(space.GetPath(kRepairDisk), space.GetStartPos(kRepairDisk), space.GetSectorLen(kRepairDisk))) {
        state.SkipWithError("disk");
        return;
    }
    uint64_t read = 0, written = 0;
    for (auto _ : state) {
        state.PauseTiming();
        sec.Reset();
        FileSectionInfo e{kRepairDisk, FileType::Main, SectionStatus::Writing, 0, PreRecordFlag::Kept, 0, sec.head.dwStartTime, 0};
        std::map<uint16_t, uint32_t> ends;
        plat::test::ResetIoStats();
        state.ResumeTiming();
        CRecordRepair repair;
        SectionHandle section;
        if (!logs.OpenSection(e.dwIndex, &section) || !repair.GetFileInfo(section, &e, ends) ||
            !logs.WriteFileSectionInfo(e) || ends.size() != size_t(state.range(0))) {
            state.SkipWithError("repair failed");
            break;
        }
        state.PauseTiming();
        const plat::test::IoStats io = plat::test::GetIoStats();
        read = io.bytesRead;
        written = io.bytesWritten;
        state.ResumeTiming();
    }
    logs.Close();
    state.counters["bytes_read"] = double(read);
    state.counters["bytes_written"] = double(written);
    state.counters["section_bytes"] = double(kFileSectionLen);
    state.counters["read_share"] = double(read) / double(kFileSectionLen);
    GRINDEL_SetPrintSink(nullptr, nullptr);
}

void BM_RawReadSameBytes(benchmark::State& state) {
    FullSection sec(uint32_t(state.range(0)));
    auto f = plat::File::Open(sec.img.Path(), plat::kModeRead | plat::kModeShareRead | plat::kModeShareWrite |
                                                  plat::kModeOpenExisting | plat::kModeUnbuffered);
    plat::PageBuffer buf(kRecordBlockLen);
    uint64_t read = 0;
    for (auto _ : state) {
        read = 0;
        bool ok = f->ReadAt(sec.img.SectionBase(0), buf.Data(), kRecordBlockLen);
        read += kRecordBlockLen;
        for (uint64_t off = 0; off < sec.kfBytes; off += kRecordBlockLen, read += kRecordBlockLen)
            ok &= f->ReadAt(sec.kfPos + off, buf.Data(), kRecordBlockLen);
        for (uint32_t b : sec.lastBlocks) {
            ok &= f->ReadAt(sec.img.DataBlockPos(0, b), buf.Data(), kRecordBlockLen);
            read += kRecordBlockLen;
        }
        for (uint64_t off = 0; off < sec.biBytes; off += kRecordBlockLen, read += kRecordBlockLen)
            ok &= f->ReadAt(sec.biPos + off, buf.Data(), kRecordBlockLen);
        if (!ok) state.SkipWithError("read failed");
    }
    state.counters["bytes_read"] = double(read);
}

// The same reads, the same bytes written back in place and three syncs, as a repair does.
void BM_RawReadWriteSync(benchmark::State& state) {
    FullSection sec(uint32_t(state.range(0)));
    auto f = plat::File::Open(sec.img.Path(), plat::kModeRead | plat::kModeWrite | plat::kModeShareRead |
                                                  plat::kModeShareWrite | plat::kModeOpenExisting | plat::kModeUnbuffered);
    plat::PageBuffer buf(kRecordBlockLen);
    std::vector<uint64_t> blocks;
    for (uint32_t b : sec.lastBlocks) blocks.push_back(sec.img.DataBlockPos(0, b));
    std::vector<uint64_t> index;
    for (uint64_t off = 0; off < sec.biBytes; off += kRecordBlockLen) index.push_back(sec.biPos + off);
    for (uint64_t off = 0; off < sec.kfBytes; off += kRecordBlockLen) index.push_back(sec.kfPos + off);
    for (auto _ : state) {
        bool ok = f->ReadAt(sec.img.SectionBase(0), buf.Data(), kRecordBlockLen);
        for (uint64_t p : index) ok &= f->ReadAt(p, buf.Data(), kRecordBlockLen);
        for (uint64_t p : blocks) ok &= f->ReadAt(p, buf.Data(), kRecordBlockLen) && f->WriteAt(p, buf.Data(), kRecordBlockLen);
        ok &= f->Flush();
        for (uint64_t p : index) ok &= f->WriteAt(p, buf.Data(), kRecordBlockLen);
        ok &= f->Flush();
        ok &= f->WriteAt(sec.img.SectionBase(0), buf.Data(), kRecordBlockLen) && f->Flush();
        if (!ok) state.SkipWithError("I/O failed");
        state.PauseTiming();
        sec.Reset();
        state.ResumeTiming();
    }
}

std::unique_ptr<TestImage> AddDiskImage(uint32_t sections) {
    auto img = std::make_unique<TestImage>(kAddDisk, CapacityFor(sections));
    for (uint32_t i = 0; i < sections; ++i) img->SetEntry(i, 1 + i % 2, 2, 2, Day(0, 0) + i * 60, Day(0, 0) + i * 60 + 59);
    // One addition first, so that the logs exist as on a disk in use.
    CHDDManager mgr{CRecordSectionType::Types()};
    mgr.AddHDD(kAddDisk);
    mgr.Quit();
    return img;
}

void BM_AddHDD(benchmark::State& state) {
    GRINDEL_SetPrintSink(&Quiet, nullptr);
    plat::test::SetFakeNow(Day(12, 0));
    auto img = AddDiskImage(uint32_t(state.range(0)));
    for (auto _ : state) {
        CHDDManager mgr{CRecordSectionType::Types()};
        if (mgr.AddHDD(kAddDisk) != 1) state.SkipWithError("add failed");
        mgr.RemoveHDD(kAddDisk);
    }
    plat::test::UseRealClock();
    GRINDEL_SetPrintSink(nullptr, nullptr);
}

void BM_RawReadHeadTable(benchmark::State& state) {
    plat::test::SetFakeNow(Day(12, 0));
    GRINDEL_SetPrintSink(&Quiet, nullptr);
    auto img = AddDiskImage(uint32_t(state.range(0)));
    GRINDEL_SetPrintSink(nullptr, nullptr);
    const DiskHead& h = img->Head();
    auto f = plat::File::Open(img->Path(), plat::kModeRead | plat::kModeShareRead | plat::kModeShareWrite |
                                               plat::kModeOpenExisting | plat::kModeUnbuffered);
    LogHead lh{};
    ComputeLogHead(kLogItemSize, h.dwMainLogLen, 512, &lh);
    plat::PageBuffer buf(2u << 20);
    const size_t tableLen = RoundUpToSector(uint64_t(h.dwFileSectionNum) * kSectionEntrySize, 512);
    for (auto _ : state) {
        bool ok = f->ReadAt(kStartPos, buf.Data(), 4096);
        ok &= f->ReadAt(kStartPos + h.ullFileSectionTableOffset, buf.Data(), tableLen);
        for (uint64_t off : {h.ullMainLogOffset, h.ullSubLogOffset, h.ullDetailLogOffset}) {
            ok &= f->ReadAt(kStartPos + off, buf.Data(), lh.dwFlagOffset);
            ok &= f->ReadAt(kStartPos + off + lh.dwFlagOffset, buf.Data(), lh.dwFlagLen);
        }
        if (!ok) state.SkipWithError("read failed");
    }
    plat::test::UseRealClock();
}

}  // namespace

BENCHMARK(BM_RepairFullSection)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawReadSameBytes)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawReadWriteSync)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddHDD)->Arg(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawReadHeadTable)->Arg(300)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

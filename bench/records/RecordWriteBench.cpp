// Cost of the record file writer and of packing, each against a baseline measured in
// the same run:
//   BM_FrameWrite/N   N blocks through CFrameWrite into a formatted image, with the
//                     writer's periodic flush every 64 blocks and the flush at close
//   BM_RawDirect/N    N sequential 512 KiB unbuffered writes to a plain file on the
//                     same file system, synced once at the end
//   BM_Pack/L         frames of L bytes packed into write blocks (blocks recycled)
//   BM_Memcpy/L       the same bytes copied into one 512 KiB buffer
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include "HDDManager/HDDSpace.h"
#include "BlockManager/WriteBlock.h"
#include "FileRW/FrameWrite.h"
#include "FrameData.h"
#include "Grindel.h"
#include "Platform/Platform.h"
#include "RecordTestUtil.h"
#include "TaskManager/WriteTask.h"

using namespace kelvar;

namespace {

// With N = 64 the periodic flush comes once, after the last block; with N = 256 it comes four
// times, at i = 63, 127, 191 and 255.
constexpr uint32_t kFlushEvery = 64;

// Built on the first call, outside the timed loops, and shared by BM_FrameWrite and BM_RawDirect
// until the process exits.
rectest::TestDisk& Disk() {
    static rectest::TestDisk disk;
    return disk;
}

// One block, filled before the loop, is written N times per iteration, so packing costs nothing
// here; opening and closing the writer are timed.
void BM_FrameWrite(benchmark::State& state) {
    const uint32_t n = uint32_t(state.range(0));
    if (!Disk().Ok()) {
        state.SkipWithError("no formatted image");
        return;
    }
    CWriteBlockPool pool;
    pool.AddBlocks(1);
    std::list<CWriteBlock*> got;
    pool.GetFreeBlocks(1, got);
    CWriteBlock* b = got.front();
    std::memset(b->m_pBuf, 0x5A, kBlockDataCapacity);
    b->m_pTrailer->dwChlNo = 1;
    // The block is marked full, so each write carries the largest payload a block can hold.
    b->m_pTrailer->dwValidDataLen = kBlockDataCapacity;
    uint32_t t = 1700000000;
    for (auto _ : state) {
        CFrameWrite fw;
        if (!fw.Open(OpenRegisteredSection(rectest::TestDisk::kHDDIndex, 0), 1)) {
            state.SkipWithError("open failed");
            break;
        }
        for (uint32_t i = 0; i < n; ++i) {
            // The time rises by one per block and runs on across iterations: with N = 64 the first
            // pass uses 1700000001 to 1700000064 and the second starts at 1700000065.
            b->m_dwFirstTime = b->m_dwLastTime = ++t;
            if (fw.WriteBlockDataToFile(b) != WRITE_BLOCK_OK) state.SkipWithError("write failed");
            if ((i + 1) % kFlushEvery == 0 && !fw.Flush()) state.SkipWithError("flush failed");
        }
        fw.Close(nullptr);
    }
    pool.PutBackFreeBlocks(got);
    // Counts whole blocks rather than their payload, to compare directly with BM_RawDirect.
    state.SetBytesProcessed(int64_t(state.iterations()) * n * kRecordBlockLen);
}

void BM_RawDirect(benchmark::State& state) {
    const uint32_t n = uint32_t(state.range(0));
    // Next to the disk image, which puts both on the same file system.
    const std::string path = (std::filesystem::path(Disk().Path()).parent_path() / "raw.img").string();
    // The file gets its full length up front, so no write has to extend it; later iterations
    // overwrite the same range.
    if (!Disk().Ok() || !plat::CreateSparseFile(path, uint64_t(n) * kRecordBlockLen)) {
        state.SkipWithError("no scratch file");
        return;
    }
    plat::PageBuffer buf(kRecordBlockLen);
    std::memset(buf.Data(), 0x5A, kRecordBlockLen);
    for (auto _ : state) {
        auto f = plat::File::Open(path, plat::kModeRead | plat::kModeWrite | plat::kModeOpenExisting |
                                            plat::kModeUnbuffered);
        if (!f) {
            state.SkipWithError("open failed");
            break;
        }
        for (uint32_t i = 0; i < n; ++i)
            if (!f->WriteAt(uint64_t(i) * kRecordBlockLen, buf.Data(), kRecordBlockLen)) state.SkipWithError("write failed");
        f->Flush();
    }
    plat::RemoveFile(path);
    state.SetBytesProcessed(int64_t(state.iterations()) * n * kRecordBlockLen);
}

void BM_Pack(benchmark::State& state) {
    const uint32_t len = uint32_t(state.range(0));
    std::vector<uint8_t> bytes = rectest::MakeFrame(rectest::Kind::Video, len, 1700000000);
    CFrameData frame(bytes.data(), int32_t(len), false);
    CWriteBlockPool pool;
    // A frame of 1200000 bytes touches three or four blocks, depending on where it starts, so
    // eight are enough as long as finished ones go back in the same iteration.
    pool.AddBlocks(8);
    CWriteTask task(&pool);
    for (auto _ : state) {
        if (!task.WriteFrameDataToBlock(1, &frame)) {
            state.SkipWithError("pool ran dry");
            break;
        }
        while (CWriteBlock* b = task.PopFrontBlock()) pool.ReturnBlock(b);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * len);
}

void BM_Memcpy(benchmark::State& state) {
    const uint32_t len = uint32_t(state.range(0));
    std::vector<uint8_t> bytes = rectest::MakeFrame(rectest::Kind::Video, len, 1700000000);
    plat::PageBuffer buf(kRecordBlockLen);
    // Kept across iterations, so that successive frames land one behind the other as in packing,
    // not always at the start of the buffer.
    uint32_t off = 0;
    for (auto _ : state) {
        uint32_t left = len;
        const uint8_t* src = bytes.data();
        while (left > 0) {
            // A copy stops at the block's payload limit: with 1000 bytes left there, a 4096-byte
            // frame is copied as 1000 bytes, then 3096 from offset 0.
            const uint32_t n = std::min(left, kBlockDataCapacity - off);
            std::memcpy(buf.Data() + off, src, n);
            // Keeps the compiler from dropping copies whose result is never read.
            benchmark::ClobberMemory();
            src += n;
            left -= n;
            off = (off + n) % kBlockDataCapacity;
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * len);
}

}  // namespace


// Real time, because waiting for the disk uses hardly any CPU time.
BENCHMARK(BM_FrameWrite)->Arg(64)->Arg(256)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(4);
BENCHMARK(BM_RawDirect)->Arg(64)->Arg(256)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(4);
// The largest size exceeds one block, so it also covers splitting a frame.
BENCHMARK(BM_Pack)->Arg(4096)->Arg(65536)->Arg(1200000)->UseRealTime();
BENCHMARK(BM_Memcpy)->Arg(4096)->Arg(65536)->Arg(1200000)->UseRealTime();

int main(int argc, char** argv) {
    // The writer's open and close lines would drown the table.
    GRINDEL_SetPrintSink([](void*, int32_t level, const char*, const char*, int32_t, const char*, const char* msg) {
        if (level == GRINDEL_LEVEL_ERROR) std::fprintf(stderr, "%s\n", msg);
    }, nullptr);
    // Removes the flags it knows from argv; whatever is left makes the next check end the run
    // before anything is measured.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    GRINDEL_SetPrintSink(nullptr, nullptr);
    return 0;
}

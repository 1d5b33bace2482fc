// Cost of the picture store against raw unbuffered transfers measured in the same run:
//   BM_AddPicture           KELVAR_AddPicture of a 200 KB picture (4 data blocks) into
//                           a picture file that is not yet full: the data blocks, the
//                           head and the changed blocks of both indexes are written.
//   BM_RawWritePictureBlocks      one unbuffered write of the same 4 blocks
//   BM_RawWritePictureBlocksEach  four unbuffered writes of one block each
//   BM_RawWritePictureBlocksSynced  one unbuffered write of the same 4 blocks, then one
//                           sync: the least any store pays to answer a picture as durable
//                           (an addition syncs twice: data and indexes, then the head)
//   BM_AddPictureFullFile   KELVAR_AddPicture of a 1000-byte picture into a full 4 GiB
//                           picture file: the oldest picture makes room, and the whole
//                           picture index (4 MiB, ordered by time) moves up one entry
//   BM_GetPicture           KELVAR_GetPictureData of a 200 KB picture
//   BM_RawReadPictureBlocks   one unbuffered read of its 4 blocks
//   BM_SearchFullFile       a picture search of one channel over a full 4 GiB picture
//                           file of 65,455 pictures (4 channels) that is not the open
//                           write file: 16,364 items
//                           handed out in two batches
//                           (its index is bisected on disk, then read in runs)
//   BM_SearchOpenFile       the same search when that file is the open write file (its
//                           index is in memory)
//   BM_RawReadPictureIndex    unbuffered reads of the head and the picture index
//   BM_SearchFullFileNarrow   a search of one channel over one second of that closed
//                           file (251 items): only the index blocks of the window and
//                           those the bisection meets are read
//   BM_RawReadPictureIndexNarrow  unbuffered reads of the head and the index block that
//                           holds that second
// Counters: bytes written or read through the platform layer per operation.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "Grindel.h"
#include "Kelvar.h"
#include "PictureTestUtil.h"
#include "Platform/Platform.h"

using namespace kelvar;
using namespace pictest;

namespace {

void Quiet(void*, int32_t, const char*, const char*, int32_t, const char*, const char*) {}

constexpr uint32_t kPictureLen = 200 * 1000;
constexpr int kPictures = 400;
const uint64_t kT0 = uint64_t(dmtest::Day(10, 0)) * 1000000ULL;

// A store on one image of one section, started, with the disk added.
struct Store {
    Store() : img(std::make_unique<TestImage>(1, dmtest::CapacityFor(1), false)) {
        GRINDEL_SetPrintSink(&Quiet, nullptr);
        plat::test::SetFakeNow(dmtest::Day(12, 0));
    }
    void Up() {
        KELVAR_Initial();
        KELVAR_Start();
        KELVAR_AddHDD(1, img->Path().c_str(), 512, dmtest::CapacityFor(1));
    }
    ~Store() {
        KELVAR_Stop();
        KELVAR_Quit();
        GRINDEL_SetPrintSink(nullptr, nullptr);
    }
    std::unique_ptr<TestImage> img;
};

std::unique_ptr<plat::File> OpenRaw(const std::string& path) {
    return plat::File::Open(path, plat::kModeRead | plat::kModeWrite | plat::kModeShareRead | plat::kModeShareWrite |
                                      plat::kModeOpenExisting | plat::kModeUnbuffered);
}

void BM_AddPicture(benchmark::State& state) {
    Store s;
    s.Up();
    const std::vector<uint8_t> pic = Bytes(1, kPictureLen);
    uint64_t t = kT0;
    plat::test::ResetIoStats();
    int64_t n = 0;
    for (auto _ : state) {
        if (KELVAR_AddPicture(1, t++, 1, 0, 0, pic.data(), kPictureLen) != 0) state.SkipWithError("add failed");
        ++n;
    }
    state.counters["bytes_written"] = double(plat::test::GetIoStats().bytesWritten) / double(n ? n : 1);
}
BENCHMARK(BM_AddPicture)->Iterations(kPictures)->Unit(benchmark::kMicrosecond);

void BM_RawWritePictureBlocks(benchmark::State& state) {
    Store s;
    auto f = OpenRaw(s.img->Path());
    plat::PageBuffer buf(4 * kPictureBlockLen);
    const std::vector<uint8_t> pic = Bytes(1, 4 * kPictureBlockLen);
    std::memcpy(buf.Data(), pic.data(), pic.size());
    uint64_t pos = s.img->SectionBase(0) + 81ULL * kPictureBlockLen;
    for (auto _ : state) {
        if (!f->WriteAt(pos, buf.Data(), 4 * kPictureBlockLen)) state.SkipWithError("write failed");
        pos += 4 * kPictureBlockLen;
    }
    state.counters["bytes_written"] = 4.0 * kPictureBlockLen;
}
BENCHMARK(BM_RawWritePictureBlocks)->Iterations(kPictures)->Unit(benchmark::kMicrosecond);

void BM_RawWritePictureBlocksSynced(benchmark::State& state) {
    Store s;
    auto f = OpenRaw(s.img->Path());
    plat::PageBuffer buf(4 * kPictureBlockLen);
    const std::vector<uint8_t> pic = Bytes(1, 4 * kPictureBlockLen);
    std::memcpy(buf.Data(), pic.data(), pic.size());
    uint64_t pos = s.img->SectionBase(0) + 81ULL * kPictureBlockLen;
    for (auto _ : state) {
        if (!f->WriteAt(pos, buf.Data(), 4 * kPictureBlockLen) || !f->Flush()) state.SkipWithError("write failed");
        pos += 4 * kPictureBlockLen;
    }
    state.counters["bytes_written"] = 4.0 * kPictureBlockLen;
}
BENCHMARK(BM_RawWritePictureBlocksSynced)->Iterations(kPictures)->Unit(benchmark::kMicrosecond);

void BM_RawWritePictureBlocksEach(benchmark::State& state) {
    Store s;
    auto f = OpenRaw(s.img->Path());
    plat::PageBuffer buf(kPictureBlockLen);
    const std::vector<uint8_t> pic = Bytes(1, kPictureBlockLen);
    std::memcpy(buf.Data(), pic.data(), kPictureBlockLen);
    uint64_t pos = s.img->SectionBase(0) + 81ULL * kPictureBlockLen;
    for (auto _ : state) {
        bool ok = true;
        for (int b = 0; b < 4; ++b, pos += kPictureBlockLen) ok &= f->WriteAt(pos, buf.Data(), kPictureBlockLen);
        if (!ok) state.SkipWithError("write failed");
    }
    state.counters["bytes_written"] = 4.0 * kPictureBlockLen;
}
BENCHMARK(BM_RawWritePictureBlocksEach)->Iterations(kPictures)->Unit(benchmark::kMicrosecond);

void BM_GetPicture(benchmark::State& state) {
    Store s;
    s.Up();
    const std::vector<uint8_t> pic = Bytes(1, kPictureLen);
    for (int i = 0; i < kPictures; ++i) KELVAR_AddPicture(1, kT0 + uint64_t(i), 1, 0, 0, pic.data(), kPictureLen);
    std::vector<uint8_t> out(kPictureLen);
    uint64_t i = 0;
    plat::test::ResetIoStats();
    int64_t n = 0;
    for (auto _ : state) {
        if (KELVAR_GetPictureData(1, kT0 + (i++ % kPictures), out.data(), int32_t(out.size())) != int32_t(kPictureLen))
            state.SkipWithError("read failed");
        ++n;
    }
    state.counters["bytes_read"] = double(plat::test::GetIoStats().bytesRead) / double(n ? n : 1);
}
BENCHMARK(BM_GetPicture)->Unit(benchmark::kMicrosecond);

void BM_RawReadPictureBlocks(benchmark::State& state) {
    Store s;
    s.Up();
    const std::vector<uint8_t> pic = Bytes(1, kPictureLen);
    for (int i = 0; i < kPictures; ++i) KELVAR_AddPicture(1, kT0 + uint64_t(i), 1, 0, 0, pic.data(), kPictureLen);
    auto f = OpenRaw(s.img->Path());
    plat::PageBuffer buf(4 * kPictureBlockLen);
    const uint64_t base = s.img->SectionBase(0) + 81ULL * kPictureBlockLen;
    uint64_t i = 0;
    for (auto _ : state) {
        const uint64_t pos = base + (i++ % kPictures) * 4 * kPictureBlockLen;
        if (!f->ReadAt(pos, buf.Data(), 4 * kPictureBlockLen)) state.SkipWithError("read failed");
    }
    state.counters["bytes_read"] = 4.0 * kPictureBlockLen;
}
BENCHMARK(BM_RawReadPictureBlocks)->Unit(benchmark::kMicrosecond);

// A full picture file of one-block pictures, closed at stop, in section 0.
void WriteFullFile(const TestImage& img) {
    const uint32_t n = InitPictureFileHead(kFileSectionLen).dwDataBlockNum;
    std::vector<_picture_index_item_> items;
    items.reserve(n);
    for (uint32_t i = 0; i < n; ++i) items.push_back(MakeItem(uint16_t(i % 4), kT0 + uint64_t(i) * 1000, 1000));
    WriteRawPictureFile(img, 0, 0, 3, items);
}

void BM_AddPictureFullFile(benchmark::State& state) {
    Store s;
    WriteFullFile(*s.img);
    s.Up();
    const std::vector<uint8_t> pic = Bytes(1, 1000);
    uint64_t t = kT0 + 100000000ULL;
    plat::test::ResetIoStats();
    int64_t n = 0;
    for (auto _ : state) {
        if (KELVAR_AddPicture(1, t++, 1, 0, 0, pic.data(), 1000) != 0) state.SkipWithError("add failed");
        ++n;
    }
    state.counters["bytes_written"] = double(plat::test::GetIoStats().bytesWritten) / double(n ? n : 1);
}
BENCHMARK(BM_AddPictureFullFile)->Iterations(50)->Unit(benchmark::kMillisecond);

void BM_SearchFullFile(benchmark::State& state) {
    Store s;
    WriteFullFile(*s.img);
    s.Up();
    size_t items = 0;
    plat::test::ResetIoStats();
    int64_t n = 0;
    for (auto _ : state) {
        items = Search(0, 1, 0, dmtest::Day(9, 0), dmtest::Day(11, 0)).size();
        ++n;
    }
    if (items != 16364) state.SkipWithError("wrong result count");
    state.counters["items"] = double(items);
    state.counters["bytes_read"] = double(plat::test::GetIoStats().bytesRead) / double(n ? n : 1);
}
BENCHMARK(BM_SearchFullFile)->Unit(benchmark::kMillisecond);

void BM_SearchOpenFile(benchmark::State& state) {
    Store s;
    WriteFullFile(*s.img);
    s.Up();
    // One more picture: the full file becomes the write file and its oldest picture
    // (channel 0) makes room.
    const std::vector<uint8_t> pic = Bytes(1, 1000);
    if (KELVAR_AddPicture(1, kT0 + 100000000ULL, 1, 0, 0, pic.data(), 1000) != 0) state.SkipWithError("add failed");
    size_t items = 0;
    for (auto _ : state) items = Search(0, 1, 0, dmtest::Day(9, 0), dmtest::Day(11, 0)).size();
    if (items != 16363) state.SkipWithError("wrong result count");
    state.counters["items"] = double(items);
}
BENCHMARK(BM_SearchOpenFile)->Unit(benchmark::kMillisecond);

void BM_RawReadPictureIndex(benchmark::State& state) {
    Store s;
    WriteFullFile(*s.img);
    auto f = OpenRaw(s.img->Path());
    plat::PageBuffer buf(kPictureBlockLen);
    const uint64_t base = s.img->SectionBase(0);
    const _picture_file_head_ h = InitPictureFileHead(kFileSectionLen);
    const uint64_t bytes = (uint64_t(h.dwDataBlockNum) * kPictureIndexItemLen + kPictureBlockLen - 1) /
                           kPictureBlockLen * kPictureBlockLen;
    for (auto _ : state) {
        bool ok = f->ReadAt(base, buf.Data(), kPictureBlockLen);
        for (uint64_t off = 0; off < bytes; off += kPictureBlockLen)
            ok &= f->ReadAt(base + uint64_t(h.byPictureIndexStartBlock) * kPictureBlockLen + off, buf.Data(),
                            kPictureBlockLen);
        if (!ok) state.SkipWithError("read failed");
    }
    state.counters["bytes_read"] = double(bytes + kPictureBlockLen);
}
BENCHMARK(BM_RawReadPictureIndex)->Unit(benchmark::kMillisecond);

void BM_SearchFullFileNarrow(benchmark::State& state) {
    Store s;
    WriteFullFile(*s.img);
    s.Up();
    size_t items = 0;
    plat::test::ResetIoStats();
    int64_t n = 0;
    for (auto _ : state) {
        items = Search(0, 1, 0, dmtest::Day(10, 0, 30), dmtest::Day(10, 0, 31)).size();
        ++n;
    }
    if (items != 251) state.SkipWithError("wrong result count");
    state.counters["items"] = double(items);
    state.counters["bytes_read"] = double(plat::test::GetIoStats().bytesRead) / double(n ? n : 1);
}
BENCHMARK(BM_SearchFullFileNarrow)->Unit(benchmark::kMillisecond);

void BM_RawReadPictureIndexNarrow(benchmark::State& state) {
    Store s;
    WriteFullFile(*s.img);
    auto f = OpenRaw(s.img->Path());
    plat::PageBuffer buf(kPictureBlockLen);
    const uint64_t base = s.img->SectionBase(0);
    const _picture_file_head_ h = InitPictureFileHead(kFileSectionLen);
    // Second 30 holds entries 30,000 .. 30,999: index block 29 and 30.
    const uint64_t first = 30000ULL * kPictureIndexItemLen / kPictureBlockLen;
    const uint64_t last = 30999ULL * kPictureIndexItemLen / kPictureBlockLen;
    for (auto _ : state) {
        bool ok = f->ReadAt(base, buf.Data(), kPictureBlockLen);
        for (uint64_t b = first; b <= last; ++b)
            ok &= f->ReadAt(base + (uint64_t(h.byPictureIndexStartBlock) + b) * kPictureBlockLen, buf.Data(),
                            kPictureBlockLen);
        if (!ok) state.SkipWithError("read failed");
    }
    state.counters["bytes_read"] = double((last - first + 2) * kPictureBlockLen);
}
BENCHMARK(BM_RawReadPictureIndexNarrow)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

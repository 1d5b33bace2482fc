// libFuzzer target of the face store. The first byte chooses what the rest is:
//   even: a face frame a host hands in; it is checked and, when it adds up, packed
//         into face blocks (nothing is written: no disk).
//   odd:  masks over a valid face file on a small store image (zero masks: a valid file
//         of two frames, one over two blocks). The disk is added (repair when bit 1 says
//         the section was left being written, clearing, registration), every face is
//         searched and read back, one more frame is written into the file (reopen),
//         and the disk is removed.
// Fields of the face file input, at fixed offsets after the first byte (missing bytes
// are zero), each XORed over the valid value:
//   file head 128, session index 64 (sessions 0-7), session 0 head 32, block index 24
//   (entries 0 and 1), feature items 2 x 24 (bytes 0-15 and 2064-2071 of each),
//   block 0 record headers 16 (offsets 0 and 1008), trailers 2 x 36.
#include <cstdint>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "FaceFrameBuilder.h"
#include "FaceStore/FaceInfoStore.h"
#include "FaceStore/SearchFaceInfoTask.h"
#include "FileRW/RecordSectionType.h"
#include "Format/FaceFileFormat.h"
#include "FuzzImage.h"
#include "Grindel.h"
#include "HDDManager/HDDManager.h"
#include "HDDManager/HDDSpace.h"
#include "Platform/Platform.h"
#include "Tamsel.h"

using namespace kelvar;

namespace {

void Quiet(void*, int32_t, const char*, const char*, int32_t, const char*, const char*) {}

const std::string& ImagePath() {
    static const std::string path = [] {
        std::random_device rd;
        const char* dir = getenv("TMPDIR");
        return std::string(dir && *dir ? dir : "/tmp") + "/kelvar_face_fuzz_" + std::to_string(rd()) + ".img";
    }();
    return path;
}

struct Cleanup {
    ~Cleanup() { plat::RemoveFile(ImagePath()); }
} g_cleanup;

// Reads the next len bytes of the input as a mask (zero past its end).
class Masks {
public:
    Masks(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    void Apply(void* p, size_t len) {
        uint8_t* b = static_cast<uint8_t*>(p);
        for (size_t i = 0; i < len; ++i, ++m_pos)
            if (m_pos < m_size) b[i] ^= m_data[m_pos];
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
};

struct Writer {
    std::fstream f;
    explicit Writer(const std::string& path) : f(path, std::ios::in | std::ios::out | std::ios::binary) {}
    void At(uint64_t pos, const void* p, size_t len) {
        f.seekp(std::streamoff(pos));
        f.write(static_cast<const char*>(p), std::streamsize(len));
    }
};

constexpr uint32_t T = fuzzimg::kBaseTime;

bool BuildFaceImage(const uint8_t* data, size_t size, bool* pLeftOpen) {
    const std::string& path = ImagePath();
    if (!fuzzimg::BuildImage(path, nullptr, 0)) return false;
    const DiskHead dh = ComputeDiskHead(fuzzimg::kSectorLen, fuzzimg::kCapacity);
    const uint64_t base = SectionBase(dh, 0);
    Masks m(data, size);
    Writer w(path);
    if (!w.f) return false;

    _face_file_head_ h;
    if (!InitFaceFileHead(SectionLen(dh, 0), &h)) return false;
    for (int i = 0; i < 16; ++i) h.abyFileGuid[i] = uint8_t(0xC0 + i);
    h.dwStartTime = T;
    h.dwEndTime = T + 1;
    _face_file_head_ hm = h;
    m.Apply(&hm, sizeof(hm));
    w.At(base, &hm, sizeof(hm));

    std::vector<_face_session_index_item_> idx(h.dwSessionNum, _face_session_index_item_{});
    idx[0] = {T, T + 1};
    m.Apply(idx.data(), std::min<size_t>(64, idx.size() * 8));
    w.At(base + kFaceSessionIndexOffset, idx.data(), idx.size() * 8);

    _face_session_head_ sh{};
    std::memcpy(sh.abyFileGuid, h.abyFileGuid, 16);
    sh.dwStartTime = T;
    sh.dwEndTime = T + 1;
    sh.dwFeatureNum = 2;
    m.Apply(&sh, sizeof(sh));
    w.At(base + FaceSessionOffset(0), &sh, sizeof(sh));

    std::vector<_face_block_index_item_> bi(h.dwDataBlockNum, _face_block_index_item_{0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF});
    bi[0] = {1, T, T + 1};
    bi[1] = {1, T + 1, T + 1};
    m.Apply(bi.data(), 24);
    w.At(base + FaceBlockIndexOffset(0), bi.data(), bi.size() * 12);

    // Frame A (1000 bytes) at 0, frame B (200000 bytes) at 1008, over blocks 0 and 1.
    const auto a = facetest::BuildFaceFrame(1, 1, 64, 1000);
    const auto b = facetest::BuildFaceFrame(2, 2, 64, 200000);
    std::vector<uint8_t> blk0(kFaceBlockLen, 0), blk1(kFaceBlockLen, 0);
    auto record = [](std::vector<uint8_t>& blk, size_t at, const std::vector<uint8_t>& f, size_t n) {
        std::memcpy(blk.data() + at, kFaceRecordMagic, 4);
        const uint32_t len = uint32_t(f.size());
        std::memcpy(blk.data() + at + 4, &len, 4);
        std::memcpy(blk.data() + at + 8, f.data(), n);
    };
    const size_t bFirst = kFaceBlockDataLen - 1016;
    record(blk0, 0, a, a.size());
    record(blk0, 1008, b, bFirst);
    std::memcpy(blk1.data(), b.data() + bFirst, b.size() - bFirst);
    _face_feature_item_ items[2] = {};
    items[0].ullTime = uint64_t(T) * 1000000;
    items[0].usChlNo = 1;
    items[0].dwDataOffset = 0;
    items[0].usFeatureLen = 64;
    items[1].ullTime = uint64_t(T + 1) * 1000000;
    items[1].usChlNo = 1;
    items[1].dwDataOffset = 1008;
    items[1].usFeatureLen = 64;
    items[1].byFaceNo = 1;
    for (auto& it : items) {
        m.Apply(&it, 16);
        m.Apply(reinterpret_cast<uint8_t*>(&it) + 2064, 8);
    }
    w.At(base + FaceFeatureIndexOffset(0), items, sizeof(items));
    m.Apply(blk0.data(), 8);
    m.Apply(blk0.data() + 1008, 8);
    _face_block_trailer_ t0{1, uint32_t(kFaceBlockDataLen), T, T + 1, 0, {}};
    _face_block_trailer_ t1{1, uint32_t(b.size() - bFirst), T + 1, T + 1, kNoFrameOffset, {}};
    std::memcpy(t0.abyFileGuid, h.abyFileGuid, 16);
    std::memcpy(t1.abyFileGuid, h.abyFileGuid, 16);
    m.Apply(&t0, sizeof(t0));
    m.Apply(&t1, sizeof(t1));
    std::memcpy(blk0.data() + kFaceBlockDataLen, &t0, sizeof(t0));
    std::memcpy(blk1.data() + kFaceBlockDataLen, &t1, sizeof(t1));
    w.At(base + FaceDataBlockOffset(0, 0), blk0.data(), blk0.size());
    w.At(base + FaceDataBlockOffset(0, 1), blk1.data(), blk1.size());
    // The session the writer would go on in.
    const _face_session_head_ empty{};
    w.At(base + FaceSessionOffset(1), &empty, sizeof(empty));
    std::vector<_face_block_index_item_> unused(h.dwDataBlockNum, _face_block_index_item_{0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF});
    w.At(base + FaceBlockIndexOffset(1), unused.data(), unused.size() * 12);

    FileSectionEntry e{};
    e.usFileType = ValueOf(FileType::Face);
    *pLeftOpen = size > 0 && (data[0] & 1) != 0;
    e.usStatus = *pLeftOpen ? kFaceStatusWriting : kFaceStatusRoomLeft;
    e.usUseCount = 1;
    e.dwIndex = 0;
    e.dwStartTime = T;
    e.dwEndTime = T + 1;
    w.At(kStartPos + dh.ullFileSectionTableOffset, &e, sizeof(e));
    w.f.flush();
    return bool(w.f);
}

void FuzzFrame(const uint8_t* data, size_t size) {
    CFaceFrame frame;
    if (CheckFaceFrame(data, uint32_t(size), &frame.faces) != nullptr) return;
    frame.bytes.assign(data, data + size);
    frame.SetTime(uint64_t(T) * 1000000);
    CFaceInfoStore store(nullptr);
    store.InputStream(1, frame);
    store.InputStream(2, frame);
    store.QueueIdleBlocks(T + 100);
    store.Stop();  // no disk: the blocks are dropped with a print
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    GRINDEL_SetPrintSink(&Quiet, nullptr);
    plat::test::SetFakeNow(fuzzimg::kNow);
    if (size == 0) return 0;
    if ((data[0] & 1) == 0) {
        FuzzFrame(data + 1, size - 1);
        return 0;
    }
    bool bLeftOpen = false;
    if (!BuildFaceImage(data + 1, size - 1, &bLeftOpen)) return 0;
    (void)bLeftOpen;
    CHDDSpace& space = CHDDSpace::GetInstance();
    space.RemoveHDD(fuzzimg::kHDDIndex);
    plat::FileIdentity id;
    plat::IdentifyPath(ImagePath(), &id);
    if (!space.AddHDD(fuzzimg::kHDDIndex, ImagePath().c_str(), fuzzimg::kSectorLen, kStartPos, fuzzimg::kCapacity, id))
        return 0;
    {
        CHDDManager mgr{CRecordSectionType::Types()};
        CFaceInfoStore store(&mgr);
        CSectionTypes types = CRecordSectionType::Types();
        types.Set(FileType::Face, &store);
        mgr.SetSectionTypes(types);
        mgr.AddHDD(fuzzimg::kHDDIndex);
        const uint32_t chls[] = {0, 1, 2, 0xFFFF};
        CSearchFaceInfoTask task(&store, &mgr, chls, 4, 0, 0xFFFFFFFF, 0, nullptr, 0);
        if (task.Start()) {
            void* p = nullptr;
            std::vector<_face_log_item_> all;
            int32_t n;
            while ((n = task.GetNextLogInfo(&p)) > 0) {
                const auto* it = static_cast<const _face_log_item_*>(p);
                all.insert(all.end(), it, it + n / 24);
            }
            for (size_t i = 0; i < all.size() && i < 16; ++i) {
                task.SeekIndex(uint32_t(all[i].ullTime), uint32_t(all[i].ullTime >> 32), all[i].byFaceNo);
                task.GetNextData(&p);
                task.GetNextData(&p);
            }
            task.Stop();
        }
        // One more frame goes into the file (it is reopened in its next session).
        CFaceFrame frame;
        frame.bytes = facetest::BuildFaceFrame(3, 2, 32);
        CheckFaceFrame(frame.bytes.data(), uint32_t(frame.bytes.size()), &frame.faces);
        frame.SetTime(uint64_t(fuzzimg::kNow) * 1000000);
        store.InputStream(1, frame);
        store.Stop();
        mgr.RemoveHDD(fuzzimg::kHDDIndex);
    }
    space.RemoveHDD(fuzzimg::kHDDIndex);
    return 0;
}

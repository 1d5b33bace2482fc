// libFuzzer target: a small store image built from the input is added to the disk
// manager (head, section table, logs, repair of a record file left open, clearing),
// searched and asked for a section, then removed. With a picture file in the image its
// pictures are searched, read, added and removed through the picture task as well.
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "FileRW/RecordSectionType.h"
#include "FileRW/RecordClear.h"
#include "FuzzImage.h"
#include "Grindel.h"
#include "HDDManager/HDDManager.h"
#include "HDDManager/HDDSpace.h"
#include "PictureStore/PictureQuotaInfo.h"
#include "PictureStore/PictureSectionType.h"
#include "PictureStore/PictureTask.h"
#include "Platform/Platform.h"

namespace {

void Quiet(void*, int32_t, const char*, const char*, int32_t, const char*, const char*) {}

const std::string& ImagePath() {
    static const std::string path = [] {
        std::random_device rd;
        const char* dir = getenv("TMPDIR");
        return std::string(dir && *dir ? dir : "/tmp") + "/kelvar_fuzz_" + std::to_string(rd()) + ".img";
    }();
    return path;
}

// What the picture task makes of the picture file: every picture it lists reads back
// whole or answers 0; additions and removals never crash.
void ExercisePictures(CHDDManager& mgr) {
    using namespace kelvar;
    CPictureBlock blk;
    CPictureTask task(&mgr, &blk);
    std::vector<uint8_t> buf(4 * kPictureBlockDataLen);
    for (uint16_t chl = 0; chl <= fuzzimg::kPictureCount; ++chl) {
        std::vector<_picture_log_item_> found;
        task.SearchPicture(chl, 0x800, 0xFF, 0, UINT64_MAX, found);
        for (const _picture_log_item_& it : found) {
            const int32_t r = task.GetPictureData(chl, it.ullTime, buf.data(), int32_t(buf.size()));
            // Answers are the picture's whole length, 0 or -1, never more than asked.
            if (r > 0 && uint32_t(r) != it.dwLen) __builtin_trap();
        }
    }
    const std::vector<uint8_t> pic(70000, 0x5A);
    task.AddPicture(1, fuzzimg::PictureTime(0) + 1, 0x800, 1, 0, pic.data(), uint32_t(pic.size()));
    task.RemovePicture(2, fuzzimg::PictureTime(1));
    task.AddPicture(3, fuzzimg::PictureTime(2), 1, 0, 0, pic.data(), 10);
    if (task.HasWriteFile()) task.CloseWriteFile(kPictureStatusStopped);
}

struct Cleanup {
    ~Cleanup() { plat::RemoveFile(ImagePath()); }
} g_cleanup;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kelvar;
    GRINDEL_SetPrintSink(&Quiet, nullptr);
    plat::test::SetFakeNow(fuzzimg::kNow);
    const std::string& path = ImagePath();
    if (!fuzzimg::BuildImage(path, data, size)) return 0;
    const bool bReadOnly = size > 0 && (data[0] & 1) != 0;

    CHDDSpace& space = CHDDSpace::GetInstance();
    space.RemoveHDD(fuzzimg::kHDDIndex);
    plat::FileIdentity id;
    plat::IdentifyPath(path, &id);
    if (!space.AddHDD(fuzzimg::kHDDIndex, path.c_str(), fuzzimg::kSectorLen, kStartPos, fuzzimg::kCapacity, id)) return 0;
    const bool bPictures = fuzzimg::IsPictureImage(data, size);
    CPictureQuotaInfo::Instance().Destroy();
    CPictureQuotaInfo::Instance().AddHDD();
    {
        CSectionTypes types = CRecordSectionType::Types();
        types.Set(FileType::Picture, &CPictureSectionType::Instance());
        CHDDManager mgr{types};
        mgr.SetExpirationTime(size > 1 ? data[1] : 0);
        mgr.AddHDD(fuzzimg::kHDDIndex, bReadOnly);
        for (uint16_t chl = 0; chl < 4; ++chl) {
            std::vector<_record_log_item_> items;
            mgr.QueryMainRecordLog(chl, fuzzimg::kBaseTime - 600, fuzzimg::kNow + 600, items);
            std::vector<PlayFileInfo> files;
            mgr.GetPlayFile(chl, 1, fuzzimg::kBaseTime - 600, fuzzimg::kNow, files);
            for (const PlayFileInfo& f : files) mgr.IsFileSectionValid(f);
        }
        std::vector<uint32_t> freeIdx;
        mgr.GetFreeFileSectionIndex(fuzzimg::kHDDIndex, freeIdx);
        FileSectionInfo info{};
        mgr.GetWriteFileSection(info);
        uint32_t main = 0, sub = 0;
        mgr.GetChlRecordHDDIndex(&main, &sub);
        if (bPictures && !bReadOnly) ExercisePictures(mgr);
        if (!bReadOnly) {
            // The clock goes back into the recording.
            plat::test::SetFakeNow(fuzzimg::kBaseTime + 2);
            mgr.ClearAhead();
            CRecordClear clear;
            if (clear.Open(OpenRegisteredSection(fuzzimg::kHDDIndex, 0))) clear.ClearAheadRecord(fuzzimg::kBaseTime + 1);
        }
        mgr.RemoveHDD(fuzzimg::kHDDIndex);
    }
    CPictureQuotaInfo::Instance().Destroy();
    space.RemoveHDD(fuzzimg::kHDDIndex);
    GRINDEL_SetPrintSink(nullptr, nullptr);
    return 0;
}

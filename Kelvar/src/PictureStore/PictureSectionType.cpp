/*
 * Repairs picture sections, removes pictures dated after a given second, and passes sections
 * between the quota registry and recording. A clear runs from ClearAhead through BeginClear,
 * ClearFile and EndClear, so the picture side cannot take the section meanwhile. The caller's
 * FileSectionInfo is updated along with the file head and the registry entry.
 */
#include "PictureStore/PictureSectionType.h"

#include "Diag.h"
#include "PictureStore/PictureFile.h"
#include "PictureStore/PictureQuotaInfo.h"

static const char* const kModule = "src/PictureStore/PictureSectionType";

using namespace kelvar;

namespace {

// Disk, index and use count stay, so the entry still names its section.
void FreeEntry(FileSectionInfo* pInfo) {
    pInfo->usFileType = FileType::None;
    pInfo->usStatus = SectionStatus::Free;
    pInfo->dwStartTime = 0;
    pInfo->dwEndTime = 0;
}

class CPictureRepairPass : public ISectionRepair {
public:
    bool Repair(const SectionHandle& section, FileSectionInfo* pInfo) override {
        static const char* const kMethod = "CPictureRepair::Repair";
        CPictureBlock blk;
        CPictureFile file;
        // A file without a single usable picture is treated like an unreadable one: its section is
        // freed. Open can fail with the section already taken, hence the IsOpen test before Close.
        if (!file.Open(section, blk) || file.Index().empty()) {
            if (file.IsOpen()) file.Close();
            FreeEntry(pInfo);
            return false;
        }
        _picture_file_head_& h = file.Head();
        // GetCoverPictureStorePath picks this status first, so a repaired file is reused before
        // others.
        h.usStatus = ValueOf(kPictureStatusStopped);
        ++h.usUseCount;
        if (!file.Flush(blk)) DIAG_ASSERT(kMethod);
        // On a mismatch the type in the file's head wins over the one in the section entry.
        if (pInfo->usFileType != FileType(h.usFileType)) DIAG_ASSERT("CPictureRepair::GetFileInfo");
        pInfo->usFileType = FileType(h.usFileType);
        pInfo->usStatus = kPictureStatusStopped;
        pInfo->usUseCount = h.usUseCount;
        pInfo->dwStartTime = h.dwStartTime;
        pInfo->dwEndTime = h.dwEndTime;
        file.Close();
        return true;
    }
};

}  // namespace

std::unique_ptr<ISectionRepair> CPictureSectionType::BeginRepair(CRecordInfoManager*) {
    return std::make_unique<CPictureRepairPass>();
}

ClearResult CPictureSectionType::ClearAhead(const SectionHandle& section, FileSectionInfo* pInfo, uint32_t t) {
    // Only what is dated after second t goes: pictures of second t itself are not from
    // the future (a disk added again within the second they were taken keeps them).
    FileSectionInfo& f = *pInfo;
    CPictureQuotaInfo& reg = CPictureQuotaInfo::Instance();
    // Nothing is newer than t, so a bar left by an earlier failed clear can be lifted without
    // opening the file.
    if (f.dwEndTime <= t) {
        reg.EndClear(section.usHDDIndex, f.dwIndex, true);
        return ClearResult::Unchanged;
    }
    if (!reg.BeginClear(section.usHDDIndex, f.dwIndex)) {
        DIAG_INFO("CPictureClear::ClearAheadPicture",
                  "usHDDIndex=%d, dwIndex=%u: the picture file is open; it is cleared once it is let go",
                  section.usHDDIndex, f.dwIndex);
        return ClearResult::Failed;
    }
    const ClearResult r = ClearFile(section, pInfo, t);
    // EndClear must follow every outcome of ClearFile; a failure turns the running clear into a
    // pending one.
    reg.EndClear(section.usHDDIndex, f.dwIndex, r != ClearResult::Failed);
    return r;
}

ClearResult CPictureSectionType::ClearFile(const SectionHandle& section, FileSectionInfo* pInfo, uint32_t t) {
    static const char* const kAll = "CPictureClear::ClearAllPicture";
    FileSectionInfo& f = *pInfo;
    CPictureBlock blk;
    CPictureFile file;
    // With t = 1000, a file from 900 to 1200 only loses its newer pictures, while one starting at
    // 1001 is emptied as a whole.
    if (f.dwStartTime <= t) {
        if (!file.Open(section, blk)) return ClearResult::Failed;
        bool bChanged = false;
        // The index is ordered by time, so going backward can stop at the first picture to keep,
        // and removing the last entry moves no other. The test before the decrement ends the loop
        // at 0 and copes with an empty index.
        for (size_t i = file.Index().size(); i-- > 0;) {
            if (PictureSeconds(file.Index()[i].ullTime) <= t) break;
            file.RemoveAt(i);
            bChanged = true;
        }
        // Without a removal there is nothing to write, but the entry's times are still refreshed
        // from the head.
        const bool ok = !bChanged || file.Flush(blk);
        f.dwStartTime = file.Head().dwStartTime;
        f.dwEndTime = file.Head().dwEndTime;
        file.Close();
        if (!ok) return ClearResult::Failed;
        CPictureQuotaInfo::Instance().ModifyPictureStorePath(f);
        return ClearResult::Changed;
    }
    // Everything lies after t: the file is emptied and the section freed.
    if (file.OpenHead(section, blk)) {
        _picture_file_head_& h = file.Head();
        h.usStatus = ValueOf(kPictureStatusCleared);
        h.dwValidIndexNum = 0;
        h.dwStartTime = 0;
        h.dwEndTime = 0;
        // The head goes first: if the work is cut short afterwards, it already counts no pictures.
        bool ok = file.WriteHead(blk);
        if (!ok) DIAG_ASSERT(kAll);
        blk.Zero();
        // Zeroes the blocks between head and data, where the indexes lie: with 1 head block and
        // data from block 5, blocks 1 to 4. Picture data is not overwritten. A failed write does
        // not stop the loop, but the section then stays registered.
        for (uint32_t b = h.usHeadBlockNum; b < h.byDataStartBlock; ++b) {
            if (!file.Access().WriteAt(uint64_t(b) * kPictureBlockLen, blk.Data(), kPictureBlockLen)) {
                DIAG_ASSERT(kAll);
                ok = false;
            }
        }
        file.Close();
        if (!ok) return ClearResult::Failed;
    }
    CPictureQuotaInfo::Instance().DelPictureStorePath(section.usHDDIndex, f.dwIndex);
    FreeEntry(pInfo);
    return ClearResult::Changed;
}

void CPictureSectionType::AddFileSection(const FileSectionInfo& info) {
    CPictureQuotaInfo::Instance().AddPictureStorePath(info);
}

bool CPictureSectionType::GetCoverFileSection(uint32_t, FileSectionInfo* pOut) {
    CPictureQuotaInfo& reg = CPictureQuotaInfo::Instance();
    uint16_t usHDD = 0;
    uint32_t dwIndex = 0;
    if (!reg.GetEarliestCoverPictureStorePath(&usHDD, &dwIndex)) return false;
    // The in-use mark set by the pick keeps others off the path until this removes it.
    reg.DelPictureStorePath(usHDD, dwIndex);
    *pOut = FileSectionInfo{};
    pOut->usHDDIndex = usHDD;
    pOut->dwIndex = dwIndex;
    DIAG_INFO("CPictureQuotaInfo::GetEarliestCoverPictureStorePath",
              "usHDDIndex=%d, dwIndex=%u: a surplus picture section goes back to recording", usHDD, dwIndex);
    return true;
}

CPictureSectionType& CPictureSectionType::Instance() {
    static CPictureSectionType s_type;
    return s_type;
}

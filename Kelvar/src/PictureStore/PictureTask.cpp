/*
 * Stores pictures in section files, one of which stays open for writing between calls. An addition
 * opens that file if need be, looks for blocks, moves to another file or gives up the oldest
 * pictures when blocks run short, and succeeds once the index is written too. The next file comes
 * from the quota registry or, while that has too few, from the disk manager. Removing, reading and
 * searching walk the registry's files and use the write file in place. File head, registry and
 * section table all carry a file's status, so opening and closing update each.
 */
#include "PictureStore/PictureTask.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <cstring>
#include <utility>

#include "Diag.h"
#include "PictureStore/PictureQuotaInfo.h"

static const char* const kModule = "src/PictureStore/PictureTask";

using namespace kelvar;

namespace {
// Read anew at each format, so a change applies to files formatted afterwards and leaves existing
// ones as they are. It is atomic because the static setter takes no lock.
std::atomic<uint64_t> g_ullMaxFileLen{0};

// A fault of the device itself: another file on it would fail the same way, and the
// pictures there must not be overwritten in the attempt.
bool IsDeviceFault(plat::ErrClass cls) {
    return cls == plat::ErrClass::DiskFull || cls == plat::ErrClass::DeviceGone || cls == plat::ErrClass::ReadOnly;
}

// Bounds the opening loops: each failed path leaves the lists, so this is never reached
// in practice; it only keeps a broken disk from looping.
constexpr int kMaxOpenTries = 4096;
}  // namespace

void CPictureTask::SetMaxFileLen(uint64_t ullLen) { g_ullMaxFileLen.store(ullLen); }

CPictureTask::CPictureTask(CHDDManager* pHDDManager, CPictureBlock* pBlock)
    : m_pHDDManager(pHDDManager), m_pBlock(pBlock) {}

// Writes nothing itself. The owner has to call CloseWriteFile first, or the section table keeps
// the open status that OpenCurWriteFile entered.
CPictureTask::~CPictureTask() {
    if (m_pWriteFile) DIAG_ASSERT("CPictureTask::~CPictureTask");
}

bool CPictureTask::OpenSection(uint16_t usHDDIndex, uint32_t dwIndex, SectionHandle* pOut) {
    return m_pHDDManager && m_pHDDManager->OpenSection(usHDDIndex, dwIndex, pOut);
}

// ---------------------------------------------------------------- paths and files
bool CPictureTask::GetWritePath(uint16_t* pusHDDIndex, uint32_t* pdwIndex, bool* pbKnown) {
    static const char* const kMethod = "CPictureTask::GetWritePath";
    CPictureQuotaInfo& reg = CPictureQuotaInfo::Instance();
    int32_t nHDD = 0;
    size_t nPaths = 0;
    reg.GetCounts(&nHDD, &nPaths);
    // The registry's files are reused once there is at least one per disk: with 2 disks and 1 path
    // a new section is asked for, with 2 disks and 2 paths an old file is covered. Without the
    // test of nHDD, 0 disks and 0 paths would pass as enough.
    if (nHDD >= 1 && nPaths >= size_t(nHDD)) {
        *pbKnown = true;
        if (reg.GetCoverPictureStorePath(pusHDDIndex, pdwIndex)) return true;
        // Files barred by a clear that has not ended well are not used: a section is
        // asked for (which retries the pending clears first).
        if (!reg.HasClearPending()) return false;
    }
    *pbKnown = false;
    if (!m_pHDDManager) return false;
    FileSectionInfo info{};
    int r;
    {
        // Choosing the section and marking it picked happen under one hold of the lock, so that
        // nobody else who takes this lock can be given the same section in between.
        kelvar::LockGuard lock(m_pHDDManager->GetLock());
        r = m_pHDDManager->GetWriteFileSection(info);
        if (r >= WRITE_SECTION_FREE && r <= WRITE_SECTION_REUSED)
            m_pHDDManager->SetFileSectionStatus(info.usHDDIndex, info.dwIndex, SectionStatus::Picked);
    }
    if (r >= WRITE_SECTION_FREE && r <= WRITE_SECTION_REUSED) {
        DIAG_INFO(kMethod, "RecFileStatus=%d,", r);
        *pusHDDIndex = info.usHDDIndex;
        *pdwIndex = info.dwIndex;
        return true;
    }
    if (r == WRITE_SECTION_NO_HDD || r == WRITE_SECTION_NO_COVER || r == WRITE_SECTION_DISK_FAULT) {
        DIAG_INFO(kMethod, "RecFileStatus=%d,", r);
    } else {
        DIAG_ERROR(kMethod, "RecFileStatus=%d,", r);
    }
    return false;
}

std::unique_ptr<CPictureFile> CPictureTask::MakeFile(uint16_t usHDDIndex, uint32_t dwIndex, const char* szMethod,
                                                    const std::function<bool(CPictureFile&, const SectionHandle&)>& fn) {
    SectionHandle section;
    auto pFile = std::make_unique<CPictureFile>();
    if (OpenSection(usHDDIndex, dwIndex, &section)) {
        if (fn(*pFile, section)) return pFile;
        DIAG_ERROR(szMethod, "Read Picture File Head Fail usHDDIndex=%d, dwIndex=%u", usHDDIndex, dwIndex);
    }
    DIAG_ERROR(szMethod, "Open Picture File Fail usHDDIndex=%d, dwIndex=%u", usHDDIndex, dwIndex);
    return nullptr;
}

std::unique_ptr<CPictureFile> CPictureTask::OpenWritePictureFile(uint16_t usHDDIndex, uint32_t dwIndex,
                                                                 bool* pbDamaged, bool bHeadOnly) {
    // Cleared before anything is tried, so a section that cannot be opened at all reports no
    // damage. OpenCurWriteFile formats a known file anew because of this flag, and a failed open
    // alone must not cost the pictures in it.
    if (pbDamaged) *pbDamaged = false;
    return MakeFile(usHDDIndex, dwIndex, "CPictureTask::OpenWritePictureFile",
                    [&](CPictureFile& f, const SectionHandle& section) {
                        if (bHeadOnly ? f.OpenHead(section, *m_pBlock) : f.Open(section, *m_pBlock)) return true;
                        if (pbDamaged) *pbDamaged = f.IsDamaged();
                        return false;
                    });
}

std::unique_ptr<CPictureFile> CPictureTask::ResetWritePictureFile(uint16_t usHDDIndex, uint32_t dwIndex) {
    return MakeFile(usHDDIndex, dwIndex, "CPictureTask::ResetWritePictureFile",
                    [&](CPictureFile& f, const SectionHandle& section) {
                        return f.Format(section, g_ullMaxFileLen.load(), *m_pBlock);
                    });
}

bool CPictureTask::FlushPictureFileHead(CPictureFile& file) { return file.Flush(*m_pBlock); }

namespace {
// Builds the entry for the registry and the section table from the file's head, so both repeat
// what the head says. Call it after the head has its new status and before the file object goes.
FileSectionInfo SectionOf(const CPictureFile& file) {
    FileSectionInfo info{};
    const _picture_file_head_& h = file.Head();
    info.usHDDIndex = file.GetHDDIndex();
    info.usFileType = FileType::Picture;
    info.usStatus = SectionStatus(h.usStatus);
    info.usUseCount = h.usUseCount;
    info.usPreRecordFlag = PreRecordFlag::Unset;
    info.dwIndex = file.GetIndex();
    info.dwStartTime = h.dwStartTime;
    info.dwEndTime = h.dwEndTime;
    return info;
}
}  // namespace

// The result and m_pWriteFile together tell the outcome: true with a file means ready, true
// without one means this path was given up and another may be tried, false means stop trying.
// EnsureWriteFile loops on exactly that difference.
bool CPictureTask::OpenCurWriteFile(bool bHavePath, uint16_t usHDDIndex, uint32_t dwIndex, bool bKnown) {
    static const char* const kMethod = "CPictureTask::OpenCurWriteFile";
    CPictureQuotaInfo& reg = CPictureQuotaInfo::Instance();
    if (!bHavePath && !GetWritePath(&usHDDIndex, &dwIndex, &bKnown)) {
        DIAG_INFO(kMethod, "GetWritePath fail");
        return false;
    }
    // A known path that has left the registry since is treated like a fresh section and formatted.
    if (bKnown && reg.IsExistPictureStorePath(usHDDIndex, dwIndex)) {
        bool bDamaged = false;
        std::unique_ptr<CPictureFile> pFile = OpenWritePictureFile(usHDDIndex, dwIndex, &bDamaged);
        if (!pFile && bDamaged) {
            // The section reads but its head is no picture file head: no picture in it can
            // be found any more, so it is made a new, empty picture file in place.
            DIAG_ERROR(kMethod, "usHDDIndex=%d, dwIndex=%u: the picture file is damaged and is formatted anew",
                       usHDDIndex, dwIndex);
            pFile = ResetWritePictureFile(usHDDIndex, dwIndex);
        }
        if (pFile) {
            pFile->Head().usStatus = ValueOf(kPictureStatusOpen);
            if (!FlushPictureFileHead(*pFile)) DIAG_ASSERT(kMethod);
            const FileSectionInfo info = SectionOf(*pFile);
            reg.ModifyPictureStorePath(info);
            // The open mark is set before the in-use mark from GetWritePath is released, so the
            // path carries at least one of the two throughout.
            reg.SetPictureStorePathOpen(usHDDIndex, dwIndex, true);
            reg.SetPictureStorePathInUse(usHDDIndex, dwIndex, false);
            if (!m_pHDDManager->ModifyFileSection(info)) {
                DIAG_ERROR(kMethod, "usHDDIndex=%d, dwIndex=%u: the section entry was not written", usHDDIndex, dwIndex);
            }
            m_pWriteFile = std::move(pFile);
            return true;
        }
        reg.SetPictureStorePathInvalid(usHDDIndex, dwIndex);
        reg.SetPictureStorePathInUse(usHDDIndex, dwIndex, false);
    } else {
        // The table says "being written" before anything is written into the section: a
        // format cut short is then found and released when the disk is added again.
        FileSectionInfo info{};
        info.usHDDIndex = usHDDIndex;
        info.usFileType = FileType::Picture;
        info.usStatus = kPictureStatusOpen;
        info.dwIndex = dwIndex;
        std::unique_ptr<CPictureFile> pFile;
        const bool bEntry = m_pHDDManager->ModifyFileSection(info);
        if (bEntry) pFile = ResetWritePictureFile(usHDDIndex, dwIndex);
        if (pFile) {
            reg.AddPictureStorePath(SectionOf(*pFile));
            reg.SetPictureStorePathOpen(usHDDIndex, dwIndex, true);
            m_pWriteFile = std::move(pFile);
            return true;
        }
        const plat::LastError err = plat::GetLastError();
        if (!bEntry)
            DIAG_ERROR(kMethod, "usHDDIndex=%d, dwIndex=%u: the section entry was not written", usHDDIndex, dwIndex);
        if (IsDeviceFault(err.cls)) {
            // Every other section of the disk would fail the same way, and taking them
            // would cover recordings for nothing: the section goes back and no other is
            // asked for.
            DIAG_ERROR(kMethod, "usHDDIndex=%d: %s (errno %d); no picture file is opened", usHDDIndex,
                       plat::ErrClassName(err.cls), err.sysErrno);
            m_pHDDManager->FreeFileSection(usHDDIndex, dwIndex);
            return false;
        }
    }
    // Reached by a path that failed for its own reasons. The section leaves the disk's list, so
    // that the next round of EnsureWriteFile is given a different one, and the answer true lets
    // that round take place.
    FileSectionInfo gone{};
    gone.usHDDIndex = usHDDIndex;
    gone.dwIndex = dwIndex;
    m_pHDDManager->RemoveFileSection(gone);
    return true;
}

bool CPictureTask::EnsureWriteFile() {
    for (int i = 0; i < kMaxOpenTries && !m_pWriteFile; ++i) {
        if (!OpenCurWriteFile()) break;
    }
    return m_pWriteFile != nullptr;
}

void CPictureTask::CloseWriteFile(SectionStatus reason) {
    static const char* const kMethod = "CPictureTask::CloseWriteFile";
    if (!m_pWriteFile) {
        DIAG_ASSERT(kMethod);
        return;
    }
    CPictureFile& f = *m_pWriteFile;
    f.Head().usStatus = ValueOf(reason);
    ++f.Head().usUseCount;
    if (!FlushPictureFileHead(f)) DIAG_ERROR(kMethod, "usHDDIndex=%d, dwIndex=%u: the head was not written", f.GetHDDIndex(), f.GetIndex());
    // The copy is taken before Close and reset, since f refers to the object m_pWriteFile owns and
    // is gone afterwards; the registry and table updates below work from info alone.
    const FileSectionInfo info = SectionOf(f);
    f.Close();
    m_pWriteFile.reset();
    CPictureQuotaInfo::Instance().ModifyPictureStorePath(info);
    CPictureQuotaInfo::Instance().SetPictureStorePathOpen(info.usHDDIndex, info.dwIndex, false);
    if (m_pHDDManager->IsHDDExist(info.usHDDIndex) && !m_pHDDManager->ModifyFileSection(info)) {
        DIAG_ERROR(kMethod, "usHDDIndex=%d, dwIndex=%u: the section entry was not written", info.usHDDIndex, info.dwIndex);
    }
}

void CPictureTask::DropWriteFile() {
    if (!m_pWriteFile) return;
    CPictureQuotaInfo::Instance().SetPictureStorePathOpen(m_pWriteFile->GetHDDIndex(), m_pWriteFile->GetIndex(), false);
    m_pWriteFile->Close();
    m_pWriteFile.reset();
}

// ---------------------------------------------------------------- adding
bool CPictureTask::AddPicture(uint16_t usChlNo, uint64_t ullTime, uint32_t dwPictureType, uint8_t bySubType,
                              uint8_t byAttribute, const void* pData, uint32_t dwLen) {
    static const char* const kMethod = "CPictureTask::AddPicture";
    if (!pData || dwLen == 0) {
        DIAG_ERROR(kMethod, "usChlNo=%u: %s", usChlNo, !pData ? "no picture data" : "a picture of 0 bytes");
        return false;
    }
    const uint32_t dwBlocks = PictureBlockCount(dwLen);
    if (dwBlocks > kPictureMaxBlocksPerPicture) {
        DIAG_ERROR(kMethod, "usChlNo=%u, dwLen=%u: a picture takes at most %u blocks", usChlNo, dwLen,
                   kPictureMaxBlocksPerPicture);
        return false;
    }
    // One item, with one GUID, serves every file tried in this call. A try that fails must
    // therefore leave no entry behind, or the picture could be found twice.
    _picture_index_item_ item{};
    plat::NewGuid(item.abyPictureGuid);
    item.ullTime = ullTime;
    item.usChlNo = usChlNo;
    item.usPictureBlockNum = uint16_t(dwBlocks);
    item.dwPictureType = dwPictureType;
    item.byValid = 1;
    item.bySubType = bySubType;
    item.byAttribute = byAttribute;
    item.dwLen = dwLen;

    // Each file is tried at most once per addition: a file whose block write failed is
    // closed and the addition moves on, but never comes back to it.
    std::vector<std::pair<uint16_t, uint32_t>> vecTried;
    for (;;) {
        if (!EnsureWriteFile()) {
            DIAG_INFO(kMethod, "usChlNo=%u: no picture file can be opened", usChlNo);
            return false;
        }
        const std::pair<uint16_t, uint32_t> cur(m_pWriteFile->GetHDDIndex(), m_pWriteFile->GetIndex());
        // Meeting a file again means the choice has come full circle: if A and then B fail and A
        // is offered once more, the addition ends instead of going round them again.
        if (std::find(vecTried.begin(), vecTried.end(), cur) != vecTried.end()) {
            DIAG_ERROR(kMethod, "usChlNo=%u: every picture file tried failed", usChlNo);
            return false;
        }
        vecTried.push_back(cur);
        // Checked before any picture is given up: 50 blocks do not fit a file of 40 even when it
        // is emptied, so the loop below would empty it in vain.
        if (dwBlocks > m_pWriteFile->Head().dwDataBlockNum) {
            DIAG_ERROR(kMethod, "usChlNo=%u, dwLen=%u: larger than the picture file (%u blocks)", usChlNo, dwLen,
                       m_pWriteFile->Head().dwDataBlockNum);
            return false;
        }
        PictureGuid zero{};
        std::vector<uint32_t> vecBlocks;
        if (!m_pWriteFile->FindBlocks(zero, dwBlocks, vecBlocks)) {
            // The file is full: the registry and the disk manager say where to go. A
            // section is only taken from the disk manager when the task really moves to
            // it, so asking never costs recordings anything.
            uint16_t usHDD = 0;
            uint32_t dwIdx = 0;
            bool bKnown = false;
            if (!GetWritePath(&usHDD, &dwIdx, &bKnown)) {
                DIAG_INFO(kMethod, "usChlNo=%u: no other picture file; the oldest pictures of this one make room",
                          usChlNo);
            } else if (bKnown && usHDD == cur.first && dwIdx == cur.second) {
                // The registry offered the file that is already open. Its in-use mark is taken
                // back and the file stays, which leads to covering its own oldest pictures below.
                CPictureQuotaInfo::Instance().SetPictureStorePathInUse(usHDD, dwIdx, false);
            } else {
                CloseWriteFile(kPictureStatusMovedOn);
                if (!OpenCurWriteFile(true, usHDD, dwIdx, bKnown) || (!m_pWriteFile && !EnsureWriteFile())) {
                    DIAG_ERROR(kMethod, "OpenWriteFile Fail");
                    return false;
                }
                vecTried.emplace_back(m_pWriteFile->GetHDDIndex(), m_pWriteFile->GetIndex());
                if (dwBlocks > m_pWriteFile->Head().dwDataBlockNum) {
                    DIAG_ERROR(kMethod, "usChlNo=%u, dwLen=%u: larger than the picture file (%u blocks)", usChlNo,
                               dwLen, m_pWriteFile->Head().dwDataBlockNum);
                    return false;
                }
                // Block numbers found in the previous file mean nothing in this one. The answer of
                // FindBlocks is not needed here, because the loop below makes up a shortage.
                vecBlocks.clear();
                m_pWriteFile->FindBlocks(zero, dwBlocks, vecBlocks);
            }
        }
        // Pictures are given up one at a time, and only until there are enough blocks. With
        // dwBlocks 3 and one block found, two pictures of one block each have to go, while a first
        // picture of two blocks would do alone.
        while (vecBlocks.size() < dwBlocks) {
            if (!m_pWriteFile->RemoveFirst(vecBlocks)) {
                // Only blocks no picture names are left: they are free.
                vecBlocks.clear();
                // The list was emptied and is filled afresh after the reclaim, so no block is
                // counted twice. As dwBlocks was checked against the size of the file, a shortage
                // even now contradicts that check and is asserted.
                m_pWriteFile->ReclaimOrphanBlocks();
                if (!m_pWriteFile->FindBlocks(zero, dwBlocks, vecBlocks)) {
                    DIAG_ASSERT(kMethod);
                    return false;
                }
            }
        }
        plat::LastError err;
        if (m_pWriteFile->WritePicture(item, static_cast<const uint8_t*>(pData), vecBlocks, *m_pBlock, &err)) {
            if (FlushPictureFileHead(*m_pWriteFile)) return true;
            err = plat::GetLastError();
            // The picture is not reported stored: its entry may not have reached the disk.
            DIAG_ERROR(kMethod, "usChlNo=%u: the picture index was not written", usChlNo);
            // The entry goes from memory too; otherwise the head written by CloseWriteFile below
            // could still save it, although the picture is then stored in another file or reported
            // as failed.
            const long i = m_pWriteFile->FindGuid(item.abyPictureGuid);
            if (i >= 0) m_pWriteFile->RemoveAt(size_t(i));
        }
        // On a device fault the file is dropped without another write and no further file is
        // tried. Other errors close it as moved on, and the next round looks for a different file.
        if (IsDeviceFault(err.cls)) {
            DIAG_ERROR(kMethod, "usHDDIndex=%d: %s (errno %d); the picture is not stored", cur.first,
                       plat::ErrClassName(err.cls), err.sysErrno);
            DropWriteFile();
            return false;
        }
        CloseWriteFile(kPictureStatusMovedOn);
    }
}

// ---------------------------------------------------------------- removing, reading, searching
template <class F>
bool CPictureTask::ForEachFile(F fn, bool bHeadOnly) {
    CPictureQuotaInfo& reg = CPictureQuotaInfo::Instance();
    std::vector<_picture_store_path_> paths;
    reg.GetPictureStorePathList(paths);
    for (const _picture_store_path_& p : paths) {
        // Opening the write file a second time would give a separate object with its own head and
        // index, and changes fn makes there would not reach the one still being written.
        if (m_pWriteFile && m_pWriteFile->GetHDDIndex() == p.usHDDIndex && m_pWriteFile->GetIndex() == p.dwIndex) {
            if (fn(*m_pWriteFile)) return true;
            continue;
        }
        // Held in use while it is open, so that recording cannot take the section
        // meanwhile; one recording took already is passed over.
        if (!reg.TryTakePictureStorePath(p.usHDDIndex, p.dwIndex)) continue;
        // The answer is kept until the file is closed and the in-use mark released, in that order.
        // Returning straight from fn would leave the path marked, and recording could not take it
        // any more.
        bool bDone = false;
        if (std::unique_ptr<CPictureFile> pFile =
                OpenWritePictureFile(p.usHDDIndex, p.dwIndex, nullptr, bHeadOnly)) {
            bDone = fn(*pFile);
            pFile->Close();
        }
        reg.SetPictureStorePathInUse(p.usHDDIndex, p.dwIndex, false);
        if (bDone) return true;
    }
    return false;
}

// True says that a matching entry was found and taken out in memory; a failed index write is
// logged and does not change the answer. One call removes one picture.
bool CPictureTask::RemovePicture(uint16_t usChlNo, uint64_t ullTime) {
    return ForEachFile([&](CPictureFile& f) {
        const long i = f.Find(usChlNo, ullTime);
        if (i < 0) return false;
        f.RemoveAt(size_t(i));
        if (!FlushPictureFileHead(f)) {
            DIAG_ERROR("CPictureTask::RemovePicture", "usHDDIndex=%d, dwIndex=%u: the indexes were not written",
                       f.GetHDDIndex(), f.GetIndex());
        }
        return true;
    });
}

int32_t CPictureTask::GetPictureData(uint16_t usChlNo, uint64_t ullTime, void* pBuf, int32_t nBufLen) {
    static const char* const kMethod = "CPictureTask::GetPictureData";
    // The search runs even without a buffer, so an absent picture still answers -1 and a present
    // one 0. ReadPicture is reached with a positive length only, which keeps its value in the
    // cast.
    const bool bNoBuf = !pBuf || nBufLen <= 0;
    if (bNoBuf) DIAG_ASSERT(kMethod);
    int32_t nResult = -1;
    ForEachFile([&](CPictureFile& f) {
        const long i = f.Find(usChlNo, ullTime);
        if (i < 0) return false;
        nResult = bNoBuf ? 0 : f.ReadPicture(size_t(i), static_cast<uint8_t*>(pBuf), uint32_t(nBufLen), *m_pBlock, kMethod);
        return true;
    });
    return nResult;
}

void CPictureTask::SearchPicture(uint16_t usChlNo, uint32_t dwPictureType, uint32_t dwSubTypeMask, uint64_t ullBegin,
                                 uint64_t ullEnd, std::vector<_picture_log_item_>& out) {
    ForEachFile([&](CPictureFile& f) {
        // The lambda answers false for each file, readable or not, so the search goes through the
        // whole list instead of ending at the first hit.
        if (!f.SearchOnDisk(usChlNo, dwPictureType, dwSubTypeMask, ullBegin, ullEnd, out, *m_pBlock)) {
            DIAG_ERROR("CPictureTask::SearchPicture", "usHDDIndex=%d, dwIndex=%u: the picture index cannot be read",
                       f.GetHDDIndex(), f.GetIndex());
        }
        return false;
    }, true);
}

// A writer on a formatted sparse image behind the real disk manager, with a seam that
// can make the disk set report "full" and that records the order in which sections
// were opened.
#pragma once

#include <atomic>
#include <mutex>
#include <utility>
#include <vector>

#include "HDDManager/HDDManager.h"
#include "HDDManager/HDDRecord.h"
#include "StoreManager/StoreDiskAccess.h"

namespace pipetest {

class SeamDisks : public CHDDManagerDiskAccess {
public:
    explicit SeamDisks(CHDDManager* p) : CHDDManagerDiskAccess(p), m_pManager(p) {}
    // -1: answer as the disk manager does; else this WriteSectionStatus.
    std::atomic<int> forced{-1};
    int GetWriteFileSection(kelvar::FileSectionInfo* pInfo) override {
        const int f = forced.load();
        if (f >= 0) return f;
        return CHDDManagerDiskAccess::GetWriteFileSection(pInfo);
    }
    bool ModifyFileSection(const kelvar::FileSectionInfo& info) override {
        if (info.usStatus == kelvar::SectionStatus::Writing && info.dwEndTime == 0) {
            std::lock_guard<std::mutex> g(m_mutex);
            m_opened.push_back(info);
        }
        return CHDDManagerDiskAccess::ModifyFileSection(info);
    }
    // Sections in the order they were opened for writing.
    std::vector<kelvar::FileSectionInfo> Opened() {
        std::lock_guard<std::mutex> g(m_mutex);
        return m_opened;
    }
    // The disk manager's record of a section (copy), or a zeroed one.
    kelvar::FileSectionInfo Section(uint16_t hdd, uint32_t idx) {
        kelvar::LockGuard lock(m_pManager->GetLock());
        CHDDRecord* r = m_pManager->GetGroup().GetHDDRecord(hdd);
        kelvar::FileSectionInfo* s = r ? r->FindFileSection(idx) : nullptr;
        return s ? *s : kelvar::FileSectionInfo{};
    }

private:
    CHDDManager* m_pManager;
    std::mutex m_mutex;
    std::vector<kelvar::FileSectionInfo> m_opened;
};

}  // namespace pipetest

// What the recording pipeline needs from the disk manager: the choice and the
// records of file sections, and the index logs of each disk. CHDDManager provides
// it; tests use a small stand-in on a formatted image.
#pragma once

#include <cstdint>

#include "Format/DiskLayout.h"
#include "Platform/Platform.h"
#include "HDDManager/SectionHandle.h"
#include "HDDManager/RecordInfoManager/LogInfoRW.h"

// Results of GetWriteFileSection.
enum WriteSectionStatus : int {  // the same codes as WriteFileSectionResult
    SECTION_NONE_NO_COVER = 0,  // nothing free and covering is off
    SECTION_FREE = 1,
    SECTION_EXPIRED = 2,
    SECTION_REUSED = 3,
    SECTION_NO_DISK = 4,
    SECTION_FULL = 5,  // covering allowed but nothing to cover
    SECTION_DISK_FAULT = 6,  // every disk stopped after a fault of its device
};

class IStoreDiskAccess {
public:
    virtual ~IStoreDiskAccess() = default;

    // Number of disks after adding, 0 on failure.
    virtual uint32_t AddHDD(uint16_t usHDDIndex) = 0;
    // True when no disk is left.
    virtual bool RemoveHDD(uint16_t usHDDIndex) = 0;
    // Chooses the next section to write (WriteSectionStatus) and, for 1 to 3, marks
    // it picked (usStatus 4 in memory) so that it is not handed out again.
    virtual int GetWriteFileSection(kelvar::FileSectionInfo* pInfo) = 0;
    // Stores a section's status, use count, pre-record flag and times, in memory and in
    // the disk's table. False when the table entry could not be written.
    [[nodiscard]] virtual bool ModifyFileSection(const kelvar::FileSectionInfo& info) = 0;
    // The section on its disk's open file, for the writer to write into.
    virtual bool OpenSection(uint16_t usHDDIndex, uint32_t dwIndex, kelvar::SectionHandle* pOut) = 0;
    // A section whose file could not be opened is given up.
    virtual bool RemoveFileSection(const kelvar::FileSectionInfo& info) = 0;
    // The section's pre-record flag becomes 2 on disk.
    [[nodiscard]] virtual bool KeepPreRecordFileSection(uint16_t usHDDIndex, uint32_t dwIndex) = 0;
    // A write failed as a fault of the disk's device (full, gone, write-protected): no
    // section is chosen on it until it is added again. True when it had no fault before.
    virtual bool SetWriteFault(uint16_t usHDDIndex, plat::ErrClass cls) {
        (void)usHDDIndex;
        (void)cls;
        return false;
    }

    // Index logs: dwFileType 1 main, 2 sub record log.
    virtual bool AddRecordLog(uint16_t usHDDIndex, uint32_t dwFileType, const kelvar::_record_log_item_& item) = 0;
    virtual bool ModifyRecordLog(uint16_t usHDDIndex, uint32_t dwFileType, const kelvar::_record_log_item_& item) = 0;
    virtual bool AddDetailLog(uint16_t usHDDIndex, const kelvar::_detail_log_item_& item) = 0;
    virtual bool ModifyDetailLog(uint16_t usHDDIndex, const kelvar::_detail_log_item_& item) = 0;
};

class CHDDManager;

// The disk manager behind the pipeline.
class CHDDManagerDiskAccess : public IStoreDiskAccess {
public:
    explicit CHDDManagerDiskAccess(CHDDManager* pManager) : m_pManager(pManager) {}
    uint32_t AddHDD(uint16_t usHDDIndex) override;
    bool RemoveHDD(uint16_t usHDDIndex) override;
    int GetWriteFileSection(kelvar::FileSectionInfo* pInfo) override;
    [[nodiscard]] bool ModifyFileSection(const kelvar::FileSectionInfo& info) override;
    bool OpenSection(uint16_t usHDDIndex, uint32_t dwIndex, kelvar::SectionHandle* pOut) override;
    bool RemoveFileSection(const kelvar::FileSectionInfo& info) override;
    [[nodiscard]] bool KeepPreRecordFileSection(uint16_t usHDDIndex, uint32_t dwIndex) override;
    bool SetWriteFault(uint16_t usHDDIndex, plat::ErrClass cls) override;
    bool AddRecordLog(uint16_t usHDDIndex, uint32_t dwFileType, const kelvar::_record_log_item_& item) override;
    bool ModifyRecordLog(uint16_t usHDDIndex, uint32_t dwFileType, const kelvar::_record_log_item_& item) override;
    bool AddDetailLog(uint16_t usHDDIndex, const kelvar::_detail_log_item_& item) override;
    bool ModifyDetailLog(uint16_t usHDDIndex, const kelvar::_detail_log_item_& item) override;

private:
    CHDDManager* m_pManager;
};

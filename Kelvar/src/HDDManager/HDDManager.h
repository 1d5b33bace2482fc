// The disk manager: the store's entry point to the added disks. Owns the disk group and
// the retention settings (expiration time, cover switch), chooses the section the writer
// opens next, deletes expired log entries, searches the logs of all disks and turns log
// hits into the play list of file sections.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "Base/Mutex.h"
#include "HDDManager/HDDGroup.h"
#include "Platform/Platform.h"

// Results of CHDDManager::GetWriteFileSection.
enum WriteFileSectionResult : int {
    WRITE_SECTION_NONE = 0,      // nothing free and the cover switch is off
    WRITE_SECTION_FREE = 1,      // a never-used section
    WRITE_SECTION_EXPIRED = 2,   // an expired section
    WRITE_SECTION_REUSED = 3,    // an old pre-record section, a surplus picture section, or the oldest recording
    WRITE_SECTION_NO_HDD = 4,    // no disk is added
    WRITE_SECTION_NO_COVER = 5,  // covering is allowed but no closed section exists
    WRITE_SECTION_DISK_FAULT = 6,  // every writable disk stopped after a fault of its device
};

class CHDDManager {
public:
    // types: what repairs and clears each kind of section file (record files:
    // CRecordSectionType::Types(); the store manager adds pictures and faces).
    explicit CHDDManager(const kelvar::CSectionTypes& types);
    ~CHDDManager();
    CHDDManager(const CHDDManager&) = delete;
    CHDDManager& operator=(const CHDDManager&) = delete;

    // The lock that guards the group, every section list and the write-section choice.
    // Callers that combine several group operations (the writer) hold it around them.
    // Where the disk registry's lock (CHDDSpace) is held as well, it is taken first.
    kelvar::RecursiveMutex& GetLock() RETURN_CAPABILITY(m_lock) { return m_lock; }
    CHDDGroup& GetGroup() REQUIRES(m_lock) { return m_group; }

    // Replaces the section types (before disks are added).
    void SetSectionTypes(const kelvar::CSectionTypes& types);
    // Section dwIndex of an added disk, on the file the disk was opened with; nothing is
    // read. False when the disk is not added, unusable, or has no such section.
    bool OpenSection(uint16_t usHDDIndex, uint32_t dwIndex, kelvar::SectionHandle* pOut);

    // Number of disks after adding, 0 on failure. Read-only disks are never written and
    // are not counted for the writer: adding a writable disk answers the number of
    // writable disks (1: the writer's first disk); adding a read-only disk answers the
    // number of all disks.
    size_t AddHDD(uint16_t usHDDIndex, bool bReadOnly = false);
    // True when no writable disk is left (also when the index was not added).
    bool RemoveHDD(uint16_t usHDDIndex);
    bool IsHDDExist(uint16_t usHDDIndex);
    bool IsHDDReadOnly(uint16_t usHDDIndex);
    // A write to the disk failed as a fault of its device: no section is chosen on it
    // until it is removed and added again. True when the disk had no fault before.
    bool SetWriteFault(uint16_t usHDDIndex, plat::ErrClass cls);
    // Closes and frees every disk's record state (store quit).
    void Quit();

    void SetExpirationTime(uint32_t dwExpirationTime);
    uint32_t GetExpirationTime() const { return m_dwExpirationTime.load(); }
    void SetCover(uint8_t byCover) { m_byCover.store(byCover); }
    uint8_t GetCover() const { return m_byCover.load(); }
    // After a clock change: expiration against the new clock, then everything dated after
    // now cleared on every disk. Both do nothing while the clock is plainly unset.
    void DeleteOldRecord();
    void ClearAhead();

    // WriteFileSectionResult; the section in info for 1, 2 and 3.
    int GetWriteFileSection(kelvar::FileSectionInfo& info);
    [[nodiscard]] bool ModifyFileSection(const kelvar::FileSectionInfo& info);
    bool FreeFileSection(uint16_t usHDDIndex, uint32_t dwIndex);
    bool SetFileSectionStatus(uint16_t usHDDIndex, uint32_t dwIndex, kelvar::SectionStatus usStatus);
    [[nodiscard]] bool KeepPreRecordFileSection(uint16_t usHDDIndex, uint32_t dwIndex);
    void RemoveFileSection(const kelvar::FileSectionInfo& info);
    bool IsFileSectionValid(const kelvar::PlayFileInfo& file);
    bool GetFreeFileSectionIndex(uint16_t usHDDIndex, std::vector<uint32_t>& vecIndex);

    bool QueryMainRecordLog(uint16_t usChlNo, uint32_t dwStartTime, uint32_t dwEndTime,
                            std::vector<kelvar::_record_log_item_>& vecOut);
    bool QuerySubRecordLog(uint16_t usChlNo, uint32_t dwStartTime, uint32_t dwEndTime,
                           std::vector<kelvar::_record_log_item_>& vecOut);
    bool QueryDetailLog(uint16_t usChlNo, uint32_t dwStartTime, uint32_t dwEndTime, uint32_t dwEventType,
                        std::vector<kelvar::_detail_log_item_>& vecOut);
    bool ModifyMainLogInfo(uint16_t usHDDIndex, const kelvar::_record_log_item_& item);
    bool ModifySubLogInfo(uint16_t usHDDIndex, const kelvar::_record_log_item_& item);
    // Play list of stream kind dwFileType (1 main, 2 sub) for the channel, ordered by end
    // time (open ends last), equal ends by start time.
    bool GetPlayFile(uint16_t usChlNo, uint32_t dwFileType, uint32_t dwStartTime, uint32_t dwEndTime,
                     std::vector<kelvar::PlayFileInfo>& vecOut);

    // Disks on which a main (type 1) and a sub (type 2) section is being written: the last
    // such disk in index order, 0xFFFFFFFF when none.
    void GetChlRecordHDDIndex(uint32_t* pdwMainHDDIndex, uint32_t* pdwSubHDDIndex);

    // Clamps a search result to [b, e] (an open end stays open).
    template <class T>
    struct CCorrectTimePeriod {
        uint32_t dwBegin;
        uint32_t dwEnd;
        void operator()(T& item) const;
    };

private:
    // now - expiration when expiration is on, the clock is set and the result does not
    // wrap; else 0 (nothing expires).
    uint32_t ExpirationCutOff(uint32_t dwNow) const;
    size_t WritableCount() REQUIRES(m_lock);
    // Moves the begin of a search past what has expired. False (with a print) when the
    // begin then lies after the end.
    bool EffectiveBegin(uint32_t& dwBegin, uint32_t dwEnd);
    bool QueryRecordLog(uint32_t dwFileType, uint16_t usChlNo, uint32_t dwStartTime, uint32_t dwEndTime,
                        std::vector<kelvar::_record_log_item_>& vecOut);
    bool ModifyRecordLogInfo(uint32_t dwFileType, uint16_t usHDDIndex, const kelvar::_record_log_item_& item);
    // Deletes expired log entries of every writable disk.
    void DeleteExpiredLocked(uint32_t dwCutOff) REQUIRES(m_lock);

    // Re-entrant: callers that combine several steps (the writer choosing and marking a
    // section, the log writer) hold it around calls that take it again.
    kelvar::RecursiveMutex m_lock;
    CHDDGroup m_group GUARDED_BY(m_lock);
    kelvar::CSectionTypes m_types GUARDED_BY(m_lock);
    std::atomic<uint32_t> m_dwExpirationTime{0};  // seconds; 0 = recordings never expire
    std::atomic<uint8_t> m_byCover{1};            // 1 = the oldest recordings may be overwritten
};

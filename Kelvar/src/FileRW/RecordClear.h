// Clearing of record files after the clock was set back: a file that lies wholly after
// the new time is emptied, one that runs across it loses its key frames after it.
#pragma once

#include <cstdint>

#include "FileRW/RecordReadWrite.h"
#include "Platform/Platform.h"

class CRecordClear {
public:
    CRecordClear();
    ~CRecordClear();
    CRecordClear(const CRecordClear&) = delete;
    CRecordClear& operator=(const CRecordClear&) = delete;

    // Takes the section's record file and requires a valid record head.
    bool Open(const kelvar::SectionHandle& section);
    void Close();
    bool IsOpen() const { return m_file.IsOpen(); }

    // Empties the file: counts and times zero, status 0, both indexes zeroed.
    bool ClearAllRecord();
    // Hides every key frame after t and ends the file at t.
    bool ClearAheadRecord(uint32_t t);

    const kelvar::_record_file_head_& GetHead() const { return m_file.m_head; }

private:
    CRecordReadWrite m_file;
    plat::PageBuffer m_buf;  // one 512 KiB block
};

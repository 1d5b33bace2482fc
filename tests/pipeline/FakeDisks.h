// A stand-in for the disk manager that records what the pipeline asks of it. Sections
// and logs may also be passed on to a real disk manager (see the writer tests).
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "Platform/Platform.h"
#include "StoreManager/StoreDiskAccess.h"

namespace pipetest {

class FakeDisks : public IStoreDiskAccess {
public:
    // Log calls as text: "add main hdd=1 chl=2 idx=10 100-0", "mod detail hdd=1 chl=2 type=1 100-200".
    std::vector<std::string> TakeLogCalls() {
        std::lock_guard<std::mutex> g(m_mutex);
        std::vector<std::string> v;
        v.swap(m_logCalls);
        return v;
    }

    // The next n log writes to disk hdd fail with cls (n < 0: all); noted as "fail ...".
    void FailLogWrites(uint16_t hdd, plat::ErrClass cls, int n) {
        std::lock_guard<std::mutex> g(m_mutex);
        m_failHdd = hdd;
        m_failCls = cls;
        m_failLeft = n;
    }

    uint32_t AddHDD(uint16_t) override { return 1; }
    bool RemoveHDD(uint16_t) override { return true; }
    int GetWriteFileSection(kelvar::FileSectionInfo*) override { return SECTION_NO_DISK; }
    bool ModifyFileSection(const kelvar::FileSectionInfo&) override { return true; }
    bool OpenSection(uint16_t, uint32_t, kelvar::SectionHandle*) override { return false; }
    bool RemoveFileSection(const kelvar::FileSectionInfo&) override { return true; }
    bool KeepPreRecordFileSection(uint16_t, uint32_t) override { return true; }
    bool AddRecordLog(uint16_t hdd, uint32_t type, const kelvar::_record_log_item_& i) override {
        return Note("add", type == 1 ? "main" : "sub", hdd, i.usChlNo, "idx", i.dwIndex, i.dwStartTime, i.dwEndTime);
    }
    bool ModifyRecordLog(uint16_t hdd, uint32_t type, const kelvar::_record_log_item_& i) override {
        return Note("mod", type == 1 ? "main" : "sub", hdd, i.usChlNo, "idx", i.dwIndex, i.dwStartTime, i.dwEndTime);
    }
    bool AddDetailLog(uint16_t hdd, const kelvar::_detail_log_item_& i) override {
        return Note("add", "detail", hdd, i.usChlNo, "type", i.dwEventType, i.dwStartTime, i.dwEndTime);
    }
    bool ModifyDetailLog(uint16_t hdd, const kelvar::_detail_log_item_& i) override {
        return Note("mod", "detail", hdd, i.usChlNo, "type", i.dwEventType, i.dwStartTime, i.dwEndTime);
    }

private:
    bool Note(const char* op, const char* log, uint16_t hdd, uint16_t chl, const char* what, uint32_t v, uint32_t s,
              uint32_t e) {
        char buf[160];
        std::snprintf(buf, sizeof(buf), "%s %s hdd=%u chl=%u %s=%u %u-%u", op, log, hdd, chl, what, v, s, e);
        std::lock_guard<std::mutex> g(m_mutex);
        if (hdd == m_failHdd && m_failLeft != 0) {
            if (m_failLeft > 0) --m_failLeft;
            m_logCalls.push_back(std::string("fail ") + buf);
            plat::SetLastError(m_failCls, 0);
            return false;
        }
        m_logCalls.push_back(buf);
        return true;
    }
    std::mutex m_mutex;
    std::vector<std::string> m_logCalls;
    uint16_t m_failHdd = 0;
    plat::ErrClass m_failCls = plat::ErrClass::None;
    int m_failLeft = 0;
};

}  // namespace pipetest

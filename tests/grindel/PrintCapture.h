// Collects Grindel prints through the print sink for the duration of a test.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "Grindel.h"

struct CapturedPrint {
    int level;
    std::string thread, file;
    int line;
    std::string function, message;
};

// Only one capture can be active at a time: the constructor installs this object as the sink, and
// the destructor clears the sink instead of restoring an earlier one. Copying is deleted because
// the sink holds this object's address.
class PrintCapture {
public:
    PrintCapture() { GRINDEL_SetPrintSink(&PrintCapture::Sink, this); }
    ~PrintCapture() { GRINDEL_SetPrintSink(nullptr, nullptr); }
    PrintCapture(const PrintCapture&) = delete;
    PrintCapture& operator=(const PrintCapture&) = delete;

    // Returns a copy made under the lock, so a test can walk it while other threads still print.
    std::vector<CapturedPrint> Prints() {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_prints;
    }
    // Prints whose message contains text.
    size_t Count(const std::string& text) {
        std::lock_guard<std::mutex> guard(m_mutex);
        size_t n = 0;
        // Adds 0 or 1 per print, so a message holding text twice counts once.
        for (const CapturedPrint& p : m_prints) n += p.message.find(text) != std::string::npos;
        return n;
    }
    void Clear() {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_prints.clear();
    }

private:
    static void Sink(void* user, int32_t level, const char* thread, const char* file, int32_t line,
                     const char* function, const char* message) {
        auto* self = static_cast<PrintCapture*>(user);
        std::lock_guard<std::mutex> guard(self->m_mutex);
        // Copies the strings into the entry, so none of the pointers may be null.
        self->m_prints.push_back({level, thread, file, line, function, message});
    }

    std::mutex m_mutex;
    std::vector<CapturedPrint> m_prints;
};

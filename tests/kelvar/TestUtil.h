// Helpers of the store tests: a temporary directory, captured prints, raw image access.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "Grindel.h"

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& Path() const { return m_path; }
    std::string File(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

// Collects every print of the store while alive.
class PrintCapture {
public:
    struct Line {
        int level;
        std::string function;
        std::string message;
    };
    PrintCapture();
    ~PrintCapture();
    PrintCapture(const PrintCapture&) = delete;
    PrintCapture& operator=(const PrintCapture&) = delete;

    void Clear();
    std::vector<Line> Lines() const;
    // An error print (level 0) containing the text.
    bool HasError(const std::string& text) const;
    bool Has(int level, const std::string& function, const std::string& text) const;
    std::string Dump() const;

private:
    static void Sink(void* user, int32_t level, const char* thread, const char* file, int32_t line, const char* fn,
                     const char* msg);
    mutable std::mutex m_mutex;
    std::vector<Line> m_lines;
};

// Raw access to image files, bypassing the store.
std::vector<uint8_t> ReadBytes(const std::string& path, uint64_t offset, size_t len);
void WriteBytes(const std::string& path, uint64_t offset, const std::vector<uint8_t>& bytes);
void FillBytes(const std::string& path, uint64_t offset, size_t len, uint8_t value);
bool AllBytes(const std::vector<uint8_t>& v, uint8_t value);

/*
 * Gives the tests a scratch directory, a recorder for the store's prints and direct reads and
 * writes of image files. The recorder registers itself as the print sink and guards its lines with
 * a mutex that its queries take as well, so prints may arrive from other threads while a test
 * looks at them. File access opens the image afresh on each call and reports trouble as a test
 * failure, not through a return value.
 */
#include "TestUtil.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include "Grindel.h"
#include "Platform/Platform.h"

TempDir::TempDir() {
    const char* base = getenv("TMPDIR");
    std::string tmpl = std::string(base && *base ? base : "/tmp") + "/kelvar_test_XXXXXX";
    // mkdtemp replaces the XXXXXX in place, so it needs a writable, null-terminated copy.
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    if (mkdtemp(buf.data())) m_path = buf.data();
    EXPECT_FALSE(m_path.empty()) << "mkdtemp failed";
}

TempDir::~TempDir() {
    if (m_path.empty()) return;
    std::string cmd = "rm -rf '" + m_path + "'";
    (void)!system(cmd.c_str());
}

PrintCapture::PrintCapture() { GRINDEL_SetPrintSink(&PrintCapture::Sink, this); }
// Clears the sink instead of putting back an earlier one, so two captures must not be alive
// together.
PrintCapture::~PrintCapture() { GRINDEL_SetPrintSink(nullptr, nullptr); }

void PrintCapture::Sink(void* user, int32_t level, const char*, const char*, int32_t, const char* fn, const char* msg) {
    auto* self = static_cast<PrintCapture*>(user);
    std::lock_guard<std::mutex> g(self->m_mutex);
    self->m_lines.push_back(Line{level, fn ? fn : "", msg ? msg : ""});
}

void PrintCapture::Clear() {
    std::lock_guard<std::mutex> g(m_mutex);
    m_lines.clear();
}

std::vector<PrintCapture::Line> PrintCapture::Lines() const {
    std::lock_guard<std::mutex> g(m_mutex);
    return m_lines;
}

bool PrintCapture::HasError(const std::string& text) const { return Has(GRINDEL_LEVEL_ERROR, "", text); }

bool PrintCapture::Has(int level, const std::string& function, const std::string& text) const {
    std::lock_guard<std::mutex> g(m_mutex);
    // An empty function name matches every function, which HasError relies on.
    for (const auto& l : m_lines)
        if (l.level == level && (function.empty() || l.function == function) &&
            l.message.find(text) != std::string::npos)
            return true;
    return false;
}

std::string PrintCapture::Dump() const {
    std::lock_guard<std::mutex> g(m_mutex);
    std::string s;
    for (const auto& l : m_lines) s += std::to_string(l.level) + " " + l.function + ": " + l.message + "\n";
    return s;
}

std::vector<uint8_t> ReadBytes(const std::string& path, uint64_t offset, size_t len) {
    // Sized and zeroed up front, so a failed open still returns len bytes that callers can index.
    std::vector<uint8_t> v(len);
    auto f = plat::File::Open(path, plat::kModeRead | plat::kModeOpenExisting);
    EXPECT_TRUE(f && f->ReadAt(offset, v.data(), len)) << path << " @" << offset;
    return v;
}

void WriteBytes(const std::string& path, uint64_t offset, const std::vector<uint8_t>& bytes) {
    auto f = plat::File::Open(path, plat::kModeRead | plat::kModeWrite | plat::kModeOpenExisting);
    // ASSERT leaves only this helper; the calling test runs on.
    ASSERT_TRUE(f && f->WriteAt(offset, bytes.data(), bytes.size())) << path << " @" << offset;
}

void FillBytes(const std::string& path, uint64_t offset, size_t len, uint8_t value) {
    WriteBytes(path, offset, std::vector<uint8_t>(len, value));
}

bool AllBytes(const std::vector<uint8_t>& v, uint8_t value) {
    for (uint8_t b : v)
        if (b != value) return false;
    return true;
}

// Thread names: the full name for prints, a short one for the operating system.
#include <cstdio>
#include <cstring>
#include <string>

#include "GrindelInternal.h"
#include "Platform.h"

namespace grindel {
namespace {

struct NameMapping {
    const char* full;
    const char* shortName;
};

// The store's threads, named so they stay recognisable within the OS limit.
const NameMapping kKnownNames[] = {
    {"Write Frame Thread", "WriteFrame"},
    {"Read Write Ctrl Thread", "RWCtrl"},
    {"Face Write Thread", "FaceWrite"},
    {"Status Watch", "StatusWatch"},
    {"Chl Record Status Manager", "ChlRecStatus"},
};

thread_local std::string t_fullName;

}  // namespace

std::string ShortThreadName(const char* szFullName) {
    if (szFullName == nullptr || *szFullName == '\0') return "grindel";
    for (const NameMapping& m : kKnownNames) {
        if (std::strcmp(m.full, szFullName) == 0) return m.shortName;
    }
    std::string out;
    for (const char* p = szFullName; *p != '\0' && out.size() < kOsThreadNameMax; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c == ' ' || c == '\t' || c < 0x20 || c == 0x7f) continue;
        out.push_back(static_cast<char>(c));
    }
    // Never cut inside a UTF-8 sequence: drop a trailing sequence that lost its tail.
    std::size_t start = out.size();
    while (start > 0 && (static_cast<unsigned char>(out[start - 1]) & 0xC0) == 0x80) --start;
    if (start > 0 && (static_cast<unsigned char>(out[start - 1]) & 0x80) != 0) {
        const unsigned char lead = static_cast<unsigned char>(out[start - 1]);
        const std::size_t want = (lead >= 0xF0) ? 4 : (lead >= 0xE0) ? 3 : (lead >= 0xC0) ? 2 : 1;
        if (out.size() - (start - 1) < want) out.resize(start - 1);
    }
    if (out.empty()) out = "grindel";
    return out;
}

void SetCurrentFullName(const char* szFullName) {
    t_fullName = (szFullName != nullptr) ? szFullName : "";
}

const char* CurrentFullName() {
    if (t_fullName.empty()) {
        char buf[32];
        std::snprintf(buf, sizeof(buf), "thread-%llu", static_cast<unsigned long long>(plat::CurrentThreadId()));
        t_fullName = buf;
    }
    return t_fullName.c_str();
}

}  // namespace grindel

/*
 * Helpers that the command files call between parsing their arguments and working with the store.
 * The microsecond parser peels off its own suffix or fraction and leaves the rest to the seconds
 * parser, which also reads both ends of a window. The attach helpers probe the disk's size and
 * format before they bring the store up, and take it down again when it refuses the disk, so a
 * caller shuts it down only after kExitOk. The signal handler and the export loop share
 * g_interrupted.
 */
#include "Cli.h"

#include <csignal>
#include <cstdio>

#include "Kelvar.h"
#include "Platform.h"

namespace kcli {

bool g_verbose = false;
std::atomic<bool> g_interrupted{false};

// With the handler in place Ctrl-C no longer ends the process by itself, so a caller must poll the
// flag in its loop. The handlers only store to an atomic, since little else is allowed inside a
// signal handler.
void CatchInterrupt(bool term) {
    std::signal(SIGINT, [](int) { g_interrupted = true; });
    if (term) std::signal(SIGTERM, [](int) { g_interrupted = true; });
}

bool DiskSize(const std::string& path, uint64_t* size) {
    auto f = plat::File::Open(path, plat::kModeRead | plat::kModeOpenExisting);
    return f && f->GetSize(size);
}

void DrawProgress(uint32_t pct) {
    const int width = 40;
    // Only the bar is capped at 100. For pct 42, 42 * 40 / 100 gives 16 marks and 24 blanks.
    const int filled = static_cast<int>(pct > 100 ? 100 : pct) * width / 100;
    std::fprintf(stderr, "\r[%.*s%*s] %3u%%", filled, "########################################", width - filled, "", pct);
    std::fflush(stderr);
}

bool ParseTime(const std::string& text, uint32_t* out) {
    if (text.empty()) return false;
    if (text.find_first_not_of("0123456789") == std::string::npos) {
        // UINT32_MAX has ten digits, so longer text cannot fit, and the limit also keeps
        // std::stoull from throwing out of range.
        if (text.size() > 10) return false;
        const unsigned long long v = std::stoull(text);
        if (v > UINT32_MAX) return false;
        *out = static_cast<uint32_t>(v);
        return true;
    }
    plat::LocalTime lt{};
    // tail catches text after the seconds: "12:00:00x" converts seven items instead of six and is
    // refused, as is a time with a field missing.
    char tail = 0;
    if (std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%c", &lt.year, &lt.month, &lt.day, &lt.hour, &lt.minute,
                    &lt.second, &tail) != 6)
        return false;
    // 2105 is the last year that fits whole into 32-bit epoch seconds, which run out early in
    // 2106. The tests below zero are needed because %2d also accepts a minus sign.
    if (lt.year < 1970 || lt.year > 2105 || lt.month < 1 || lt.month > 12 || lt.day < 1 || lt.day > 31 || lt.hour > 23 ||
        lt.minute > 59 || lt.second > 60 || lt.hour < 0 || lt.minute < 0 || lt.second < 0)
        return false;
    const uint32_t t = plat::FromLocal(lt);
    // A date that does not exist (31 February) comes back as another day.
    const plat::LocalTime back = plat::ToLocal(t);
    if (back.day != lt.day || back.month != lt.month) return false;
    *out = t;
    return true;
}

const char* const kTimeUsHelp =
    "\"YYYY-MM-DD HH:MM:SS[.ffffff]\" (local), epoch seconds with an optional fraction, or microseconds as NNNus";

bool ParseTimeUs(const std::string& text, uint64_t* out) {
    if (text.size() > 2 && text.compare(text.size() - 2, 2, "us") == 0) {
        const std::string digits = text.substr(0, text.size() - 2);
        // Sixteen digits are enough for the largest time allowed below and stay well inside 64
        // bits.
        if (digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 16) return false;
        *out = std::stoull(digits);
        // The seconds part must fit in 32 bits, as FormatTimeUs casts it to uint32_t.
        return *out < (uint64_t(UINT32_MAX) + 1) * 1000000;
    }
    // Seconds part and an optional fraction of one to six digits.
    std::string secs = text, frac;
    const size_t dot = text.rfind('.');
    if (dot != std::string::npos) {
        secs = text.substr(0, dot);
        frac = text.substr(dot + 1);
        if (frac.empty() || frac.size() > 6 || frac.find_first_not_of("0123456789") != std::string::npos) return false;
    }
    uint32_t t = 0;
    if (!ParseTime(secs, &t)) return false;
    uint64_t us = 0;
    // Zeros on the right turn the fraction into microseconds: ".25" becomes "250000", and
    // ".000001" stays 1.
    if (!frac.empty()) us = std::stoull(frac + std::string(6 - frac.size(), '0'));
    *out = uint64_t(t) * 1000000 + us;
    return true;
}

bool ParseTimeOption(const std::string& text, uint64_t* out) {
    if (ParseTimeUs(text, out)) return true;
    std::fprintf(stderr, "kelvar: bad time '%s' (use %s)\n", text.c_str(), kTimeUsHelp);
    return false;
}

std::string FormatTimeUs(uint64_t us) {
    char frac[16];
    // The zero padding keeps the fraction readable by ParseTimeUs: 50 microseconds print as
    // ".000050", not ".50".
    std::snprintf(frac, sizeof(frac), ".%06u", unsigned(us % 1000000));
    return plat::FormatTime(uint32_t(us / 1000000)) + frac;
}

// Parses --from/--to into a window; prints the error. Missing ends are 0 and UINT32_MAX.
bool ParseWindow(const std::string& from, const std::string& to, uint32_t* start, uint32_t* end) {
    *start = 0;
    *end = UINT32_MAX;
    if (!from.empty() && !ParseTime(from, start)) {
        std::fprintf(stderr, "kelvar: bad time '%s' (use \"YYYY-MM-DD HH:MM:SS\" or epoch seconds)\n", from.c_str());
        return false;
    }
    if (!to.empty() && !ParseTime(to, end)) {
        std::fprintf(stderr, "kelvar: bad time '%s' (use \"YYYY-MM-DD HH:MM:SS\" or epoch seconds)\n", to.c_str());
        return false;
    }
    // An empty window is refused too, so callers can rely on end being greater than start.
    if (*end <= *start) {
        std::fprintf(stderr, "kelvar: the window ends before it starts (%s .. %s)\n", plat::FormatTime(*start).c_str(),
                     plat::FormatTime(*end).c_str());
        return false;
    }
    return true;
}

// Brings the store up with DISK attached read-only. Returns kExitOk or the exit code of
// the failure (already reported). The caller ends with KELVAR_Quit.
int AttachReadOnly(const std::string& disk, uint32_t sectorLen) {
    uint64_t size = 0;
    if (plat::IsDirectory(disk) || !DiskSize(disk, &size)) {
        std::fprintf(stderr, "kelvar: cannot open %s\n", disk.c_str());
        return kExitUsage;
    }
    // Zero means formatted. This runs before KELVAR_Initial, so the returns up to here have
    // nothing to shut down.
    if (KELVAR_IsHDDFormat(disk.c_str(), sectorLen, size) != 0) {
        std::fprintf(stderr, "kelvar: %s is not a formatted store disk (sector length %u)\n", disk.c_str(), sectorLen);
        return kExitUsage;
    }
    // The steps run in this order and the first nonzero result skips the rest. The disk is added
    // before the start here, while AttachForWriting starts the store first.
    if (KELVAR_Initial() != 0 || KELVAR_AddHDDReadOnly(0, disk.c_str(), sectorLen, size) != 0 || KELVAR_Start() != 0) {
        std::fprintf(stderr, "kelvar: the store refused %s\n", disk.c_str());
        KELVAR_Quit();
        return kExitUsage;
    }
    return kExitOk;
}
int AttachForWriting(const std::string& disk, uint32_t sectorLen, const char* hint, KELVAR_STREAM_OPT_CALLBACK streamOpt) {
    uint64_t size = 0;
    if (plat::IsDirectory(disk) || !DiskSize(disk, &size)) {
        std::fprintf(stderr, "kelvar: cannot open %s\n", disk.c_str());
        return kExitUsage;
    }
    if (KELVAR_IsHDDFormat(disk.c_str(), sectorLen, size) != 0) {
        std::fprintf(stderr, "kelvar: %s is not a formatted store disk (sector length %u)%s\n", disk.c_str(), sectorLen, hint);
        return kExitUsage;
    }
    KELVAR_Initial();
    if (streamOpt) KELVAR_SetChlStreamOptCallBackFunc(streamOpt);
    // A failure of either step stops and quits the store here, so the caller must not do it again.
    if (KELVAR_Start() != 0 || KELVAR_AddHDD(0, disk.c_str(), sectorLen, size) != 0) {
        std::fprintf(stderr, "kelvar: the store refused %s\n", disk.c_str());
        KELVAR_Stop();
        KELVAR_Quit();
        return kExitUsage;
    }
    return kExitOk;
}

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>* out, std::string* err) {
    uint64_t size = 0;
    auto f = plat::IsDirectory(path) ? nullptr : plat::File::Open(path, plat::kModeRead | plat::kModeOpenExisting);
    if (!f || !f->GetSize(&size)) {
        *err = "cannot open " + path;
        return false;
    }
    // The upper limit lets callers pass the size on as int32_t, as AddFaces does with TAMSEL_New.
    if (size == 0 || size > INT32_MAX) {
        *err = path + (size == 0 ? " is empty" : " is too large");
        return false;
    }
    out->resize(size_t(size));
    if (!f->ReadAt(0, out->data(), out->size())) {
        *err = "cannot read " + path;
        return false;
    }
    return true;
}

bool WriteWholeFile(const std::string& path, const void* data, size_t len, std::string* err) {
    auto f = plat::File::Open(path, plat::kModeRead | plat::kModeWrite | plat::kModeCreateAlways);
    if (!f || !f->WriteAt(0, data, len)) {
        *err = "cannot write " + path;
        return false;
    }
    return true;
}

// Recurses through objects and arrays and leaves only keys and plain values to dump(), whose
// compact form has no spaces after separators. An object holding the array 1, 2 under "a" gives
// {"a": [1, 2]}.
std::string JsonLine(const nlohmann::ordered_json& j) {
    std::string out;
    if (j.is_object()) {
        out = "{";
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (it != j.begin()) out += ", ";
            out += nlohmann::ordered_json(it.key()).dump() + ": " + JsonLine(it.value());
        }
        return out + "}";
    }
    if (j.is_array()) {
        out = "[";
        for (size_t i = 0; i < j.size(); ++i) out += (i ? ", " : "") + JsonLine(j[i]);
        return out + "]";
    }
    // The replace handler puts U+FFFD in place of invalid UTF-8, where the default handler would
    // throw.
    return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// CLI11 keeps a reference to *disk and writes it during parsing, so the string must outlive this
// call. The commands hold it in a shared Args.
void AddDiskArgument(CLI::App* sub, std::string* disk, const char* help) { sub->add_option("DISK", *disk, help)->required(); }

void AddSectorLenOption(CLI::App* sub, uint32_t* sectorLen) {
    sub->add_option("--sector-len", *sectorLen, "Bytes per sector")->check(CLI::IsMember({512u, 1024u, 2048u, 4096u}));
}

}  // namespace kcli

// Diagnostic prints: one line per call, to standard error or to an installed sink.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "Grindel.h"
#include "GrindelInternal.h"
#include "Platform.h"

namespace grindel {
namespace {

// The platform layer linked into this library warns through the print below.
const bool g_bPlatformWarnings = (plat::SetWarningSink(&GRINDEL_WarnPrint), true);

// Highest level that is printed; -1 prints nothing.
constexpr int kFilterNone = -1;

int ParseFilter(const char* value) {
    if (value == nullptr || *value == '\0') return GRINDEL_LEVEL_NORMAL;
    std::string v;
    for (const char* p = value; *p != '\0'; ++p) {
        char c = *p;
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        v.push_back(c);
    }
    if (v == "none") return kFilterNone;
    if (v == "error") return GRINDEL_LEVEL_ERROR;
    if (v == "warn" || v == "warning") return GRINDEL_LEVEL_WARN;
    return GRINDEL_LEVEL_NORMAL;
}

int Filter() {
    static const int filter = ParseFilter(std::getenv("GRINDEL_PRINT_LEVEL"));
    return filter;
}

struct SinkState {
    // Held while a sink runs and while it is replaced: sinks see one print at a time,
    // and once GRINDEL_SetPrintSink returns the old sink is no longer called.
    std::mutex mutex;
    GRINDEL_PRINT_SINK pfn = nullptr;
    void* user = nullptr;
};

SinkState& Sink() {
    static SinkState* state = new SinkState;  // lives past static destruction: prints may come late
    return *state;
}

std::atomic<bool> g_hasSink{false};
thread_local bool t_inSink = false;

std::mutex& StderrMutex() {
    static std::mutex* m = new std::mutex;
    return *m;
}

const char* LevelName(int level) {
    switch (level) {
        case GRINDEL_LEVEL_ERROR: return "ERROR";
        case GRINDEL_LEVEL_WARN: return "WARN";
        default: return "INFO";
    }
}

const char* OrEmpty(const char* s) { return s != nullptr ? s : "(null)"; }

// Appends text with line breaks and other control characters shown as spaces, so
// each print stays on one line.
void AppendOneLine(std::string& out, const char* s) {
    for (; *s != '\0'; ++s) {
        const unsigned char c = static_cast<unsigned char>(*s);
        out.push_back((c < 0x20 && c != '\t') || c == 0x7f ? ' ' : static_cast<char>(c));
    }
}

void WriteStderr(int level, const char* thread, const char* file, int32_t line, const char* function,
                 const char* message) {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const auto sinceEpoch = now.time_since_epoch();
    const long long secs = duration_cast<seconds>(sinceEpoch).count();
    const int ms = static_cast<int>(duration_cast<milliseconds>(sinceEpoch).count() % 1000);
    const plat::LocalTime lt = plat::ToLocal(static_cast<uint32_t>(secs));

    char head[96];
    std::snprintf(head, sizeof(head), "%-5s %04d-%02d-%02d %02d:%02d:%02d.%03d [", LevelName(level), lt.year,
                  lt.month, lt.day, lt.hour, lt.minute, lt.second, ms);
    std::string out;
    out.reserve(160 + std::strlen(message));
    out += head;
    AppendOneLine(out, thread);
    out += "] ";
    AppendOneLine(out, file);
    char lineBuf[16];
    std::snprintf(lineBuf, sizeof(lineBuf), ":%d ", static_cast<int>(line));
    out += lineBuf;
    AppendOneLine(out, function);
    out += ": ";
    AppendOneLine(out, message);
    out += '\n';

    std::lock_guard<std::mutex> guard(StderrMutex());
    std::fwrite(out.data(), 1, out.size(), stderr);
    std::fflush(stderr);
}

void Emit(int level, const char* message, const char* file, int32_t line, const char* function) {
    if (level > Filter()) return;
    message = OrEmpty(message);
    file = OrEmpty(file);
    function = OrEmpty(function);
    const char* thread = CurrentFullName();

    // A print from inside a sink goes to standard error instead of back into the sink.
    if (g_hasSink.load(std::memory_order_acquire) && !t_inSink) {
        SinkState& sink = Sink();
        std::lock_guard<std::mutex> guard(sink.mutex);
        if (sink.pfn != nullptr) {
            t_inSink = true;
            sink.pfn(sink.user, level, thread, file, line, function, message);
            t_inSink = false;
            return;
        }
    }
    WriteStderr(level, thread, file, line, function, message);
}

}  // namespace
}  // namespace grindel

extern "C" {

GRINDEL_API void GRINDEL_ErrorPrint(const char* szMessage, const char* szFile, int32_t nLine, const char* szFunction) {
    grindel::Emit(GRINDEL_LEVEL_ERROR, szMessage, szFile, nLine, szFunction);
}

GRINDEL_API void GRINDEL_WarnPrint(const char* szMessage, const char* szFile, int32_t nLine, const char* szFunction) {
    grindel::Emit(GRINDEL_LEVEL_WARN, szMessage, szFile, nLine, szFunction);
}

GRINDEL_API void GRINDEL_NormalPrint(const char* szMessage, const char* szFile, int32_t nLine, const char* szFunction) {
    grindel::Emit(GRINDEL_LEVEL_NORMAL, szMessage, szFile, nLine, szFunction);
}

GRINDEL_API void GRINDEL_SetPrintSink(GRINDEL_PRINT_SINK pfnSink, void* pUser) {
    if (grindel::t_inSink) {
        // Waiting for the sinks to finish would wait for ourselves.
        grindel::WriteStderr(GRINDEL_LEVEL_ERROR, grindel::CurrentFullName(), "Grindel", __LINE__,
                             "GRINDEL_SetPrintSink", "a print sink cannot be replaced from inside a print sink");
        return;
    }
    grindel::SinkState& sink = grindel::Sink();
    std::lock_guard<std::mutex> guard(sink.mutex);
    sink.pfn = pfnSink;
    sink.user = (pfnSink != nullptr) ? pUser : nullptr;
    grindel::g_hasSink.store(pfnSink != nullptr, std::memory_order_release);
}

}  // extern "C"

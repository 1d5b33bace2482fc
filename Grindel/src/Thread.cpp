// Worker threads known by 32-bit handles: repeating threads that call their procedure
// and pause between passes, and run-once threads whose procedure loops by itself.
#include <chrono>
#include <cstdarg>
#include <condition_variable>
#include <cstdio>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>

#include "Grindel.h"
#include "GrindelInternal.h"
#include "Platform.h"

namespace grindel {
namespace {

// Shared by the table and the running thread, so it lives until both let go. The fields above the
// mutex are set before the thread starts and not changed afterwards, which is why they are read
// without a lock.
struct ThreadRec {
    GRINDEL_THREAD_PROC proc = nullptr;
    void* context = nullptr;
    uint32_t intervalMs = 0;
    bool runOnce = false;
    std::string name;

    std::mutex mutex;
    std::condition_variable wake;
    bool stop = false;  // under mutex
    std::thread thread;
};

// Maps live handles to their records; the mutex guards both the map and the counter. Handle 0 is
// reserved for a failed start.
struct ThreadTable {
    std::mutex mutex;
    std::unordered_map<uint32_t, std::shared_ptr<ThreadRec>> threads;
    uint32_t next = 1;
};

ThreadTable& Table() {
    static ThreadTable* table = new ThreadTable;  // threads may outlive static destruction
    return *table;
}

// The record of the Grindel thread running on this thread, if any.
thread_local ThreadRec* t_current = nullptr;

void Report(const char* file, int32_t line, const char* function, const char* fmt, ...)
    __attribute__((format(printf, 4, 5)));
// Longer messages are cut to 511 characters. A null file or function is replaced by a fixed name.
void Report(const char* file, int32_t line, const char* function, const char* fmt, ...) {
    char buf[512];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(buf, sizeof(buf), fmt, args);
    va_end(args);
    GRINDEL_ErrorPrint(buf, file != nullptr ? file : "Grindel", line, function != nullptr ? function : "Grindel");
}

// An exception leaving a std::thread would end the whole process, so it is reported here instead.
// A repeating thread then goes on with its next pass.
void CallProc(ThreadRec& rec) {
    try {
        rec.proc(rec.context);
    } catch (const std::exception& e) {
        Report("Grindel", __LINE__, "GrindelThread", "thread \"%s\": procedure threw: %s", rec.name.c_str(), e.what());
    } catch (...) {
        Report("Grindel", __LINE__, "GrindelThread", "thread \"%s\": procedure threw", rec.name.c_str());
    }
}

// Thread body. The stop flag is looked at between passes only, and a run-once procedure is not
// told about it, so that procedure must return by itself.
void Run(const std::shared_ptr<ThreadRec>& rec) {
    t_current = rec.get();
    SetCurrentFullName(rec->name.c_str());
    plat::SetCurrentThreadName(ShortThreadName(rec->name.c_str()).c_str());

    if (rec->runOnce) {
        CallProc(*rec);
    } else {
        for (;;) {
            {
                // Checked before the first pass too: a thread destroyed early enough never calls
                // its procedure. The lock is released before the call so that a stop can be set
                // during a pass.
                std::lock_guard<std::mutex> guard(rec->mutex);
                if (rec->stop) break;
            }
            CallProc(*rec);
            std::unique_lock<std::mutex> lock(rec->mutex);
            // Returns true as soon as stop is set and false on timeout, which starts another pass.
            // The interval is a pause, not a period: with 100 ms and a 30 ms pass, passes start
            // about 130 ms apart.
            if (rec->wake.wait_for(lock, std::chrono::milliseconds(rec->intervalMs), [&] { return rec->stop; })) break;
        }
    }
    t_current = nullptr;
}

uint32_t Start(GRINDEL_THREAD_PROC pfnProc, void* pContext, uint32_t dwIntervalMs, bool runOnce, const char* szFile,
               int32_t nLine, const char* szFunction, const char* szThreadName) {
    const char* name = szThreadName != nullptr ? szThreadName : "";
    if (pfnProc == nullptr) {
        Report(szFile, nLine, szFunction, "cannot start thread \"%s\": no thread procedure", name);
        return 0;
    }
    auto rec = std::make_shared<ThreadRec>();
    rec->proc = pfnProc;
    rec->context = pContext;
    rec->intervalMs = dwIntervalMs;
    rec->runOnce = runOnce;
    rec->name = name;

    ThreadTable& table = Table();
    // Held until the record is in the table, so whoever finds a handle also finds its std::thread
    // assigned.
    std::lock_guard<std::mutex> guard(table.mutex);
    uint32_t handle = 0;
    // Find a free non-zero handle; a live handle is never handed out twice.
    for (size_t tries = 0; tries <= table.threads.size(); ++tries) {
        const uint32_t candidate = table.next++;
        // The counter wraps after 4294967295 and skips 0.
        if (table.next == 0) table.next = 1;
        if (candidate != 0 && table.threads.find(candidate) == table.threads.end()) {
            handle = candidate;
            break;
        }
    }
    if (handle == 0) {
        Report(szFile, nLine, szFunction, "cannot start thread \"%s\": no free thread handle", name);
        return 0;
    }
    try {
        // The lambda holds its own reference, keeping the record alive even after it leaves the
        // table.
        rec->thread = std::thread([rec] { Run(rec); });
    } catch (const std::exception& e) {
        Report(szFile, nLine, szFunction, "cannot start thread \"%s\": %s", name, e.what());
        return 0;
    }
    table.threads.emplace(handle, std::move(rec));
    return handle;
}

}  // namespace
}  // namespace grindel

extern "C" {

GRINDEL_API uint32_t GRINDEL_CreateThread(GRINDEL_THREAD_PROC pfnProc, void* pContext, uint32_t dwIntervalMs,
                                          const char* szFile, int32_t nLine, const char* szFunction,
                                          const char* szThreadName) {
    return grindel::Start(pfnProc, pContext, dwIntervalMs, false, szFile, nLine, szFunction, szThreadName);
}

// The reserved value is ignored and the interval is 0, as there is no second pass to wait for.
GRINDEL_API uint32_t GRINDEL_CreateRunOnceThread(GRINDEL_THREAD_PROC pfnProc, void* pContext, uint32_t /*dwReserved*/,
                                                 const char* szFile, int32_t nLine, const char* szFunction,
                                                 const char* szThreadName) {
    return grindel::Start(pfnProc, pContext, 0, true, szFile, nLine, szFunction, szThreadName);
}

// Stops the thread and waits for its current pass or run-once procedure to return, so the context
// must stay valid until then. A handle works once; a second call reports it as unknown.
GRINDEL_API void GRINDEL_DestroyThread(uint32_t hThread, const char* szFile, int32_t nLine, const char* szFunction) {
    using namespace grindel;
    std::shared_ptr<ThreadRec> rec;
    {
        ThreadTable& table = Table();
        std::lock_guard<std::mutex> guard(table.mutex);
        auto it = table.threads.find(hThread);
        if (it != table.threads.end()) {
            // Taking the record out under the lock lets one caller win. The join happens after the
            // lock is released, so procedures can still create or destroy threads meanwhile.
            rec = std::move(it->second);
            table.threads.erase(it);
        }
    }
    if (!rec) {
        Report(szFile, nLine, szFunction, "cannot destroy thread: unknown thread handle %u", hThread);
        return;
    }
    {
        std::lock_guard<std::mutex> guard(rec->mutex);
        // Set under the record's mutex; otherwise the notification could fall between the check
        // and the sleep, and the thread would wait out its full interval.
        rec->stop = true;
    }
    rec->wake.notify_all();
    if (t_current == rec.get()) {
        // Joining ourselves would never return: let the thread end on its own.
        rec->thread.detach();
        // The stop flag is already set, so a repeating thread ends after this pass.
        Report(szFile, nLine, szFunction, "thread \"%s\" destroyed from its own procedure; detached",
               rec->name.c_str());
        return;
    }
    rec->thread.join();
}

}  // extern "C"

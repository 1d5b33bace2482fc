/*
 * Checks the print and thread functions of Grindel through their public calls. The print tests
 * send messages either to an installed sink or to captured standard error and compare what
 * arrives; the sink is shared by the whole process, so each test has to remove its own before it
 * ends. The thread tests pass a callback and a context object to a create call, poll the context's
 * atomic fields until the wanted moment, then destroy the handle and check what the callback did.
 * A context must outlive its thread, which is why it is declared before the create call.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <set>
#include <thread>
#include <vector>

#include "Grindel.h"
#include "PrintCapture.h"

using namespace std::chrono_literals;
using ::testing::HasSubstr;
using ::testing::MatchesRegex;

namespace {

// ---------------------------------------------------------------- prints

TEST(GrindelPrint, SinkGetsEveryFieldOfEachLevel) {
    struct Case {
        void (*print)(const char*, const char*, int32_t, const char*);
        int level;
    };
    const Case cases[] = {{GRINDEL_ErrorPrint, GRINDEL_LEVEL_ERROR},
                          {GRINDEL_WarnPrint, GRINDEL_LEVEL_WARN},
                          {GRINDEL_NormalPrint, GRINDEL_LEVEL_NORMAL}};
    for (const Case& c : cases) {
        // A new capture for each level, so exactly one print is expected in each round.
        PrintCapture capture;
        // The message is text, never a format.
        c.print("disk %s at %n%d", "src/HDDManager/HDDManager", 42, "CHDDManager::AddHDD");
        auto prints = capture.Prints();
        ASSERT_EQ(prints.size(), 1u);
        EXPECT_EQ(prints[0].level, c.level);
        EXPECT_EQ(prints[0].file, "src/HDDManager/HDDManager");
        EXPECT_EQ(prints[0].line, 42);
        EXPECT_EQ(prints[0].function, "CHDDManager::AddHDD");
        EXPECT_EQ(prints[0].message, "disk %s at %n%d");
        // MatchesRegex must match the whole string. A thread without a given name is expected to
        // show as "thread-" and a number.
        EXPECT_THAT(prints[0].thread, MatchesRegex("thread-[0-9]+"));
    }
}

TEST(GrindelPrint, StandardErrorGetsOneLineWithAllFields) {
    testing::internal::CaptureStderr();
    // The line break in the message is expected as a space, so one print stays one line, and %s
    // must come out as it is.
    GRINDEL_WarnPrint("two\nlines %s", "src/Module", 7, "CClass::Method");
    GRINDEL_ErrorPrint(nullptr, nullptr, 8, nullptr);
    const std::string out = testing::internal::GetCapturedStderr();
    // One pattern covers both lines in order. WARN is followed by two spaces and ERROR by one, so
    // the next field starts in the same column.
    EXPECT_THAT(out, MatchesRegex("WARN  [0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}\\.[0-9]{3} "
                                  "\\[thread-[0-9]+\\] src/Module:7 CClass::Method: two lines %s\n"
                                  "ERROR .* \\(null\\):8 \\(null\\): \\(null\\)\n"));
}

TEST(GrindelPrint, NullSinkRestoresStandardError) {
    {
        PrintCapture capture;
        testing::internal::CaptureStderr();
        GRINDEL_NormalPrint("to the sink", "m", 1, "f");
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(capture.Count("to the sink"), 1u);
    }
    testing::internal::CaptureStderr();
    GRINDEL_NormalPrint("back on stderr", "m", 1, "f");
    EXPECT_THAT(testing::internal::GetCapturedStderr(), HasSubstr("back on stderr"));
}

// Counts calls, and separately those arriving after the sink was retired. The fields are atomic
// because four printing threads and the test thread use them at once.
struct CountingSink {
    std::atomic<int> calls{0};
    std::atomic<bool> retired{false};
    std::atomic<int> callsAfterRetired{0};
    static void Sink(void* user, int32_t, const char*, const char*, int32_t, const char*, const char*) {
        auto* self = static_cast<CountingSink*>(user);
        if (self->retired.load()) self->callsAfterRetired++;
        self->calls++;
    }
};

TEST(GrindelPrint, ReplacedSinkIsNeverCalledAgainWhileOthersPrint) {
    std::atomic<bool> stop{false};
    std::vector<std::thread> printers;
    for (int i = 0; i < 4; ++i) {
        printers.emplace_back([&] {
            while (!stop.load()) GRINDEL_NormalPrint("busy", "m", 1, "f");
        });
    }
    // Grindel is given the raw address of each sink, so they are held by pointer: the vector may
    // grow without moving them. Keeping all of them to the end also means a late call is counted
    // instead of reaching freed memory.
    std::vector<std::unique_ptr<CountingSink>> sinks;
    for (int round = 0; round < 50; ++round) {
        sinks.push_back(std::make_unique<CountingSink>());
        GRINDEL_SetPrintSink(&CountingSink::Sink, sinks.back().get());
        // The old sink is marked only after SetPrintSink has returned, so from then on no call to
        // it may begin. In the second round size is 2 and sinks[0] is retired; the first round has
        // nothing to retire.
        if (sinks.size() > 1) sinks[sinks.size() - 2]->retired = true;
        std::this_thread::sleep_for(1ms);
    }
    // The last sink stays installed until the printers stop, so nothing reaches stderr.
    stop = true;
    for (auto& t : printers) t.join();
    GRINDEL_SetPrintSink(nullptr, nullptr);
    sinks.back()->retired = true;
    int total = 0;
    for (auto& s : sinks) {
        EXPECT_EQ(s->callsAfterRetired.load(), 0);
        total += s->calls.load();
    }
    // Without any call the checks above would pass without testing anything.
    EXPECT_GT(total, 0);
}

void PrintFromSink(void* user, int32_t, const char*, const char*, int32_t, const char*, const char*) {
    ++*static_cast<int*>(user);
    GRINDEL_ErrorPrint("nested", "m", 1, "f");  // must not recurse or deadlock
}

TEST(GrindelPrint, PrintFromInsideSinkGoesToStandardError) {
    int calls = 0;
    GRINDEL_SetPrintSink(&PrintFromSink, &calls);
    testing::internal::CaptureStderr();
    GRINDEL_NormalPrint("outer", "m", 1, "f");
    const std::string err = testing::internal::GetCapturedStderr();
    GRINDEL_SetPrintSink(nullptr, nullptr);
    // One call only: the nested print went to standard error and not back into the sink.
    EXPECT_EQ(calls, 1);
    EXPECT_THAT(err, HasSubstr("nested"));
}

// ---------------------------------------------------------------- threads

struct Pass {
    std::atomic<int> passes{0};
    // True while a pass is running; a second pass starting meanwhile finds it set and records an
    // overlap.
    std::atomic<bool> inPass{false};
    std::atomic<bool> overlap{false};
    // Not atomic, so it must be set before the thread is created.
    std::chrono::milliseconds work{0};
};

// The exchange tests and sets the flag in one step, so two passes cannot both find it clear. The
// count goes up before the flag is cleared, so a reader may see the new count while the pass is
// still returning.
void CountPass(void* ctx) {
    auto* p = static_cast<Pass*>(ctx);
    if (p->inPass.exchange(true)) p->overlap = true;
    std::this_thread::sleep_for(p->work);
    p->passes++;
    p->inPass = false;
}

// Polls every millisecond and returns false at the limit, so a hang becomes a test failure. The
// condition is tested before the clock, so one that already holds returns without sleeping.
template <class Pred>
bool WaitFor(Pred pred, std::chrono::milliseconds limit = 10s) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

TEST(GrindelThread, RepeatingThreadCallsAgainUntilDestroyed) {
    Pass pass;
    pass.work = 20ms;
    const uint32_t h = GRINDEL_CreateThread(CountPass, &pass, 1, "m", 1, "f", "Write Frame Thread");
    ASSERT_NE(h, 0u);
    // Waits for a moment inside a pass; with 20 ms of work the destroy below then most likely
    // arrives while the callback is running.
    ASSERT_TRUE(WaitFor([&] { return pass.passes >= 3 && pass.inPass; }));
    GRINDEL_DestroyThread(h, "m", 2, "f");
    // Destroy returned only after the last pass had returned, and no pass starts afterwards.
    EXPECT_FALSE(pass.inPass);
    const int after = pass.passes;
    // Long enough for two more passes of 20 ms to be counted if the thread were still alive.
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(pass.passes, after);
    EXPECT_FALSE(pass.overlap);
}

TEST(GrindelThread, DestroyWakesAThreadPausingALongInterval) {
    Pass pass;
    const uint32_t h = GRINDEL_CreateThread(CountPass, &pass, 600000, "m", 1, "f", "Status Watch");
    ASSERT_TRUE(WaitFor([&] { return pass.passes == 1; }));
    const auto start = std::chrono::steady_clock::now();
    GRINDEL_DestroyThread(h, "m", 2, "f");
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
    EXPECT_EQ(pass.passes, 1);
}

// Context for a callback that runs its own loop, with stop set by the test and the other two
// fields by the callback.
struct Loop {
    std::atomic<bool> stop{false};
    std::atomic<int> calls{0};
    std::atomic<bool> returned{false};
};

// The sleep between seeing stop and setting returned widens the gap in which a destroy that does
// not join would come back too early.
void LoopUntilStopped(void* ctx) {
    auto* l = static_cast<Loop*>(ctx);
    l->calls++;
    while (!l->stop) std::this_thread::sleep_for(1ms);
    std::this_thread::sleep_for(20ms);
    l->returned = true;
}

TEST(GrindelThread, RunOnceThreadCallsOnceAndDestroyJoins) {
    Loop loop;
    const uint32_t h = GRINDEL_CreateRunOnceThread(LoopUntilStopped, &loop, 0, "m", 1, "f", "Chl Record Status Manager");
    ASSERT_NE(h, 0u);
    ASSERT_TRUE(WaitFor([&] { return loop.calls == 1; }));
    // Must come before the destroy: the callback leaves its loop only on this flag, and a joining
    // destroy would otherwise wait forever.
    loop.stop = true;
    GRINDEL_DestroyThread(h, "m", 2, "f");
    EXPECT_TRUE(loop.returned);
    EXPECT_EQ(loop.calls, 1);
}

// Prints before it stores 1, so a test that sees the 1 knows the print has been made.
void RecordName(void* ctx) {
    GRINDEL_NormalPrint("inside", "m", 1, "f");
    static_cast<std::atomic<int>*>(ctx)->store(1);
}

TEST(GrindelThread, PrintsFromAThreadCarryItsFullName) {
    PrintCapture capture;
    std::atomic<int> done{0};
    const uint32_t h = GRINDEL_CreateRunOnceThread(RecordName, &done, 0, "m", 1, "f", "Chl Record Status Manager");
    ASSERT_TRUE(WaitFor([&] { return done == 1; }));
    GRINDEL_DestroyThread(h, "m", 2, "f");
    auto prints = capture.Prints();
    ASSERT_EQ(prints.size(), 1u);
    // The name has 25 characters, more than the 15 Linux keeps for a thread, so a name read back
    // from the system would be cut short.
    EXPECT_EQ(prints[0].thread, "Chl Record Status Manager");
}

TEST(GrindelThread, HandlesAreNonZeroAndDistinctWhileAlive) {
    // The vector is created at its full size and never resized, because each thread holds the
    // address of its element.
    std::vector<Pass> passes(20);
    std::set<uint32_t> handles;
    for (Pass& p : passes) {
        const uint32_t h = GRINDEL_CreateThread(CountPass, &p, 5, "m", 1, "f", "worker");
        EXPECT_NE(h, 0u);
        handles.insert(h);
    }
    // The set drops duplicates, so equal sizes mean that all 20 handles differ.
    EXPECT_EQ(handles.size(), passes.size());
    for (uint32_t h : handles) GRINDEL_DestroyThread(h, "m", 2, "f");
}

TEST(GrindelThread, BadCallsAreReportedAndRefused) {
    PrintCapture capture;
    EXPECT_EQ(GRINDEL_CreateThread(nullptr, nullptr, 8, "src/Owner", 11, "COwner::Start", "x"), 0u);
    EXPECT_EQ(GRINDEL_CreateRunOnceThread(nullptr, nullptr, 0, "src/Owner", 12, "COwner::Start", "x"), 0u);

    Pass pass;
    const uint32_t h = GRINDEL_CreateThread(CountPass, &pass, 5, "m", 1, "f", "worker");
    GRINDEL_DestroyThread(h, "m", 2, "f");
    // This and the next call give prints 2 and 3, after the two refused creates. The valid destroy
    // above must print nothing, or the count of four would be exceeded.
    GRINDEL_DestroyThread(h, "src/Owner", 13, "COwner::Stop");  // already destroyed
    GRINDEL_DestroyThread(0, "src/Owner", 14, "COwner::Stop");

    auto prints = capture.Prints();
    ASSERT_EQ(prints.size(), 4u);
    for (const CapturedPrint& p : prints) {
        EXPECT_EQ(p.level, GRINDEL_LEVEL_ERROR);
        EXPECT_EQ(p.file, "src/Owner");  // reported at the caller's place
    }
    EXPECT_EQ(prints[0].line, 11);
    EXPECT_THAT(prints[2].message, HasSubstr("unknown thread handle"));
    EXPECT_EQ(prints[3].function, "COwner::Stop");
}

struct SelfDestroy {
    // Zero means not yet stored: the new thread can run before the create call has returned its
    // handle, so the callback waits for it.
    std::atomic<uint32_t> handle{0};
    std::atomic<int> passes{0};
};

void DestroyMyself(void* ctx) {
    auto* s = static_cast<SelfDestroy*>(ctx);
    while (s->handle == 0) std::this_thread::sleep_for(1ms);
    s->passes++;
    GRINDEL_DestroyThread(s->handle, "m", 1, "DestroyMyself");
}

TEST(GrindelThread, DestroyFromTheThreadItselfDoesNotDeadlock) {
    PrintCapture capture;
    SelfDestroy self;
    self.handle = GRINDEL_CreateThread(DestroyMyself, &self, 1, "m", 1, "f", "worker");
    ASSERT_TRUE(WaitFor([&] { return capture.Count("detached") == 1; }));
    // Many times the interval of 1, so a further pass would have shown up in the count.
    std::this_thread::sleep_for(30ms);
    EXPECT_EQ(self.passes, 1);  // stopped after the pass that destroyed it
    // The handle is gone.
    GRINDEL_DestroyThread(self.handle, "m", 2, "f");
    EXPECT_EQ(capture.Count("unknown thread handle"), 1u);
}

}  // namespace

/*
 * Runs the TAMSEL_* handle functions from several threads at once and checks reference counts,
 * payload bytes and handle lookups. Handles come from TAMSEL_New and are then shared by the
 * workers, except in the last test, where the threads make their own. Workers tally mismatches in
 * an atomic counter, and the main thread compares it with zero after joining them, so the verdict
 * does not depend on how the threads interleave.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "PrintCapture.h"
#include "Tamsel.h"

namespace {

constexpr int kThreads = 6;

TEST(TamselThreads, ReferencesTakenAndDroppedConcurrentlyBalance) {
    const char payload[] = "frame payload";
    const uint32_t h = TAMSEL_New(payload, sizeof(payload), 0);
    ASSERT_NE(h, 0u);
    std::atomic<int> bad{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            // The bounds are loose because other workers may hold references at the same moment.
            // The creator's reference stays throughout, so a worker sees at least 2 after its own
            // AddRef and at least 1 after its release.
            for (int i = 0; i < 20000; ++i) {
                if (TAMSEL_AddRef(h) < 2) bad++;
                void* data = nullptr;
                if (TAMSEL_GetData(h, &data) != sizeof(payload) || std::memcmp(data, payload, sizeof(payload)) != 0) bad++;
                if (TAMSEL_ReleaseRef(h) < 1) bad++;
            }
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(bad.load(), 0);
    EXPECT_EQ(TAMSEL_AddRef(h), 2);  // back to the creator's single reference
    EXPECT_EQ(TAMSEL_ReleaseRef(h), 1);
    EXPECT_EQ(TAMSEL_ReleaseRef(h), 0);
}

TEST(TamselThreads, SharedBlocksAreFreedOnceByWhoeverLetsGoLast) {
    // Each round: one block handed to every thread, each drops its reference.
    std::atomic<int> frees{0};
    std::atomic<int> bad{0};
    constexpr int kRounds = 2000;
    std::vector<uint32_t> handles(kRounds);
    for (uint32_t& h : handles) {
        h = TAMSEL_New("abc", 3, 0);
        // Counting starts at 1 because TAMSEL_New already supplies one reference; five more make
        // six, one per thread.
        for (int t = 1; t < kThreads; ++t) TAMSEL_AddRef(h);
    }
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            for (uint32_t h : handles) {
                // The length is read before this thread gives up its own reference, so the block
                // must still exist here.
                if (TAMSEL_GetDataLen(h) != 3) bad++;
                const int32_t left = TAMSEL_Delete(h);
                if (left == 0) frees++;
                if (left < 0) bad++;
            }
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(bad.load(), 0);
    // Exactly one of the six drops of a block may return 0, so 2000 blocks must give 2000 frees.
    EXPECT_EQ(frees.load(), kRounds);
}

TEST(TamselThreads, UsingAHandleWhileAnotherThreadFreesItIsSafe) {
    PrintCapture capture;  // the refusals are expected; keep them off stderr
    for (int round = 0; round < 100; ++round) {
        const uint32_t h = TAMSEL_New("0123456789", 10, 0);
        std::atomic<bool> go{false};
        std::atomic<int> bad{0};
        std::vector<std::thread> users;
        for (int t = 0; t < 3; ++t) {
            users.emplace_back([&] {
                while (!go) std::this_thread::yield();
                for (int i = 0; i < 50; ++i) {
                    void* data = nullptr;
                    const int32_t len = TAMSEL_GetData(h, &data);
                    if (len != 10 && len != -1) bad++;
                    const int32_t total = TAMSEL_GetDataLen(h);
                    if (total != 10 && total != -1) bad++;
                }
            });
        }
        // The users spin until this flag is set, so that their calls overlap the release below.
        go = true;
        // A reader may hold the block for a moment; then that reader frees it.
        EXPECT_GE(TAMSEL_ReleaseRef(h), 0);
        for (auto& t : users) t.join();
        EXPECT_EQ(bad.load(), 0);
        EXPECT_EQ(TAMSEL_GetDataLen(h), -1);
    }
}

TEST(TamselThreads, ManyThreadsCreateAndFreeWithDistinctHandles) {
    std::atomic<int> bad{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            std::vector<uint32_t> mine;
            for (int i = 0; i < 5000; ++i) {
                // The factor 100000 exceeds the 5000 iterations, so threads store distinct values:
                // thread 2 at i = 7 stores 200007.
                const uint32_t v = static_cast<uint32_t>(t * 100000 + i);
                const uint32_t h = TAMSEL_New(&v, sizeof(v), 0);
                if (h == 0) bad++;
                mine.push_back(h);
                // The first check comes at i = 64, when the list holds 65 handles. Its front is
                // then the block made at i = 0, hence the expected value v - 64.
                if (mine.size() > 64) {
                    // Each handle still leads to the block this thread made.
                    void* data = nullptr;
                    uint32_t got = 0;
                    if (TAMSEL_GetData(mine.front(), &data) == sizeof(got)) std::memcpy(&got, data, sizeof(got));
                    if (got != v - 64) bad++;
                    if (TAMSEL_Delete(mine.front()) != 0) bad++;
                    mine.erase(mine.begin());
                }
            }
            for (uint32_t h : mine) TAMSEL_Delete(h);
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(bad.load(), 0);
}

}  // namespace

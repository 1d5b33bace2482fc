// Buffer traffic of the store: many threads creating, sharing and freeing frame
// buffers. Each case runs beside a baseline measured in the same run: the same work
// on std::shared_ptr buffers registered in one map under one mutex (what a handle
// table with a global lock would cost).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "Tamsel.h"

namespace {

constexpr int kFrameLen = 4096;
const std::vector<uint8_t> g_frame(kFrameLen, 0x5A);

// ---- create, share with two more holders, read, free: the life of one frame
void BM_TamselFrameLife(benchmark::State& state) {
    for (auto _ : state) {
        const uint32_t h = TAMSEL_New(g_frame.data(), kFrameLen, 0);
        TAMSEL_AddRef(h);
        TAMSEL_AddRef(h);
        void* data = nullptr;
        benchmark::DoNotOptimize(TAMSEL_GetData(h, &data));
        TAMSEL_ReleaseRef(h);
        TAMSEL_ReleaseRef(h);
        TAMSEL_Delete(h);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TamselFrameLife)->ThreadRange(1, 8)->UseRealTime();

struct Baseline {
    std::mutex lock;
    std::unordered_map<uint32_t, std::shared_ptr<std::vector<uint8_t>>> map;
    uint32_t next = 1;
};
Baseline g_baseline;

std::shared_ptr<std::vector<uint8_t>> Lookup(uint32_t h) {
    std::lock_guard<std::mutex> guard(g_baseline.lock);
    return g_baseline.map.at(h);
}

void BM_BaselineGlobalLockFrameLife(benchmark::State& state) {
    for (auto _ : state) {
        uint32_t h;
        {
            auto buf = std::make_shared<std::vector<uint8_t>>(g_frame);
            std::lock_guard<std::mutex> guard(g_baseline.lock);
            h = g_baseline.next++;
            g_baseline.map.emplace(h, std::move(buf));
        }
        auto second = Lookup(h);
        auto third = Lookup(h);
        benchmark::DoNotOptimize(Lookup(h)->data());
        second.reset();
        third.reset();
        std::lock_guard<std::mutex> guard(g_baseline.lock);
        g_baseline.map.erase(h);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BaselineGlobalLockFrameLife)->ThreadRange(1, 8)->UseRealTime();

// ---- references on one shared buffer from many threads
uint32_t g_shared = 0;

void BM_TamselSharedAddRelease(benchmark::State& state) {
    if (state.thread_index() == 0) g_shared = TAMSEL_New(g_frame.data(), kFrameLen, 0);
    for (auto _ : state) {
        TAMSEL_AddRef(g_shared);
        TAMSEL_ReleaseRef(g_shared);
    }
    if (state.thread_index() == 0) TAMSEL_Delete(g_shared);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TamselSharedAddRelease)->ThreadRange(1, 8)->UseRealTime();

std::shared_ptr<std::vector<uint8_t>> g_sharedPtr = std::make_shared<std::vector<uint8_t>>(g_frame);

void BM_BaselineSharedPtrCopy(benchmark::State& state) {
    for (auto _ : state) {
        auto copy = g_sharedPtr;
        benchmark::DoNotOptimize(copy);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BaselineSharedPtrCopy)->ThreadRange(1, 8)->UseRealTime();

}  // namespace

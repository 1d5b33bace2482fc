// Frame rate of one play window decoding and showing a 1080p stream, against
// libavcodec decoding the same stream alone (same threads), in the same run.
//   QT_QPA_PLATFORM=offscreen build/bench/player/player_bench
#include <QApplication>
#include <QThread>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include "FrameSource.h"
#include "ZRAVPlayer.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace {

const char* SampleFile(int64_t codec) { return codec == 0 ? "bench_1080p_h264.h264" : "bench_1080p_h265.h265"; }

std::vector<std::vector<uint8_t>> LoadRecords(int64_t codec) {
    kts::FrameSource src;
    std::string err;
    std::vector<std::vector<uint8_t>> recs;
    if (!src.Open(kts::SamplePath(SampleFile(codec)), kts::FrameSource::Options(), &err)) return recs;
    std::vector<uint8_t> r;
    while (src.Next(&r)) recs.push_back(r);
    return recs;
}

void SetTime(std::vector<uint8_t>* rec, uint64_t us) {
    const uint32_t sec = uint32_t(us / 1000000), usec = uint32_t(us % 1000000);
    std::memcpy(rec->data() + 4, &sec, 4);
    std::memcpy(rec->data() + 8, &usec, 4);
}

// Baseline: libavcodec alone, two slice threads like the player.
void BM_DecodeOnly1080p(benchmark::State& state, int64_t codec) {
    const auto recs = LoadRecords(codec);
    if (recs.empty()) {
        state.SkipWithError("no samples (run scripts/gen_samples.sh)");
        return;
    }
    const AVCodec* dec = avcodec_find_decoder(codec == 0 ? AV_CODEC_ID_H264 : AV_CODEC_ID_HEVC);
    AVPacket* pkt = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    int64_t frames = 0;
    for (auto _ : state) {
        AVCodecContext* ctx = avcodec_alloc_context3(dec);
        ctx->thread_count = 2;
        ctx->thread_type = FF_THREAD_SLICE;
        avcodec_open2(ctx, dec, nullptr);
        for (const auto& r : recs) {
            av_new_packet(pkt, int(r.size() - kts::kFrameHeadLen));
            std::memcpy(pkt->data, r.data() + kts::kFrameHeadLen, r.size() - kts::kFrameHeadLen);
            avcodec_send_packet(ctx, pkt);
            av_packet_unref(pkt);
            while (avcodec_receive_frame(ctx, frame) == 0) {
                ++frames;
                av_frame_unref(frame);
            }
        }
        avcodec_send_packet(ctx, nullptr);
        while (avcodec_receive_frame(ctx, frame) == 0) {
            ++frames;
            av_frame_unref(frame);
        }
        avcodec_free_context(&ctx);
    }
    av_frame_free(&frame);
    av_packet_free(&pkt);
    state.counters["fps"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
}

std::atomic<int> g_painted{0};
void OnDraw(uint32_t, void*, void*) { ++g_painted; }

// One play window of 960x540 showing the stream as fast as it decodes (the frame
// times are 1 ms apart, so pacing never waits).
void BM_PlayWindow1080p(benchmark::State& state, int64_t codec) {
    auto recs = LoadRecords(codec);
    if (recs.empty()) {
        state.SkipWithError("no samples (run scripts/gen_samples.sh)");
        return;
    }
    QWidget window;
    window.resize(960, 540);
    window.show();
    uint32_t port = 0;
    ZR_OpenStream(nullptr, &port);
    ZR_SetDrawCallBack(port, OnDraw, nullptr);
    if (ZR_Play(port, uintptr_t(window.winId())) != ZR_OK) {
        state.SkipWithError("ZR_Play failed");
        return;
    }
    uint64_t t = 1700000000ull * 1000000;
    int64_t frames = 0;
    g_painted = 0;
    for (auto _ : state) {
        for (auto& r : recs) {
            SetTime(&r, t);
            t += 1000;
            while (ZR_InputData(port, r.data(), uint32_t(r.size()), nullptr) == ZR_ERR_BUFFER_FULL) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
                QThread::usleep(500);
            }
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        }
        uint32_t played = 0, total = 1;
        while (played != total) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            QThread::usleep(200);
            ZR_GetPlayTime(port, &played);
            ZR_GetFileTotalTime(port, &total);
        }
        frames += int64_t(recs.size());
    }
    ZR_Stop(port);
    ZR_CloseRecFile(port);
    state.counters["fps"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
    state.counters["painted"] = double(g_painted.load());
}

BENCHMARK_CAPTURE(BM_DecodeOnly1080p, h264, 0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_PlayWindow1080p, h264, 0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_DecodeOnly1080p, h265, 1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_PlayWindow1080p, h265, 1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("KELVAR_SAMPLES_DIR", KELVAR_SAMPLES_DIR_DEFAULT, 0);
    QApplication app(argc, argv);
    ZR_Initial();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ZR_Free();
    return 0;
}

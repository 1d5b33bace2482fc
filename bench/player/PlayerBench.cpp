// Frame rate of one play window decoding and showing a 1080p stream, against
// libavcodec decoding the same stream alone (same threads), both in every iteration.
//   QT_QPA_PLATFORM=offscreen build/bench/player/player_bench
#include <QApplication>
#include <QThread>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <vector>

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

double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// Baseline: libavcodec alone decoding every record, two slice threads like the player.
// Seconds taken.
double DecodePass(const std::vector<std::vector<uint8_t>>& recs, int64_t codec, int64_t* frames) {
    const double t0 = Now();
    const AVCodec* dec = avcodec_find_decoder(codec == 0 ? AV_CODEC_ID_H264 : AV_CODEC_ID_HEVC);
    AVPacket* pkt = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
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
            ++*frames;
            av_frame_unref(frame);
        }
    }
    avcodec_send_packet(ctx, nullptr);
    while (avcodec_receive_frame(ctx, frame) == 0) {
        ++*frames;
        av_frame_unref(frame);
    }
    avcodec_free_context(&ctx);
    av_frame_free(&frame);
    av_packet_free(&pkt);
    return Now() - t0;
}

std::atomic<int> g_painted{0};
void OnDraw(uint32_t, void*, void*) { ++g_painted; }

// Every record played through the port as fast as it decodes (the frame times are 1 ms
// apart, so pacing never waits), until the last picture is on screen. Seconds taken.
double PlayPass(uint32_t port, std::vector<std::vector<uint8_t>>& recs, uint64_t* t) {
    const double t0 = Now();
    for (auto& r : recs) {
        SetTime(&r, *t);
        *t += 1000;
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
    return Now() - t0;
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// One play window of 960x540 decoding and showing a 1080p stream, against libavcodec
// decoding the same records alone; every iteration runs both, in alternating order, so
// that a busy host slows both alike. Reported: the medians of decode_fps, play_fps and
// ratio (play / decode, per iteration). The benchmark's own time is the play pass.
void BM_PlayVsDecode1080p(benchmark::State& state, int64_t codec) {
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
    g_painted = 0;
    int64_t decoded = 0;
    (void)PlayPass(port, recs, &t);  // warm-up: decoder, converter and window set up
    (void)DecodePass(recs, codec, &decoded);
    std::vector<double> decodeFps, playFps, ratio;
    bool playFirst = true;
    for (auto _ : state) {
        double play, decode;
        decoded = 0;
        if (playFirst) {
            play = PlayPass(port, recs, &t);
            decode = DecodePass(recs, codec, &decoded);
        } else {
            decode = DecodePass(recs, codec, &decoded);
            play = PlayPass(port, recs, &t);
        }
        playFirst = !playFirst;
        state.SetIterationTime(play);
        decodeFps.push_back(double(decoded) / decode);
        playFps.push_back(double(recs.size()) / play);
        ratio.push_back(decode / play * double(recs.size()) / double(std::max<int64_t>(decoded, 1)));
    }
    ZR_Stop(port);
    ZR_CloseRecFile(port);
    state.counters["decode_fps"] = Median(decodeFps);
    state.counters["play_fps"] = Median(playFps);
    state.counters["ratio"] = Median(ratio);
    state.counters["painted"] = double(g_painted.load());
}

BENCHMARK_CAPTURE(BM_PlayVsDecode1080p, h264, 0)->Iterations(15)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK_CAPTURE(BM_PlayVsDecode1080p, h265, 1)->Iterations(9)->Unit(benchmark::kMillisecond)->UseManualTime();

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

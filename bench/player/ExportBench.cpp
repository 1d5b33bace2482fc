// Writing an exported AVI through the stream recorder (ZR_OpenStreamRecord /
// ZR_InputRecordData / ZR_CloseStreamRecord) against libavformat writing the same
// packets into an AVI directly, in the same run: 1080p H.264 with G.711 sound.
//   QT_QPA_PLATFORM=offscreen build/bench/player/player_bench --benchmark_filter=Export
//     --benchmark_enable_random_interleaving=true  (one command line)
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "FrameSource.h"
#include "ZRAVPlayer.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

namespace {

constexpr int kSeconds = 20;  // of stream per iteration (the sample loops)

const std::vector<std::vector<uint8_t>>& Records() {
    static std::vector<std::vector<uint8_t>> recs = [] {
        std::vector<std::vector<uint8_t>> out;
        kts::FrameSource src;
        kts::FrameSource::Options o;
        o.loop = true;
        o.audioPath = kts::SamplePath("audio_mulaw.ul");
        std::string err;
        if (!src.Open(kts::SamplePath("bench_1080p_h264.h264"), o, &err)) return out;
        std::vector<uint8_t> r;
        while (src.VideoFramesEmitted() < uint64_t(kSeconds) * 25 && src.Next(&r)) out.push_back(r);
        return out;
    }();
    return recs;
}

std::string OutPath(const char* name) { return std::string("/tmp/kelvar-export-bench-") + name + ".avi"; }

void SetBytes(benchmark::State& state, const std::vector<std::vector<uint8_t>>& recs) {
    int64_t bytes = 0;
    for (const auto& r : recs) bytes += int64_t(r.size() - kts::kFrameHeadLen);
    state.SetBytesProcessed(bytes * int64_t(state.iterations()));
}

void BM_ExportRecorder(benchmark::State& state) {
    const auto& recs = Records();
    if (recs.empty()) return state.SkipWithError("no samples (run scripts/gen_samples.sh)");
    const std::string path = OutPath("recorder");
    for (auto _ : state) {
        ZR_STREAM_INFO info{};
        uint32_t h = 0;
        if (ZR_OpenStreamRecord(path.c_str(), &info, &h) != ZR_OK) return state.SkipWithError("open failed");
        for (const auto& r : recs) ZR_InputRecordData(h, r.data(), uint32_t(r.size()), &info);
        if (ZR_CloseStreamRecord(h) != ZR_OK) return state.SkipWithError("close failed");
    }
    std::remove(path.c_str());
    SetBytes(state, recs);
}

// Baseline: the packets straight into libavformat's AVI muxer, streams set up by hand.
void BM_ExportRawLibavformat(benchmark::State& state) {
    const auto& recs = Records();
    if (recs.empty()) return state.SkipWithError("no samples (run scripts/gen_samples.sh)");
    const std::string path = OutPath("raw");
    for (auto _ : state) {
        AVFormatContext* oc = nullptr;
        avformat_alloc_output_context2(&oc, nullptr, "avi", path.c_str());
        if (!oc || avio_open(&oc->pb, path.c_str(), AVIO_FLAG_WRITE) < 0) return state.SkipWithError("open failed");
        AVStream* v = avformat_new_stream(oc, nullptr);
        v->codecpar->codec_type = AVMEDIA_TYPE_VIDEO;
        v->codecpar->codec_id = AV_CODEC_ID_H264;
        v->codecpar->width = 1920;
        v->codecpar->height = 1080;
        v->time_base = AVRational{1, 25};
        AVStream* a = avformat_new_stream(oc, nullptr);
        a->codecpar->codec_type = AVMEDIA_TYPE_AUDIO;
        a->codecpar->codec_id = AV_CODEC_ID_PCM_MULAW;
        a->codecpar->sample_rate = 8000;
        av_channel_layout_default(&a->codecpar->ch_layout, 1);
        a->codecpar->block_align = 1;
        a->codecpar->bits_per_coded_sample = 8;
        a->time_base = AVRational{1, 8000};
        if (avformat_write_header(oc, nullptr) < 0) return state.SkipWithError("header failed");
        AVPacket* pkt = av_packet_alloc();
        int64_t vpts = 0, apts = 0;
        for (const auto& r : recs) {
            const bool audio = r[0] != 0;
            const int n = int(r.size() - kts::kFrameHeadLen);
            av_new_packet(pkt, n);
            std::memcpy(pkt->data, r.data() + kts::kFrameHeadLen, size_t(n));
            pkt->stream_index = audio ? a->index : v->index;
            pkt->pts = pkt->dts = audio ? apts : vpts;
            pkt->duration = audio ? n : 1;
            if (!audio && r[16] == 1) pkt->flags |= AV_PKT_FLAG_KEY;
            av_packet_rescale_ts(pkt, audio ? AVRational{1, 8000} : AVRational{1, 25}, (audio ? a : v)->time_base);
            (audio ? apts : vpts) += audio ? n : 1;
            av_interleaved_write_frame(oc, pkt);
        }
        av_packet_free(&pkt);
        av_write_trailer(oc);
        avio_closep(&oc->pb);
        avformat_free_context(oc);
    }
    std::remove(path.c_str());
    SetBytes(state, recs);
}

// Run with --benchmark_enable_random_interleaving=true to interleave the repetitions.
BENCHMARK(BM_ExportRawLibavformat)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()->Repetitions(5);
BENCHMARK(BM_ExportRecorder)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()->Repetitions(5);

}  // namespace

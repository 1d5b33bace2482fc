// Writing an export of 20 s of 1080p H.264 with G.711 sound against libavformat writing
// the same packets directly, in the same run, for AVI, MP4 and Matroska (argument 0, 1,
// 2): BM_ExportRecorder goes through the player library's stream recorder
// (ZR_OpenStreamRecord / ZR_InputRecordData / ZR_CloseStreamRecord, AVI only),
// BM_ExportMux through the muxing core the kelvar tool's export uses. MP4 files get the
// sound as AAC (encoded from the G.711), so the MP4 baseline writes the same number of
// AAC-sized packets of the sound.
//   QT_QPA_PLATFORM=offscreen build/bench/player/player_bench --benchmark_filter=Export
//     --benchmark_enable_random_interleaving=true  (one command line)
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "FrameSource.h"
#include "Mux.h"
#include "StreamData.h"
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

const char* const kFormats[] = {"avi", "mp4", "matroska"};
const char* const kExts[] = {"avi", "mp4", "mkv"};

std::string OutPath(const char* name, int format) {
    return std::string("/tmp/kelvar-export-bench-") + name + "." + kExts[format];
}

void SetBytes(benchmark::State& state, const std::vector<std::vector<uint8_t>>& recs) {
    int64_t bytes = 0;
    for (const auto& r : recs) bytes += int64_t(r.size() - kts::kFrameHeadLen);
    state.SetBytesProcessed(bytes * int64_t(state.iterations()));
}

void BM_ExportRecorder(benchmark::State& state) {
    const auto& recs = Records();
    if (recs.empty()) return state.SkipWithError("no samples (run scripts/gen_samples.sh)");
    const std::string path = OutPath("recorder", 0);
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

// The kelvar tool's export path: whole frame records into the muxing core.
void BM_ExportMux(benchmark::State& state) {
    const auto& recs = Records();
    if (recs.empty()) return state.SkipWithError("no samples (run scripts/gen_samples.sh)");
    const int format = int(state.range(0));
    const std::string path = OutPath("mux", format);
    for (auto _ : state) {
        zr::Mux mux;
        if (!mux.Open(path, kFormats[format], 0, 0, 0)) return state.SkipWithError("open failed");
        for (const auto& r : recs) {
            zr::InputFrame f;
            if (zr::ParseInput(r.data(), uint32_t(r.size()), nullptr, &f)) mux.Add(f);
        }
        const bool sound = mux.HasAudio();
        if (!mux.Close()) return state.SkipWithError(("close failed: " + mux.Error()).c_str());
        if (!sound) return state.SkipWithError("the file has no sound");
    }
    std::remove(path.c_str());
    SetBytes(state, recs);
}

// Baseline: the packets straight into libavformat's muxer, streams set up by hand.
void BM_ExportRawLibavformat(benchmark::State& state) {
    const auto& recs = Records();
    if (recs.empty()) return state.SkipWithError("no samples (run scripts/gen_samples.sh)");
    const int format = int(state.range(0));
    const bool aac = format == 1;  // MP4: sound packets of AAC's size and timing
    const std::string path = OutPath("raw", format);
    for (auto _ : state) {
        AVFormatContext* oc = nullptr;
        avformat_alloc_output_context2(&oc, nullptr, kFormats[format], path.c_str());
        if (!oc || avio_open(&oc->pb, path.c_str(), AVIO_FLAG_WRITE) < 0) return state.SkipWithError("open failed");
        AVStream* v = avformat_new_stream(oc, nullptr);
        v->codecpar->codec_type = AVMEDIA_TYPE_VIDEO;
        v->codecpar->codec_id = AV_CODEC_ID_H264;
        v->codecpar->width = 1920;
        v->codecpar->height = 1080;
        v->time_base = AVRational{1, 25};
        // Matroska wants the parameter sets up front: those of the first picture.
        const std::vector<uint8_t> ps = zr::ExtractParameterSets(zr::VideoCodec::H264, recs[0].data() + kts::kFrameHeadLen,
                                                                 recs[0].size() - kts::kFrameHeadLen);
        v->codecpar->extradata = static_cast<uint8_t*>(av_mallocz(ps.size() + AV_INPUT_BUFFER_PADDING_SIZE));
        std::memcpy(v->codecpar->extradata, ps.data(), ps.size());
        v->codecpar->extradata_size = int(ps.size());
        AVStream* a = avformat_new_stream(oc, nullptr);
        a->codecpar->codec_type = AVMEDIA_TYPE_AUDIO;
        a->codecpar->codec_id = aac ? AV_CODEC_ID_AAC : AV_CODEC_ID_PCM_MULAW;
        a->codecpar->sample_rate = 8000;
        av_channel_layout_default(&a->codecpar->ch_layout, 1);
        a->codecpar->block_align = aac ? 0 : 1;
        a->codecpar->bits_per_coded_sample = aac ? 0 : 8;
        a->codecpar->bit_rate = aac ? 0 : 64000;
        a->time_base = AVRational{1, 8000};
        if (const int rc = avformat_write_header(oc, nullptr); rc < 0) {
            char msg[AV_ERROR_MAX_STRING_SIZE] = {};
            av_strerror(rc, msg, sizeof(msg));
            return state.SkipWithError((std::string("header failed: ") + msg).c_str());
        }
        AVPacket* pkt = av_packet_alloc();
        int64_t vpts = 0, apts = 0, apcm = 0;
        for (const auto& r : recs) {
            const bool audio = r[0] != 0;
            int n = int(r.size() - kts::kFrameHeadLen);
            if (audio && aac) {
                // One AAC frame of 1024 samples per 1024 samples of G.711 (about 2 KB/s).
                for (apcm += n; apcm >= 1024; apcm -= 1024) {
                    av_new_packet(pkt, 256);
                    std::memset(pkt->data, 0, 256);
                    pkt->stream_index = a->index;
                    pkt->pts = pkt->dts = apts;
                    pkt->duration = 1024;
                    pkt->flags |= AV_PKT_FLAG_KEY;
                    av_packet_rescale_ts(pkt, AVRational{1, 8000}, a->time_base);
                    apts += 1024;
                    av_interleaved_write_frame(oc, pkt);
                }
                continue;
            }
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
BENCHMARK(BM_ExportRawLibavformat)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()->Repetitions(5);
BENCHMARK(BM_ExportMux)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()->Repetitions(5);
BENCHMARK(BM_ExportRecorder)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()->Repetitions(5);

}  // namespace

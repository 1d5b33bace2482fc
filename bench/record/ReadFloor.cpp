// record_read_floor FILE CHANNELS SECONDS
// Reads CHANNELS copies of FILE (looped) through the reader `kelvar record` uses, as fast
// as it goes, until each copy has given SECONDS of stream time; prints the CPU time and
// the bytes of frame records made. This is what reading costs `kelvar record` before the
// store sees a frame: demultiplexing, the Annex B filter and building the records.
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "KelvarFrame.h"
#include "Source.h"

namespace {
double CpuSeconds() {
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    return double(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) + double(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: record_read_floor FILE CHANNELS SECONDS\n");
        return 2;
    }
    const std::string file = argv[1];
    const int channels = std::atoi(argv[2]);
    const double seconds = std::atof(argv[3]);
    if (channels <= 0 || channels > 4096 || seconds <= 0) {
        std::fprintf(stderr, "record_read_floor: bad channel count or duration\n");
        return 2;
    }
    const double cpu0 = CpuSeconds();
    std::vector<std::unique_ptr<kcli::Source>> sources;
    for (int i = 0; i < channels; ++i) {
        auto s = std::make_unique<kcli::Source>();
        std::string err;
        if (!s->Open(file, true, {}, nullptr, &err)) {
            std::fprintf(stderr, "record_read_floor: %s\n", err.c_str());
            return 1;
        }
        sources.push_back(std::move(s));
    }
    const double cpuOpen = CpuSeconds() - cpu0;
    uint64_t bytes = 0, frames = 0;
    const auto never = [] { return false; };
    std::vector<uint8_t> rec;
    for (auto& s : sources) {
        int64_t first = INT64_MIN, due = 0;
        std::string err;
        // The due times follow the stream's time line: stop after SECONDS of it.
        while (s->Pull(&rec, &due, never, &err)) {
            if (first == INT64_MIN) first = due;
            if (double(due - first) / 1e6 >= seconds) break;
            bytes += rec.size();
            ++frames;
        }
        if (!err.empty()) {
            std::fprintf(stderr, "record_read_floor: %s\n", err.c_str());
            return 1;
        }
    }
    const double cpu = CpuSeconds() - cpu0;
    std::printf("{\"channels\": %d, \"seconds\": %g, \"frames\": %llu, \"bytes\": %llu, \"cpu_s\": %.4f, \"cpu_open_s\": %.4f}\n",
                channels, seconds, static_cast<unsigned long long>(frames), static_cast<unsigned long long>(bytes), cpu,
                cpuOpen);
    return 0;
}

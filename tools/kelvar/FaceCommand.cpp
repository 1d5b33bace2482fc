// kelvar faces DISK [--channel N...] [--from T --to T] [--json]
// kelvar face get DISK --channel N --time T [--face K] -o FILE
// kelvar face add DISK --channel N FRAMEFILE...
//
// The listing comes from the store's face information search (every face of the channels
// within the window); the feature lengths, which the search does not hand back, come from
// the face files' feature indexes read from the on-disk format (check/DiskSummary.h).
// Listing and fetching attach the disk read-only; add writes to it, then counts the faces
// the feature indexes gained. The store stamps each face frame with its arrival time,
// which is the time the listing shows.
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "Cli.h"
#include "Kelvar.h"
#include "Platform.h"
#include "Tamsel.h"
#include "check/DiskSummary.h"

namespace kcli {
namespace {

using nlohmann::ordered_json;

constexpr int32_t kFaceLogItemLen = 24;
constexpr uint32_t kFrameHeadLen = 448;  // fixed part of a face frame

struct Face {
    uint16_t chl = 0;
    uint8_t faceNo = 0;
    uint64_t time = 0;
    int featureLen = -1;  // -1: not found in the feature indexes
};

// A face search over channels and a window in seconds; 0 when nothing was found.
uint32_t Search(const std::vector<uint16_t>& channels, uint32_t start, uint32_t end) {
    std::vector<uint32_t> chl(channels.begin(), channels.end());
    return KELVAR_CreateFaceInfoSearch(chl.data(), int32_t(chl.size()), start, end, 0, nullptr, 0);
}

int ListFaces(const std::string& disk, uint32_t sectorLen, std::vector<uint16_t> channels, uint32_t start, uint32_t end,
              bool json) {
    std::vector<kcheck::FaceFeature> features;
    std::string err;
    if (!kcheck::ReadFaceFeatures(disk, sectorLen, &features, &err)) {
        std::fprintf(stderr, "kelvar: %s\n", err.c_str());
        return kExitUsage;
    }
    if (channels.empty())
        for (uint32_t c = 0; c < 0xFFFF; ++c) channels.push_back(uint16_t(c));  // 0xFFFF marks cleared items
    const int rc = AttachReadOnly(disk, sectorLen);
    if (rc != kExitOk) return rc;
    std::vector<Face> faces;
    if (const uint32_t task = Search(channels, start, end)) {
        void* p = nullptr;
        int32_t n;
        while ((n = KELVAR_GetTaskNextLogInfo(task, &p)) > 0) {
            const uint8_t* b = static_cast<const uint8_t*>(p);
            for (int32_t i = 0; i + kFaceLogItemLen <= n; i += kFaceLogItemLen) {
                Face f;
                std::memcpy(&f.chl, b + i, 2);
                f.faceNo = b[i + 4];
                std::memcpy(&f.time, b + i + 16, 8);
                faces.push_back(f);
            }
        }
        KELVAR_DestoryTask(task);
    }
    KELVAR_Stop();
    KELVAR_Quit();
    std::map<std::tuple<uint16_t, uint64_t, uint8_t>, uint16_t> lens;
    for (const kcheck::FaceFeature& f : features) lens.emplace(std::make_tuple(f.usChlNo, f.ullTime, f.byFaceNo), f.usFeatureLen);
    for (Face& f : faces) {
        const auto it = lens.find(std::make_tuple(f.chl, f.time, f.faceNo));
        if (it != lens.end()) f.featureLen = it->second;
    }
    if (json) {
        ordered_json out = ordered_json::array();
        for (const Face& f : faces)
            out.push_back({{"channel", f.chl},
                           {"time", FormatTimeUs(f.time)},
                           {"time_us", f.time},
                           {"face", f.faceNo},
                           {"feature_len", f.featureLen < 0 ? ordered_json() : ordered_json(f.featureLen)}});
        std::printf("%s\n", JsonLine(out).c_str());
        return kExitOk;
    }
    if (faces.empty()) {
        std::fprintf(stderr, "kelvar: no faces\n");
        return kExitOk;
    }
    std::printf("%-7s %-26s  %-4s %s\n", "channel", "time", "face", "feature length");
    for (const Face& f : faces)
        std::printf("%-7u %-26s  %-4u %s\n", f.chl, FormatTimeUs(f.time).c_str(), f.faceNo,
                    f.featureLen < 0 ? "?" : std::to_string(f.featureLen).c_str());
    return kExitOk;
}

int GetFace(const std::string& disk, uint32_t sectorLen, uint16_t chl, uint64_t time, uint8_t faceNo,
            const std::string& outPath) {
    const int rc = AttachReadOnly(disk, sectorLen);
    if (rc != kExitOk) return rc;
    // A window a second wider on each side: the store passes over face files whose span
    // only touches the window's ends.
    const uint32_t sec = uint32_t(time / 1000000);
    const uint32_t task = Search({chl}, sec > 0 ? sec - 1 : 0, sec < UINT32_MAX ? sec + 1 : sec);
    int32_t len = -1;
    std::vector<uint8_t> frame;
    bool found = false;
    if (task != 0) {
        found = KELVAR_SeekIndex(task, uint32_t(time), uint32_t(time >> 32), faceNo) != 0;
        void* p = nullptr;
        if (found && (len = KELVAR_GetTaskNextData(task, &p)) > 0)
            frame.assign(static_cast<const uint8_t*>(p), static_cast<const uint8_t*>(p) + len);
        KELVAR_DestoryTask(task);
    }
    KELVAR_Stop();
    KELVAR_Quit();
    if (!found) {
        std::fprintf(stderr, "kelvar: no face %u of channel %u at %s\n", faceNo, chl, FormatTimeUs(time).c_str());
        return kExitFail;
    }
    if (frame.empty()) {
        std::fprintf(stderr, "kelvar: the face frame of channel %u at %s cannot be read whole\n", chl,
                     FormatTimeUs(time).c_str());
        return kExitFail;
    }
    std::string err;
    if (!WriteWholeFile(outPath, frame.data(), frame.size(), &err)) {
        std::fprintf(stderr, "kelvar: %s\n", err.c_str());
        return kExitFail;
    }
    std::printf("%s: %zu bytes, channel %u at %s\n", outPath.c_str(), frame.size(), chl, FormatTimeUs(time).c_str());
    return kExitOk;
}

uint32_t U32(const std::vector<uint8_t>& f, uint64_t at) {
    uint32_t v;
    std::memcpy(&v, f.data() + at, 4);
    return v;
}

// Faces of a channel in the feature indexes of the disk's face files.
uint64_t StoredFaces(const std::string& disk, uint32_t sectorLen, uint16_t chl) {
    std::vector<kcheck::FaceFeature> features;
    std::string err;
    kcheck::ReadFaceFeatures(disk, sectorLen, &features, &err);
    uint64_t n = 0;
    for (const kcheck::FaceFeature& f : features) n += f.usChlNo == chl;
    return n;
}

// What is wrong with a face frame, or an empty string: the header, the face records it
// counts and each record's feature must lie inside the frame.
std::string FrameFault(const std::vector<uint8_t>& f) {
    if (f.size() < kFrameHeadLen) return "shorter than the 448-byte face frame header";
    const uint32_t faces = U32(f, 24);
    if (faces == 0 || faces > 105) return "counts " + std::to_string(faces) + " faces (1 to 105)";
    uint64_t at = uint64_t(kFrameHeadLen) + U32(f, 16) + uint64_t(U32(f, 20)) * 20;
    for (uint32_t i = 0; i < faces; ++i) {
        const uint64_t len = U32(f, 28 + 4ull * i);
        if (at + len > f.size()) return "face record " + std::to_string(i) + " runs past the end of the frame";
        if (len < 192) return "face record " + std::to_string(i) + " is shorter than its 192-byte head";
        const uint32_t feature = U32(f, at + 164);
        if (feature > 2048 || 192 + uint64_t(feature) > len)
            return "face record " + std::to_string(i) + " has a feature of " + std::to_string(feature) +
                   " bytes that does not fit (at most 2048)";
        at += len;
    }
    return "";
}

int AddFaces(const std::string& disk, uint32_t sectorLen, uint16_t chl, const std::vector<std::string>& files) {
    // Every frame is read and checked before the disk is touched.
    std::vector<std::vector<uint8_t>> frames(files.size());
    for (size_t i = 0; i < files.size(); ++i) {
        std::string err;
        if (!ReadWholeFile(files[i], &frames[i], &err)) {
            std::fprintf(stderr, "kelvar: %s\n", err.c_str());
            return kExitUsage;
        }
        const std::string fault = FrameFault(frames[i]);
        if (!fault.empty()) {
            std::fprintf(stderr, "kelvar: %s is not a face frame: %s\n", files[i].c_str(), fault.c_str());
            return kExitUsage;
        }
    }
    const int rc = AttachForWriting(disk, sectorLen);
    if (rc != kExitOk) return rc;
    // Faces of the channel on the disk before: those after are what this feed stored.
    const uint64_t already = StoredFaces(disk, sectorLen, chl);
    size_t accepted = 0, faces = 0;
    uint64_t bytes = 0;
    for (const auto& f : frames) {
        // Handed over as a buffer of its own: the store keeps a reference, not our memory.
        const uint32_t h = TAMSEL_New(f.data(), int32_t(f.size()), int32_t(f.size()));
        if (h == 0) break;
        if (KELVAR_InputFaceStream(chl, reinterpret_cast<const void*>(uintptr_t(h)), -1) == 1) {
            ++accepted;
            faces += U32(f, 24);
            bytes += f.size();
        }
        TAMSEL_ReleaseRef(h);
    }
    // The store packs queued frames into blocks on its own thread as its writer frees
    // them; stopping writes what was packed and drops what still waits. Give it time for
    // the frames' bytes, then count on the disk what it kept.
    plat::SleepMs(uint32_t(500 + bytes / 20000));
    KELVAR_Stop();
    KELVAR_Quit();
    const uint64_t stored = StoredFaces(disk, sectorLen, chl) - already;
    std::printf("channel %u: %zu of %zu face frame(s) accepted, %llu of %zu face(s) stored\n", chl, accepted, frames.size(),
                static_cast<unsigned long long>(stored), faces);
    if (accepted != frames.size()) {
        std::fprintf(stderr, "kelvar: the store refused %zu face frame(s)\n", frames.size() - accepted);
        return kExitFail;
    }
    if (stored < faces) {
        std::fprintf(stderr, "kelvar: %llu face(s) of the accepted frames are not on the disk\n",
                     static_cast<unsigned long long>(faces - stored));
        return kExitFail;
    }
    return kExitOk;
}

}  // namespace

Command AddFacesCommand(CLI::App& app) {
    struct Args {
        std::string disk, from, to;
        uint32_t sectorLen = 512;
        std::vector<uint16_t> channels;
        bool json = false;
    };
    auto a = std::make_shared<Args>();
    CLI::App* sub = app.add_subcommand("faces", "List the faces stored on DISK");
    AddDiskArgument(sub, &a->disk);
    sub->add_option("--channel", a->channels, "Channel(s) to list (default: every channel)")->expected(1, -1);
    sub->add_option("--from", a->from, "Window start: \"YYYY-MM-DD HH:MM:SS\" (local) or epoch seconds");
    sub->add_option("--to", a->to, "Window end: \"YYYY-MM-DD HH:MM:SS\" (local) or epoch seconds");
    AddSectorLenOption(sub, &a->sectorLen);
    sub->add_flag("--json", a->json, "Print one JSON array");
    return {sub, [a] {
                uint32_t start = 0, end = 0;
                if (!ParseWindow(a->from, a->to, &start, &end)) return kExitUsage;
                return ListFaces(a->disk, a->sectorLen, a->channels, start, end, a->json);
            }};
}

Command AddFaceCommand(CLI::App& app) {
    struct Args {
        std::string disk, time, out;
        uint32_t sectorLen = 512;
        uint16_t chl = 0;
        uint8_t faceNo = 0;
        std::vector<std::string> files;
    };
    auto a = std::make_shared<Args>();
    CLI::App* sub = app.add_subcommand("face", "Fetch or add face frames of DISK");
    sub->require_subcommand(1);
    CLI::App* get = sub->add_subcommand("get", "Write the whole face frame of a channel at a time to a file (read-only)");
    AddDiskArgument(get, &a->disk);
    get->add_option("--channel", a->chl, "Channel")->required();
    get->add_option("--time", a->time, std::string("Frame time: ") + kTimeUsHelp)->required();
    get->add_option("--face", a->faceNo, "Face number within the frame (default 0)");
    get->add_option("-o,--output", a->out, "Output file")->required();
    AddSectorLenOption(get, &a->sectorLen);
    CLI::App* add = sub->add_subcommand("add", "Feed face frames from files to a channel (stamped with their arrival time)");
    AddDiskArgument(add, &a->disk);
    add->add_option("--channel", a->chl, "Channel")->required();
    add->add_option("FRAMEFILE", a->files, "Face frame files")->required();
    AddSectorLenOption(add, &a->sectorLen);
    return {sub, [a, get] {
                if (!get->parsed()) return AddFaces(a->disk, a->sectorLen, a->chl, a->files);
                uint64_t time = 0;
                if (!ParseTimeOption(a->time, &time)) return kExitUsage;
                return GetFace(a->disk, a->sectorLen, a->chl, time, a->faceNo, a->out);
            }};
}

}  // namespace kcli

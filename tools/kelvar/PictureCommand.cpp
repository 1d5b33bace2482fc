// kelvar pictures DISK [--channel N...] [--type T] [--sub-type-mask M] [--from T --to T] [--json]
// kelvar picture get DISK --channel N --time T -o FILE
// kelvar picture add DISK --channel N --time T [--type T] [--sub-type S] [--attribute A] FILE
// kelvar picture remove DISK --channel N --time T
//
// The listing comes from the store's picture log search, one search per channel. Without
// --channel, the channels searched are those the picture indexes of the disk's picture
// files name (read from the on-disk format, check/DiskSummary.h), which also give each
// picture's sub-type (the search does not hand it back). Listing and fetching attach the
// disk read-only; add and remove write to it.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <tuple>
#include <vector>

#include "Cli.h"
#include "Kelvar.h"
#include "Platform.h"
#include "check/DiskSummary.h"

namespace kcli {
namespace {

using nlohmann::ordered_json;

constexpr uint32_t kAllTypes = 0xFFFFFFFF;
constexpr uint32_t kLogItemLen = 24;  // one picture in a search batch

struct Picture {
    uint16_t chl = 0;
    uint64_t time = 0;  // microseconds
    uint32_t type = 0, len = 0;
    uint8_t attribute = 0;
    int subType = -1;  // -1: not found in the picture indexes
};

// Pictures of one channel from the store's search, in the order the store gives them.
void SearchChannel(uint16_t chl, uint32_t type, uint32_t subMask, uint32_t start, uint32_t end, std::vector<Picture>* out) {
    const uint32_t task = KELVAR_CreatePictureLogSearch(chl, type, subMask, start, end);
    if (task == 0) return;  // nothing found
    void* p = nullptr;
    int32_t n;
    while ((n = KELVAR_GetTaskNextData(task, &p)) > 0) {
        const uint8_t* b = static_cast<const uint8_t*>(p);
        for (int32_t i = 0; i + int32_t(kLogItemLen) <= n; i += kLogItemLen) {
            Picture q;
            std::memcpy(&q.chl, b + i, 2);
            q.attribute = b[i + 3];
            std::memcpy(&q.type, b + i + 8, 4);
            std::memcpy(&q.len, b + i + 12, 4);
            std::memcpy(&q.time, b + i + 16, 8);
            out->push_back(q);
        }
    }
    KELVAR_DestoryTask(task);
}

int ListPictures(const std::string& disk, uint32_t sectorLen, std::vector<uint16_t> channels, uint32_t type,
                 uint32_t subMask, uint32_t start, uint32_t end, bool json) {
    std::vector<std::pair<uint32_t, kcheck::PictureEntry>> indexed;
    std::string err;
    if (!kcheck::ReadPictureIndexes(disk, sectorLen, &indexed, &err)) {
        std::fprintf(stderr, "kelvar: %s\n", err.c_str());
        return kExitUsage;
    }
    if (channels.empty()) {
        std::set<uint16_t> seen;
        for (const auto& e : indexed) seen.insert(e.second.usChlNo);
        channels.assign(seen.begin(), seen.end());
    }
    const int rc = AttachReadOnly(disk, sectorLen);
    if (rc != kExitOk) return rc;
    std::vector<Picture> pics;
    for (uint16_t c : channels) SearchChannel(c, type, subMask, start, end, &pics);
    KELVAR_Stop();
    KELVAR_Quit();
    // The store gives each picture file's pictures in time order, file after file.
    std::stable_sort(pics.begin(), pics.end(),
                     [](const Picture& a, const Picture& b) { return std::tie(a.chl, a.time) < std::tie(b.chl, b.time); });
    // Sub-types from the indexes: the first entry of the same channel, time, type and length.
    std::map<std::tuple<uint16_t, uint64_t, uint32_t, uint32_t>, uint8_t> subTypes;
    for (const auto& e : indexed)
        subTypes.emplace(std::make_tuple(e.second.usChlNo, e.second.ullTime, e.second.dwPictureType, e.second.dwLen),
                         e.second.bySubType);
    for (Picture& q : pics) {
        const auto it = subTypes.find(std::make_tuple(q.chl, q.time, q.type, q.len));
        if (it != subTypes.end()) q.subType = it->second;
    }
    if (json) {
        ordered_json out = ordered_json::array();
        for (const Picture& q : pics)
            out.push_back({{"channel", q.chl},
                           {"time", FormatTimeUs(q.time)},
                           {"time_us", q.time},
                           {"type", q.type},
                           {"sub_type", q.subType < 0 ? ordered_json() : ordered_json(q.subType)},
                           {"attribute", q.attribute},
                           {"length", q.len}});
        std::printf("%s\n", JsonLine(out).c_str());
        return kExitOk;
    }
    if (pics.empty()) {
        std::fprintf(stderr, "kelvar: no pictures\n");
        return kExitOk;
    }
    std::printf("%-7s %-26s  %-10s %-8s %-9s %s\n", "channel", "time", "type", "sub-type", "attribute", "length");
    for (const Picture& q : pics)
        std::printf("%-7u %-26s  0x%-8x %-8s %-9u %u\n", q.chl, FormatTimeUs(q.time).c_str(), q.type,
                    q.subType < 0 ? "?" : std::to_string(q.subType).c_str(), q.attribute, q.len);
    return kExitOk;
}

// The length of the picture of a channel at a time: from the store's search, or (for a
// picture of a type the search cannot ask for, type 0) from the picture indexes.
bool PictureLength(const std::string& disk, uint32_t sectorLen, uint16_t chl, uint64_t time, uint32_t* len) {
    std::vector<Picture> pics;
    const uint32_t sec = uint32_t(time / 1000000);
    SearchChannel(chl, kAllTypes, 0xFF, sec, sec, &pics);
    for (const Picture& q : pics)
        if (q.time == time) {
            *len = q.len;
            return true;
        }
    std::vector<std::pair<uint32_t, kcheck::PictureEntry>> indexed;
    std::string err;
    if (!kcheck::ReadPictureIndexes(disk, sectorLen, &indexed, &err)) return false;
    for (const auto& e : indexed)
        if (e.second.usChlNo == chl && e.second.ullTime == time) {
            *len = e.second.dwLen;
            return true;
        }
    return false;
}

int GetPicture(const std::string& disk, uint32_t sectorLen, uint16_t chl, uint64_t time, const std::string& outPath) {
    const int rc = AttachReadOnly(disk, sectorLen);
    if (rc != kExitOk) return rc;
    uint32_t len = 0;
    int32_t got = -1;
    std::vector<uint8_t> buf;
    if (PictureLength(disk, sectorLen, chl, time, &len) && len > 0 && len <= INT32_MAX) {
        buf.resize(len);
        got = KELVAR_GetPictureData(chl, time, buf.data(), int32_t(buf.size()));
    }
    KELVAR_Stop();
    KELVAR_Quit();
    if (got < 0) {
        std::fprintf(stderr, "kelvar: no picture of channel %u at %s\n", chl, FormatTimeUs(time).c_str());
        return kExitFail;
    }
    if (got == 0 || uint32_t(got) != len) {
        std::fprintf(stderr, "kelvar: the picture of channel %u at %s cannot be read whole (%d of %u bytes)\n", chl,
                     FormatTimeUs(time).c_str(), got, len);
        return kExitFail;
    }
    std::string err;
    if (!WriteWholeFile(outPath, buf.data(), buf.size(), &err)) {
        std::fprintf(stderr, "kelvar: %s\n", err.c_str());
        return kExitFail;
    }
    std::printf("%s: %u bytes, channel %u at %s\n", outPath.c_str(), len, chl, FormatTimeUs(time).c_str());
    return kExitOk;
}

int AddPicture(const std::string& disk, uint32_t sectorLen, uint16_t chl, uint64_t time, uint32_t type, uint8_t subType,
               uint8_t attribute, const std::string& path) {
    std::vector<uint8_t> data;
    std::string err;
    if (!ReadWholeFile(path, &data, &err)) {  // before the disk is touched
        std::fprintf(stderr, "kelvar: %s\n", err.c_str());
        return kExitUsage;
    }
    const int rc = AttachForWriting(disk, sectorLen);
    if (rc != kExitOk) return rc;
    const int32_t r = KELVAR_AddPicture(chl, time, type, subType, attribute, data.data(), uint32_t(data.size()));
    KELVAR_Stop();
    KELVAR_Quit();
    if (r != 0) {
        std::fprintf(stderr, "kelvar: the store did not take the picture (%zu bytes) for channel %u\n", data.size(), chl);
        return kExitFail;
    }
    std::printf("added %zu bytes to channel %u at %s (type 0x%x, sub-type %u, attribute %u)\n", data.size(), chl,
                FormatTimeUs(time).c_str(), type, subType, attribute);
    if (time / 1000000 > plat::Now())
        std::fprintf(stderr, "kelvar: the picture's time lies in the future: the store clears it when the disk is next added\n");
    return kExitOk;
}

int RemovePicture(const std::string& disk, uint32_t sectorLen, uint16_t chl, uint64_t time) {
    const int rc = AttachForWriting(disk, sectorLen);
    if (rc != kExitOk) return rc;
    const int32_t r = KELVAR_RemovePicture(chl, time);
    KELVAR_Stop();
    KELVAR_Quit();
    if (r != 0) {
        std::fprintf(stderr, "kelvar: no picture of channel %u at %s\n", chl, FormatTimeUs(time).c_str());
        return kExitFail;
    }
    std::printf("removed the picture of channel %u at %s\n", chl, FormatTimeUs(time).c_str());
    return kExitOk;
}

// --channel N and --time T, shared by the picture subcommands; the time is checked
// when the command runs.
struct PicturePlace {
    uint16_t chl = 0;
    std::string time;
    void Add(CLI::App* sub) {
        sub->add_option("--channel", chl, "Channel")->required();
        sub->add_option("--time", time, std::string("Picture time: ") + kTimeUsHelp)->required();
    }
    bool Parse(uint64_t* us) const { return ParseTimeOption(time, us); }
};

}  // namespace

Command AddPicturesCommand(CLI::App& app) {
    struct Args {
        std::string disk, from, to;
        uint32_t sectorLen = 512, type = kAllTypes, subMask = 0xFF;
        std::vector<uint16_t> channels;
        bool json = false;
    };
    auto a = std::make_shared<Args>();
    CLI::App* sub = app.add_subcommand("pictures", "List the pictures stored on DISK");
    AddDiskArgument(sub, &a->disk);
    sub->add_option("--channel", a->channels, "Channel(s) to list (default: every channel with pictures)")->expected(1, -1);
    sub->add_option("--type", a->type, "Picture type bits to match (default: any type); 0x800 matches by --sub-type-mask");
    sub->add_option("--sub-type-mask", a->subMask, "Sub-type bits to match when --type is 0x800 (default 0xFF)");
    sub->add_option("--from", a->from, "Window start: \"YYYY-MM-DD HH:MM:SS\" (local) or epoch seconds");
    sub->add_option("--to", a->to, "Window end: \"YYYY-MM-DD HH:MM:SS\" (local) or epoch seconds");
    AddSectorLenOption(sub, &a->sectorLen);
    sub->add_flag("--json", a->json, "Print one JSON array");
    return {sub, [a] {
                uint32_t start = 0, end = 0;
                if (!ParseWindow(a->from, a->to, &start, &end)) return kExitUsage;
                return ListPictures(a->disk, a->sectorLen, a->channels, a->type, a->subMask, start, end, a->json);
            }};
}

Command AddPictureCommand(CLI::App& app) {
    struct Args {
        std::string disk, out, file;
        uint32_t sectorLen = 512, type = 0x1;
        uint8_t subType = 0, attribute = 0;
        PicturePlace place;
    };
    auto a = std::make_shared<Args>();
    CLI::App* sub = app.add_subcommand("picture", "Fetch, add or remove one picture of DISK");
    sub->require_subcommand(1);
    CLI::App* get = sub->add_subcommand("get", "Write the picture of a channel at a time to a file (read-only)");
    AddDiskArgument(get, &a->disk);
    a->place.Add(get);
    get->add_option("-o,--output", a->out, "Output file")->required();
    AddSectorLenOption(get, &a->sectorLen);
    CLI::App* add = sub->add_subcommand("add", "Store the picture in FILE for a channel at a time");
    AddDiskArgument(add, &a->disk);
    a->place.Add(add);
    add->add_option("--type", a->type, "Picture type bits (default 0x1, as the recorder's snapshots)");
    add->add_option("--sub-type", a->subType, "Sub-type (searched for with type 0x800)");
    add->add_option("--attribute", a->attribute, "Attribute byte handed back by searches");
    add->add_option("FILE", a->file, "Picture file (any bytes, usually a JPEG)")->required();
    AddSectorLenOption(add, &a->sectorLen);
    CLI::App* remove = sub->add_subcommand("remove", "Remove the picture of a channel at a time");
    AddDiskArgument(remove, &a->disk);
    a->place.Add(remove);
    AddSectorLenOption(remove, &a->sectorLen);
    return {sub, [a, get, add] {
                uint64_t time = 0;
                if (!a->place.Parse(&time)) return kExitUsage;
                if (get->parsed()) return GetPicture(a->disk, a->sectorLen, a->place.chl, time, a->out);
                if (add->parsed())
                    return AddPicture(a->disk, a->sectorLen, a->place.chl, time, a->type, a->subType, a->attribute, a->file);
                return RemovePicture(a->disk, a->sectorLen, a->place.chl, time);
            }};
}

}  // namespace kcli

// kelvar repair DISK [--sector-len N] [--deep]: attaches DISK for writing, which runs
// the store's repair of the sections left being written (a crash, a power cut, a disk
// pulled while recording) and rebuilds a damaged record log from the record files, then
// says what changed and checks the disk. What changed is read from the on-disk format
// before and after (check/DiskSummary.h), not from the store's own account.
// Exit codes: 0 the disk is consistent now, 1 it is not (the problems are printed),
// 2 not a store disk or the store refused it.
#include <cstdio>
#include <map>
#include <memory>

#include "Cli.h"
#include "Kelvar.h"
#include "Platform.h"
#include "check/Checker.h"
#include "check/DiskCheck.h"
#include "check/DiskSummary.h"

namespace kcli {
namespace {

const char* TypeName(uint16_t t) {
    switch (t) {
        case kcheck::kTypeMain: return "main";
        case kcheck::kTypeSub: return "sub";
        case kcheck::kTypePicture: return "picture";
        case kcheck::kTypeFace: return "face";
        default: return "unused";
    }
}

int Repair(const std::string& disk, uint32_t sectorLen, bool deep) {
    uint64_t size = 0;
    if (plat::IsDirectory(disk) || !DiskSize(disk, &size)) {
        std::fprintf(stderr, "kelvar: cannot open %s\n", disk.c_str());
        return kExitUsage;
    }
    kcheck::DiskSummary before, after;
    std::string err;
    if (KELVAR_IsHDDFormat(disk.c_str(), sectorLen, size) != 0 ||
        !kcheck::ReadDiskSummary(disk, sectorLen, &before, &err)) {
        std::fprintf(stderr, "kelvar: %s is not a formatted store disk (sector length %u)\n", disk.c_str(), sectorLen);
        return kExitUsage;
    }
    // The attach for writing repairs and rebuilds; the store is ended at once after it.
    KELVAR_Initial();
    const bool attached = KELVAR_Start() == 0 && KELVAR_AddHDD(0, disk.c_str(), sectorLen, size) == 0;
    if (attached) KELVAR_RemoveHDD(0);
    KELVAR_Stop();
    KELVAR_Quit();
    if (!attached) {
        std::fprintf(stderr, "kelvar: the store refused %s for writing (read-only or failing device?)\n",
                     disk.c_str());
        return kExitUsage;
    }
    if (!kcheck::ReadDiskSummary(disk, sectorLen, &after, &err)) {
        std::fprintf(stderr, "kelvar: %s\n", err.c_str());
        return kExitFail;
    }

    uint32_t repaired = 0, released = 0;
    for (size_t i = 0; i < before.table.size() && i < after.table.size(); ++i) {
        const kcheck::SectionEntry& b = before.table[i];
        const kcheck::SectionEntry& a = after.table[i];
        if (b.usStatus != kcheck::kSectionWriting) continue;
        if (a.usStatus == kcheck::kSectionClosed) {
            ++repaired;
            std::printf("section %zu (%s): repaired, %s .. %s\n", i, TypeName(a.usFileType),
                        kcheck::Tm(a.dwStartTime).c_str(), kcheck::Tm(a.dwEndTime).c_str());
            const auto& items = a.usFileType == kcheck::kTypeSub ? after.subItems : after.mainItems;
            std::map<uint16_t, uint32_t> ends;  // channel -> its recovered end in this section
            for (const kcheck::LogItem& it : items) {
                if (it.dwValue != i) continue;
                uint32_t& e = ends[it.usChlNo];
                if (it.dwEndTime > e) e = it.dwEndTime;
            }
            for (const auto& kv : ends) {
                std::printf("  channel %u ends at %s\n", unsigned(kv.first), kcheck::Tm(kv.second).c_str());
            }
        } else if (a.usStatus == kcheck::kSectionFree) {
            ++released;
            std::printf("section %zu (%s): released, nothing in it could be kept\n", i, TypeName(b.usFileType));
        } else {
            std::printf("section %zu (%s): still being written (the repair did not finish it)\n", i,
                        TypeName(b.usFileType));
        }
    }
    uint32_t rebuilt = 0;
    for (int l = 0; l < 3; ++l) {
        if (before.logs[l].valid || !after.logs[l].valid) continue;
        ++rebuilt;
        if (l == 2) {
            // The record files do not carry what the detail log holds (event spans).
            std::printf("%s log: was not readable, set up again empty (it cannot be rebuilt from the record files)\n",
                        after.logs[l].name);
        } else {
            std::printf("%s log: was not readable, rebuilt from the record files with %llu entries\n",
                        after.logs[l].name, static_cast<unsigned long long>(after.logs[l].used));
        }
    }
    if (repaired + released + rebuilt == 0) std::printf("%s: nothing to repair\n", disk.c_str());

    kcheck::CheckOptions options;
    options.deep = deep;
    std::vector<std::string> problems;
    const kcheck::CheckResult rc = kcheck::CheckDisk(disk, sectorLen, options, &problems, &err);
    if (rc == kcheck::kUnreadable) {
        std::fprintf(stderr, "kelvar: %s\n", err.c_str());
        return kExitFail;
    }
    if (!problems.empty()) {
        for (const std::string& p : problems) std::printf("%s\n", p.c_str());
        std::fprintf(stderr, "kelvar: %s is still not consistent after the repair: %zu problem(s)\n", disk.c_str(),
                     problems.size());
        return kExitFail;
    }
    std::printf("%s: consistent%s\n", disk.c_str(), deep ? " (every frame walked)" : "");
    return kExitOk;
}

}  // namespace

Command AddRepairCommand(CLI::App& app) {
    struct Args {
        std::string disk;
        uint32_t sectorLen = 512;
        bool deep = false;
    };
    auto a = std::make_shared<Args>();
    CLI::App* sub = app.add_subcommand(
        "repair", "Repair DISK after a crash or power cut (writes to it), say what changed, then check it");
    AddDiskArgument(sub, &a->disk);
    AddSectorLenOption(sub, &a->sectorLen);
    sub->add_flag("--deep", a->deep, "Check every frame afterwards (reads all recorded data)");
    return {sub, [a] { return Repair(a->disk, a->sectorLen, a->deep); }};
}

}  // namespace kcli

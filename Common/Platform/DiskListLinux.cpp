// Listing of whole-disk block devices from sysfs.
//
// A disk is described by /sys/block/NAME: "size" (always in 512-byte units),
// "queue/logical_block_size", "dev" (major:minor), its partitions (sub-directories
// holding a "partition" file) and "holders" (devices built on top of it: LVM, RAID,
// dm-crypt). A disk counts as in use when it or one of its partitions is mounted, is
// an active swap area or has holders; such a disk must never be handed to the store.
#include "Platform.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace plat {
namespace {

bool ReadFirstLine(const std::string& path, std::string* out) {
    std::ifstream in(path);
    if (!in) return false;
    std::getline(in, *out);
    while (!out->empty() && (out->back() == '\n' || out->back() == '\r' || out->back() == ' ')) out->pop_back();
    return true;
}

bool ReadU64(const std::string& path, uint64_t* value) {
    std::string line;
    if (!ReadFirstLine(path, &line) || line.empty()) return false;
    uint64_t v = 0;
    for (char c : line) {
        if (c < '0' || c > '9') return false;
        const uint64_t digit = static_cast<uint64_t>(c - '0');
        if (v > (UINT64_MAX - digit) / 10) return false;  // overflow: treat as unreadable
        v = v * 10 + digit;
    }
    *value = v;
    return true;
}

std::vector<std::string> ListDir(const std::string& path) {
    std::vector<std::string> names;
    DIR* dir = opendir(path.c_str());
    if (!dir) return names;
    while (dirent* e = readdir(dir)) {
        const std::string n = e->d_name;
        if (n != "." && n != "..") names.push_back(n);
    }
    closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

bool Exists(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0;
}

// Devices in use by the system: "major:minor" numbers and device names of mounted
// file systems and active swap areas.
struct InUse {
    std::set<std::string> devNumbers;
    std::set<std::string> devNames;  // kernel names ("sda1"), from "/dev/NAME"
};

void AddDevPath(const std::string& path, InUse* use) {
    static const std::string kDev = "/dev/";
    if (path.compare(0, kDev.size(), kDev) == 0 && path.size() > kDev.size()) use->devNames.insert(path.substr(kDev.size()));
}

InUse ReadInUse(const std::string& mountInfoPath, const std::string& swapsPath) {
    InUse use;
    std::ifstream mi(mountInfoPath);
    std::string line;
    while (std::getline(mi, line)) {
        // "36 35 98:0 /root /mnt opts [optional fields] - fstype source superopts"
        std::istringstream fields(line);
        std::string id, parent, devNo;
        if (!(fields >> id >> parent >> devNo)) continue;
        use.devNumbers.insert(devNo);
        const size_t sep = line.find(" - ");
        if (sep != std::string::npos) {
            std::istringstream tail(line.substr(sep + 3));
            std::string fsType, source;
            if (tail >> fsType >> source) AddDevPath(source, &use);
        }
    }
    std::ifstream sw(swapsPath);
    std::getline(sw, line);  // header
    while (std::getline(sw, line)) {
        std::istringstream fields(line);
        std::string path;
        if (fields >> path) AddDevPath(path, &use);
    }
    return use;
}

bool HasHolders(const std::string& dir) { return !ListDir(dir + "/holders").empty(); }

bool NodeInUse(const std::string& dir, const std::string& name, const InUse& use) {
    std::string devNo;
    if (ReadFirstLine(dir + "/dev", &devNo) && use.devNumbers.count(devNo)) return true;
    if (use.devNames.count(name)) return true;
    return HasHolders(dir);
}

}  // namespace

namespace test {

// The listing over another sysfs block directory and other mount and swap tables, so
// tests can describe machines of their own.
std::vector<DiskInfo> ListDisksAt(const std::string& sysBlockDir, const std::string& mountInfoPath,
                                  const std::string& swapsPath) {
    const InUse use = ReadInUse(mountInfoPath, swapsPath);
    std::vector<DiskInfo> disks;
    for (const std::string& name : ListDir(sysBlockDir)) {
        // RAM disks and compressed RAM swap are memory, not disks.
        if (name.compare(0, 3, "ram") == 0 || name.compare(0, 4, "zram") == 0) continue;
        const std::string dir = sysBlockDir + "/" + name;
        uint64_t sectors512 = 0;
        if (!ReadU64(dir + "/size", &sectors512)) continue;
        DiskInfo d;
        d.name = name;
        d.devicePath = "/dev/" + name;
        d.loop = name.compare(0, 4, "loop") == 0;
        if (sectors512 > UINT64_MAX / 512) continue;
        d.sizeBytes = sectors512 * 512;
        uint64_t sectorLen = 0;
        if (ReadU64(dir + "/queue/logical_block_size", &sectorLen) && sectorLen >= 512 && sectorLen <= 65536)
            d.logicalSectorLen = static_cast<uint32_t>(sectorLen);
        d.mountedOrClaimed = NodeInUse(dir, name, use);
        for (const std::string& part : ListDir(dir)) {
            const std::string partDir = dir + "/" + part;
            if (!Exists(partDir + "/partition")) continue;
            ++d.partitionCount;
            if (NodeInUse(partDir, part, use)) d.mountedOrClaimed = true;
        }
        // A loop device without a backing file has size 0 and is no disk.
        if (d.loop && d.sizeBytes == 0) continue;
        disks.push_back(d);
    }
    return disks;
}

}  // namespace test

std::vector<DiskInfo> ListDisks() {
    return test::ListDisksAt("/sys/block", "/proc/self/mountinfo", "/proc/swaps");
}

}  // namespace plat

// Disk listing over a made-up sysfs tree and mount table.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "Platform/Platform.h"

namespace plat::test {
// Takes the three system paths as arguments, so a test can point them at a temporary tree. The
// signature must stay the same as the definition's, or the tests do not link.
std::vector<DiskInfo> ListDisksAt(const std::string& sysBlockDir, const std::string& mountInfoPath,
                                  const std::string& swapsPath);
}

namespace {

// GoogleTest makes a new fixture for each TEST_F, so every test starts with a tree of its own
// under root.
class FakeSysfs : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X's, so this must be a writable array and not a
        // string literal.
        char tmpl[] = "/tmp/disklistXXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        root = tmpl;
        mkdir((root + "/block").c_str(), 0755);
        // By default nothing is mounted and the swap table has only its header line, so a disk
        // counts as in use only if the test says so.
        write("mountinfo", "");
        write("swaps", "Filename\tType\tSize\tUsed\tPriority\n");
    }
    void TearDown() override { std::system(("rm -rf '" + root + "'").c_str()); }

    void write(const std::string& rel, const std::string& text) {
        // The temporary stream closes at the end of the statement, so the text is in the file
        // before list() reads it. Writing again replaces the content; the folder must already
        // exist.
        std::ofstream(root + "/" + rel) << text;
    }
    // A disk with its size in 512-byte units, logical sector length and dev number.
    void disk(const std::string& name, const std::string& sectors, const std::string& sectorLen,
              const std::string& devNo) {
        // Size and sector length are passed as text so that a test can also write a malformed
        // value such as "12x".
        const std::string d = "block/" + name;
        mkdir((root + "/" + d).c_str(), 0755);
        mkdir((root + "/" + d + "/queue").c_str(), 0755);
        mkdir((root + "/" + d + "/holders").c_str(), 0755);
        write(d + "/size", sectors + "\n");
        write(d + "/queue/logical_block_size", sectorLen + "\n");
        write(d + "/dev", devNo + "\n");
    }
    void partition(const std::string& diskName, const std::string& name, const std::string& devNo) {
        // The partition's folder lies inside the disk's, so disk() must be called first for the
        // same name.
        const std::string d = "block/" + diskName + "/" + name;
        mkdir((root + "/" + d).c_str(), 0755);
        mkdir((root + "/" + d + "/holders").c_str(), 0755);
        write(d + "/partition", "1\n");
        write(d + "/dev", devNo + "\n");
    }
    std::vector<plat::DiskInfo> list() {
        return plat::test::ListDisksAt(root + "/block", root + "/mountinfo", root + "/swaps");
    }
    // The pointer leads into the caller's vector and is valid only as long as that vector is; an
    // unknown name gives null.
    const plat::DiskInfo* find(const std::vector<plat::DiskInfo>& disks, const std::string& name) {
        for (const auto& d : disks)
            if (d.name == name) return &d;
        return nullptr;
    }

    std::string root;
};

TEST_F(FakeSysfs, DescribesDisksAndTheirPartitions) {
    disk("sda", "1000215216", "512", "8:0");
    partition("sda", "sda1", "8:1");
    partition("sda", "sda2", "8:2");
    disk("sdb", "7814037168", "4096", "8:16");
    disk("loop0", "131072", "512", "7:0");
    disk("loop1", "0", "512", "7:1");  // not attached
    disk("ram0", "8192", "512", "1:0");
    disk("broken", "12x", "512", "8:32");  // unreadable size

    const auto disks = list();
    // Six disks were made; loop1, ram0 and broken must be left out. ASSERT ends the test here,
    // before a shorter list is indexed.
    ASSERT_EQ(disks.size(), 3u);
    // loop0 was made after sda and sdb but comes first: the list is sorted by name, not by
    // creation.
    EXPECT_EQ(disks[0].name, "loop0");
    EXPECT_EQ(disks[1].name, "sda");
    EXPECT_EQ(disks[2].name, "sdb");

    const plat::DiskInfo* sda = find(disks, "sda");
    EXPECT_EQ(sda->devicePath, "/dev/sda");
    EXPECT_EQ(sda->partitionCount, 2u);
    EXPECT_EQ(sda->sizeBytes, 1000215216ull * 512);
    EXPECT_FALSE(sda->mountedOrClaimed);
    const plat::DiskInfo* sdb = find(disks, "sdb");
    EXPECT_EQ(sdb->logicalSectorLen, 4096u);
    // 7814037168 * 512 is about 4.0 TB; multiplying by the 4096-byte sector length would give
    // eight times that.
    EXPECT_EQ(sdb->sizeBytes, 7814037168ull * 512);  // sysfs sizes are always 512-byte units
    EXPECT_EQ(sdb->partitionCount, 0u);
    const plat::DiskInfo* loop = find(disks, "loop0");
    EXPECT_TRUE(loop->loop);
    // 131072 * 512 = 67108864 bytes, which is 64 MiB.
    EXPECT_EQ(loop->sizeBytes, 64ull << 20);
}

TEST_F(FakeSysfs, MarksDisksInUse) {
    disk("sda", "2048", "512", "8:0");  // partition mounted, matched by dev number
    partition("sda", "sda1", "8:1");
    disk("sdb", "2048", "512", "8:16");  // whole disk mounted, matched by source (btrfs: anonymous dev)
    disk("sdc", "2048", "512", "8:32");  // partition is active swap
    partition("sdc", "sdc1", "8:33");
    disk("sdd", "2048", "512", "8:48");  // held by a device mapper volume
    write("block/sdd/holders/dm-0", "");
    disk("sde", "2048", "512", "8:64");  // partition held by RAID
    partition("sde", "sde1", "8:65");
    write("block/sde/sde1/holders/md0", "");
    disk("sdf", "2048", "512", "8:80");  // free
    // The third field is the device number and the source follows the file system type after the
    // dash. 8:1 leads to sda1, but 0:45 belongs to no disk here, so only the source /dev/sdb ties
    // that mount to sdb. The devtmpfs line matches no disk and must mark none.
    write("mountinfo",
          "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
          "23 22 0:45 / /data rw shared:2 - btrfs /dev/sdb rw\n"
          "24 22 0:5 / /dev rw - devtmpfs udev rw\n");
    // The swap entry names the partition sdc1, yet the disk sdc has to be marked.
    write("swaps", "Filename\tType\tSize\tUsed\tPriority\n/dev/sdc1 partition 1024 0 -2\n");

    const auto disks = list();
    ASSERT_EQ(disks.size(), 6u);
    for (const char* busy : {"sda", "sdb", "sdc", "sdd", "sde"}) EXPECT_TRUE(find(disks, busy)->mountedOrClaimed) << busy;
    EXPECT_FALSE(find(disks, "sdf")->mountedOrClaimed);
}

TEST(DiskList, RealMachineListsOnlyWholeDisks) {
    // Whatever this machine has: every entry is a block device path with a size.
    for (const plat::DiskInfo& d : plat::ListDisks()) {
        EXPECT_EQ(d.devicePath, "/dev/" + d.name);
        EXPECT_GE(d.logicalSectorLen, 512u);
        // The size is checked for loop devices only; a removable drive without a medium can report
        // 0.
        if (d.loop) {
            EXPECT_GT(d.sizeBytes, 0u);
        }
    }
}

}  // namespace

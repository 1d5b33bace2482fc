// kelvar check and info on picture and face files written here byte by byte: a picture
// file with three pictures (one over two blocks) and a face file with one written session
// (two frames, three features). Clean files are reported clean and counted by info; each
// damage to a structure or a cross-reference is reported with its place, read-only.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "Format/DiskLayout.h"
#include "ImageHash.h"
#include "Kelvar.h"
#include "Platform/Platform.h"

namespace {

namespace fs = std::filesystem;

// Returns the whole file as one string, or an empty one if the file can't be opened. The caller's
// text search then fails the test with nothing printed.
std::string Slurp(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// Result of one command run. The exit code stays -1 when the process did not end by a normal exit,
// so a crash can't match an expected 0, 1 or 2.
struct Ran {
    int rc = -1;
    std::string out;
};

// Runs the command line tool through the shell and waits for it. The arguments are pasted in as
// they stand, so callers put the single quotes around paths and times themselves. Standard output
// and error land in one file, which lets a test look for a message without knowing which stream
// carried it. Input comes from /dev/null, so a command that asks something meets end of file
// instead of hanging. Each run overwrites out.txt, which is read back before returning.
Ran Kelvar(const std::string& args, const std::string& dir) {
    const std::string o = dir + "/out.txt";
    const int st = std::system((std::string("'") + KELVAR_CLI_PATH + "' " + args + " >" + o + " 2>&1 </dev/null").c_str());
    return {WIFEXITED(st) ? WEXITSTATUS(st) : -1, Slurp(o)};
}

// Little-endian bytes at an offset of a buffer.
struct Bytes {
    // Starts as zeros at its full size and never grows. Fields that the writers below don't set
    // are therefore zero on the disk, and each Put must stay within the size given at
    // construction.
    std::vector<uint8_t> b;
    explicit Bytes(size_t n) : b(n, 0) {}
    // Stores the low bytes of v, lowest first, whatever the byte order of the host: Put(0, 0x0102,
    // 2) gives 02 01. Higher bytes that don't fit the width are dropped.
    void Put(size_t at, uint64_t v, int width) {
        for (int i = 0; i < width; ++i) b[at + i] = uint8_t(v >> (8 * i));
    }
    // Copies raw bytes, for GUIDs, tags and whole frames. A pointer as second argument selects
    // this overload, a number the one above.
    void Put(size_t at, const void* p, size_t n) { std::memcpy(b.data() + at, p, n); }
};

// Overwrites bytes in place. Opening for both input and output keeps the rest of the file, where
// output alone would truncate it, and requires that the file exists. A failed assertion here
// leaves only this helper: the test is marked as failed, but its caller runs on.
void WriteAt(const std::string& path, uint64_t pos, const std::vector<uint8_t>& data) {
    std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
    f.seekp(std::streamoff(pos));
    f.write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
    ASSERT_TRUE(bool(f)) << path << " at " << pos;
}

// Picture block (64 KiB), face data block (128 KiB) and the distance between two face sessions
// (128 MiB, or 1024 face blocks).
constexpr uint32_t kPB = 65536, kFB = 131072, kFS = 134217728;
const uint8_t kFaceSig[16] = {0x90, 0x77, 0x97, 0xC2, 0x76, 0x4C, 0x1A, 0x45, 0x94, 0x43, 0xE8, 0xD6, 0x28, 0xA5, 0x8E, 0x7C};
// Ties the parts of the face file together: the same 16 bytes go into the file head, the session
// head and the trailer of the data block. A trailer with other bytes is reported as belonging to
// another file.
const uint8_t kFileGuid[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

// Builds one image for the whole suite, with a picture file in section 0 and a face file in
// section 1. The state is static because it is made once, before the first test. Tests must leave
// s_image as it is, since the others read it too; damage goes into a copy.
class MediaCheckTest : public ::testing::Test {
protected:
    static inline std::string s_dir, s_image;
    static inline uint32_t s_t0 = 1704110400;  // pictures and faces from here on
    static inline uint64_t s_pic = 0, s_face = 0;  // where the files begin
    // Absolute byte position of the section table in the image, as are the two file positions
    // above.
    static inline uint64_t s_table = 0;

    // One picture as it should end up on the disk. Time is in microseconds, and blocks lists its
    // data blocks in the order they are filled, counted from the first data block and not from the
    // start of the file.
    struct Pic {
        uint16_t chl;
        uint64_t time;
        uint32_t len;
        std::vector<uint32_t> blocks;
    };
    // The second picture is one byte longer than a block can hold: 65536 less the 24-byte trailer
    // is 65512, so 65513 bytes need two blocks, the last with a single byte. Times rise from
    // picture to picture, as check demands, and their whole seconds must agree with s_t0 to s_t0 +
    // 2, which go into the file head and the section table.
    static inline const Pic kPics[3] = {{0, uint64_t(1704110400) * 1000000 + 250000, 100, {0}},
                                        {1, uint64_t(1704110401) * 1000000, 65513, {1, 2}},
                                        {0, uint64_t(1704110402) * 1000000 + 999999, 10, {3}}};

    static void SetUpTestSuite() {
        // The random suffix keeps runs that happen at the same time out of each other's directory.
        s_dir = (fs::temp_directory_path() / ("kelvar_media_" + std::to_string(std::random_device{}()))).string();
        fs::create_directories(s_dir);
        s_image = s_dir + "/media.img";
        // Room for two sections of 4 GiB plus the disk's own structures. The image is sparse, so
        // only what is written takes up space.
        const uint64_t capacity = 10ULL << 30;
        ASSERT_TRUE(plat::CreateSparseFile(s_image, capacity));
        uint32_t progress = 0;
        ASSERT_EQ(KELVAR_FormatHDD(0, s_image.c_str(), 512, capacity, &progress, 0, 1), 0);
        kelvar::DiskHead head{};
        // Positions come from the head that formatting wrote, not from fixed numbers. The section
        // count is asserted before the base of section 1 is worked out.
        std::ifstream f(s_image, std::ios::binary);
        f.seekg(std::streamoff(kelvar::kStartPos));
        f.read(reinterpret_cast<char*>(&head), sizeof(head));
        ASSERT_GE(head.dwFileSectionNum, 2u);
        s_table = kelvar::kStartPos + head.ullFileSectionTableOffset;
        s_pic = kelvar::SectionBase(head, 0);
        s_face = kelvar::SectionBase(head, 1);
        WritePictureFile();
        WriteFaceFile();
    }
    static void TearDownTestSuite() {
        // With an error code, remove_all reports a failure there instead of throwing out of the
        // teardown.
        std::error_code ec;
        fs::remove_all(s_dir, ec);
    }

    // Writes the whole 32-byte entry of section i. Check compares it with the head of the file in
    // that section, so status and use count must match what the two writers below put there.
    static void TableEntry(uint32_t i, uint16_t type, uint16_t status, uint32_t start, uint32_t end) {
        Bytes e(32);
        e.Put(0, type, 2);
        e.Put(2, status, 2);
        e.Put(4, 1, 2);  // use count
        e.Put(8, i, 4);
        e.Put(12, start, 4);
        e.Put(16, end, 4);
        WriteAt(s_image, s_table + i * 32ull, e.b);
    }

    // Sixteen equal bytes, different for each picture: 0xA0, 0xA1, 0xA2. None is zero, because an
    // all-zero block index entry means a free block.
    static std::vector<uint8_t> PicGuid(uint32_t k) { return std::vector<uint8_t>(16, uint8_t(0xA0 + k)); }

    // A 4 GiB picture file: 65,536 blocks, block index in 1..16, picture index in 17..80, data from 81.
    static void WritePictureFile() {
        Bytes h(64);
        h.Put(0, 0x47464652, 4);
        h.Put(4, 1, 2);
        h.Put(6, 64, 2);
        h.Put(8, 2, 2);   // closed
        h.Put(10, 1, 2);  // use count
        h.Put(12, 3, 2);
        h.Put(14, 1, 2);
        h.Put(16, kPB, 4);
        // The layout that the rest of this method follows: 24-byte trailers, 16-byte block index
        // entries from block 1 over 16 blocks, 64-byte picture records from block 17 over 64
        // blocks, data from block 81. A change here must be made in the offsets below as well.
        const uint8_t bytes[8] = {24, 16, 1, 16, 64, 17, 64, 81};
        h.Put(20, bytes, 8);
        // Blocks left for data: 65455. At 16 bytes each their index entries take 1,047,280 bytes,
        // which fits the 16 blocks (1,048,576) set aside for them.
        h.Put(28, 65536 - 81, 4);
        h.Put(32, 3, 4);
        h.Put(36, s_t0, 4);
        h.Put(40, s_t0 + 2, 4);
        WriteAt(s_image, s_pic, h.b);
        // Only the entries in use are written: data blocks 0 to 3 and three pictures.
        Bytes blockIndex(16 * 4), index(64 * 3);
        for (uint32_t k = 0; k < 3; ++k) {
            const Pic& p = kPics[k];
            const auto g = PicGuid(k);
            index.Put(64 * k, g.data(), 16);
            index.Put(64 * k + 16, p.time, 8);
            index.Put(64 * k + 24, p.chl, 2);
            index.Put(64 * k + 26, p.blocks.size(), 2);
            index.Put(64 * k + 28, 0x1, 4);
            index.Put(64 * k + 32, 1, 1);
            index.Put(64 * k + 36, p.len, 4);
            // Spreads the picture over its blocks, each filled before the next. For picture 1 the
            // first pass takes 65512 of 65513 bytes and the second the one that is left.
            uint32_t left = p.len;
            for (uint32_t b : p.blocks) {
                // The picture's GUID is stored in three places: its index record, the block index
                // entry of each block it holds, and the trailer of each of those blocks. Check
                // cross-references them, so all three have to agree.
                blockIndex.Put(16 * b, g.data(), 16);
                const uint32_t n = std::min<uint32_t>(left, kPB - 24);
                Bytes data(kPB);
                std::fill(data.b.begin(), data.b.begin() + n, uint8_t(0x11 * (k + 1)));
                // The trailer fills the last 24 bytes of the block and records how many picture
                // bytes this block holds, not the length of the whole picture.
                data.Put(kPB - 24 + 4, n, 4);
                data.Put(kPB - 24 + 8, g.data(), 16);
                WriteAt(s_image, s_pic + (81ull + b) * kPB, data.b);
                left -= n;
            }
        }
        WriteAt(s_image, s_pic + 1ull * kPB, blockIndex.b);
        WriteAt(s_image, s_pic + 17ull * kPB, index.b);
        TableEntry(0, 3, 2, s_t0, s_t0 + 2);
    }

    // A face frame: n face records of 256 bytes, each with a 16-byte feature.
    static std::vector<uint8_t> FaceFrame(uint32_t faces) {
        Bytes f(448 + 256 * faces);
        f.Put(24, faces, 4);
        for (uint32_t i = 0; i < faces; ++i) {
            // Slot i of the table of record lengths. The table runs from byte 28 to the end of the
            // 448-byte header, which gives 420 / 4 = 105 slots and so the highest face count a
            // frame can have.
            f.Put(28 + 4 * i, 256, 4);
            // Feature length inside the record. A record has a 192-byte head, so one of 256 bytes
            // has room for a feature of at most 64.
            f.Put(448 + 256 * i + 164, 16, 4);
        }
        return f.b;
    }

    // A 4 GiB face file closed with room left (status 3): session 0 written with two
    // frames of channel 5 in data block 0 (two faces at t0, one at t0 + 1); at session 1.
    static void WriteFaceFile() {
        Bytes h(128);
        h.Put(0, kFaceSig, 16);
        // Offset, value and width of each head field. The sizes depend on each other: 8192
        // features of 2080 bytes fill exactly 130 blocks of 128 KiB, so after one block for the
        // session head and its block index, data starts at block 131. With 892 data blocks a
        // session takes 1023 blocks. That leaves the one block before session 0, and 32 sessions
        // end exactly at 4 GiB.
        const uint64_t fields[][3] = {{16, 1, 2},   {18, 128, 2},   {20, 3, 2},      {22, 1, 2},   {24, 4, 2},
                                      {26, 8, 2},   {28, 1024, 4},  {32, kFB, 4},    {36, kFS, 4}, {40, 32, 4},
                                      {44, 32, 4},  {48, 1024, 4},  {52, 12, 4},     {56, 1, 4},   {60, 2080, 2},
                                      {62, 130, 2}, {64, 8192, 4},  {68, 131, 4},    {72, kFB, 4}, {76, 892, 4},
                                      {80, 891, 4}, {84, 1, 4},     {88, s_t0, 4},   {92, s_t0 + 1, 4}};
        for (const auto& fl : fields) h.Put(size_t(fl[0]), fl[1], int(fl[2]));
        h.Put(96, kFileGuid, 16);
        WriteAt(s_image, s_face, h.b);
        // Entry 0 of the session index, with first and last time. They repeat the times in the
        // session head.
        Bytes sessionIndex(8);
        sessionIndex.Put(0, s_t0, 4);
        sessionIndex.Put(4, s_t0 + 1, 4);
        WriteAt(s_image, s_face + 1024, sessionIndex.b);
        // Session 0 starts one face block into the file, and session n lies n * kFS further on.
        const uint64_t session = s_face + kFB;
        Bytes sh(32);
        sh.Put(0, kFileGuid, 16);
        sh.Put(16, s_t0, 4);
        sh.Put(20, s_t0 + 1, 4);
        sh.Put(24, 3, 4);
        WriteAt(s_image, session, sh.b);
        Bytes blockIndex(12 * 892);
        // All ones mark an unused entry, so the 891 entries after the first read as free. Entries
        // in use must come first, without a gap.
        std::fill(blockIndex.b.begin(), blockIndex.b.end(), 0xFF);
        blockIndex.Put(0, 5, 4);
        blockIndex.Put(4, s_t0, 4);
        blockIndex.Put(8, s_t0 + 1, 4);
        WriteAt(s_image, session + 1024, blockIndex.b);
        // Frame records lie back to back from the start of the block, each with a 4-byte tag, a
        // 4-byte length and the frame. The trailer takes the last 36 bytes.
        Bytes block(kFB);
        const auto f1 = FaceFrame(2), f2 = FaceFrame(1);
        block.Put(0, "RSHF", 4);
        block.Put(4, f1.size(), 4);
        block.Put(8, f1.data(), f1.size());
        // Offset of the second record: 8 + 960 = 968, as a frame with two faces is 448 + 2 * 256
        // bytes. The third feature below points here.
        const uint32_t second = uint32_t(8 + f1.size());
        block.Put(second, "RSHF", 4);
        block.Put(second + 4, f2.size(), 4);
        block.Put(second + 8, f2.data(), f2.size());
        const size_t t = kFB - 36;
        block.Put(t, 5, 4);
        // End of the used part of the block: 968 + 8 + 704 = 1680. A feature has to point at a
        // record inside it.
        block.Put(t + 4, second + 8 + f2.size(), 4);
        block.Put(t + 8, s_t0, 4);
        block.Put(t + 12, s_t0 + 1, 4);
        // A literal 0 could also convert to a null pointer; the int width is what selects the
        // number overload of Put.
        block.Put(t + 16, 0, 4);
        block.Put(t + 20, kFileGuid, 16);
        WriteAt(s_image, session + 131ull * kFB, block.b);
        // One record per face, so the first frame has two, with equal time and offset and a
        // different face number. Bytes 10 and 11, the data block, stay zero and thus name block 0.
        // The length at 2064 repeats the 16 that FaceFrame puts into the face record.
        Bytes features(2080 * 3);
        const struct {
            uint64_t time;
            uint32_t offset;
            uint8_t face;
        } items[3] = {{uint64_t(s_t0) * 1000000 + 5, 0, 0}, {uint64_t(s_t0) * 1000000 + 5, 0, 1},
                      {uint64_t(s_t0 + 1) * 1000000 + 7, second, 0}};
        for (int k = 0; k < 3; ++k) {
            features.Put(2080 * k, items[k].time, 8);
            features.Put(2080 * k + 8, 5, 2);
            features.Put(2080 * k + 12, items[k].offset, 4);
            std::fill(features.b.begin() + 2080 * k + 16, features.b.begin() + 2080 * k + 32, uint8_t(0x5A));
            features.Put(2080 * k + 2064, 16, 2);
            features.Put(2080 * k + 2066, items[k].face, 1);
        }
        WriteAt(s_image, session + kFB, features.b);
        TableEntry(1, 4, 3, s_t0, s_t0 + 1);
    }
};

// Also guards the damage test below: if the untouched image had findings, a report there would say
// little about the damage.
TEST_F(MediaCheckTest, CleanFilesAreCleanAndCounted) {
    Ran r = Kelvar("check '" + s_image + "'", s_dir);
    EXPECT_EQ(r.rc, 0) << r.out;
    EXPECT_NE(r.out.find("clean"), std::string::npos) << r.out;
    r = Kelvar("info '" + s_image + "' --json", s_dir);
    ASSERT_EQ(r.rc, 0) << r.out;
    // Most of these texts stop before the closing brace, so fields may be added after them. The
    // session list is matched with its closing bracket, which shows that the 31 unwritten sessions
    // are not listed.
    for (const char* want : {"\"picture_files\": [{\"section\": 0, \"status\": 2, \"valid\": true, \"pictures\": 3",
                             "\"face_files\": [{\"section\": 1, \"status\": 3, \"valid\": true, \"sessions\": 32, "
                             "\"sessions_written\": 1, \"current_session\": 1, \"features\": 3",
                             "\"session_list\": [{\"session\": 0, \"first\": 1704110400, \"last\": 1704110401, \"features\": 3}]",
                             "{\"type\": \"face\", \"state\": \"closed, reusable\", \"count\": 1}"})
        EXPECT_NE(r.out.find(want), std::string::npos) << want << "\n" << r.out;
    r = Kelvar("info '" + s_image + "'", s_dir);
    // Only the date is matched. The first picture is from noon UTC, so a shift to local time of
    // less than twelve hours does not change it.
    EXPECT_NE(r.out.find("section 0     status 2, 3 picture(s), 2024-01-01"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("1 of 32 session(s) written (at session 1), 3 feature(s)"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("    session 0    2024-01-01 "), std::string::npos) << r.out;
}

// Each damage goes alone into a fresh copy, so its report can't come from an earlier one. Check
// must exit with 1, name the place, and leave the copy as it found it.
TEST_F(MediaCheckTest, EveryDamageIsReportedWithItsPlace) {
    auto u16 = [](uint16_t v) { return std::vector<uint8_t>{uint8_t(v), uint8_t(v >> 8)}; };
    auto u32 = [](uint32_t v) { return std::vector<uint8_t>{uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}; };
    auto u64 = [&](uint64_t v) {
        auto lo = u32(uint32_t(v)), hi = u32(uint32_t(v >> 32));
        lo.insert(lo.end(), hi.begin(), hi.end());
        return lo;
    };
    const uint64_t picIndex = s_pic + 17ull * kPB, picBlocks = s_pic + 1ull * kPB;
    // Block b ends where block b + 1 begins, at 82 + b blocks into the file, and the trailer is
    // the last 24 bytes before that.
    auto picTrailer = [&](uint32_t b) { return s_pic + (82ull + b) * kPB - 24; };
    const uint64_t session = s_face + kFB, faceBlock = session + 131ull * kFB, feature = session + kFB;
    // A session head with this file's GUID and no features. Placed at session 2, it looks written
    // although the file head says that session 1 is the current one.
    auto sessionHead = [&](uint32_t) {
        std::vector<uint8_t> v(kFileGuid, kFileGuid + 16);
        for (auto part : {u32(s_t0), u32(s_t0), u32(0), u32(0)}) v.insert(v.end(), part.begin(), part.end());
        return v;
    };
    const std::string pic = "picture file in section 0", face = "face file in section 1, session 0";
    // One change: the absolute position, the bytes put there and the text check must print. Values
    // are mostly just over a limit or at odds with one other place. For example, 70000 pictures
    // exceed the 65536 records that 64 blocks hold, picture 2 has 10 bytes where its trailer is
    // made to say 11, and a used length of 610 leaves the record at 968 outside.
    struct Damage {
        const char* name;
        uint64_t pos;
        std::vector<uint8_t> bytes;
        std::string report;
    } damages[] = {
        // picture file head
        {"picture magic", s_pic, {'X'}, pic + ": head at"},
        {"picture regions", s_pic + 28, u32(5), pic + ": head regions"},
        {"picture status against the table", s_pic + 8, u16(3), pic + ": head status 3, section table says 2"},
        {"picture count beyond the index", s_pic + 32, u32(70000), pic + ": 70000 pictures indexed"},
        {"picture head times", s_pic + 40, u32(s_t0 + 9), pic + ": head times"},
        // picture index
        {"picture order", picIndex + 64 * 2 + 16, u64(5), pic + ", picture 2: time 5 us is before"},
        {"picture block count", picIndex + 26, u16(2), pic + ", picture 0: 100 bytes in 2 block(s)"},
        {"picture valid flag", picIndex + 64 + 32, {0}, pic + ", picture 1: valid flag 0"},
        // block index against the pictures and the trailers
        {"block held for no picture", picBlocks + 16 * 9, std::vector<uint8_t>(16, 0xEE), pic + ", data block 9: held for a picture"},
        {"block of a picture freed", picBlocks + 16 * 2, std::vector<uint8_t>(16, 0), pic + ", picture 1: channel 1"},
        {"trailer names another picture", picTrailer(0) + 8, {0xEE}, pic + ", data block 0: trailer names another picture"},
        {"trailer length against the picture", picTrailer(3) + 4, u32(11), pic + ", picture 2: channel 0"},
        {"first block of two not full", picTrailer(1) + 4, u32(100), pic + ", data block 1: holds 100 bytes of picture 1"},
        // face file head and session index
        {"face signature", s_face, {0}, "face file in section 1: head at"},
        {"face session count", s_face + 40, u32(31), "face file in section 1: head dwSessionNum is 31"},
        {"face use count against the table", s_face + 22, u16(4), "face file in section 1: use count 4, section table says 1"},
        {"face session index times", s_face + 1024 + 4, u32(s_t0 - 1), "face file in section 1, session index entry 0"},
        // session head, block index, trailers
        {"face feature count", session + 24, u32(9000), face + ": 9000 features, room for 8192"},
        {"face session written past the current one", session + 2ull * kFS, sessionHead(2),
         "face file in section 1, session 2: written, but the file is only at session 1"},
        {"block index entry after an unused one", session + 1024 + 24, u32(5), face + ", data block 2: in use after unused"},
        {"face trailer channel", faceBlock + kFB - 36, u32(6), face + ", data block 0: trailer says channel 6"},
        {"face trailer file", faceBlock + kFB - 16, {0xEE}, face + ", data block 0: trailer belongs to another file"},
        // feature index against the frame records
        {"feature offset off the record", feature + 2080 * 2 + 12, u32(4), face + ", feature 2: no \"RSHF\" frame record"},
        {"feature channel", feature + 8, u16(6), face + ", feature 0: channel 6 points at data block 0 of channel 5"},
        {"feature block", feature + 2080 + 10, u16(7), face + ", feature 1: channel 5 points at data block 7"},
        {"feature length", feature + 2064, u16(3000), face + ", feature 0: feature length 3000"},
        {"feature time", feature + 2080 * 2, u64(uint64_t(s_t0 + 50) * 1000000), face + ", feature 2: time"},
        {"record header cut off", faceBlock + kFB - 36 + 4, u32(610), face + ", feature 2: offset"},
    };
    const std::string copy = s_dir + "/damaged.img";
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.name);
        // Keeps the holes, as a full 10 GiB copy for each damage would be slow and large.
        ASSERT_EQ(std::system(("cp --sparse=always '" + s_image + "' '" + copy + "'").c_str()), 0);
        WriteAt(copy, d.pos, d.bytes);
        // Taken after the damage is written, so a difference later can only come from the check
        // command.
        const uint64_t before = ImageHash(copy);
        const Ran r = Kelvar("check '" + copy + "'", s_dir);
        EXPECT_EQ(r.rc, 1) << r.out;
        EXPECT_NE(r.out.find(d.report), std::string::npos) << r.out;
        EXPECT_EQ(ImageHash(copy), before);
    }
}

// Times of pictures and faces are checked before the disk is touched.
TEST_F(MediaCheckTest, BadTimesAreRefusedBeforeTheDiskIsOpened) {
    // In order: a point without digits, seven digits where microseconds allow six, a stray letter,
    // a signed fraction, a number of microseconds that is about 10^11 seconds and so beyond 32
    // bits, a unit without a number, and a day that February lacks even in a leap year.
    for (const char* bad : {"2024-01-01 12:00:00.", "2024-01-01 12:00:00.1234567", "12.5x", "1704110400.-1", "99999999999999999us",
                            "us", "2024-02-30 12:00:00.5"}) {
        SCOPED_TRACE(bad);
        // Each command ends in --time, so the quoted bad value can be appended.
        for (const std::string& cmd : {"picture get '" + s_image + "' --channel 0 -o /dev/null --time ",
                                      "picture remove '" + s_image + "' --channel 0 --time ",
                                      "face get '" + s_image + "' --channel 0 -o /dev/null --time "}) {
            const Ran r = Kelvar(cmd + "'" + bad + "'", s_dir);
            // Exit code 2 stands for refused input, apart from the 1 that check returns for
            // findings.
            EXPECT_EQ(r.rc, 2) << r.out;
            EXPECT_NE(r.out.find("bad time"), std::string::npos) << r.out;
        }
    }
}

// face add reads and checks every frame before the disk is touched: a bad one among good
// ones refuses them all and leaves the disk as it was.
TEST_F(MediaCheckTest, FaceAddRefusesMalformedFramesBeforeWriting) {
    const auto good = FaceFrame(2);
    // Copy of the good 960-byte frame with one 32-bit field replaced, so each case has a single
    // fault.
    auto with = [&](size_t at, uint32_t v) {
        auto f = good;
        for (int i = 0; i < 4; ++i) f[at + i] = uint8_t(v >> (8 * i));
        return f;
    };
    // Limits are passed by as little as one: 106 faces for 105 slots, a record 1 of 257 bytes that
    // ends at 448 + 256 + 257 = 961 in a frame of 960, and a feature of 65 bytes that ends at 192
    // + 65 = 257 in a record of 256.
    const struct {
        const char* name;
        std::vector<uint8_t> frame;
        const char* report;
    } cases[] = {
        {"shorter than its header", std::vector<uint8_t>(good.begin(), good.begin() + 300), "shorter than the 448-byte"},
        {"no face", with(24, 0), "counts 0 faces"},
        {"too many faces", with(24, 106), "counts 106 faces"},
        {"record past the end", with(32, 257), "face record 1 runs past the end"},
        {"area past the end", with(16, 1000), "face record 0 runs past the end"},
        {"record shorter than its head", with(28, 100), "face record 0 is shorter than its 192-byte head"},
        {"feature too long", with(448 + 164, 2049), "face record 0 has a feature of 2049 bytes"},
        {"feature past its record", with(448 + 256 + 164, 65), "face record 1 has a feature of 65 bytes"},
    };
    const std::string okFile = s_dir + "/good.face", badFile = s_dir + "/bad.face";
    // The temporary stream is closed at the end of the statement, so the file is complete before a
    // command reads it.
    std::ofstream(okFile, std::ios::binary).write(reinterpret_cast<const char*>(good.data()), std::streamsize(good.size()));
    const uint64_t before = ImageHash(s_image);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(badFile, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(c.frame.data()), std::streamsize(c.frame.size()));
        // The good frame comes first on purpose: a command that stored frames as it read them
        // would have written it before reaching the bad one.
        const Ran r = Kelvar("face add '" + s_image + "' --channel 3 '" + okFile + "' '" + badFile + "'", s_dir);
        EXPECT_EQ(r.rc, 2) << r.out;
        EXPECT_NE(r.out.find("bad.face is not a face frame: " + std::string(c.report)), std::string::npos) << r.out;
    }
    // One comparison after the loop covers all the cases. This runs on the shared image, so a
    // write here would also disturb the other tests.
    EXPECT_EQ(ImageHash(s_image), before);
}

}  // namespace

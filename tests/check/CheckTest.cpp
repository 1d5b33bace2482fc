// kelvar check as users run it, on a small image recorded here through the store (two
// channels: H.264 with G.711 sound and H.265, twenty seconds, fake clock):
//  - the states a healthy disk can be in are clean, with and without --deep;
//  - a table of damages, one field or byte of one structure or cross-reference changed in
//    a fresh copy of the image each, is found and reported with its place.
// Positions are found here with a few lines of format reading of the test's own.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <functional>
#include <map>
#include <mutex>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "FrameSource.h"
#include "Kelvar.h"
#include "Platform/Platform.h"

namespace {

namespace fs = std::filesystem;

// Builds one recorded image per test suite, finds where its structures lie, and then runs the
// built command line program on changed copies, judging it by exit code and printed text. Record
// writes the image through the store and Locate reads it back into s_at, whose positions the tests
// use as targets for their edits. The image itself stays unchanged after that: a test takes a
// FreshCopy, alters it with WriteAt or through the store, and calls Check. Locate depends on
// Record having succeeded and closed its streams, and a failure in either is kept in s_setupError,
// which SetUp turns into a failure of each test.
constexpr uint64_t kStart = 128ull << 20;
constexpr uint32_t kBlock = 524288;
// The last 24 bytes of a data block are its trailer, with the channel at byte 0, the length of
// valid data at 4 and the file GUID from 8 on. That leaves 524264 bytes for frames, which is the
// valid length of a full block.
constexpr uint32_t kBlockData = kBlock - 24;

struct Result {
    int rc = -1;
    std::string out, err;
};

std::string Slurp(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// Makes one shell word of any path: a single quote inside closes the quoting, adds an escaped
// quote and opens it again, so a'b becomes 'a'\''b'.
std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Both output files have fixed names in dir and are overwritten by each call, so two calls on the
// same dir must not overlap. A program killed by a signal gives -1 here, or 128 plus the signal
// number when the shell reports it; neither can be mistaken for the checker's 0, 1 or 2.
Result Shell(const std::string& cmd, const std::string& dir) {
    const std::string o = dir + "/stdout.txt", e = dir + "/stderr.txt";
    const int st = std::system((cmd + " >" + o + " 2>" + e + " </dev/null").c_str());
    Result r;
    r.rc = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    r.out = Slurp(o);
    r.err = Slurp(e);
    return r;
}

// Returns all len bytes or an empty vector: a read that stops short at the end of the file counts
// as failed.
std::vector<uint8_t> ReadAt(const std::string& path, uint64_t pos, size_t len) {
    std::vector<uint8_t> v(len);
    std::ifstream f(path, std::ios::binary);
    f.seekg(std::streamoff(pos));
    f.read(reinterpret_cast<char*>(v.data()), std::streamsize(len));
    if (!f) v.clear();
    return v;
}

void WriteAt(const std::string& path, uint64_t pos, const std::vector<uint8_t>& bytes) {
    // Opening for reading as well as writing keeps the existing contents; opening for output alone
    // would truncate the image to nothing.
    std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
    f.seekp(std::streamoff(pos));
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Reads a little-endian number of 1 to 4 bytes, going from the last byte to the first: 2C 01 with
// width 2 gives 0x012C, or 300. A failed read gives 0, which looks the same as a stored zero.
uint32_t Get(const std::string& path, uint64_t pos, int width) {
    const std::vector<uint8_t> b = ReadAt(path, pos, size_t(width));
    uint32_t v = 0;
    for (int i = width - 1; i >= 0 && !b.empty(); --i) v = v << 8 | b[size_t(i)];
    return v;
}

// The inverse of Get: Le(300, 2) gives 2C 01. Bits above the width are dropped.
std::vector<uint8_t> Le(uint32_t v, int width) {
    std::vector<uint8_t> b;
    for (int i = 0; i < width; ++i) b.push_back(uint8_t(v >> (8 * i)));
    return b;
}

// Guards both maps, which OnOpt writes when the store calls back and IsOpen reads from the feeding
// loop.
std::mutex g_mutex;
std::map<std::pair<uint16_t, uint16_t>, bool> g_open;
std::map<uint16_t, bool> g_audio;

// Each bit of opt is a separate request: 0x1 and 0x2 open and close the stream, 0x4 and 0x8 switch
// the channel's sound on and off. If both bits of a pair are set, the later line wins and the
// result is off.
void OnOpt(uint32_t opt, uint16_t chl, uint16_t stream) {
    std::lock_guard<std::mutex> g(g_mutex);
    if (opt & 0x1) g_open[{chl, stream}] = true;
    if (opt & 0x2) g_open[{chl, stream}] = false;
    if (opt & 0x4) g_audio[chl] = true;
    if (opt & 0x8) g_audio[chl] = false;
}

// Looks at stream 0 only. Sound needs the stream open and the sound switched on; a channel that
// OnOpt has not reported yet counts as closed, because the map lookup creates a false entry.
bool IsOpen(uint16_t chl, bool audio) {
    std::lock_guard<std::mutex> g(g_mutex);
    return g_open[{chl, 0}] && (!audio || g_audio[chl]);
}

// Where the structures of the recorded image lie.
struct Places {
    uint64_t table = 0, mainLog = 0, subLog = 0, detailLog = 0;  // absolute
    // Read from the main log's head but applied to the sub and detail logs too, so the tests rely
    // on the three areas being laid out alike.
    uint32_t flagOffset = 0, itemOffset = 0;                     // within a log area
    uint32_t section = 0;                                        // the main record section
    uint64_t file = 0;                                           // its start
    // Counted in units of kBlock from the start of the record file, while the block numbers in key
    // frame entries count from dataStart.
    uint32_t blockIndex = 0, keyIndex = 0, dataStart = 0;        // block numbers in the file
    uint32_t usedBlocks = 0, keys = 0;
    uint64_t mainSlot = 0, detailSlot = 0;                       // first flagged slots
    uint64_t keyEntry = 0;                                       // key frame entry 0
    uint32_t midKey = 0;                                         // a key frame entry with an offset above 0
    uint64_t keyFrame = 0;                                       // the frame it points at
    uint64_t plainVideo = 0;                                     // a video frame that is no key frame
    uint64_t fullBlock = 0, partBlock = 0;                       // a full and a partly filled data block
    // Turns a data block number into a position in the image: if dataStart were 3, data block 2
    // would begin 5 * 524288 bytes after the file's start.
    uint64_t Block(uint32_t k) const { return file + uint64_t(dataStart + k) * kBlock; }
    uint64_t Trailer(uint64_t block) const { return block + kBlockData; }
};

class CheckTest : public ::testing::Test {
protected:
    // Static because the recording takes seconds and is shared by the whole suite; tests must
    // treat s_image as read-only, or later tests would start from a damaged disk.
    static inline std::string s_dir, s_image, s_kelvar = KELVAR_CLI_PATH, s_setupError;
    static inline uint64_t s_capacity = 0;
    static inline uint32_t s_t0 = 0;
    static inline Places s_at;

    static void SetUpTestSuite() {
        s_dir = (fs::temp_directory_path() / ("kelvar_check_" + std::to_string(std::random_device{}()))).string();
        fs::create_directories(s_dir);
        s_image = s_dir + "/disk.img";
        s_capacity = 0x100000ULL + 352325632ULL + (5ULL << 30) + 4096;
        // The error is stored instead of asserted here, so that the library is shut down and the
        // real clock restored on every path.
        s_setupError = Record();
        if (s_setupError.empty()) s_setupError = Locate();
        KELVAR_Quit();
        plat::test::UseRealClock();
    }

    static void TearDownTestSuite() {
        std::error_code ec;
        // Setting KELVAR_CHECK_KEEP in the environment leaves the images in place for a look after
        // a failed run. The error_code form keeps a failed removal from throwing.
        if (!std::getenv("KELVAR_CHECK_KEEP")) fs::remove_all(s_dir, ec);
    }

    // Returns an empty string on success, otherwise the reason. The fake clock is set before
    // formatting, so that the disk and the recording share one time line.
    static std::string Record() {
        const uint32_t t0 = s_t0 = plat::FromLocal({2024, 1, 1, 12, 0, 0, 0});
        plat::test::SetFakeNow(t0);
        if (!plat::CreateSparseFile(s_image, s_capacity)) return "cannot create the image";
        uint32_t progress = 0;
        if (KELVAR_FormatHDD(0, s_image.c_str(), 512, s_capacity, &progress, 0, 1) != 0) return "format failed";
        KELVAR_Initial();
        KELVAR_SetChlStreamOptCallBackFunc(&OnOpt);
        KELVAR_Start();
        if (KELVAR_AddHDD(0, s_image.c_str(), 512, s_capacity) != 0) return "add failed";
        std::vector<_schedule_period_> week;
        // Every day of the week from second 0 to 86399, so the schedule covers the recording
        // whatever weekday the start falls on.
        for (uint8_t d = 0; d < 7; ++d) week.push_back({0, 86399, d, {}});
        _record_schedule_ sched{1, week.data(), 7};
        _chl_record_info_ info{&sched, 1, 1, 0, 0};
        KELVAR_AddChl(1, &info);
        KELVAR_AddChl(2, &info);
        // A source with one frame of look-ahead: next holds a frame whose time has not come yet,
        // and has says that it is still waiting to be sent.
        struct Feed {
            uint16_t chl;
            kts::FrameSource src;
            std::vector<uint8_t> next;
            bool has = false;
        } feeds[2];
        std::string err;
        kts::FrameSource::Options o;
        o.startSec = t0;
        o.loop = true;
        o.audioPath = kts::SamplePath("audio_mulaw.ul");
        feeds[0].chl = 1;
        if (!feeds[0].src.Open(kts::SamplePath("main_h264.h264"), o, &err)) return err;
        o.audioPath.clear();
        feeds[1].chl = 2;
        if (!feeds[1].src.Open(kts::SamplePath("main_h265.h265"), o, &err)) return err;
        size_t accepted = 0;
        // At step s the frames timed before t0 + s are fed, so step 0 feeds nothing and the last
        // step, 20, feeds those of second 19. The clock is therefore ahead of each frame handed
        // over.
        for (uint32_t s = 0; s <= 20; ++s) {
            plat::test::SetFakeNow(t0 + s);
            for (Feed& f : feeds) {
                for (;;) {
                    if (!f.has) f.has = f.src.Next(&f.next);
                    uint32_t t;
                    std::memcpy(&t, f.next.data() + 4, 4);
                    if (!f.has || t >= t0 + s) break;
                    // Cleared before the frame is offered, so a frame that meets a closed stream
                    // or is refused is dropped, not offered again.
                    f.has = false;
                    if (IsOpen(f.chl, f.next[0] != 0) &&
                        KELVAR_InputStream(f.chl, 0, f.next.data(), int32_t(f.next.size())) == 0)
                        ++accepted;
                }
            }
            plat::SleepMs(40);
        }
        KELVAR_CloseStream(1, 0);
        KELVAR_CloseStream(2, 0);
        KELVAR_Stop();
        // Two videos at 25 frames a second for twenty seconds offer about 1000 frames, besides the
        // sound. The limit of 400 allows for those lost before the streams open, yet catches a
        // recording that hardly ran.
        return accepted < 400 ? "too few frames accepted" : "";
    }

    // Returns the position in the image of the first item whose flag bit is set, or 0 for none,
    // which cannot be a real slot since the areas lie beyond kStart. Flags come in 64-bit words of
    // which the low 32 bits are looked at. Bit 3 of word 1 is slot 67, and its item lies 67 * 32 =
    // 2144 bytes after itemOffset.
    static uint64_t FirstSlot(uint64_t area) {
        for (uint32_t w = 0; w < 64; ++w) {
            const uint32_t lo = Get(s_image, area + s_at.flagOffset + w * 8ull, 4);
            for (uint32_t b = 0; b < 32; ++b)
                if (lo >> b & 1) return area + s_at.itemOffset + (w * 64ull + b) * 32;
        }
        return 0;
    }

    static std::string Locate() {
        Places& p = s_at;
        const uint64_t h = kStart;
        // The offsets in the disk head count from kStart, not from the beginning of the image.
        p.table = kStart + Get(s_image, h + 0x3C, 4);
        p.mainLog = kStart + Get(s_image, h + 0x48, 4);
        p.subLog = kStart + Get(s_image, h + 0x54, 4);
        p.detailLog = kStart + Get(s_image, h + 0x60, 4);
        p.flagOffset = Get(s_image, p.mainLog + 12, 4);
        p.itemOffset = Get(s_image, p.mainLog + 28, 4);
        const uint32_t sections = Get(s_image, h + 0x90, 4);
        while (p.section < sections && Get(s_image, p.table + p.section * 32ull, 2) != 1) ++p.section;
        // The search above stops at the first table entry of file type 1; reaching the section
        // count means that there was none.
        if (p.section == sections) return "no main record section";
        // Sections lie 4 GiB apart, so the section number shifted by 32 is the distance from the
        // first one.
        p.file = kStart + Get(s_image, h + 0x78, 4) + (uint64_t(p.section) << 32);
        p.blockIndex = Get(s_image, p.file + 22, 1);
        p.keyIndex = Get(s_image, p.file + 25, 1);
        p.dataStart = Get(s_image, p.file + 27, 1);
        p.usedBlocks = Get(s_image, p.file + 28, 2);
        p.keys = Get(s_image, p.file + 32, 4);
        // The searches below need a full block, a partly filled one and a key frame that does not
        // begin its block, which a very short recording might not contain.
        if (p.usedBlocks < 4 || p.keys < 4) return "too little recorded";
        p.mainSlot = FirstSlot(p.mainLog);
        p.detailSlot = FirstSlot(p.detailLog);
        if (!p.mainSlot || !p.detailSlot) return "no log items";
        p.keyEntry = p.file + uint64_t(p.keyIndex) * kBlock;
        // A key frame entry is 16 bytes: time at 0, block number at 4, count of blocks spanned at
        // 6, offset inside the block at 8, channel at 12.
        const uint32_t keyBlock = Get(s_image, p.keyEntry + 4, 2), keyOffset = Get(s_image, p.keyEntry + 8, 4);
        p.keyFrame = p.Block(keyBlock) + keyOffset;
        while (p.midKey < p.keys && Get(s_image, p.keyEntry + p.midKey * 16ull + 8, 4) == 0) ++p.midKey;
        // The damage table also lowers this entry's offset by 1. With an offset of 0 that would
        // wrap to 0xFFFFFFFF and no longer be a near miss.
        if (p.midKey == p.keys) return "no key frame inside a block";
        // The third frame after the key frame that is video and no key frame, inside the block.
        uint64_t at = p.keyFrame;
        // The walk ends where the trailer says the valid data ends, since bytes after that are not
        // frames.
        const uint64_t end = p.Block(keyBlock) + Get(s_image, p.Trailer(p.Block(keyBlock)) + 4, 4);
        for (int plain = 0; at + 64 < end;) {
            // The 36-byte frame head and the first five payload bytes, enough to see the start
            // code that follows the head.
            const std::vector<uint8_t> fh = ReadAt(s_image, at, 41);
            // Byte 0 is 0 for video and byte 16 is 1 for a key frame. The counter comes last in
            // the condition, so sound, key frames and stream heads do not advance it.
            if (fh[0] == 0 && fh[16] != 1 && !kts::IsStreamHead(fh.data(), fh.size()) && ++plain == 3) break;
            // The payload length at byte 32 leaves out the head: a payload of 1000 bytes puts the
            // next frame 1036 bytes further on.
            at += 36 + Get(s_image, at + 32, 4);
        }
        // Leaving the loop by break keeps at below this bound, so the test is true only when the
        // walk ran out of frames.
        if (at + 64 >= end) return "no plain video frame in the key frame's block";
        p.plainVideo = at;
        for (uint32_t k = 0; k < p.usedBlocks; ++k) {
            const uint32_t valid = Get(s_image, p.Trailer(p.Block(k)) + 4, 4);
            // Only the first block of each kind is kept. Full means that the valid length is
            // exactly kBlockData; a smaller length counts as partly filled.
            if (valid == kBlockData && !p.fullBlock) p.fullBlock = p.Block(k);
            if (valid < kBlockData && !p.partBlock) p.partBlock = p.Block(k);
        }
        if (!p.fullBlock || !p.partBlock) return "no full or no partly filled block";
        return "";
    }

    void SetUp() override { ASSERT_EQ(s_setupError, "") << "recording the test image failed"; }

    Result Check(const std::string& image, bool deep = false) {
        return Shell(Quote(s_kelvar) + " check " + (deep ? "--deep " : "") + Quote(image), s_dir);
    }
    // The copy keeps the holes of the sparse image, so an image of over 5 GiB costs only its
    // written parts. Using the same name again overwrites the earlier copy, which gives each case
    // an undamaged start.
    std::string FreshCopy(const std::string& name) {
        const std::string copy = s_dir + "/" + name;
        EXPECT_EQ(Shell("cp --sparse=always " + Quote(s_image) + " " + Quote(copy), s_dir).rc, 0);
        return copy;
    }
};

// A closed section turned back into one still being written, as a writer that stopped
// between two flushes leaves it: table status 1 without an end time, head status 1.
void MakeBeingWritten(const std::string& image, const Places& p) {
    // The table and the record file's head have to change together: status 1 in the table alone is
    // one of the damages the checker must report.
    WriteAt(image, p.table + p.section * 32ull + 2, Le(1, 2));
    WriteAt(image, p.table + p.section * 32ull + 16, Le(0, 4));
    WriteAt(image, p.file + 8, Le(1, 2));
}

TEST_F(CheckTest, StatesAHealthyDiskCanBeInAreClean) {
    // A state is made by editing a fresh copy; the first one makes no change and so tests the
    // recording itself.
    struct State {
        const char* name;
        std::function<void(const std::string&)> make;
    } states[] = {
        {"as recorded (partly filled last blocks, a section never used)", [](const std::string&) {}},
        {"a log area never put to use (all zero, as formatted)",
         [](const std::string& img) {
             // Clears everything in front of the items, both the log's head and its flags. A
             // missing head with a flag still set is a damage, not a healthy state.
             WriteAt(img, s_at.subLog, std::vector<uint8_t>(s_at.itemOffset, 0));
         }},
        {"a record file still being written", [](const std::string& img) { MakeBeingWritten(img, s_at); }},
        {"a file left open and repaired by the store when the disk was added again",
         [](const std::string& img) {
             MakeBeingWritten(img, s_at);
             KELVAR_Initial();
             ASSERT_EQ(KELVAR_AddHDD(0, img.c_str(), 512, s_capacity), 0);
             KELVAR_Quit();
             // Status 2 is a closed section. Without this assertion the case could pass with the
             // section still being written, which is clean as well, and would prove nothing about
             // the repair.
             ASSERT_EQ(Get(img, s_at.table + s_at.section * 32ull + 2, 2), 2u) << "the store did not repair the section";
         }},
        {"cut by the store when the disk came back with the clock before the recording's end",
         [](const std::string& img) {
             // Nine seconds after the start, about the middle of the recording, so the store finds
             // data later than its own clock.
             plat::test::SetFakeNow(s_t0 + 9);
             KELVAR_Initial();
             // The result is kept and asserted only after the clean-up, because a failing ASSERT
             // returns from this lambda at once and would leave the library running and the fake
             // clock set for later tests.
             const int32_t rc = KELVAR_AddHDD(0, img.c_str(), 512, s_capacity);
             KELVAR_Quit();
             plat::test::UseRealClock();
             ASSERT_EQ(rc, 0);
             ASSERT_EQ(Get(img, s_at.file + 40, 4), s_t0 + 9) << "the store did not cut the record file";
         }},
    };
    for (const State& s : states) {
        SCOPED_TRACE(s.name);
        const std::string img = FreshCopy("state.img");
        s.make(img);
        // The plain check runs first, so a fault that only the frame walk reports shows up under
        // the --deep message alone.
        for (bool deep : {false, true}) {
            const Result r = Check(img, deep);
            EXPECT_EQ(r.rc, 0) << (deep ? "--deep\n" : "") << r.out << r.err;
            EXPECT_NE(r.out.find("clean"), std::string::npos) << r.out;
        }
    }
    // A disk just formatted.
    const std::string blank = s_dir + "/blank.img";
    ASSERT_TRUE(plat::CreateSparseFile(blank, 1ULL << 31));
    uint32_t progress = 0;
    ASSERT_EQ(KELVAR_FormatHDD(0, blank.c_str(), 512, 1ULL << 31, &progress, 0, 1), 0);
    KELVAR_Quit();
    EXPECT_EQ(Check(blank, true).rc, 0);
}

TEST_F(CheckTest, EveryDamageIsFoundWithItsPlace) {
    const Places& p = s_at;
    const std::string sec = std::to_string(p.section);
    const std::string entry = "section table entry " + sec + ": ";
    const std::string file = "record file in section " + sec;
    const uint64_t e = p.table + p.section * 32ull;
    auto u16 = [](uint32_t v) { return Le(v, 2); };
    auto u32 = [](uint32_t v) { return Le(v, 4); };
    // Gives the bytes of a field changed by delta, taking the old value from the undamaged image.
    // The result wraps within the field's width: 0 with delta -1 becomes all ones.
    auto plus = [](uint64_t pos, int width, int delta) { return Le(uint32_t(int64_t(Get(s_image, pos, width)) + delta), width); };
    const uint64_t key = p.keyEntry;
    const std::string key0 = file + ", key frame 0: ";
    const uint64_t midKey = key + p.midKey * 16ull;
    const std::string keyMid = file + ", key frame " + std::to_string(p.midKey) + ": ";
    const uint64_t trailer = p.Trailer(p.fullBlock);
    // Ends before the block number, so reports of the form "data block N" match for whichever
    // block is hit.
    const std::string block0 = file + ", data block ";
    // One row of the table: the bytes to write at pos and a piece of text that the checker's
    // output must contain, usually naming the place as well as the fault.
    struct Damage {
        const char* name;
        uint64_t pos;
        std::vector<uint8_t> bytes;
        std::string report;
        int deep = 0;  // 1: only --deep finds it (the plain check must pass); 2: checked with --deep
        // A second write for damages that need two places at once, such as a log head wiped while
        // one of its flags stays set. It is skipped when bytes2 is empty.
        uint64_t pos2 = 0;
        std::vector<uint8_t> bytes2 = {};
    } damages[] = {
        // Disk head.
        {"disk head reserved word", kStart + 0x18, u32(7), "disk head: dwReserved1 is 7"},
        {"disk head reserved bytes", kStart + 0x98, {1}, "disk head: reserved bytes"},
        {"disk head area padding", kStart + 200, {1}, "disk head: the head area after"},
        {"disk head section count", kStart + 0x90, u32(1), "disk head: dwFileSectionNum is 1"},
        // Section table and its references to the record file.
        {"section status free on a used section", e + 2, u16(0), entry + "free, but its record file is closed"},
        {"section status free: its log items", e + 2, u16(0), "main log slot 0: channel"},
        {"section status being written", e + 2, u16(1), file + ": head status 2, but the section table says being written"},
        {"section pre-record flag 1", e + 6, u16(1), entry + "marked as holding only pre-record data"},
        {"section pre-record flag 0", e + 6, u16(0), entry + "a record file in use with pre-record flag 0"},
        {"section start time +1", e + 12, plus(e + 12, 4, 1), file + ": times"},
        {"section end time -1", e + 16, plus(e + 16, 4, -1), file + ": times"},
        {"section use count +1", e + 4, plus(e + 4, 2, 1), file + ": use count"},
        {"section index", e + 8, u32(77), entry + "carries index 77"},
        {"section file type", e, u16(2), file + ": file type 1, section table says 2"},
        {"section reserved bytes", e + 24, {1}, entry + "reserved bytes"},
        // Record file head.
        {"head status", p.file + 8, u16(1), file + ": head status 1"},
        {"head start time +1", p.file + 36, plus(p.file + 36, 4, 1), file + ": times"},
        {"head end time -1", p.file + 40, plus(p.file + 40, 4, -1), file + ": times"},
        {"head key frame count -1", p.file + 32, plus(p.file + 32, 4, -1), file + ": key frame index: bytes after the last entry"},
        {"head bad block count +1", p.file + 30, plus(p.file + 30, 2, 1), file + ": head counts 1 bad blocks"},
        {"head used block count -1", p.file + 28, plus(p.file + 28, 2, -1), file + ": block index: bytes after the last entry"},
        {"head file GUID", p.file + 50, {0x5A}, "trailer belongs to another file"},
        {"head reserved bytes", p.file + 100, {1}, file + ": head reserved bytes"},
        {"head block 0 padding", p.file + 4000, {1}, file + ": block 0 after the 128-byte head"},
        {"head region field", p.file + 27, {uint8_t(p.dataStart + 1)}, file + ": head regions"},
        // Block index and trailers.
        {"block index channel", p.file + uint64_t(p.blockIndex) * kBlock, u16(42), block0 + "0: trailer says channel"},
        {"block index padding", p.file + uint64_t(p.blockIndex) * kBlock + 2, u16(1), file + ", block index entry 0: reserved"},
        {"trailer data length 0", trailer + 4, u32(0), "trailer data length is 0"},
        {"trailer data length beyond the block", trailer + 4, u32(kBlockData + 1), "trailer data length 524265"},
        {"trailer file GUID", trailer + 8, {0xEE}, "trailer belongs to another file"},
        {"trailer channel", trailer, u32(9), "trailer says channel 9"},
        // Key frame index entries against the blocks and the frames they point at.
        {"key frame offset +1", midKey + 8, plus(midKey + 8, 4, 1), keyMid},
        {"key frame offset -1", midKey + 8, plus(midKey + 8, 4, -1), keyMid},
        {"key frame block", key + 4, u16(60000), key0 + "points outside the used blocks"},
        {"key frame block count", key + 6, plus(key + 6, 2, 1), key0 + "spans 2 block(s)"},
        {"key frame time +1", key, plus(key, 4, 1), key0 + "time"},
        {"key frame time -1", key, plus(key, 4, -1), key0 + "time"},
        {"key frame stream head flag", key + 14, {1}, key0 + "marked as no stream head"},
        {"key frame reserved byte", key + 15, {1}, key0 + "reserved byte 15"},
        {"key frame channel", key + 12, u16(2), key0 + "channel 2, but block"},
        // Frame heads at key frames.
        {"key frame head length +1", p.keyFrame + 32, plus(p.keyFrame + 32, 4, 1), key0},
        {"key frame head start code", p.keyFrame + 39, {2}, key0 + "the frame at block"},
        {"key frame head media type", p.keyFrame, {1}, key0 + "the frame at block"},
        {"key frame head encode type", p.keyFrame + 20, {9}, key0 + "the frame at block"},
        {"key frame head time", p.keyFrame + 4, plus(p.keyFrame + 4, 4, 1), key0 + "time"},
        // Log areas.
        {"main log head", p.mainLog, u32(0), "main log: head at"},
        {"main log head padding", p.mainLog + 100, {1}, "main log: the head sector after"},
        {"log head version", p.subLog + 4, u32(0), "sub log: head at"},
        {"log flags without a head", p.subLog, std::vector<uint8_t>(p.flagOffset, 0), "sub log: head is missing", 0,
         p.subLog + p.flagOffset, {1}},
        {"log flag beyond the usable words", p.subLog + p.flagOffset + 300000, {1}, "sub log: flag bits beyond"},
        {"log flag of an empty slot", p.mainLog + p.flagOffset + 1, {0x80}, "main log slot 15: channel 0"},
        {"log item wrong section", p.mainSlot + 4, u32(p.section + 1), "main log slot 0: channel"},
        {"log item section beyond the table", p.mainSlot + 4, u32(99999), "main log slot 0: points at section 99999"},
        {"log item time after the section", p.mainSlot + 8, plus(p.mainSlot + 8, 4, 3600), "after the section's"},
        {"log item reserved", p.mainSlot + 2, u16(1), "main log slot 0: reserved field"},
        {"log items of one channel overlap", p.mainSlot + 32, Le(Get(s_image, p.mainSlot, 2), 2), "overlaps slot 0"},
        {"log slot tail", p.mainSlot + 20, {1}, "main log slot 0: slot bytes 16 to 31"},
        {"detail log record type", p.detailSlot + 4, u32(3), "detail log slot 0: record type 0x3"},
        {"reserve log", kStart + Get(s_image, kStart + 0x6C, 4) + 12345, {1}, "reserve log: not zero"},
        // Every frame, with --deep.
        {"plain frame length +1", p.plainVideo + 32, plus(p.plainVideo + 32, 4, 1), block0, 1},
        {"plain frame start code", p.plainVideo + 38, {1}, "does not begin with a start code", 1},
        {"plain frame time", p.plainVideo + 4, plus(p.plainVideo + 4, 4, 100), "outside the file's", 1},
        {"unindexed key frame", p.plainVideo + 16, {1}, "missing from the key frame index", 1},
        {"full block data length -1", trailer + 4, u32(kBlockData - 1), "cut short", 2},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.name);
        const std::string img = FreshCopy("damaged.img");
        WriteAt(img, d.pos, d.bytes);
        if (!d.bytes2.empty()) WriteAt(img, d.pos2, d.bytes2);
        // Shows that the row really tests the frame walk: if the plain check found the damage too,
        // the row would say nothing about --deep.
        if (d.deep == 1) {
            // The structures are sound; only walking the frames finds it.
            const Result plain = Check(img);
            EXPECT_EQ(plain.rc, 0) << plain.out << plain.err;
        }
        const Result r = Check(img, d.deep != 0);
        // Exit code 1 means that damage was found on a readable store disk; 2 is for what cannot
        // be checked at all.
        EXPECT_EQ(r.rc, 1) << r.out << r.err;
        EXPECT_NE(r.out.find(d.report), std::string::npos) << "want: " << d.report << "\n" << r.out << r.err;
    }
}

// Bytes changed at random in the structures: every run ends with a verdict (exit 0, 1 or
// 2), never with a crash or a read out of bounds (this also runs under the sanitizers).
TEST_F(CheckTest, RandomDamageEndsInAVerdict) {
    const Places& p = s_at;
    // The lengths stay within structures that exist on the image, so that the changes hit bytes
    // the checker reads and not unused space.
    const struct {
        uint64_t pos, len;
    } regions[] = {
        {kStart, 4096},                                            // disk head area
        {p.table, 512},                                            // section table
        {p.mainLog, 512},                                          // a log head
        {p.mainLog + p.flagOffset, 64},                            // flags
        {p.mainSlot, 128},                                         // log items
        {p.file, 128},                                             // record head
        {p.file + uint64_t(p.blockIndex) * kBlock, 64},            // block index
        {p.keyEntry, uint64_t(p.keys) * 16},                       // key frame index
        {p.Trailer(p.fullBlock), 24},                              // trailers
        {p.Trailer(p.partBlock), 24},
        {p.keyFrame, 4096},                                        // frames
    };
    // A fixed seed gives the same sequence of random numbers on each run, so a failure can be
    // repeated.
    std::mt19937 rng(20240101);
    for (int round = 0; round < 40; ++round) {
        const std::string img = FreshCopy("random.img");
        std::string what;
        for (int n = 0; n < 6; ++n) {
            // The region is drawn first and the byte inside it second, so a 24-byte trailer is hit
            // about as often as a 4096-byte area.
            const auto& r = regions[rng() % (sizeof(regions) / sizeof(regions[0]))];
            const uint64_t pos = r.pos + rng() % r.len;
            WriteAt(img, pos, {uint8_t(rng())});
            // Collects the changed positions for the failure message.
            what += " " + std::to_string(pos);
        }
        const Result res = Check(img, true);
        // Exit 0 is allowed because a random byte may equal the old one or leave the disk
        // consistent, and 2 because the disk head may no longer be recognised. A crash gives a
        // code outside these three.
        EXPECT_TRUE(res.rc == 0 || res.rc == 1 || res.rc == 2) << "bytes changed at" << what << "\n" << res.err;
    }
}

TEST_F(CheckTest, WhatIsNoStoreDiskIsRefused) {
    const std::string other = s_dir + "/other.img";
    ASSERT_TRUE(plat::CreateSparseFile(other, 1ULL << 31));
    // A missing file, a directory, an image never formatted, and the good image read with a sector
    // length other than the 512 it was formatted with.
    const struct {
        std::string args, report;
    } cases[] = {
        {Quote(s_dir + "/missing.img"), "cannot open"},
        {Quote(s_dir), "cannot open"},
        {Quote(other), "not a store disk"},
        {"--sector-len 4096 " + Quote(s_image), "not a store disk"},
    };
    for (const auto& c : cases) {
        const Result r = Shell(Quote(s_kelvar) + " check " + c.args, s_dir);
        EXPECT_EQ(r.rc, 2) << c.args;
        // Refusals are looked for on stderr, whereas the damage reports of the other tests are
        // looked for on stdout.
        EXPECT_NE(r.err.find(c.report), std::string::npos) << c.args << "\n" << r.err;
    }
}

}  // namespace

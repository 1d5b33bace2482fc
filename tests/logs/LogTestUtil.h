// A sparse disk image in a temporary directory with a store disk head and section
// table, raw access to its log areas, and capture of the store's prints.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Format/DiskLayout.h"
#include "Grindel.h"
#include "HDDManager/RecordInfoManager/LogInfoRW.h"
#include "Platform/Platform.h"

namespace logtest {

using namespace kelvar;

constexpr uint64_t kCapacity = 16ull << 30;  // 4 file sections

// Holds copies of the strings, so an entry stays valid after the sink call that delivered it has
// returned.
struct Print {
    int level;
    std::string function;
    std::string message;
};

// Collects every print while alive.
class PrintCapture {
public:
    // Registers this object's own address as the user pointer, so it must stay where it is while
    // it captures. The destructor clears the sink and does not put an earlier one back, so
    // captures are not meant to be nested.
    PrintCapture() { GRINDEL_SetPrintSink(&PrintCapture::Sink, this); }
    ~PrintCapture() { GRINDEL_SetPrintSink(nullptr, nullptr); }
    // Both strings must match in full, down to a trailing comma in the message; a part of the
    // message is not enough.
    bool Has(const std::string& function, const std::string& message) const {
        for (const Print& p : prints)
            if (p.function == function && p.message == message) return true;
        return false;
    }
    bool HasFunction(const std::string& function) const {
        for (const Print& p : prints)
            if (p.function == function) return true;
        return false;
    }
    std::vector<Print> prints;

private:
    static void Sink(void* user, int32_t level, const char*, const char*, int32_t, const char* function,
                     const char* message) {
        // A null function or message is stored as an empty string, because building a std::string
        // from a null pointer is undefined.
        static_cast<PrintCapture*>(user)->prints.push_back({level, function ? function : "", message ? message : ""});
    }
};

// A disk image with a valid head and section table (entry i carries dwIndex i) and
// zeroed log areas, as a format leaves them.
class DiskImage {
public:
    // Must run inside a test or as a fixture member, since the directory name uses the current
    // test's name and gtest has none outside a running test.
    explicit DiskImage(uint32_t sectorLen = 512, uint64_t capacity = kCapacity) : sectorLen_(sectorLen) {
        // Keeps two images of the same test in one process apart: their directory names carry
        // different numbers.
        static int counter = 0;
        dir_ = std::filesystem::temp_directory_path() /
               ("kelvar-logs-" + std::to_string(plat::CurrentThreadId()) + "-" + std::to_string(++counter) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
        path_ = (dir_ / "disk.img").string();
        // EXPECT rather than ASSERT, because ASSERT returns from the function and does not compile
        // in a constructor.
        EXPECT_TRUE(plat::CreateSparseFile(path_, capacity));
        // Must precede the writes below: WriteEntry takes the table's offset from this head.
        head_ = ComputeDiskHead(sectorLen, capacity);
        file_ = plat::File::Open(path_, plat::kModeRead | plat::kModeWrite | plat::kModeOpenExisting);
        EXPECT_TRUE(file_ != nullptr);
        Write(kStartPos, &head_, sizeof(head_));
        for (uint32_t i = 0; i < head_.dwFileSectionNum; ++i) {
            FileSectionEntry e{};
            e.dwIndex = i;
            WriteEntry(e, i);
        }
    }
    ~DiskImage() {
        // The file is closed first, as Windows does not remove a file that is open this way. The
        // error_code overload keeps a failed removal from throwing out of the destructor.
        file_.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    const std::string& Path() const { return path_; }
    uint32_t SectorLen() const { return sectorLen_; }
    const DiskHead& Head() const { return head_; }

    // Absolute start of a log area: 1 main, 2 sub, 3 detail.
    uint64_t AreaBase(int log) const {
        // Any value other than 1 or 2 selects the detail log.
        return kStartPos + (log == 1 ? head_.ullMainLogOffset : log == 2 ? head_.ullSubLogOffset : head_.ullDetailLogOffset);
    }
    // Computed from the main log's length and not read from the disk, so the offsets built on it
    // are known even while the log area is still zeroed.
    LogHead ExpectedLogHead() const {
        LogHead h{};
        EXPECT_TRUE(ComputeLogHead(kLogItemSize, head_.dwMainLogLen, sectorLen_, &h));
        return h;
    }

    // A failed ASSERT leaves only this helper: the test is marked as failed, but its caller runs
    // on.
    void Write(uint64_t pos, const void* p, size_t len) { ASSERT_TRUE(file_->WriteAt(pos, p, len)); }
    void Read(uint64_t pos, void* p, size_t len) { ASSERT_TRUE(file_->ReadAt(pos, p, len)); }

    LogHead ReadLogHead(int log) {
        // Zeroed first, so that a failed read does not hand back indeterminate bytes.
        LogHead h{};
        Read(AreaBase(log), &h, sizeof(h));
        return h;
    }
    void WriteLogHead(int log, const LogHead& h) { Write(AreaBase(log), &h, sizeof(h)); }
    uint64_t ReadFlagWord(int log, uint32_t word) {
        uint64_t w = 0;
        Read(AreaBase(log) + ExpectedLogHead().dwFlagOffset + uint64_t(word) * 8, &w, 8);
        return w;
    }
    void WriteFlagWord(int log, uint32_t word, uint64_t w) {
        Write(AreaBase(log) + ExpectedLogHead().dwFlagOffset + uint64_t(word) * 8, &w, 8);
    }
    uint64_t SlotPos(int log, uint32_t slot) const {
        // The slot is widened before the multiplication, so the product is formed in 64 bits.
        return AreaBase(log) + ExpectedLogHead().dwItemOffset + uint64_t(slot) * kLogItemSize;
    }
    template <class Item>
    Item ReadSlot(int log, uint32_t slot) {
        Item it{};
        Read(SlotPos(log, slot), &it, sizeof(it));
        return it;
    }
    template <class Item>
    void WriteSlot(int log, uint32_t slot, const Item& it) {
        // The whole slot is written, with zeros after the item, so no bytes of an earlier item
        // remain. The item must fit in kLogItemSize. The slot's flag is left as it was.
        uint8_t buf[kLogItemSize] = {};
        std::memcpy(buf, &it, sizeof(it));
        Write(SlotPos(log, slot), buf, sizeof(buf));
    }
    // A valid log head and a flagged item placed directly on the disk.
    template <class Item>
    void PlaceItem(int log, uint32_t slot, const Item& it) {
        WriteLogHead(log, ExpectedLogHead());
        WriteSlot(log, slot, it);
        // One bit per slot, 64 to a word: slot 70 is bit 6 of word 1. The word is read and ORed,
        // so items placed earlier keep their flags.
        WriteFlagWord(log, slot / 64, ReadFlagWord(log, slot / 64) | (1ull << (slot % 64)));
    }
    FileSectionEntry ReadEntry(uint32_t i) {
        FileSectionEntry e{};
        Read(kStartPos + head_.ullFileSectionTableOffset + uint64_t(i) * kSectionEntrySize, &e, sizeof(e));
        return e;
    }
    void WriteEntry(const FileSectionEntry& e, uint32_t i) {
        // Entries lie kSectionEntrySize apart, whatever sizeof(e) is; i is not checked against the
        // number of sections.
        Write(kStartPos + head_.ullFileSectionTableOffset + uint64_t(i) * kSectionEntrySize, &e, sizeof(e));
    }

private:
    uint32_t sectorLen_;
    std::filesystem::path dir_;
    std::string path_;
    DiskHead head_{};
    std::unique_ptr<plat::File> file_;
};

// Local time of a day in the test's reference date (2026-03-01).
inline uint32_t At(int hour, int minute, int second = 0) {
    return plat::FromLocal(plat::LocalTime{2026, 3, 1, hour, minute, second, 0});
}

// An end of 0 makes an open record.
inline _record_log_item_ Rec(uint16_t chl, uint32_t index, uint32_t start, uint32_t end) {
    return _record_log_item_{chl, 0, index, start, end};
}
// The type is matched against a query's event mask: a mask of 0x22 finds types 0x2 and 0x20.
inline _detail_log_item_ Det(uint16_t chl, uint32_t type, uint32_t start, uint32_t end) {
    return _detail_log_item_{chl, 0, type, start, end};
}

}  // namespace logtest

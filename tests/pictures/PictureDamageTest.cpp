// Picture files are untrusted: damaged heads, indexes, block index entries and
// trailers give refusals, never other bytes and never a crash. Device faults stop an
// addition without covering other pictures, and long searches come in batches.
#include <gtest/gtest.h>

#include <functional>

#include "Kelvar.h"
#include "PictureStore/PictureTask.h"
#include "PictureTestUtil.h"

using namespace pictest;
using kelvar::_picture_file_head_;
using kelvar::_picture_index_item_;

namespace {

constexpr uint64_t kSec = 1000000ULL;
// Picture times are in microseconds: this is s seconds after the start of the test day.
uint64_t At(int s) { return (uint64_t(dmtest::Day(10, 0)) + uint64_t(s)) * kSec; }
// Sixteen blocks of 64 KiB. The first three hold the head, the block index and the picture index,
// which leaves 13 for data.
constexpr uint64_t kSmallFile = 16 * 0x10000ULL;

// Starts each test with one raw picture file in section 0, holding three pictures of channel 1.
// The 70000 bytes of the second need two blocks, so the first picture has data block 0, the second
// has 1 and 2, and the third has 3. The position helpers and the expected results of the damage
// cases depend on this layout.
class Damage : public StoreFixture {
public:
    void SetUp() override {
        StoreFixture::SetUp();
        MakeDisks(1, 3);
        CPictureTask::SetMaxFileLen(kSmallFile);
        data = {Bytes(1, 100), Bytes(2, 70000), Bytes(3, 300)};
        items = {MakeItem(1, At(1), 100), MakeItem(1, At(2), 70000), MakeItem(1, At(3), 300)};
        WriteRawPictureFile(Img(), 0, kSmallFile, 3, items, &data);
    }
    const TestImage& Img() const { return *m_disks[0]; }
    uint64_t Base() const { return Img().SectionBase(0); }
    // Picture index entries are 64 bytes apart and start in the third block of the file; i counts
    // from 0, so IndexPos(1) is the 70000-byte picture.
    uint64_t IndexPos(uint32_t i) const { return Base() + 2 * 0x10000ULL + i * 64ULL; }  // c = p = 1
    // One 16-byte picture GUID per data block, naming the picture that the block belongs to.
    uint64_t BlockIndexPos(uint32_t k) const { return Base() + 0x10000ULL + k * 16ULL; }
    // The trailer sits behind the data area of block k. The cases below use its fields at offset 4
    // (valid length) and offset 8 (picture GUID).
    uint64_t TrailerPos(uint32_t k) const { return Base() + (3ULL + k) * 0x10000ULL + kelvar::kPictureBlockDataLen; }

    std::vector<std::vector<uint8_t>> data;
    std::vector<_picture_index_item_> items;
};

// The outcomes of reading a picture: its exact bytes, 0 when it is found but its blocks do not
// bear it out, or -1 when it is not found at all.
enum Want { kBytes, kZero, kNone };

TEST_F(Damage, HostileFilesGiveRefusalsNeverOtherBytes) {
    // Index entries that contradict themselves are not found: 70000 bytes in 1 block gives -1.
    // Entries that only disagree with the data answer 0: 5000 bytes would fit in one block, but
    // the trailer counts 300. Writing the third picture's GUID over block index entry 0 spoils two
    // pictures, since the first loses its only block and the third now has one too many.
    struct Case {
        const char* name;
        std::function<void(Damage&)> damage;
        Want want[3];
    } cases[] = {
        {"intact", [](Damage&) {}, {kBytes, kBytes, kBytes}},
        {"magic", [](Damage& d) { d.Img().Write(d.Base(), "XXXX", 4); }, {kNone, kNone, kNone}},
        {"index count beyond the file",
         [](Damage& d) { d.Img().WriteAs<uint32_t>(d.Base() + offsetof(_picture_file_head_, dwValidIndexNum), 0xFFFFFFFF); },
         {kNone, kNone, kNone}},
        {"data block count beyond the section",
         [](Damage& d) { d.Img().WriteAs<uint32_t>(d.Base() + offsetof(_picture_file_head_, dwDataBlockNum), 0x7FFFFFFF); },
         {kNone, kNone, kNone}},
        {"data start block",
         [](Damage& d) { d.Img().WriteAs<uint8_t>(d.Base() + offsetof(_picture_file_head_, byDataStartBlock), 2); },
         {kNone, kNone, kNone}},
        {"fewer entries counted",
         [](Damage& d) { d.Img().WriteAs<uint32_t>(d.Base() + offsetof(_picture_file_head_, dwValidIndexNum), 2); },
         {kBytes, kBytes, kNone}},
        {"entry block count beyond the file",
         [](Damage& d) { d.Img().WriteAs<uint16_t>(d.IndexPos(1) + offsetof(_picture_index_item_, usPictureBlockNum), 500); },
         {kBytes, kNone, kBytes}},
        {"entry block count that does not match its length",
         [](Damage& d) { d.Img().WriteAs<uint16_t>(d.IndexPos(1) + offsetof(_picture_index_item_, usPictureBlockNum), 1); },
         {kBytes, kNone, kBytes}},
        {"entry of length 0",
         [](Damage& d) { d.Img().WriteAs<uint32_t>(d.IndexPos(0) + offsetof(_picture_index_item_, dwLen), 0); },
         {kNone, kBytes, kBytes}},
        {"entry not valid", [](Damage& d) { d.Img().WriteAs<uint8_t>(d.IndexPos(2) + offsetof(_picture_index_item_, byValid), 0); },
         {kBytes, kBytes, kNone}},
        {"entry longer than its blocks hold",
         [](Damage& d) { d.Img().WriteAs<uint32_t>(d.IndexPos(2) + offsetof(_picture_index_item_, dwLen), 5000); },
         {kBytes, kBytes, kZero}},
        {"entries out of time order",
         [](Damage& d) {
             // Swaps the first and third entries, so the times run backwards on disk. All three
             // must still be found, so a lookup may not rely on the stored order.
             d.Img().WriteAs(d.IndexPos(0), d.items[2]);
             d.Img().WriteAs(d.IndexPos(2), d.items[0]);
         },
         {kBytes, kBytes, kBytes}},
        {"block index entry cleared", [](Damage& d) { d.Img().Write(d.BlockIndexPos(2), std::vector<uint8_t>(16).data(), 16); },
         {kBytes, kZero, kBytes}},
        {"block index entry names another picture",
         [](Damage& d) { d.Img().Write(d.BlockIndexPos(0), d.items[2].abyPictureGuid, 16); },
         {kZero, kBytes, kZero}},
        {"trailer of another picture",
         [](Damage& d) { d.Img().Write(d.TrailerPos(3) + 8, d.items[0].abyPictureGuid, 16); },
         {kBytes, kBytes, kZero}},
        {"trailer length beyond the block", [](Damage& d) { d.Img().WriteAs<uint32_t>(d.TrailerPos(1) + 4, 70000); },
         {kBytes, kZero, kBytes}},
        {"first block not full", [](Damage& d) { d.Img().WriteAs<uint32_t>(d.TrailerPos(1) + 4, 100); },
         {kBytes, kZero, kBytes}},
    };
    StartStore();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The file is written afresh for each case while the disk is not added to the store, so
        // neither earlier damage nor the picture added below carries over into the next one.
        WriteRawPictureFile(Img(), 0, kSmallFile, 3, items, &data);
        c.damage(*this);
        AddDisk(0);
        for (size_t i = 0; i < 3; ++i) {
            // Starts at a value that is none of the expected answers, so a result that was never
            // set cannot pass for a refusal.
            int32_t r = 99;
            const std::vector<uint8_t> got = Get(1, At(int(i) + 1), &r);
            if (c.want[i] == kBytes) {
                EXPECT_EQ(got, data[i]) << i;
            } else {
                EXPECT_EQ(r, c.want[i] == kZero ? 0 : -1) << i;
            }
        }
        // The result is not looked at; searching the full time range over the damaged index only
        // has to return.
        Search(1, 1, 0, 0, 0xFFFFFFFF);
        // The store keeps storing pictures.
        ASSERT_EQ(Add(2, At(10), Bytes(10, 100)), 0);
        int32_t r = 0;
        EXPECT_EQ(Get(2, At(10), &r), Bytes(10, 100));
        ASSERT_EQ(KELVAR_RemoveHDD(1), 0);
    }
}

// Three faults follow one another on the same disk: every write fails, one data write fails, then
// one index write fails. Each step builds on the pictures stored before it, and the same fault
// record is reused, so the operation and path set at the start stay in force.
TEST_F(Damage, DeviceFaultsStopTheAdditionWithoutMovingOn) {
    StartStore();
    AddDisk(0);
    ASSERT_EQ(Add(2, At(10), Bytes(10, 100)), 0);
    // The device is full: nothing is stored, the file stays the open one, nothing else
    // is taken or covered.
    plat::test::Fault f;
    f.op = plat::test::Op::Write;
    f.pathPart = Img().Path();
    // With -1 the fault does not wear off, so both additions below fail; it lasts until it is
    // removed by its id.
    f.count = -1;
    f.sysErrno = 28;  // ENOSPC
    const int id = plat::test::InjectFault(f);
    EXPECT_EQ(Add(2, At(11), Bytes(11, 100)), -1);
    EXPECT_EQ(Add(2, At(12), Bytes(12, 200000)), -1);
    plat::test::RemoveFault(id);
    EXPECT_EQ(Img().ReadEntry(0).usStatus, 1);  // still the open file, not closed to move on
    // Section 1 is still unused: the failed additions did not move on to a fresh section.
    EXPECT_EQ(Img().ReadEntry(1).usFileType, 0);
    int32_t r = 0;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Get(1, At(i + 1), &r), data[size_t(i)]) << i;
    // The refused picture must not have left an index entry behind, hence -1 and not 0.
    Get(2, At(11), &r);
    EXPECT_EQ(r, -1);
    // The device takes writes again.
    EXPECT_EQ(Add(2, At(13), Bytes(13, 100)), 0);
    EXPECT_EQ(Get(2, At(13), &r), Bytes(13, 100));

    // A bad sector under one data block: the file is closed and the addition tries no
    // file twice; the next addition goes on.
    f.sysErrno = 5;  // EIO
    // A single failure, limited to the data blocks of section 0: the range starts after the three
    // leading blocks, so head and index writes are not hit.
    f.count = 1;
    f.offsetLo = Img().SectionBase(0) + 3 * 0x10000ULL;
    f.offsetHi = Img().SectionBase(0) + kSmallFile;
    plat::test::InjectFault(f);
    EXPECT_EQ(Add(2, At(14), Bytes(14, 100)), -1);
    plat::test::ClearFaults();
    EXPECT_EQ(Add(2, At(15), Bytes(15, 100)), 0);
    EXPECT_EQ(Get(2, At(13), &r), Bytes(13, 100));
    EXPECT_EQ(Get(2, At(15), &r), Bytes(15, 100));
    Get(2, At(14), &r);
    EXPECT_EQ(r, -1);

    // The data is written but its index is not: the picture is not reported stored and
    // is not found; a picture of the same channel and time stays as it was.
    ASSERT_EQ(Add(2, At(16), Bytes(16, 100)), 0);
    // The range now covers the second and third blocks, which hold the block index and the picture
    // index. The data blocks lie behind it, so the picture's bytes are written and the failure
    // comes afterwards.
    f.offsetLo = Img().SectionBase(0) + 0x10000ULL;
    f.offsetHi = Img().SectionBase(0) + 3 * 0x10000ULL;
    plat::test::InjectFault(f);
    // Same channel and time as the picture just stored but different bytes, so the read below
    // shows which of the two the index still points to.
    EXPECT_EQ(Add(2, At(16), Bytes(17, 100)), -1);
    plat::test::ClearFaults();
    const auto found = Search(2, 1, 0, dmtest::Day(10, 0), dmtest::Day(10, 1));
    // The refused pictures 11, 12 and 14 are absent, and 16 is listed once although it was added
    // twice.
    ASSERT_EQ(found.size(), 4u);  // 10, 13, 15, 16
    EXPECT_EQ(Get(2, At(16), &r), Bytes(16, 100));
    EXPECT_EQ(Add(2, At(18), Bytes(18, 100)), 0);
    EXPECT_EQ(Get(2, At(18), &r), Bytes(18, 100));
}

TEST_F(Damage, LongSearchesComeInBatches) {
    std::vector<_picture_index_item_> many;
    // The pictures are 1 ms apart, so all 11000 fall within 11 seconds, inside the range searched.
    // Lengths cycle through 1, 2 and 3, so neighbouring items differ in both fields compared
    // below.
    for (int i = 0; i < 11000; ++i) many.push_back(MakeItem(5, At(0) + uint64_t(i) * 1000, 1 + uint32_t(i % 3)));
    // Goes into section 1, next to the fixture's file in section 0. No picture data is passed, as
    // the test compares only what the index lists.
    WriteRawPictureFile(Img(), 1, 0, 3, many);
    StartStore();
    AddDisk(0);
    int batches = 0;
    const auto found = Search(5, 1, 0, dmtest::Day(10, 0), dmtest::Day(10, 1), &batches);
    ASSERT_EQ(found.size(), 11000u);
    // A full first batch of 10,922 leaves 78 items for the second.
    EXPECT_EQ(batches, 2);  // 10,922 items fit in one batch
    // Comparing item by item shows that nothing is lost, repeated or reordered where one batch
    // ends and the next begins.
    for (size_t i = 0; i < found.size(); ++i) {
        ASSERT_EQ(found[i].ullTime, many[i].ullTime) << i;
        ASSERT_EQ(found[i].dwLen, many[i].dwLen) << i;
    }
}

}  // namespace

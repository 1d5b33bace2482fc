/*
 * Drives reference-counted byte blocks through the TAMSEL exports, which name each block by a
 * 32-bit handle. A block starts with one node of limited room; pushed data fills that room first
 * and then goes into further nodes, while reading answers from the first node alone. Each test
 * initialises the library and quits it at the end, and the fixture collects the errors printed
 * meanwhile, so messages are checked as well as results. Refusals give 0 for a new handle and -1
 * otherwise, and must leave live blocks as they were.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <numeric>
#include <set>
#include <vector>

#include "PrintCapture.h"
#include "Tamsel.h"

using ::testing::ElementsAre;

namespace {

// The values count up from first, so pieces join to a known whole: Bytes(10, 0) followed by
// Bytes(6, 10) equals Bytes(16, 0).
std::vector<uint8_t> Bytes(size_t n, uint8_t first) {
    std::vector<uint8_t> v(n);
    std::iota(v.begin(), v.end(), first);
    return v;
}

// Copies what GetData hands out. A refused handle and an empty block both yield an empty vector;
// GetDataLen tells them apart with -1 and 0.
std::vector<uint8_t> FirstNode(uint32_t h) {
    void* data = nullptr;
    const int32_t len = TAMSEL_GetData(h, &data);
    if (len <= 0) return {};
    const auto* p = static_cast<const uint8_t*>(data);
    return std::vector<uint8_t>(p, p + len);
}

class TamselTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(TAMSEL_Initial(), 0); }
    void TearDown() override { TAMSEL_Quit(); }
    // The messages of errors printed so far (through the Grindel sink).
    std::vector<std::string> Errors(const char* function = nullptr) {
        std::vector<std::string> out;
        // Covers everything captured since the last prints.Clear(), or since the fixture was
        // built. Without a function name, errors from all functions count.
        for (const CapturedPrint& p : prints.Prints()) {
            if (p.level == GRINDEL_LEVEL_ERROR && (function == nullptr || p.function == function)) {
                EXPECT_EQ(p.file, "src/MemBlock");
                out.push_back(p.message);
            }
        }
        return out;
    }
    PrintCapture prints;
};

TEST_F(TamselTest, NewNoDataReportsItsLengthBeforeAnythingIsWritten) {
    void* data = nullptr;
    const uint32_t h = TAMSEL_NewNoData(&data, 1000);
    ASSERT_NE(h, 0u);
    ASSERT_NE(data, nullptr);
    std::memset(data, 0xAB, 1000);  // the whole array is the caller's to fill

    void* got = nullptr;
    EXPECT_EQ(TAMSEL_GetData(h, &got), 1000);
    EXPECT_EQ(got, data);
    EXPECT_EQ(TAMSEL_GetDataLen(h), 1000);
    EXPECT_EQ(TAMSEL_ReleaseRef(h), 0);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(TamselTest, NewWithRoomTakesLaterDataInPlace) {
    const auto head = Bytes(10, 0), tail = Bytes(6, 10);
    const uint32_t h = TAMSEL_New(head.data(), 10, 16);
    ASSERT_NE(h, 0u);
    void* before = nullptr;
    TAMSEL_GetData(h, &before);
    // 10 of the 16 bytes are used, so the 6 new ones just fit.
    EXPECT_EQ(TAMSEL_PushData(h, tail.data(), 6, 0), 0);

    void* after = nullptr;
    EXPECT_EQ(TAMSEL_GetData(h, &after), 16);
    EXPECT_EQ(after, before);  // no second node, no move
    EXPECT_EQ(FirstNode(h), Bytes(16, 0));
    EXPECT_EQ(TAMSEL_GetDataLen(h), 16);
    EXPECT_TRUE(Errors().empty());
    TAMSEL_Delete(h);
}

TEST_F(TamselTest, PushOverCapacityFillsTheNodeThenAddsASecond) {
    const auto all = Bytes(30, 0);
    const uint32_t h = TAMSEL_New(all.data(), 10, 16);
    // 6 bytes fill the first node; the other 14 go to a second one with room for 64. The push
    // returns success although it prints two errors.
    ASSERT_EQ(TAMSEL_PushData(h, all.data() + 10, 20, 64), 0);

    EXPECT_THAT(Errors("CMemBlock::PushData"),
                ElementsAre("AllDataLen = 16, nDataLen = 20, nCopyLen = 6, ", "ASSERT"));
    EXPECT_EQ(TAMSEL_GetDataLen(h), 30);
    // Reading answers from the first node only, and says the block is unusual.
    EXPECT_EQ(FirstNode(h), Bytes(16, 0));
    EXPECT_THAT(Errors("CMemBlock::GetData"), ElementsAre("ASSERT"));
    // The second node got the 14 bytes that did not fit and room up to the buffer
    // length: 50 more fill it exactly, one more starts a third node.
    const auto more = Bytes(51, 30);
    prints.Clear();
    EXPECT_EQ(TAMSEL_PushData(h, more.data(), 50, 0), 0);
    EXPECT_EQ(TAMSEL_GetDataLen(h), 80);
    EXPECT_TRUE(Errors("CMemBlock::PushData").empty());
    EXPECT_EQ(TAMSEL_PushData(h, more.data() + 50, 1, 0), 0);
    // 16 bytes in the first node, 64 in the second and 1 in the third.
    EXPECT_EQ(TAMSEL_GetDataLen(h), 81);
    EXPECT_THAT(Errors("CMemBlock::PushData"),
                ElementsAre("AllDataLen = 64, nDataLen = 1, nCopyLen = 0, ", "ASSERT"));
    TAMSEL_Delete(h);
}

TEST_F(TamselTest, BlockLivesUntilTheLastOfItsReferences) {
    for (int n : {0, 1, 5}) {
        const uint32_t h = TAMSEL_New("abc", 3, 0);
        // A new block already holds one reference, so the first AddRef returns 2.
        for (int i = 1; i <= n; ++i) EXPECT_EQ(TAMSEL_AddRef(h), 1 + i);
        // With n = 5 there are 6 references; the drops return 5, 4, 3, 2 and 1, and the block
        // still reports its length after each.
        for (int i = n; i >= 1; --i) {
            // Delete and ReleaseRef drop a reference alike.
            EXPECT_EQ(i % 2 ? TAMSEL_ReleaseRef(h) : TAMSEL_Delete(h), i);
            EXPECT_EQ(TAMSEL_GetDataLen(h), 3);
        }
        EXPECT_EQ(TAMSEL_ReleaseRef(h), 0);  // the (n+1)-th frees it
        EXPECT_EQ(TAMSEL_GetDataLen(h), -1);
    }
}

TEST_F(TamselTest, FreedHandleIsRefusedEvenAfterManyNewBlocks) {
    const uint32_t stale = TAMSEL_New("x", 1, 0);
    ASSERT_EQ(TAMSEL_ReleaseRef(stale), 0);
    // Keep some blocks alive and cycle many others through the table.
    std::set<uint32_t> seen;
    std::vector<uint32_t> alive;
    for (int i = 0; i < 20000; ++i) {
        const uint32_t h = TAMSEL_New("y", 1, 0);
        // Even if places in the table are reused, the handle must differ, or a holder of the old
        // one would reach somebody else's block.
        ASSERT_NE(h, stale);
        seen.insert(h);
        if (i % 10 == 0) {
            alive.push_back(h);
        } else {
            TAMSEL_ReleaseRef(h);
        }
    }
    prints.Clear();
    // A marker value, to show that a refused GetData leaves the out-pointer as it was.
    void* data = reinterpret_cast<void*>(0x1);
    EXPECT_EQ(TAMSEL_AddRef(stale), -1);
    EXPECT_EQ(TAMSEL_ReleaseRef(stale), -1);
    EXPECT_EQ(TAMSEL_GetData(stale, &data), -1);
    EXPECT_EQ(data, reinterpret_cast<void*>(0x1));
    EXPECT_EQ(Errors().size(), 3u);
    for (uint32_t h : alive) EXPECT_EQ(TAMSEL_ReleaseRef(h), 0);
}

TEST_F(TamselTest, ForgedHandlesAreRefused) {
    const uint32_t live = TAMSEL_New("abcd", 4, 0);
    // Besides 0 and all ones, these are the live handle with one bit flipped or one added, so near
    // misses are tried too.
    const uint32_t forged[] = {0u, 0xFFFFFFFFu, live ^ 0x80000000u, live ^ 0x00100000u, live + 1, live ^ 0x00008000u};
    for (uint32_t h : forged) {
        prints.Clear();
        void* data = nullptr;
        EXPECT_EQ(TAMSEL_AddRef(h), -1) << std::hex << h;
        EXPECT_EQ(TAMSEL_ReleaseRef(h), -1);
        EXPECT_EQ(TAMSEL_Delete(h), -1);
        EXPECT_EQ(TAMSEL_PushData(h, "z", 1, 0), -1);
        EXPECT_EQ(TAMSEL_GetData(h, &data), -1);
        EXPECT_EQ(data, nullptr);
        EXPECT_EQ(TAMSEL_GetDataLen(h), -1);
        EXPECT_EQ(Errors().size(), 6u);
    }
    // The live block was not touched by any of it.
    EXPECT_EQ(FirstNode(live), (std::vector<uint8_t>{'a', 'b', 'c', 'd'}));
    EXPECT_EQ(TAMSEL_ReleaseRef(live), 0);
}

TEST_F(TamselTest, BadArgumentsAreRefusedAndLoseNothing) {
    const uint32_t h = TAMSEL_New("abcd", 4, 8);
    void* data = nullptr;
    struct Case {
        const char* what;
        bool refused;
    };
    // The calls run in order while the array is filled, and the pushes share one h, so a push that
    // took effect would show in the checks after the loop.
    const Case cases[] = {
        {"New negative length", TAMSEL_New("a", -1, 0) == 0},
        {"New negative buffer", TAMSEL_New("a", 1, -5) == 0},
        {"New null data", TAMSEL_New(nullptr, 5, 0) == 0},
        {"New absurd buffer", TAMSEL_New("a", 1, INT32_MAX) == 0},
        {"NewNoData null out", TAMSEL_NewNoData(nullptr, 5) == 0},
        {"NewNoData negative", TAMSEL_NewNoData(&data, -1) == 0},
        {"NewNoData absurd", TAMSEL_NewNoData(&data, INT32_MAX) == 0},
        {"Push negative", TAMSEL_PushData(h, "a", -1, 0) == -1},
        {"Push null data", TAMSEL_PushData(h, nullptr, 3, 0) == -1},
        {"Push absurd", TAMSEL_PushData(h, "a", INT32_MAX, 0) == -1},
        {"GetData null out", TAMSEL_GetData(h, nullptr) == -1},
    };
    for (const Case& c : cases) EXPECT_TRUE(c.refused) << c.what;
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(Errors().size(), std::size(cases));
    // The block still had 4 free bytes, so this also shows that a refused push does not copy the
    // part that would have fitted.
    EXPECT_EQ(FirstNode(h), (std::vector<uint8_t>{'a', 'b', 'c', 'd'}));
    EXPECT_EQ(TAMSEL_GetDataLen(h), 4);
    // Empty data is fine, with or without a pointer.
    EXPECT_EQ(TAMSEL_PushData(h, nullptr, 0, 0), 0);
    // A block without data is valid: it has a nonzero handle and a length of 0, and is deleted
    // like any other.
    const uint32_t empty = TAMSEL_New(nullptr, 0, 0);
    ASSERT_NE(empty, 0u);
    EXPECT_EQ(TAMSEL_GetDataLen(empty), 0);
    EXPECT_EQ(TAMSEL_Delete(empty), 0);
    EXPECT_EQ(TAMSEL_Delete(h), 0);
}

TEST_F(TamselTest, BlockNeverGrowsPastTheLargestLength) {
    // The array is never touched, so this costs address space only.
    void* data = nullptr;
    // The block's own array serves as the source of the push below, so the pointer does cover the
    // 1 GiB claimed and is not what makes the push fail.
    const uint32_t h = TAMSEL_NewNoData(&data, 1 << 30);
    if (h == 0) GTEST_SKIP() << "no address space for 1 GiB";
    // 1 GiB more would be 2^31 bytes, one more than a length can say.
    EXPECT_EQ(TAMSEL_PushData(h, data, 1 << 30, 0), -1);
    EXPECT_EQ(TAMSEL_GetDataLen(h), 1 << 30);
    EXPECT_EQ(TAMSEL_Delete(h), 0);
}

}  // namespace

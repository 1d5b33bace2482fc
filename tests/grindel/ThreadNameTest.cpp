/*
 * Runs a table of full thread names through grindel::ShortThreadName and compares each result with
 * the expected short form. The table covers fixed abbreviations, removed whitespace, cuts at the
 * length limit that keep UTF-8 characters whole, and the fallback for names with nothing left.
 */
#include <gtest/gtest.h>

#include "GrindelInternal.h"

namespace {

TEST(GrindelThreadName, ShortNamesFitTheSystemLimit) {
    const struct {
        const char* full;
        const char* shortName;
    } cases[] = {
        {"Write Frame Thread", "WriteFrame"},
        {"Read Write Ctrl Thread", "RWCtrl"},
        {"Face Write Thread", "FaceWrite"},
        {"Status Watch", "StatusWatch"},
        {"Chl Record Status Manager", "ChlRecStatus"},
        {"short", "short"},
        {"A name that is much too long", "Anamethatismuch"},
        {"Tab\tand\nbreak", "Tabandbreak"},
        {"", "grindel"},
        {nullptr, "grindel"},
        {"   ", "grindel"},
        // 14 ASCII bytes and a two-byte character that no longer fits whole.
        {"abcdefghijklmn\xc3\xa9xyz", "abcdefghijklmn"},
        {"abcdefghijklm\xc3\xa9xyz", "abcdefghijklm\xc3\xa9"},
    };
    for (const auto& c : cases) {
        const std::string got = grindel::ShortThreadName(c.full);
        // A null char pointer must not be streamed, so the failure text replaces it.
        EXPECT_EQ(got, c.shortName) << (c.full ? c.full : "(null)");
        EXPECT_LE(got.size(), grindel::kOsThreadNameMax);
    }
}

}  // namespace

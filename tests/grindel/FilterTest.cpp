// Run once per value of GRINDEL_PRINT_LEVEL (see CMakeLists.txt).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "PrintCapture.h"

namespace {

TEST(GrindelFilter, LevelFromEnvironmentDecidesWhatIsPrinted) {
    // getenv gives null for an unset variable, and a std::string must not be built from null.
    // Unset therefore becomes an empty level, for which all three prints are expected.
    const char* env = std::getenv("GRINDEL_PRINT_LEVEL");
    const std::string level = env != nullptr ? env : "";
    // Expected passes for error, warn and normal prints.
    bool want[3] = {true, true, true};
    // Levels are cumulative: "warn" gives {true, true, false}, and a value not listed here leaves
    // everything on.
    if (level == "none") {
        want[0] = want[1] = want[2] = false;
    } else if (level == "error") {
        want[1] = want[2] = false;
    } else if (level == "warn") {
        want[2] = false;
    }
    PrintCapture capture;
    GRINDEL_ErrorPrint("e", "m", 1, "f");
    GRINDEL_WarnPrint("w", "m", 1, "f");
    GRINDEL_NormalPrint("n", "m", 1, "f");
    EXPECT_EQ(capture.Count("e") == 1, want[0]) << level;
    EXPECT_EQ(capture.Count("w") == 1, want[1]) << level;
    EXPECT_EQ(capture.Count("n") == 1, want[2]) << level;
}

}  // namespace

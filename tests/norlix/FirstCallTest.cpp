// Run once per value of NORLIX_FIRST_CALL (see CMakeLists.txt): the first call of the
// process decides the set-up of the root category.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <log4cpp/Category.hh>
#include <log4cpp/Priority.hh>

#include "Norlix.h"
#include "TempDir.h"

namespace {

// Looks only at the appenders attached directly to the root category; one attached to a named
// category would not be found.
bool HasAppender(const char* name) {
    for (log4cpp::Appender* a : log4cpp::Category::getRoot().getAllAppenders()) {
        if (a->getName() == name) return true;
    }
    return false;
}

TEST(NorlixFirstCall, SetsUpTheRootCategoryOnFirstUse) {
    const char* env = std::getenv("NORLIX_FIRST_CALL");
    ASSERT_NE(env, nullptr);
    const std::string first = env;
    // Must exist before the first logging call: the log file names are relative, so the files land
    // in whatever directory is current when the appender opens them.
    TempWorkDir dir;

    // Capture starts before the first call, because that same call both sets up the standard
    // output appender and writes through it.
    testing::internal::CaptureStdout();
    if (first == "write") {
        Tz_Write_Log(300, "CMain::Start", "started %d", 1);
        // In log4cpp a larger number is less urgent. With the root at ERROR (300), a line of 400
        // is dropped, which the check for its text further down relies on.
        Tz_Write_Log(400, "CMain::Start", "below the default level");
    } else if (first == "set_file") {
        Tz_Set_Log_File("own.log", 0, 0, nullptr);
        Tz_Write_Log(300, "CMain::Start", "started %d", 1);
    } else {
        Tz_Write_Log2("viewer", 300, "CMain::Start", "started %d", 1);
    }
    const std::string out = testing::internal::GetCapturedStdout();

    if (first == "write_category") {
        // A named category does not set up the root.
        EXPECT_FALSE(HasAppender("TzLogFileAppend"));
        EXPECT_FALSE(HasAppender("TzLogStdoutAppend"));
        EXPECT_FALSE(std::filesystem::exists("TzLogMessage.log"));
        return;
    }
    EXPECT_EQ(log4cpp::Category::getRoot().getPriority(), log4cpp::Priority::ERROR);
    EXPECT_TRUE(HasAppender("TzLogFileAppend"));
    EXPECT_TRUE(HasAppender("TzLogStdoutAppend"));
    // When the file is set first, its name takes the place of the default one, so TzLogMessage.log
    // must not appear at all. The priority and the standard output appender are expected to be the
    // same either way.
    const std::string logFile = first == "write" ? "TzLogMessage.log" : "own.log";
    EXPECT_EQ(std::filesystem::exists("TzLogMessage.log"), first == "write");
    const std::string line = "<ERROR><CMain::Start>:started 1\n";
    const std::string logged = TempWorkDir::Read(logFile);
    EXPECT_NE(logged.find(line), std::string::npos) << logged;
    EXPECT_EQ(logged.find("below the default level"), std::string::npos);
    EXPECT_NE(out.find(line), std::string::npos) << out;
}

}  // namespace

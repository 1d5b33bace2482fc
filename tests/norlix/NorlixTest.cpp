/*
 * Drives the Tz_ logging functions and checks what reaches the log files, standard output and the
 * appenders of log4cpp's root category. The root category belongs to the process, so settings
 * outlive a test; the fixture therefore sets the file, standard output and level again before each
 * one. Every test runs in its own temporary directory, and relative log names resolve there.
 * Expected lines are mostly matched as whole-text patterns, so an extra or missing line fails as
 * surely as a wrong one.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <log4cpp/Category.hh>
#include <log4cpp/Priority.hh>
#include <log4cpp/RollingFileAppender.hh>

#include "Norlix.h"
#include "TempDir.h"

using ::testing::HasSubstr;
using ::testing::MatchesRegex;

namespace {

// Date, time and milliseconds after a comma, as the default pattern prints them. MatchesRegex has
// to match the entire text, so patterns built from this also prove that nothing else was written.
const char* const kDate = "[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2},[0-9]{3}";

// Returns every match and not just the first, so a test can tell an appender that was replaced
// (one entry) from one that was added twice.
std::vector<log4cpp::Appender*> Appenders(const char* name) {
    std::vector<log4cpp::Appender*> out;
    for (log4cpp::Appender* a : log4cpp::Category::getRoot().getAllAppenders()) {
        if (a->getName() == name) out.push_back(a);
    }
    return out;
}

// The member dir is constructed before SetUp runs, so test.log is created inside the temporary
// directory. The three calls in SetUp put back a known state: a file with default limits and
// pattern, no standard output, and level 600 (INFO).
class NorlixTest : public ::testing::Test {
protected:
    void SetUp() override {
        Tz_Set_Log_File("test.log", 0, 0, nullptr);
        Tz_Set_Log_Stdout(0, nullptr);
        Tz_Set_Log_Level(600);
    }
    // Reads through the absolute path of the directory; a file that does not exist reads as an
    // empty string.
    std::string Log(const char* file = "test.log") { return TempWorkDir::Read(dir.Path() / file); }
    TempWorkDir dir;
};

// Only the exact hundreds from 0 to 700 are kept. Everything else becomes 400 and is not rounded:
// 50 gives 400, not 0, and 800, which is NOTSET in log4cpp, gives 400 too.
TEST_F(NorlixTest, LevelsOutsideTheKnownPrioritiesBecomeWarning) {
    const struct {
        int32_t level;
        int expected;
    } cases[] = {{0, 0}, {100, 100}, {300, 300}, {450, 400}, {600, 600}, {700, 700},
                 {-1, 400}, {800, 400}, {50, 400}, {INT32_MAX, 400}};
    for (const auto& c : cases) {
        Tz_Set_Log_Level(c.level);
        EXPECT_EQ(log4cpp::Category::getRoot().getPriority(), c.expected) << c.level;
    }
    // The same mapping applies to the level of a line: 650 is written as a warning.
    Tz_Set_Log_Level(400);
    // The mapping has to come before the comparison with the root level: 650 taken as it is would
    // be dropped at 400, while mapped to 400 it passes.
    Tz_Write_Log(650, "F", "odd level");
    EXPECT_THAT(Log(), MatchesRegex(std::string("<") + kDate + "><WARN><F>:odd level\n"));
}

TEST_F(NorlixTest, LineCarriesPriorityAndFunctionAndFollowsTheRootLevel) {
    Tz_Write_Log(600, "PlayList::Opensearch", "found %d periods on %s", 3, "disk");
    Tz_Write_Log(700, "PlayList::Opensearch", "dropped at 600");
    Tz_Set_Log_Level(700);
    Tz_Write_Log(700, "PlayList::Opensearch", "written at %d", 700);
    const std::string d = std::string("<") + kDate + ">";
    // The pattern spans the whole file, so the 700 line sent while the level was 600 would break
    // the match if it had been written.
    EXPECT_THAT(Log(), MatchesRegex(d + "<INFO><PlayList::Opensearch>:found 3 periods on disk\n" + d +
                                    "<DEBUG><PlayList::Opensearch>:written at 700\n"));
}

TEST_F(NorlixTest, SettingTheFileAgainReplacesTheAppender) {
    Tz_Set_Log_File("second.log", 0, 0, nullptr);
    ASSERT_EQ(Appenders("TzLogFileAppend").size(), 1u);
    Tz_Write_Log(600, "F", "to the second");
    // SetUp made test.log the first target; it stays empty because the old appender was taken off
    // before the line was written.
    EXPECT_EQ(Log("test.log"), "");
    EXPECT_THAT(Log("second.log"), HasSubstr("<F>:to the second"));
    // The write bits of group and others are masked out first, since they depend on the umask of
    // whoever runs the test: 0664 and 0644 both pass.
    EXPECT_EQ(std::filesystem::status(dir.Path() / "second.log").permissions() & ~std::filesystem::perms(0022),
              std::filesystem::perms(0644));
}

// Each limit falls back separately: a size of 0 becomes 104857600 (100 MiB) and a backup count of
// 0 becomes 10, so {0, 2} gives 100 MiB with 2 backups.
TEST_F(NorlixTest, FileLimitsDefaultWhenZero) {
    const struct {
        uint32_t size, backups;
        size_t wantSize;
        unsigned wantBackups;
    } cases[] = {{0, 0, 104857600, 10}, {4096, 3, 4096, 3}, {0, 2, 104857600, 2}, {1000, 0, 1000, 10}};
    for (const auto& c : cases) {
        Tz_Set_Log_File("limits.log", c.size, c.backups, "%m%n");
        auto appenders = Appenders("TzLogFileAppend");
        ASSERT_EQ(appenders.size(), 1u);
        // The limits can be read only through the rolling appender type, so the cast also checks
        // which kind of appender was installed.
        auto* rolling = dynamic_cast<log4cpp::RollingFileAppender*>(appenders[0]);
        ASSERT_NE(rolling, nullptr);
        EXPECT_EQ(rolling->getMaxFileSize(), c.wantSize);
        EXPECT_EQ(rolling->getMaxBackupIndex(), c.wantBackups);
    }
}

TEST_F(NorlixTest, FileRollsOverAtTheGivenSizeKeepingTheGivenBackups) {
    Tz_Set_Log_File("roll.log", 200, 2, "%m%n");
    // Each line is 29 bytes with its newline, about 2900 bytes in all. That is far more than three
    // files of some 200 bytes hold, so the oldest backups must have been discarded.
    for (int i = 0; i < 100; ++i) Tz_Write_Log(600, "F", "line %03d of the rolling test", i);
    namespace fs = std::filesystem;
    EXPECT_TRUE(fs::exists(dir.Path() / "roll.log.1"));
    EXPECT_TRUE(fs::exists(dir.Path() / "roll.log.2"));
    EXPECT_FALSE(fs::exists(dir.Path() / "roll.log.3"));
    // A file may pass the limit by the line that reaches it: 200 plus 29 is 229, within the 240
    // allowed here.
    EXPECT_LE(fs::file_size(dir.Path() / "roll.log.1"), 240u);
    EXPECT_THAT(Log("roll.log"), HasSubstr("line 099 of the rolling test"));
}

TEST_F(NorlixTest, StandardOutputCanBeSwitchedOffAndOn) {
    EXPECT_TRUE(Appenders("TzLogStdoutAppend").empty());
    testing::internal::CaptureStdout();
    Tz_Write_Log(600, "F", "not on stdout");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    Tz_Set_Log_Stdout(1, nullptr);
    Tz_Set_Log_Stdout(1, nullptr);  // replaced, not doubled
    EXPECT_EQ(Appenders("TzLogStdoutAppend").size(), 1u);
    testing::internal::CaptureStdout();
    Tz_Write_Log(600, "F", "on stdout");
    // Matches exactly one line, so a second appender left over from the repeated call would show
    // up here as a doubled line.
    EXPECT_THAT(testing::internal::GetCapturedStdout(),
                MatchesRegex(std::string("<") + kDate + "><INFO><F>:on stdout\n"));

    Tz_Set_Log_Stdout(1, "[%p] %m%n");
    testing::internal::CaptureStdout();
    Tz_Write_Log(300, "F", "own pattern");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[ERROR] own pattern\n");

    // An appender is still attached from the previous step, so this also shows that a value other
    // than 1 removes it.
    Tz_Set_Log_Stdout(2, nullptr);  // only 1 switches it on
    EXPECT_TRUE(Appenders("TzLogStdoutAppend").empty());
}

// Each case makes one failing call and expects the reason on standard output. The appenders must
// come through unchanged: test.log still takes lines, and the rejected standard output pattern
// leaves no appender behind although the call asked for one.
TEST_F(NorlixTest, BadSettingsAreReportedAndKeepTheOldAppender) {
    const struct {
        const char* what;
        void (*call)();
        const char* report;
    } cases[] = {
        {"missing directory", [] { Tz_Set_Log_File("no/such/dir/x.log", 0, 0, nullptr); }, "Set Log File Failed: "},
        {"null file name", [] { Tz_Set_Log_File(nullptr, 0, 0, nullptr); }, "Set Log File Failed: "},
        {"bad file pattern", [] { Tz_Set_Log_File("other.log", 0, 0, "%q"); }, "Set Log Pattern Failed: "},
        {"bad stdout pattern", [] { Tz_Set_Log_Stdout(1, "50%"); }, "Set Log Pattern Failed: "},
    };
    for (const auto& c : cases) {
        testing::internal::CaptureStdout();
        c.call();
        EXPECT_THAT(testing::internal::GetCapturedStdout(), HasSubstr(c.report)) << c.what;
    }
    EXPECT_TRUE(Appenders("TzLogStdoutAppend").empty());
    Tz_Write_Log(600, "F", "still here");
    EXPECT_THAT(Log(), HasSubstr("<F>:still here"));
    // The bad pattern came with a valid file name; the missing file shows that the refused call
    // did not leave an empty log behind.
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "other.log"));
}

TEST_F(NorlixTest, PropertyFileConfiguresOrReportsWhy) {
    testing::internal::CaptureStdout();
    Tz_Set_Log_Config_File("missing.properties");
    EXPECT_THAT(testing::internal::GetCapturedStdout(), MatchesRegex("Set Log Config File Failed: .*\n"));

    {
        // The inner scope closes the stream, so the properties are flushed to disk before they are
        // read.
        std::ofstream props(dir.Path() / "good.properties");
        // The viewer category gets its own level and file, and additivity=false keeps its lines
        // from also going to the root's appenders. The pattern prints %x, log4cpp's nested
        // diagnostic context, which is where the function name is expected to arrive.
        props << "log4cpp.rootCategory=INFO\n"
                 "log4cpp.category.viewer=NOTICE, viewerFile\n"
                 "log4cpp.additivity.viewer=false\n"
                 "log4cpp.appender.viewerFile=FileAppender\n"
                 "log4cpp.appender.viewerFile.fileName=viewer.log\n"
                 "log4cpp.appender.viewerFile.layout=PatternLayout\n"
                 "log4cpp.appender.viewerFile.layout.ConversionPattern=%p %x %m%n\n";
    }
    testing::internal::CaptureStdout();
    Tz_Set_Log_Config_File("good.properties");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    Tz_Write_Log2("viewer", 500, "Viewer::Open", "opened %s", "disk");
    // NOTICE is 500, so a line of 600 is dropped by the category's own level even though the root
    // is at INFO (600).
    Tz_Write_Log2("viewer", 600, "Viewer::Open", "below notice");
    EXPECT_EQ(Log("viewer.log"), "NOTICE Viewer::Open opened disk\n");
}

TEST_F(NorlixTest, NullArgumentsAreIgnored) {
    // A null function name prints as empty brackets and a null category name means the root. For a
    // null format the test requires only that the call returns and later lines are still written.
    Tz_Write_Log(600, nullptr, "no function");
    Tz_Write_Log(600, "F", nullptr);
    Tz_Write_Log2(nullptr, 600, "G", "root by default");
    testing::internal::CaptureStdout();
    Tz_Set_Log_Config_File(nullptr);
    EXPECT_THAT(testing::internal::GetCapturedStdout(), HasSubstr("Set Log Config File Failed: "));
    const std::string log = Log();
    EXPECT_THAT(log, HasSubstr("<>:no function"));
    EXPECT_THAT(log, HasSubstr("<G>:root by default"));
}

}  // namespace

// Logging through log4cpp: a rolling log file and standard output on the root
// category, set up on first use, and printf-style writes stamped with the caller's
// function name through the nested diagnostic context.
#include <cstdarg>
#include <exception>
#include <iostream>
#include <memory>
#include <mutex>
#include <string>

#include <log4cpp/Appender.hh>
#include <log4cpp/Category.hh>
#include <log4cpp/Configurator.hh>
#include <log4cpp/NDC.hh>
#include <log4cpp/OstreamAppender.hh>
#include <log4cpp/PatternLayout.hh>
#include <log4cpp/Priority.hh>
#include <log4cpp/PropertyConfigurator.hh>
#include <log4cpp/RollingFileAppender.hh>

#include "Norlix.h"

namespace {

// The two appenders are found again by these names when they are replaced, so the names used for
// adding and removing must stay the same.
const char* const kFileAppenderName = "TzLogFileAppend";
const char* const kStdoutAppenderName = "TzLogStdoutAppend";
// In log4cpp's pattern language this prints the date, the priority, the nested diagnostic context
// (here the caller's function name), the message and a line end.
const char* const kDefaultPattern = "<%d><%p><%x>:%m%n";
const char* const kDefaultFileName = "TzLogMessage.log";
// 100 MiB (100 * 1024 * 1024 bytes); like the backup count below, it also stands in when a caller
// passes 0.
constexpr size_t kDefaultMaxFileSize = 104857600;
constexpr unsigned kDefaultMaxBackups = 10;
constexpr mode_t kFileMode = 0644;

log4cpp::Category* g_root = nullptr;
std::once_flag g_setUpOnce;

// log4cpp priorities go in steps of 100, with lower numbers more severe. Anything off these steps
// or above 700 becomes WARN: 350 gives 400, and so does 800.
log4cpp::Priority::Value MapLevel(int32_t nLevel) {
    switch (nLevel) {
        case 0: case 100: case 200: case 300: case 400: case 500: case 600: case 700:
            return nLevel;
        default:
            return log4cpp::Priority::WARN;
    }
}

// A pattern layout, or null (reported on standard output) when the pattern is malformed.
std::unique_ptr<log4cpp::PatternLayout> MakeLayout(const char* szPattern) {
    auto layout = std::make_unique<log4cpp::PatternLayout>();
    try {
        // Only a null pattern selects the default here. log4cpp throws on a malformed pattern, and
        // the half-made layout is then freed by its unique_ptr.
        layout->setConversionPattern(szPattern != nullptr ? szPattern : kDefaultPattern);
    } catch (const std::exception& e) {
        std::cout << "Set Log Pattern Failed: " << e.what() << std::endl;
        return nullptr;
    }
    return layout;
}

void RemoveAppender(log4cpp::Category& category, const char* name) {
    // getAllAppenders returns a copy of the set, so removing an appender does not disturb the
    // loop.
    for (log4cpp::Appender* appender : category.getAllAppenders()) {
        if (appender->getName() == name) category.removeAppender(appender);  // deletes it
    }
}

// The rolling file appender, with a way to see whether its file could be opened.
class LogFileAppender : public log4cpp::RollingFileAppender {
public:
    using log4cpp::RollingFileAppender::RollingFileAppender;
    // _fd is the file descriptor inherited from log4cpp's FileAppender; it is negative when the
    // open failed.
    bool IsOpen() const { return _fd >= 0; }
};

void SetLogFile(log4cpp::Category& root, const char* szFileName, uint32_t dwMaxFileSize, uint32_t dwMaxBackupNum,
                const char* szPattern) {
    // The layout is made before anything is touched, so a malformed pattern leaves the present log
    // file in use.
    auto layout = MakeLayout(szPattern != nullptr && *szPattern != '\0' ? szPattern : kDefaultPattern);
    if (!layout) return;
    const size_t maxSize = dwMaxFileSize != 0 ? dwMaxFileSize : kDefaultMaxFileSize;
    const unsigned maxBackups = dwMaxBackupNum != 0 ? dwMaxBackupNum : kDefaultMaxBackups;
    {
        // Open the file once under a name of its own first: a file that cannot be opened
        // keeps the old appender in place.
        LogFileAppender probe(std::string(kFileAppenderName) + ".probe", szFileName, maxSize, maxBackups, true,
                              kFileMode);
        if (!probe.IsOpen()) {
            std::cout << "Set Log File Failed: cannot open " << szFileName << std::endl;
            return;
        }
    }
    // The old appender goes first: appenders are registered by name.
    RemoveAppender(root, kFileAppenderName);
    // Opened in append mode, like the probe, so existing log text is kept. The probe has gone out
    // of scope by now and closed its own descriptor.
    auto* appender = new LogFileAppender(kFileAppenderName, szFileName, maxSize, maxBackups, true, kFileMode);
    // The appender takes over the layout and the category takes over the appender, hence the
    // release() and the plain new.
    appender->setLayout(layout.release());
    root.addAppender(appender);
}

void SetLogStdout(log4cpp::Category& root, int32_t nSwitch, const char* szPattern) {
    std::unique_ptr<log4cpp::PatternLayout> layout;
    // The new layout is made first, so that a malformed pattern keeps the old output running. Any
    // switch value other than 1 only removes the appender.
    if (nSwitch == 1) {
        layout = MakeLayout(szPattern);
        if (!layout) return;
    }
    RemoveAppender(root, kStdoutAppenderName);
    if (nSwitch != 1) return;
    auto* appender = new log4cpp::OstreamAppender(kStdoutAppenderName, &std::cout);
    appender->setLayout(layout.release());
    root.addAppender(appender);
}

// The root category, set up by the first call that needs it.
log4cpp::Category& Root(bool bFromSetLogFile) {
    // The flag counts only in the call that does the setup: when that call is about to set a log
    // file of its own, the default file is not created. If the setup throws, call_once stays open
    // and the next call tries again.
    std::call_once(g_setUpOnce, [bFromSetLogFile] {
        log4cpp::Category& root = log4cpp::Category::getRoot();
        root.setPriority(log4cpp::Priority::ERROR);
        if (!bFromSetLogFile) {
            SetLogFile(root, kDefaultFileName, kDefaultMaxFileSize, kDefaultMaxBackups, kDefaultPattern);
        }
        SetLogStdout(root, 1, kDefaultPattern);
        // Set last, so g_root is never published for a setup that broke off halfway.
        g_root = &root;
    });
    return *g_root;
}

void WriteLog(log4cpp::Category& category, int32_t nLevel, const char* szFunction, const char* szFormat,
              va_list args) {
    const log4cpp::Priority::Value priority = MapLevel(nLevel);
    // Checked before the push, so a message that is filtered out costs neither a context entry nor
    // any formatting.
    if (szFormat == nullptr || !category.isPriorityEnabled(priority)) return;
    // The context is a stack kept per thread. Each push needs its pop, also when logging throws,
    // or later messages of this thread would carry this function's name as well.
    log4cpp::NDC::push(szFunction != nullptr ? szFunction : "");
    try {
        category.logva(priority, szFormat, args);
    } catch (...) {
        log4cpp::NDC::pop();
        throw;
    }
    log4cpp::NDC::pop();
}

}  // namespace

extern "C" {

NORLIX_API void Tz_Set_Log_File(const char* szFileName, uint32_t dwMaxFileSize, uint32_t dwMaxBackupNum,
                                const char* szPattern) {
    try {
        // Checked before Root is called, so a missing name does not use up the one-time setup.
        if (szFileName == nullptr || *szFileName == '\0') {
            std::cout << "Set Log File Failed: no file name" << std::endl;
            return;
        }
        // Exceptions end in this function because they must not cross the C interface; the same
        // holds for the other exports.
        SetLogFile(Root(true), szFileName, dwMaxFileSize, dwMaxBackupNum, szPattern);
    } catch (const std::exception& e) {
        std::cout << "Set Log File Failed: " << e.what() << std::endl;
    } catch (...) {
    }
}

NORLIX_API void Tz_Set_Log_Level(int32_t nLevel) {
    try {
        // Applies to the root category, and through it to the named categories that have no
        // priority of their own. As a first call, it also sets up the default log file and
        // standard output.
        Root(false).setPriority(MapLevel(nLevel));
    } catch (...) {
    }
}

NORLIX_API void Tz_Set_Log_Stdout(int32_t nSwitch, const char* szPattern) {
    try {
        SetLogStdout(Root(false), nSwitch, szPattern);
    } catch (...) {
    }
}

NORLIX_API void Tz_Set_Log_Config_File(const char* szConfigFile) {
    try {
        if (szConfigFile == nullptr) {
            std::cout << "Set Log Config File Failed: no file name" << std::endl;
            return;
        }
        // log4cpp throws when the file cannot be read or holds a bad setting; the reason goes to
        // standard output, since logging itself may not be working.
        log4cpp::PropertyConfigurator::configure(szConfigFile);
    } catch (const std::exception& e) {
        std::cout << "Set Log Config File Failed: " << e.what() << std::endl;
    } catch (...) {
        std::cout << "Set Log Config File Failed: " << std::endl;
    }
}

NORLIX_API void Tz_Write_Log(int32_t nLevel, const char* szFunction, const char* szFormat, ...) {
    va_list args;
    va_start(args, szFormat);
    try {
        WriteLog(Root(false), nLevel, szFunction, szFormat, args);
    } catch (...) {
    }
    // Reached on every path because the handler above swallows everything that WriteLog or the
    // setup throws.
    va_end(args);
}

NORLIX_API void Tz_Write_Log2(const char* szCategory, int32_t nLevel, const char* szFunction, const char* szFormat,
                              ...) {
    va_list args;
    va_start(args, szFormat);
    try {
        // No name means the root category.
        log4cpp::Category& category =
            szCategory != nullptr ? log4cpp::Category::getInstance(szCategory) : log4cpp::Category::getRoot();
        // getInstance creates a named category on its first use. By log4cpp's defaults, such a
        // category takes its priority from its parents and passes its messages up to the root's
        // appenders.
        WriteLog(category, nLevel, szFunction, szFormat, args);
    } catch (...) {
    }
    va_end(args);
}

}  // extern "C"

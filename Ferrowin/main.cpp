// Ferrowin: the disk viewer. Usage: Ferrowin [DISK-OR-IMAGE]
#include <QApplication>
#include <QFile>
#include <QLoggingCategory>
#include <QScreen>
#include <QTimer>

#include "AppPaths.h"
#include "Ferrowin.h"
#include "Norlix.h"
#include "Screenshots.h"

namespace {

// The handler that was active before logMessages(), which passes every message on to it.
QtMessageHandler g_defaultHandler = nullptr;

// Warnings and errors of the program and of Qt also go to the log file.
void logMessages(QtMsgType type, const QMessageLogContext& context, const QString& msg) {
    // Debug and info messages give 0 and skip the log file.
    const int level = type == QtWarningMsg ? 400 : type == QtCriticalMsg || type == QtFatalMsg ? 300 : 0;
    if (level) {
        const QByteArray text = msg.toUtf8();
        // The function name can be null, as in builds without message context. The text goes
        // through "%s" so that percent signs in it are not read as formats.
        Tz_Write_Log(level, context.function ? context.function : "Ferrowin", "%s", text.constData());
    }
    if (g_defaultHandler) g_defaultHandler(type, context, msg);
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    app.setApplicationName("Ferrowin");

    const QByteArray logPath = AppPaths::logFile().toUtf8();
    Tz_Set_Log_File(logPath.constData(), 10485760, 20, "");
    Tz_Set_Log_Level(600);
    // Installed after the log file and level are set, so the first forwarded message finds them
    // ready.
    g_defaultHandler = qInstallMessageHandler(logMessages);
    // Needs a non-zero number: "1" turns the categories on, while an unset variable or a word
    // reads as 0.
    if (qEnvironmentVariableIntValue("FERROWIN_DEBUG_FRAMES"))
        QLoggingCategory::setFilterRules("ferrowin.frames.debug=true\nferrowin.search.debug=true");

    QString diskPath;
    QString screenshotDir;
    const QStringList args = app.arguments();
    // The last plain argument wins as the disk. "--screenshots out a.img" gives out as the folder
    // and a.img as the disk; other options starting with "--" are skipped.
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == "--screenshots" && i + 1 < args.size())
            screenshotDir = args[++i];
        else if (!args[i].startsWith("--"))
            diskPath = args[i];
    }

    Ferrowin window(diskPath.isEmpty() ? Ferrowin::rememberedDisk() : diskPath);

    QFile css(AppPaths::skin("/Skin/player/style.css"));
    // If the skin cannot be opened, the program starts without it.
    if (css.open(QIODevice::ReadOnly)) app.setStyleSheet(QString::fromUtf8(css.readAll()));

    // Where it was left last time, or centred on the first start.
    if (!window.restoreWindowPlace()) {
        const QRect screen = app.primaryScreen() ? app.primaryScreen()->geometry() : QRect(0, 0, 1280, 800);
        // A 1000x600 window on a 1280x800 screen goes to (140,100).
        window.move(screen.width() / 2 - window.width() / 2, screen.height() / 2 - window.height() / 2);
    }
    window.show();

    // The timer runs once the event loop has started, and is dropped if the window is gone. The
    // captured references stay valid because exec() returns before main's locals end.
    if (!screenshotDir.isEmpty()) QTimer::singleShot(300, &window, [&] { Screenshots::take(&window, screenshotDir); });
    return app.exec();
}

// Ferrowin: the disk viewer. Usage: Ferrowin [DISK-OR-IMAGE]
#include <QApplication>
#include <QFile>
#include <QScreen>
#include <QTimer>

#include "AppPaths.h"
#include "Ferrowin.h"
#include "Norlix.h"
#include "Screenshots.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    app.setApplicationName("Ferrowin");

    const QByteArray logPath = AppPaths::logFile().toUtf8();
    Tz_Set_Log_File(logPath.constData(), 10485760, 20, "");
    Tz_Set_Log_Level(600);

    QString diskPath;
    QString screenshotDir;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == "--screenshots" && i + 1 < args.size())
            screenshotDir = args[++i];
        else if (!args[i].startsWith("--"))
            diskPath = args[i];
    }

    Ferrowin window(diskPath);

    QFile css(AppPaths::skin("/Skin/player/style.css"));
    if (css.open(QIODevice::ReadOnly)) app.setStyleSheet(QString::fromUtf8(css.readAll()));

    const QRect screen = app.primaryScreen() ? app.primaryScreen()->geometry() : QRect(0, 0, 1280, 800);
    window.move(screen.width() / 2 - window.width() / 2, screen.height() / 2 - window.height() / 2);
    window.show();

    if (!screenshotDir.isEmpty()) QTimer::singleShot(300, &window, [&] { Screenshots::take(&window, screenshotDir); });
    return app.exec();
}

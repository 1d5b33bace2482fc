/*
 * Works out the program and data directories and builds the other paths from them. Both look first
 * at the override set in this process, then at the environment variable, then at the default, and
 * do so anew on each call; only the overrides are stored.
 */
#include "AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace AppPaths {
namespace {

QString g_programDir;
QString g_dataDir;

// Gives an absolute path with no trailing slash, so that callers can append "/play.ini" directly.
// A relative path counts from the current directory; a lone "/" is kept.
QString clean(const QString& dir) {
    QString d = QDir::cleanPath(QDir(dir).absolutePath());
    while (d.size() > 1 && d.endsWith('/')) d.chop(1);
    return d;
}

bool writableDir(const QString& dir) {
    QFileInfo fi(dir);
    return fi.isDir() && fi.isWritable();
}

}  // namespace

QString programDir() {
    if (!g_programDir.isEmpty()) return g_programDir;
    const QString env = qEnvironmentVariable("FERROWIN_PROGRAM_DIR");
    if (!env.isEmpty()) return clean(env);
    return clean(QCoreApplication::applicationDirPath());
}

QString dataDir() {
    if (!g_dataDir.isEmpty()) return g_dataDir;
    const QString env = qEnvironmentVariable("FERROWIN_DATA_DIR");
    if (!env.isEmpty()) {
        QDir().mkpath(env);
        return clean(env);
    }
    // With no override of its own, the data directory follows programDir(), so setProgramDir can
    // move it too.
    const QString prog = programDir();
    if (writableDir(prog)) return prog;
    const QString config = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    QDir().mkpath(config);
    return clean(config);
}

void setProgramDir(const QString& dir) { g_programDir = dir.isEmpty() ? QString() : clean(dir); }
void setDataDir(const QString& dir) {
    if (!dir.isEmpty()) QDir().mkpath(dir);
    g_dataDir = dir.isEmpty() ? QString() : clean(dir);
}

QString skin(const QString& rel) { return programDir() + rel; }
QString playIni() { return dataDir() + "/play.ini"; }
QString basicSetIni() { return dataDir() + "/BasicSet.ini"; }
QString logFile() { return dataDir() + "/Ferrowin.log"; }
QString translationDir() { return programDir() + "/translation/player/"; }
QString thumbnailDir() { return dataDir() + "/Skin/player/PlayListPic/"; }

}  // namespace AppPaths

// Where the viewer finds its files.
//
// The program directory holds what is installed with the program: the style sheet
// and skin images under "Skin/player" and the translations under "translation/player".
// The data directory holds what the program writes: "play.ini", "BasicSet.ini", the
// log "Ferrowin.log" and the playlist thumbnails. It is the program directory when
// that is writable, otherwise the user's configuration directory.
//
// FERROWIN_PROGRAM_DIR and FERROWIN_DATA_DIR override both (tests, portable installs).
#pragma once

#include <QString>

namespace AppPaths {

QString programDir();
QString dataDir();
// Overrides for the rest of the process (tests); an empty path returns to the default.
void setProgramDir(const QString& dir);
void setDataDir(const QString& dir);

// programDir() + rel, rel starting with "/" ("/Skin/player/style.css").
QString skin(const QString& rel);
QString playIni();
QString basicSetIni();
QString logFile();
QString translationDir();  // ends with "/"
QString thumbnailDir();    // ends with "/"

}  // namespace AppPaths

// The program's screenshot mode (--screenshots DIR): grabs its own windows into PNG
// files (the main window, its menus, the settings dialog's pages, the About box, the
// export dialog, the export progress and the message boxes) in English and in German,
// Russian, Japanese, Hebrew and Chinese Simplified, then closes. FERROWIN_SCREENSHOT_LANGUAGES
// (codes separated by blanks) chooses other languages.
#pragma once

#include <QString>

class Ferrowin;

namespace Screenshots {
void take(Ferrowin* window, const QString& dir);
}

// The program's screenshot mode (--screenshots DIR): grabs its own windows into PNG
// files, the main window, its menus, the settings dialog's pages and the About box, in English
// and in Chinese Simplified, then closes.
#pragma once

#include <QString>

class Ferrowin;

namespace Screenshots {
void take(Ferrowin* window, const QString& dir);
}

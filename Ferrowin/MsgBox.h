// Showing the viewer's dialogs.
#pragma once

#include <QString>

class BaseWindow;
class QWidget;

namespace MsgBox {

// A question or message: button mode 0 shows only OK, 1 OK and Cancel. Modal: runs it
// and returns the answer (0 = OK). Otherwise shows it (deleted when closed), returns 0.
int showMessage(QWidget* parent, const QString& title, const QString& text, int buttonMode, bool modal);
// The About dialog, with a second label for the third line.
int showAbout(QWidget* parent, const QString& title, const QString& text, int buttonMode, bool modal,
              const QString& thirdLine);
// Says where an export was saved, with a button that opens its folder (not modal).
void showSaved(QWidget* parent, const QString& file);
// Runs an existing dialog with the title (10-point font). Not modal: shows it, -1.
int runDialog(BaseWindow* dialog, const QString& title, int buttonMode, bool modal);

}  // namespace MsgBox

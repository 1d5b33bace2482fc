// The OK and Cancel buttons of the viewer's dialogs (60 x 28, skin images).
#pragma once

#include <QString>

class QPushButton;
class QWidget;

namespace PromptButtons {
QPushButton* ok(QWidget* parent, const QString& objectName);
QPushButton* cancel(QWidget* parent, const QString& objectName);
// Widens a button (60 pixels at least) so that its text is never cut off.
void fitText(QPushButton* button);
}  // namespace PromptButtons

// Style sheets of the viewer's image buttons. Image paths are relative to the program
// directory ("/Skin/player/...") and written out in full.
#pragma once

#include <QString>

class QWidget;

namespace StyleHelper {

// "#name{background-image:url(normal)} #name:hover {background-image:url(hover)}"
QString imageButton(const QString& name, const QString& normal, const QString& hover);
// As imageButton, with ") }" after each URL (the title bar's buttons).
QString titleButton(const QString& name, const QString& normal, const QString& hover);
// "#name:disabled {background-image:url(disabled)}"
QString disabledButton(const QString& name, const QString& disabled);
// Re-applies the application style so property selectors take effect.
void repolish(QWidget* w);

}  // namespace StyleHelper

/*
 * Composes style sheet rules for image buttons, selected by object name, and refreshes a widget's
 * style. The rules only work on a widget whose object name equals the name passed in.
 */
#include "StyleHelper.h"

#include <QStyle>
#include <QWidget>

#include "AppPaths.h"

namespace StyleHelper {

QString imageButton(const QString& name, const QString& normal, const QString& hover) {
    return "#" + name + "{background-image:url(" + AppPaths::skin(normal) + ")} #" + name +
           ":hover {background-image:url(" + AppPaths::skin(hover) + ")}";
}

QString titleButton(const QString& name, const QString& normal, const QString& hover) {
    return "#" + name + "{background-image:url(" + AppPaths::skin(normal) + ") } #" + name +
           ":hover {background-image:url(" + AppPaths::skin(hover) + ") }";
}

QString disabledButton(const QString& name, const QString& disabled) {
    return "#" + name + ":disabled {background-image:url(" + AppPaths::skin(disabled) + ")}";
}

// Style rules are matched when a widget is polished, so after a property changes the old result
// must be dropped and the widget polished again before it is repainted.
void repolish(QWidget* w) {
    w->style()->unpolish(w);
    w->style()->polish(w);
    w->update();
}

}  // namespace StyleHelper

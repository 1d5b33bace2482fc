// The OK and Cancel buttons of the viewer's dialogs (60 x 28, skin images).
#pragma once

#include <QMargins>
#include <QString>

class QHBoxLayout;
class QPushButton;
class QWidget;

namespace PromptButtons {
QPushButton* ok(QWidget* parent, const QString& objectName);
QPushButton* cancel(QWidget* parent, const QString& objectName);
// Widens a button (60 pixels at least) so that its text is never cut off.
void fitText(QPushButton* button);
// A dialog's row of OK and Cancel at its trailing end, with their texts and widths
// fitted to them.
QHBoxLayout* okCancelRow(QWidget* parent, QPushButton** ok, const QString& okName, const QString& okText,
                         QPushButton** cancel, const QString& cancelName, const QString& cancelText,
                         const QMargins& margins);
}  // namespace PromptButtons

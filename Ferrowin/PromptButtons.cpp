/*
 * Builds the dialogs' OK and Cancel buttons and the row that holds them. Both kinds come from one
 * private factory that fixes the size and the two images, and differ only in the images passed to
 * it. The row function creates both buttons, hands them back through its pointer arguments and
 * fits each one to its text.
 */
#include "PromptButtons.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPushButton>

#include "AppPaths.h"

namespace PromptButtons {

namespace {
QPushButton* make(QWidget* parent, const QString& name, const QString& normal, const QString& hover) {
    auto* b = new QPushButton(parent);
    b->setObjectName(name);
    b->setFixedSize(60, 28);
    b->setFocusPolicy(Qt::NoFocus);
    // Border images stretch with the button when a translated text needs more room.
    b->setStyleSheet("#" + name + "{border-image:url(" + AppPaths::skin(normal) + ")} #" + name +
                     ":hover {border-image:url(" + AppPaths::skin(hover) + ")}");
    return b;
}
}  // namespace

QPushButton* ok(QWidget* parent, const QString& objectName) {
    return make(parent, objectName, "/Skin/player/promptBox/btn_confirm_nor.png",
                "/Skin/player/promptBox/btn_confirm_pre.png");
}

QPushButton* cancel(QWidget* parent, const QString& objectName) {
    return make(parent, objectName, "/Skin/player/promptBox/btn_cancel_nor.png",
                "/Skin/player/promptBox/btn_cancel_pre.png");
}

QHBoxLayout* okCancelRow(QWidget* parent, QPushButton** okButton, const QString& okName, const QString& okText,
                         QPushButton** cancelButton, const QString& cancelName, const QString& cancelText,
                         const QMargins& margins) {
    *okButton = ok(parent, okName);
    (*okButton)->setText(okText);
    // Comes after setText() because fitText() measures the text the button holds at that moment.
    fitText(*okButton);
    *cancelButton = cancel(parent, cancelName);
    (*cancelButton)->setText(cancelText);
    fitText(*cancelButton);
    // The row has no parent, so the caller must put it into a layout, while the buttons already
    // belong to parent.
    auto* row = new QHBoxLayout;
    row->setContentsMargins(margins);
    row->setSpacing(10);
    row->addStretch();
    row->addWidget(*okButton);
    row->addWidget(*cancelButton);
    return row;
}

void fitText(QPushButton* button) {
    // A text 70 pixels wide gives 86; one of 30 gives 46 and the button stays at 60.
    const int needed = button->fontMetrics().horizontalAdvance(button->text()) + 16;
    button->setFixedWidth(qMax(60, needed));
}

}  // namespace PromptButtons

/*
 * Lays out a fixed-width dialog with a wrapped message above a right-aligned row of two buttons.
 * Callers set the text and the button mode; a click then stores 0 for OK or 1 for Cancel in the
 * inherited m_answer and closes the window.
 */
#include "CustomizeMsgBox.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "MyTitleBar.h"
#include "PromptButtons.h"

CustomizeMsgBox::CustomizeMsgBox(QWidget* parent) : BaseWindow(parent) {
    setObjectName("CustomizeMsgBox");
    setFixedWidth(300);
    setMinimumHeight(130);
    m_background = QColor("#262626");

    auto* f1 = new QFrame(this);
    f1->setObjectName("f1");
    auto* f1Layout = new QHBoxLayout(f1);
    f1Layout->setContentsMargins(10, 0, 10, 0);
    f1Layout->setSpacing(20);
    textLabel = new QLabel(f1);
    textLabel->setObjectName("msgText");
    // With the window fixed at 300 pixels and margins of 10 on each side, the label has 280
    // pixels, so a longer message wraps and needs more height instead.
    textLabel->setWordWrap(true);
    textLabel->setMinimumHeight(30);
    textLabel->setStyleSheet("color:#cccccc;");
    f1Layout->addWidget(textLabel);

    auto* f2 = new QFrame(this);
    f2->setObjectName("f2");
    f2->setFixedHeight(38);
    auto* f2Layout = new QHBoxLayout(f2);
    f2Layout->setContentsMargins(10, 0, 10, 10);
    f2Layout->setSpacing(10);
    f2Layout->addStretch();
    pButtonOk = PromptButtons::ok(f2, "pButtonOk");
    pButtonCancel = PromptButtons::cancel(f2, "pButtonCancel");
    f2Layout->addWidget(pButtonOk);
    f2Layout->addWidget(pButtonCancel);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 25, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(f1, 1);
    outer->addWidget(f2);

    setupDialogTitleBar(tr("Remind"));
    connect(pButtonOk, &QPushButton::clicked, this, &CustomizeMsgBox::onOkClicked);
    connect(pButtonCancel, &QPushButton::clicked, this, &CustomizeMsgBox::onCancelClicked);
}

void CustomizeMsgBox::setText(const QString& text) { textLabel->setText(text); }
QString CustomizeMsgBox::text() const { return textLabel->text(); }

void CustomizeMsgBox::setButtonMode(int mode) {
    pButtonOk->setText(tr("Yes"));
    pButtonCancel->setText(tr("No"));
    // Any mode other than 0 shows Cancel, so a later call can bring back a button that an earlier
    // one hid.
    pButtonCancel->setVisible(mode != 0);
    // Runs after the texts are set, since the widths follow from them.
    fitButtons();
}

void CustomizeMsgBox::fitButtons() {
    PromptButtons::fitText(pButtonOk);
    PromptButtons::fitText(pButtonCancel);
}

void CustomizeMsgBox::onOkClicked() {
    // Stored before close(), so whatever runs on closing already sees the answer.
    m_answer = 0;
    close();
}

void CustomizeMsgBox::onCancelClicked() {
    m_answer = 1;
    close();
}

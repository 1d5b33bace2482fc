/*
 * Turns the base message box into an icon with two lines of text beside it. The constructor takes
 * textLabel out of its row and stacks it above thirdLabel, whose text setThirdLine and thirdLine
 * set and read.
 */
#include "AboutMsgBox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "AppPaths.h"
#include "MyTitleBar.h"

AboutMsgBox::AboutMsgBox(QWidget* parent) : CustomizeMsgBox(parent) {
    setObjectName("AboutMsgBox");
    setFixedSize(350, 200);

    // Icon on the left, the version and the rights line in a column beside it.
    QWidget* f1 = textLabel->parentWidget();
    // The cast is unchecked, so textLabel's parent must have a QHBoxLayout by the time the base
    // constructor returns. removeWidget leaves the label a child of f1.
    auto* f1Layout = static_cast<QHBoxLayout*>(f1->layout());
    f1Layout->removeWidget(textLabel);
    auto* iconLabel = new QLabel(f1);
    iconLabel->setObjectName("aboutIcon");
    iconLabel->setFixedSize(48, 48);
    iconLabel->setStyleSheet("#aboutIcon{border-image:url(" + AppPaths::skin("/Skin/player/mainicon_ico.ico") + ");}");
    thirdLabel = new QLabel(f1);
    thirdLabel->setObjectName("aboutRights");
    thirdLabel->setWordWrap(true);
    thirdLabel->setMinimumHeight(30);
    thirdLabel->setStyleSheet("color:#cccccc;");
    auto* column = new QVBoxLayout;
    column->setSpacing(0);
    column->addStretch();
    column->addWidget(textLabel);
    column->addWidget(thirdLabel);
    column->addStretch();
    f1Layout->addWidget(iconLabel);
    f1Layout->addLayout(column, 1);

    setupDialogTitleBar(tr("About"));
}

void AboutMsgBox::setThirdLine(const QString& text) { thirdLabel->setText(text); }
QString AboutMsgBox::thirdLine() const { return thirdLabel->text(); }

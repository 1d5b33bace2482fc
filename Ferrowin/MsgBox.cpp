/*
 * Sets up a dialog's title, text and buttons and then shows it in one of two ways. A modal call
 * waits for the answer and returns it; a non-modal call returns at once with a fixed value that is
 * no answer. The message functions create their own box and share run, which also settles who
 * deletes it, while runDialog works on a dialog the caller made.
 */
#include "MsgBox.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QUrl>

#include "AboutMsgBox.h"
#include "CustomizeMsgBox.h"
#include "Export.h"
#include "MyTitleBar.h"

namespace MsgBox {

namespace {
int run(CustomizeMsgBox* box, const QString& title, const QString& text, int buttonMode, bool modal) {
    box->titleBar()->setTitleContent(title, 10);
    box->setText(text);
    box->setButtonMode(buttonMode);
    if (modal) {
        const int answer = box->runModal();
        delete box;
        return answer;
    }
    // The box outlives this call and frees itself on closing, so showSaved can still change it
    // after run returns.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->show();
    return 0;
}
}  // namespace

int showMessage(QWidget* parent, const QString& title, const QString& text, int buttonMode, bool modal) {
    return run(new CustomizeMsgBox(parent), title, text, buttonMode, modal);
}

int showAbout(QWidget* parent, const QString& title, const QString& text, int buttonMode, bool modal,
              const QString& thirdLine) {
    auto* box = new AboutMsgBox(parent);
    // Must come before run, because a modal box is already deleted when run returns.
    box->setThirdLine(thirdLine);
    return run(box, title, text, buttonMode, modal);
}

void showSaved(QWidget* parent, const QString& file) {
    auto* box = new CustomizeMsgBox(parent);
    box->setObjectName("ExportSaved");
    // A zero-width space after each separator and underscore lets a long path wrap.
    QString shown = Export::shownPath(file);
    for (const QChar c : {QDir::separator(), QChar('_')}) shown.replace(c, QString(c) + QChar(0x200B));
    run(box, QCoreApplication::translate("MsgBox", "Export File"),
        QCoreApplication::translate("MsgBox", "Saved as %1").arg(shown), 1, false);
    box->okButton()->setText(QCoreApplication::translate("MsgBox", "Open Folder"));
    box->cancelButton()->setText(QCoreApplication::translate("MsgBox", "Close"));
    box->fitButtons();
    // Taken from file, not from shown, whose added invisible characters would name another path.
    const QString folder = QFileInfo(file).absolutePath();
    QObject::connect(box->okButton(), &QPushButton::clicked, [folder] {
        QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
    });
}

// Leaves the dialog undeleted in both cases, so it stays the caller's.
int runDialog(BaseWindow* dialog, const QString& title, int /*buttonMode*/, bool modal) {
    dialog->titleBar()->setTitleContent(title, 10);
    if (modal) return dialog->runModal();
    dialog->show();
    return -1;
}

}  // namespace MsgBox

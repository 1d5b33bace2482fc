#include "MsgBox.h"

#include "AboutMsgBox.h"
#include "CustomizeMsgBox.h"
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
    box->setThirdLine(thirdLine);
    return run(box, title, text, buttonMode, modal);
}

int runDialog(BaseWindow* dialog, const QString& title, int /*buttonMode*/, bool modal) {
    dialog->titleBar()->setTitleContent(title, 10);
    if (modal) return dialog->runModal();
    dialog->show();
    return -1;
}

}  // namespace MsgBox

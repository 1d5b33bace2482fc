#include "Screenshots.h"

#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QPixmap>
#include <QTimer>

#include "AboutMsgBox.h"
#include "BasicSetBox.h"
#include "CusButton.h"
#include "Ferrowin.h"
#include "PlayList.h"
#include "TitleBar.h"
#include <QMenu>

namespace Screenshots {

namespace {

void settle() {
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

void save(QWidget* w, const QString& dir, const QString& name) {
    settle();
    w->grab().save(QDir(dir).filePath(name + ".png"));
}

template <typename T>
T* findTopLevel() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* t = qobject_cast<T*>(w))
            if (t->isVisible()) return t;
    return nullptr;
}

void pressButton(QWidget* w) {
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &press);
}

void shootSettings(Ferrowin* window, const QString& dir, const QString& suffix) {
    QTimer::singleShot(200, window, [dir, suffix] {
        BasicSetBox* box = findTopLevel<BasicSetBox>();
        if (!box) return;
        const char* names[3] = {"settings_basic", "settings_capture", "settings_hotkey"};
        for (int i = 0; i < 3; ++i) {
            pressButton(box->pageButton(i));
            save(box, dir, names[i] + suffix);
        }
        pressButton(box->pageButton(0));
        box->onCancelClicked();
    });
    window->basicSet();
}

void shootAbout(Ferrowin* window, const QString& dir, const QString& suffix) {
    QTimer::singleShot(200, window, [dir, suffix] {
        AboutMsgBox* box = findTopLevel<AboutMsgBox>();
        if (!box) return;
        save(box, dir, "about" + suffix);
        box->onOkClicked();
    });
    window->titleBarWidget()->menuAbout();
}

void shootMenus(Ferrowin* window, const QString& dir, const QString& suffix) {
    QMenu* menu = window->titleBarWidget()->mainMenu();
    menu->popup(window->mapToGlobal(QPoint(window->width() - 260, 36)));
    save(menu, dir, "menu" + suffix);
    QMenu* languages = menu->actions().first()->menu();
    languages->popup(menu->mapToGlobal(QPoint(menu->width(), 0)));
    save(languages, dir, "languages" + suffix);
    languages->hide();
    menu->hide();
}

}  // namespace

void take(Ferrowin* window, const QString& dir) {
    QDir().mkpath(dir);
    const QString startLanguage = window->currentLanguage();
    save(window, dir, "main");
    shootMenus(window, dir, QString());
    shootSettings(window, dir, QString());
    shootAbout(window, dir, QString());

    window->curSelectedLan("zh_CN", 0);
    save(window, dir, "main_zh_CN");
    shootMenus(window, dir, "_zh_CN");
    shootSettings(window, dir, "_zh_CN");
    shootAbout(window, dir, "_zh_CN");

    // Leave the language as it was found.
    window->curSelectedLan(startLanguage.isEmpty() ? QString("en_US") : startLanguage, 0);
    window->close();
}

}  // namespace Screenshots

/*
 * Drives the running program through its own windows and saves a picture of each. take() runs the
 * whole set once in the current language and once more for each chosen language, telling the files
 * apart by a suffix. Each shoot function opens its windows, lets pending events run so that they
 * are laid out and painted, grabs them and closes them again. The settings and About boxes are
 * photographed by a timer set before they are opened; the others are grabbed directly after being
 * shown.
 */
#include "Screenshots.h"

#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QPixmap>
#include <QTimer>

#include "AboutMsgBox.h"
#include "BasicSetBox.h"
#include "CusButton.h"
#include "CustomizeMsgBox.h"
#include "DiskSearch.h"
#include "Export.h"
#include "ExportBox.h"
#include "MsgBox.h"
#include "MyTitleBar.h"
#include "Ferrowin.h"
#include "PlayList.h"
#include "TitleBar.h"
#include <QLineEdit>
#include <QMenu>

namespace Screenshots {

namespace {

// Up to ten rounds of at most 20 ms each, so about 200 ms at the longest; a round ends early when
// no events are waiting. Several rounds are needed because handling one event, such as a resize,
// can post others.
void settle() {
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

void save(QWidget* w, const QString& dir, const QString& name) {
    settle();
    // grab() renders the widget itself and does not copy the screen, so windows lying over it do
    // not show in the picture.
    w->grab().save(QDir(dir).filePath(name + ".png"));
}

// Hidden windows are passed over, since a closed dialog may still be among the top-level widgets.
// Returns null when no visible window of the type exists, which callers must check.
template <typename T>
T* findTopLevel() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* t = qobject_cast<T*>(w))
            if (t->isVisible()) return t;
    return nullptr;
}

// Sends a left press at (5, 5) straight to the widget, which handles it before this returns. No
// release follows, so it suits widgets that act on the press.
void pressButton(QWidget* w) {
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &press);
}

void shootSettings(Ferrowin* window, const QString& dir, const QString& suffix) {
    // Set before basicSet() is called, so that it can fire from the dialog's event loop if that
    // call blocks until the dialog closes. The lambda copies dir and suffix because it runs later,
    // and with window as its context it is dropped if the window is destroyed first.
    QTimer::singleShot(200, window, [dir, suffix] {
        BasicSetBox* box = findTopLevel<BasicSetBox>();
        if (!box) return;
        // Indexed by page number, so the order must match that of pageButton().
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
    // popup() returns at once, where exec() would wait for a choice, so the menu can be grabbed
    // while it is open.
    menu->popup(window->mapToGlobal(QPoint(window->width() - 260, 36)));
    save(menu, dir, "menu" + suffix);
    // Relies on the first entry of the main menu being the one that holds the languages submenu.
    QMenu* languages = menu->actions().first()->menu();
    languages->popup(menu->mapToGlobal(QPoint(menu->width(), 0)));
    save(languages, dir, "languages" + suffix);
    languages->hide();
    menu->hide();
}


void shootExport(Ferrowin* window, const QString& dir, const QString& suffix) {
    // A sample entry of one hour: 1551430800 - 1551427200 = 3600 seconds.
    const Export::Entry entry = Export::parseEntry(DiskSearch::entryText(1, 1551427200, 1551430800));
    ExportBox box(window, entry, QDir::homePath() + "/Videos/REDadevo", Export::Format::Avi);
    // The texts are looked up in the contexts of the classes that own them, so the pictures show
    // the existing translations.
    box.titleBar()->setTitleContent(QCoreApplication::translate("Ferrowin", "Export File"), 10);
    box.show();
    save(&box, dir, "export" + suffix);
    // The dialog's answer to a folder that is gone.
    box.folderEdit()->setText("/media/usb/gone");
    // Called directly in place of a click; the box is still open afterwards for the second
    // picture.
    box.onOkClicked();
    save(&box, dir, "export_problem" + suffix);
    box.onCancelClicked();

    SearchBox search(window, 1551427200, 1551430800);
    search.titleBar()->setTitleContent(QCoreApplication::translate("Ferrowin", "Search a Time Window"), 10);
    search.show();
    save(&search, dir, "search" + suffix);
    search.close();

    ExportProgress progress(window, QDir::homePath() + "/Videos/REDadevo/ch01_main_20190301-080000_20190301-090000.avi");
    progress.setPercent(42);
    progress.show();
    save(&progress, dir, "export_progress" + suffix);
    progress.close();

    MsgBox::showSaved(window, QDir::homePath() + "/Videos/REDadevo/ch01_main_20190301-080000_20190301-090000.avi");
    if (CustomizeMsgBox* saved = findTopLevel<CustomizeMsgBox>()) {
        save(saved, dir, "export_saved" + suffix);
        // Closed before the next message is shown, because findTopLevel() returns the first
        // visible box of this type and could otherwise pick the old one.
        saved->close();
    }
    MsgBox::showMessage(window, QCoreApplication::translate("Ferrowin", "Export File"),
                        QCoreApplication::translate("Export", "The folder %1 does not exist. Choose another folder.")
                            .arg("/media/usb/gone"),
                        0, false);
    if (CustomizeMsgBox* error = findTopLevel<CustomizeMsgBox>()) {
        save(error, dir, "message" + suffix);
        error->close();
    }
    MsgBox::showMessage(window, QCoreApplication::translate("PlayList", "Remind"),
                        QCoreApplication::translate("PlayList", "The Playlist will be clear,are you sure?"), 1, false);
    if (CustomizeMsgBox* question = findTopLevel<CustomizeMsgBox>()) {
        save(question, dir, "question" + suffix);
        question->close();
    }
}

void shootAll(Ferrowin* window, const QString& dir, const QString& suffix) {
    save(window, dir, "main" + suffix);
    shootMenus(window, dir, suffix);
    shootSettings(window, dir, suffix);
    shootAbout(window, dir, suffix);
    shootExport(window, dir, suffix);
}

}  // namespace

void take(Ferrowin* window, const QString& dir) {
    QDir().mkpath(dir);
    const QString startLanguage = window->currentLanguage();
    // The empty suffix gives plain names such as main.png; the later rounds give names such as
    // main_de_DE.png.
    shootAll(window, dir, QString());
    QString chosen = qEnvironmentVariable("FERROWIN_SCREENSHOT_LANGUAGES");
    if (chosen.isEmpty()) chosen = "de_DE ru_RU ja_JP he_IL zh_CN";
    // Skipping empty parts lets several blanks stand between two codes.
    for (const QString& code : chosen.split(' ', Qt::SkipEmptyParts)) {
        window->curSelectedLan(code, 0);
        shootAll(window, dir, "_" + code);
    }
    // Leave the language as it was found.
    window->curSelectedLan(startLanguage.isEmpty() ? QString("en_US") : startLanguage, 0);
    window->close();
}

}  // namespace Screenshots

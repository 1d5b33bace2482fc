// Window chrome: the language menu and switching, moving and resizing the frameless
// window.
#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QtTest>

#include "Ferrowin.h"
#include "Language.h"
#include "StretchWnd.h"
#include "TestEnv.h"
#include "TitleBar.h"

namespace {

// Every text a user can see in the window: labels, button texts, tool tips and the
// texts of the menus' actions, keyed by where they are.
QMap<QString, QString> visibleTexts(Ferrowin& w) {
    QMap<QString, QString> texts;
    // Builds the key by walking from the object up to its topmost parent and putting each step in
    // front, so the outermost object comes first. Siblings with the same class and object name
    // share a key, and the later insert then replaces the earlier text.
    const auto path = [](QObject* o) {
        QString p;
        for (; o; o = o->parent()) p = o->metaObject()->className() + QString(":") + o->objectName() + "/" + p;
        return p;
    };
    for (QWidget* c : w.findChildren<QWidget*>()) {
        // isVisibleTo asks whether the widget would show whenever w does, so hidden pages and
        // closed menus are left out.
        if (!c->isVisibleTo(&w)) continue;
        if (!c->toolTip().isEmpty()) texts.insert(path(c) + "#tip", c->toolTip());
        if (auto* l = qobject_cast<QLabel*>(c); l && !l->text().isEmpty()) texts.insert(path(c) + "#text", l->text());
        if (auto* b = qobject_cast<QAbstractButton*>(c); b && !b->text().isEmpty())
            texts.insert(path(c) + "#text", b->text());
    }
    // Closed menus are hidden and so skipped above; they are walked here from the main menu
    // instead, with submenus joining the end of the queue.
    QList<QMenu*> menus{w.titleBarWidget()->mainMenu()};
    while (!menus.isEmpty()) {
        QMenu* m = menus.takeFirst();
        int i = 0;
        for (QAction* a : m->actions()) {
            // Actions are keyed by position, so two snapshots compare only while the menu order
            // stays the same. Empty action texts are stored too, unlike those of widgets.
            texts.insert(path(m) + QString::number(i++), a->text());
            if (a->menu()) menus << a->menu();
        }
    }
    return texts;
}

// Takes a screen position and maps it to the target at the moment of sending, so it stays right
// after the window has moved. sendEvent returns only when the handler has run, so callers can
// check the result at once. button is the one that changed (NoButton for a move); buttons are
// those held after the event.
void sendMouse(QWidget* target, QEvent::Type type, QPoint global, Qt::MouseButton button, Qt::MouseButtons buttons) {
    QMouseEvent e(type, target->mapFromGlobal(global), global, button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &e);
}

}  // namespace

// Qt Test runs each private slot as a test of its own. The class has no fields, so a test passes
// nothing to the next; those that need a window create their own.
class ChromeTest : public QObject {
    Q_OBJECT
private slots:
    void languageSwitchRetranslatesEveryVisibleText();
    void languageMenuListsTranslationFiles();
    void everyTranslationIsFinished();
    void titleBarDragMovesTheWindow();
    void stripResizesDownToTheMinimum();
    void maximisedWindowDoesNotMoveAndDoubleClickRestores();
};

void ChromeTest::languageSwitchRetranslatesEveryVisibleText() {
    // Declared before the window, so it is destroyed after it.
    TestDirs dirs(true);
    Ferrowin w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(w.windowFlags() & Qt::FramelessWindowHint);
    const QMap<QString, QString> english = visibleTexts(w);
    // Guards the loop below, which would pass without checking anything if no text had been
    // collected.
    QVERIFY(english.size() > 25);

    // Choose Chinese Simplified from the language menu.
    const int pos = w.titleBarWidget()->language()->names.indexOf(QString::fromUtf8("简体中文"));
    // names and languageItems share their indexes, and indexOf gives -1 for a missing name, which
    // must not be used as an index.
    QVERIFY(pos >= 0);
    w.titleBarWidget()->languageItems()[pos]->trigger();
    QCOMPARE(w.currentLanguage(), QString("zh_CN"));
    const QMap<QString, QString> chinese = visibleTexts(w);
    // The keys must match first: value() returns an empty string for a missing key, and that would
    // pass as "different from the English" in the loop.
    QCOMPARE(chinese.keys(), english.keys());
    for (auto it = english.cbegin(); it != english.cend(); ++it) {
        if (it.key().contains("LanguageMenu/")) continue;  // each language keeps its own name
        QVERIFY2(chinese.value(it.key()) != it.value(), qPrintable(it.key() + " stays " + it.value()));
    }
    // key() looks up the place whose English text is "Settings", then the Chinese text at that
    // same place is checked. One exact text shows that the switch gave Chinese and not merely
    // something else.
    QCOMPARE(chinese.value(english.key("Settings")), QString::fromUtf8("设置"));

    // And back.
    const int en = w.titleBarWidget()->language()->names.indexOf("English");
    w.titleBarWidget()->languageItems()[en]->trigger();
    // Compares the whole map, so one text left in Chinese, or an entry gained or lost, fails.
    QCOMPARE(visibleTexts(w), english);
    w.close();
}

void ChromeTest::languageMenuListsTranslationFiles() {
    TestDirs dirs;
    const QString tr = dirs.program.path() + "/translation/player/";
    for (const char* f : {"ferrowin_zh_CN.qm", "qt_ja.qm", "qt_zh_CN.qm", "ferrowin_nl_NL.qm", "ferrowin_bg_BG.qm",
                          "ferrowin_af_ZA.qm", "ferrowin_en_US.qm", "ferrowin_zh_HK.qm", "ferrowin_de_DE.txt"}) {
        // Opening for writing creates an empty file, so the menu can only go by file names. Of the
        // nine, qt_ja.qm, ferrowin_nl_NL.qm and the .txt file are expected to give no entry, which
        // leaves six.
        QFile file(tr + f);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // Created after the files, because the menu is checked straight after construction.
    Ferrowin w;
    TitleBar* bar = w.titleBarWidget();
    // Each language is named in its own language; qt_zh_CN.qm counts as zh_CN too.
    const QStringList names = {"Afrikaans", "English", "Български", "简体中文", "简体中文", "繁體中文"};
    // The order counts too: it follows the displayed names, not the codes, since bg_BG would
    // otherwise come before en_US.
    QCOMPARE(bar->language()->names, names);
    QCOMPARE(bar->languageItems().size(), 6);
    for (int i = 0; i < names.size(); ++i) QCOMPARE(bar->languageItems()[i]->text(), names[i]);
    // The interface is English (no language chosen yet): English is ticked.
    const auto ticked = [bar] {
        // Collects every ticked index, so comparing with {1} also proves that no second language
        // is ticked.
        QList<int> on;
        for (int i = 0; i < bar->languageItems().size(); ++i)
            if (bar->languageItems()[i]->isChecked()) on << i;
        return on;
    };
    QCOMPARE(ticked(), QList<int>{1});
    // The spy records only signals sent after it is made, so it must come before the trigger.
    QSignalSpy chosen(bar, &TitleBar::curlanCode);
    bar->languageItems()[0]->trigger();
    QCOMPARE(chosen.size(), 1);
    QCOMPARE(chosen[0][0].toString(), QString("af_ZA"));
    QCOMPARE(chosen[0][1].toInt(), 0);
    // These files are empty and do not load: the interface stays English, and says so.
    QCOMPARE(ticked(), QList<int>{1});
    // The choice is kept although nothing was loaded: the current language is the chosen code,
    // while the tick shows the language in use.
    QCOMPARE(w.currentLanguage(), QString("af_ZA"));
}

// Every text of every shipped language is translated, and a translation keeps the
// place markers (%1, %2) of its source, so no message loses its path or reason.
void ChromeTest::everyTranslationIsFinished() {
    const QDir dir(FERROWIN_SOURCE_DIR "/translation");
    const QStringList files = dir.entryList({"ferrowin_*.ts"}, QDir::Files);
    // An exact count, so adding or removing a language file means changing it here. It also stops
    // an empty folder from passing.
    QCOMPARE(files.size(), 18);
    const QRegularExpression marker("%[0-9]");
    for (const QString& name : files) {
        QFile f(dir.filePath(name));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QXmlStreamReader xml(&f);
        QString context, source;
        int messages = 0;
        while (!xml.atEnd()) {
            // A parse error ends the loop as well, through atEnd(); hasError() after the loop
            // tells it from a normal end.
            if (xml.readNext() != QXmlStreamReader::StartElement) continue;
            if (xml.name() == QLatin1String("name")) {
                // The context name and the source are remembered until replaced, so this relies on
                // each translation following its own source in the file.
                context = xml.readElementText();
            } else if (xml.name() == QLatin1String("source")) {
                source = xml.readElementText();
            } else if (xml.name() == QLatin1String("translation")) {
                // The attributes have to be read first, since readElementText moves the reader on
                // to the closing tag.
                const QString type = xml.attributes().value("type").toString();
                const QString text = xml.readElementText();
                const QString where = name + " " + context + ": " + source;
                // Any type attribute fails, "unfinished" or another, even when there is a text.
                QVERIFY2(type.isEmpty() && !text.isEmpty(), qPrintable(where + " is not translated"));
                QStringList want, got;
                for (auto it = marker.globalMatch(source); it.hasNext();) want << it.next().captured();
                for (auto it = marker.globalMatch(text); it.hasNext();) got << it.next().captured();
                // Sorting lets a translation reorder its markers but not drop or repeat one: "%2:
                // %1" matches "%1 - %2", while a single %1 does not.
                want.sort();
                got.sort();
                QVERIFY2(want == got, qPrintable(where + " -> " + text));
                ++messages;
            }
        }
        QVERIFY2(!xml.hasError(), qPrintable(name + ": " + xml.errorString()));
        QVERIFY2(messages > 100, qPrintable(name));
    }
}

void ChromeTest::titleBarDragMovesTheWindow() {
    TestDirs dirs;
    Ferrowin w;
    w.move(100, 80);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Read after the window is shown, since the window system may place it elsewhere than asked.
    const QPoint start = w.pos();
    TitleBar* bar = w.titleBarWidget();
    // A fixed screen point, taken once before the window moves. Both moves are measured from it,
    // so the window must end at (45, 33) from its start, not at the sum (65, 43).
    const QPoint grab = bar->mapToGlobal(QPoint(200, 15));
    sendMouse(bar, QEvent::MouseButtonPress, grab, Qt::LeftButton, Qt::LeftButton);
    sendMouse(bar, QEvent::MouseMove, grab + QPoint(20, 10), Qt::NoButton, Qt::LeftButton);
    sendMouse(bar, QEvent::MouseMove, grab + QPoint(45, 33), Qt::NoButton, Qt::LeftButton);
    sendMouse(bar, QEvent::MouseButtonRelease, grab + QPoint(45, 33), Qt::LeftButton, Qt::NoButton);
    QCOMPARE(w.pos(), start + QPoint(45, 33));
    // Moves without a press do nothing.
    sendMouse(bar, QEvent::MouseMove, grab + QPoint(200, 200), Qt::NoButton, Qt::NoButton);
    QCOMPARE(w.pos(), start + QPoint(45, 33));
    w.close();
}

void ChromeTest::stripResizesDownToTheMinimum() {
    TestDirs dirs;
    Ferrowin w;
    w.resize(100, 100);
    // The requested 100x100 is raised to the minimum size.
    QCOMPARE(w.size(), QSize(920, 646));
    w.move(50, 40);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    StretchWnd* strip = w.stretchWidget();
    QCOMPARE(strip->height(), 14);

    // Away from the grip: arrow, no resizing.
    sendMouse(strip, QEvent::MouseMove, strip->mapToGlobal(QPoint(strip->width() - 40, 5)), Qt::NoButton, Qt::NoButton);
    // Mode 1 means no resizing and mode 0 means the pointer is on the grip: 40 pixels from the
    // right edge is outside it, 10 is inside.
    QCOMPARE(strip->mode(), 1);
    QCOMPARE(strip->cursor().shape(), Qt::ArrowCursor);
    // On the grip: diagonal cursor; dragging moves the bottom-right corner.
    sendMouse(strip, QEvent::MouseMove, strip->mapToGlobal(QPoint(strip->width() - 10, 5)), Qt::NoButton, Qt::NoButton);
    QCOMPARE(strip->mode(), 0);
    QCOMPARE(strip->cursor().shape(), Qt::SizeFDiagCursor);
    sendMouse(strip, QEvent::MouseButtonPress, strip->mapToGlobal(QPoint(strip->width() - 10, 5)), Qt::LeftButton,
              Qt::LeftButton);
    // The target is given from the window's top-left corner, so the pointer offset is the expected
    // size: (1100, 760) gives 1100x760.
    sendMouse(strip, QEvent::MouseMove, w.pos() + QPoint(1100, 760), Qt::NoButton, Qt::LeftButton);
    QCOMPARE(w.size(), QSize(1100, 760));
    // 300x200 lies below the minimum, so the size stops at 920x646 while the button is still held.
    sendMouse(strip, QEvent::MouseMove, w.pos() + QPoint(300, 200), Qt::NoButton, Qt::LeftButton);
    QCOMPARE(w.size(), QSize(920, 646));
    sendMouse(strip, QEvent::MouseButtonRelease, w.pos() + QPoint(300, 200), Qt::LeftButton, Qt::NoButton);
    QCOMPARE(strip->cursor().shape(), Qt::ArrowCursor);
    w.close();
}

void ChromeTest::maximisedWindowDoesNotMoveAndDoubleClickRestores() {
    TestDirs dirs;
    Ferrowin w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto* maximize = w.titleBarWidget()->findChild<QPushButton*>("maximizeButton");
    maximize->click();
    // Maximising goes through the window system and may take effect later, so the state is polled.
    QTRY_VERIFY(w.isMaximized());
    QCOMPARE(maximize->toolTip(), QString("Restore"));
    QCOMPARE(maximize->property("maximizeProperty").toString(), QString("restore"));

    const QPoint before = w.pos();
    TitleBar* bar = w.titleBarWidget();
    const QPoint grab = bar->mapToGlobal(QPoint(200, 15));
    sendMouse(bar, QEvent::MouseButtonPress, grab, Qt::LeftButton, Qt::LeftButton);
    sendMouse(bar, QEvent::MouseMove, grab + QPoint(60, 60), Qt::NoButton, Qt::LeftButton);
    sendMouse(bar, QEvent::MouseButtonRelease, grab + QPoint(60, 60), Qt::LeftButton, Qt::NoButton);
    QCOMPARE(w.pos(), before);
    // The strip does not offer resizing either.
    StretchWnd* strip = w.stretchWidget();
    // Five pixels from the edge is nearer the corner than the point that gave mode 0 in the normal
    // window.
    sendMouse(strip, QEvent::MouseMove, strip->mapToGlobal(QPoint(strip->width() - 5, 5)), Qt::NoButton, Qt::NoButton);
    QCOMPARE(strip->mode(), 1);

    QTest::mouseDClick(bar, Qt::LeftButton, Qt::NoModifier, QPoint(200, 15));
    QTRY_VERIFY(!w.isMaximized());
    QCOMPARE(maximize->toolTip(), QString("Maximize"));
    w.close();
}

// The Q_OBJECT class is defined in this .cpp, so its moc output has to be included after it.
QTEST_MAIN(ChromeTest)
#include "ChromeTest.moc"

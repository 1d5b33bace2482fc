// Start-up, play.ini on exit, closing with the store up, top-most placement and the
// thumbnail clean-up of the main window.
#include <QAction>
#include <QPushButton>
#include <QtTest>

#include "BasicSettings.h"
#include "Ferrowin.h"
#include "Language.h"
#include "LayoutItem.h"
#include "PlayCtrl.h"
#include "PlayList.h"
#include "PlayView.h"
#include "TestEnv.h"
#include "TitleBar.h"

// Each slot sets up its own temporary folders, so no run sees settings left by another. Qt Test
// calls a slot once per row of the slot named like it with _data added. Where TestDirs and
// FakeStore appear, they are declared before the window: locals are destroyed in reverse order, so
// the paths and the fake store calls stay in place until the window's destructor has finished.
class StartupTest : public QObject {
    Q_OBJECT
private slots:
    void firstStartWithoutPlayIni();
    void savedListFollowsSaveListWhenLeave_data();
    void savedListFollowsSaveListWhenLeave();
    void languageCodeSurvivesRestart();
    void closingStopsThenQuitsTheStore_data();
    void closingStopsThenQuitsTheStore();
    void closeDuringPlayLoopEndsLoopBeforeQuit();
    void stickOnTop_data();
    void stickOnTop();
    void thumbnailCleanupDoesNotFollowLinks();
    void windowPlaceGridAndDiskSurviveRestart();
};

void StartupTest::firstStartWithoutPlayIni() {
    // Passing true copies the built .qm files into the temporary program folder; the language
    // checks below need them.
    TestDirs dirs(true);
    FakeStore store;
    {
        // The block destroys the window before play.ini is read, so the checks below also cover
        // anything its destructor writes.
        Ferrowin w;
        // The interface is English, and the menu ticks English, and only it.
        QList<lanItem*> items = w.titleBarWidget()->languageItems();
        QVERIFY(!items.isEmpty());
        // The position in names is used as an index into items, so both lists must keep the same
        // order. indexOf gives -1 for a missing name, which would make the loop expect no tick at
        // all; hence the check before it.
        const int english = w.titleBarWidget()->language()->names.indexOf("English");
        QVERIFY(english >= 0);
        for (int i = 0; i < items.size(); ++i) QCOMPARE(items[i]->isChecked(), i == english);
        QCOMPARE(w.titleBarWidget()->settingsAction()->text(), QString("Settings"));
        QCOMPARE(w.playCtrlWidget()->status(), QString("Download Status"));
        // Without an installed play.ini the version is the build's.
        QCOMPARE(w.titleBarWidget()->version(), QString(FERROWIN_VERSION));
        QVERIFY(!QString(FERROWIN_VERSION).isEmpty());
        QVERIFY(w.currentLanguage().isEmpty());
        w.show();
        QVERIFY(w.close());
    }
    QVERIFY(QFile::exists(dirs.playIni()));
    QSettings ini(dirs.playIni(), QSettings::IniFormat);
    ini.beginGroup("path");
    // childKeys lists the keys of the current group, here "path", so this holds only if no
    // filePath entry was written.
    QVERIFY(ini.childKeys().isEmpty());
    ini.endGroup();
    QVERIFY(!ini.contains("language/currentLanCode"));
    // The store was never brought up, so closing did not touch it.
    QVERIFY(FakeStore::calls().isEmpty());
}

void StartupTest::savedListFollowsSaveListWhenLeave_data() {
    QTest::addColumn<bool>("save");
    QTest::newRow("on") << true;
    QTest::newRow("off") << false;
}

void StartupTest::savedListFollowsSaveListWhenLeave() {
    QFETCH(bool, save);
    TestDirs dirs;
    {
        // Both QSettings objects end with this block, which writes their pending values to disk
        // before the window is built.
        QSettings ini(dirs.playIni(), QSettings::IniFormat);
        ini.setValue("path/filePath0", "an earlier entry");
        ini.setValue("path/filePath1", "another earlier entry");
        ini.setValue("program/name", "Recorder View");
        ini.setValue("version/number", "3.2.1");
        QSettings basic(dirs.basicSetIni(), QSettings::IniFormat);
        basic.setValue("basicSet/saveListWhenLeave", save);
    }
    // Three entries against the two already in the file: channels 0, 3 and 12, each covering one
    // hour of the same day.
    const QStringList entries = {localEntry(0, 8, 9), localEntry(3, 10, 11), localEntry(12, 13, 14)};
    {
        Ferrowin w;
        QCOMPARE(w.playListWidget()->savedList, QStringList({"an earlier entry", "another earlier entry"}));
        QCOMPARE(w.titleBarWidget()->version(), QString("3.2.1"));
        // The entries loaded from play.ini are not expected in the result. With saving on, the
        // three new entries replace the two earlier ones; with it off, the earlier ones must be
        // gone as well.
        w.playListWidget()->appendEntries(entries);
        w.show();
        QVERIFY(w.close());
    }
    QSettings ini(dirs.playIni(), QSettings::IniFormat);
    QStringList written;
    // Reads filePath0, filePath1 and so on up to the first missing number, so three saved entries
    // end the loop at i = 3. This also checks that numbering starts at 0 without gaps.
    for (int i = 0; ini.contains(QString("path/filePath%1").arg(i)); ++i)
        written << ini.value(QString("path/filePath%1").arg(i)).toString();
    QCOMPARE(written, save ? entries : QStringList());
    // Groups supplied with the installation are left alone.
    QCOMPARE(ini.value("program/name").toString(), QString("Recorder View"));
}

void StartupTest::languageCodeSurvivesRestart() {
    TestDirs dirs(true);
    {
        Ferrowin w;
        w.curSelectedLan("zh_CN", 0);
        w.show();
        QVERIFY(w.close());
    }
    QCOMPARE(QSettings(dirs.playIni(), QSettings::IniFormat).value("language/currentLanCode").toString(),
             QString("zh_CN"));
    {
        // Loaded at start without being chosen: written back unchanged.
        Ferrowin w;
        // The translated text shows that the code stored by the first window was read and its
        // translation loaded, without curSelectedLan being called here.
        QCOMPARE(w.titleBarWidget()->settingsAction()->text(), QString::fromUtf8("设置"));
        const QList<lanItem*> items = w.titleBarWidget()->languageItems();
        const int pos = w.titleBarWidget()->language()->names.indexOf(QString::fromUtf8("简体中文"));
        QVERIFY(pos >= 0);
        for (int i = 0; i < items.size(); ++i) QCOMPARE(items[i]->isChecked(), i == pos);
        w.show();
        QVERIFY(w.close());
        // This comes after the close, and the check below still expects zh_CN. So neither a
        // language change after closing nor the window's destructor may alter the stored code.
        w.curSelectedLan("en_US", 0);  // leave the application's translator empty for later tests
    }
    QCOMPARE(QSettings(dirs.playIni(), QSettings::IniFormat).value("language/currentLanCode").toString(),
             QString("zh_CN"));
}

void StartupTest::closingStopsThenQuitsTheStore_data() {
    QTest::addColumn<bool>("closeButton");
    QTest::addColumn<bool>("started");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("close button, started") << true << true << QStringList({"Stop", "Quit"});
    // A store that was initialised but failed to start gets Quit without Stop.
    QTest::newRow("close button, start failed") << true << false << QStringList({"Quit"});
    QTest::newRow("closed by the system") << false << true << QStringList({"Stop", "Quit"});
}

void StartupTest::closingStopsThenQuitsTheStore() {
    QFETCH(bool, closeButton);
    QFETCH(bool, started);
    QFETCH(QStringList, expected);
    TestDirs dirs;
    FakeStore store;
    Ferrowin w;
    // The flags are set directly instead of bringing the store up, so the recorded calls hold no
    // Initial or Start and can be compared whole.
    w.playListWidget()->storeInitialised = true;
    w.playListWidget()->storeStarted = started;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    if (closeButton)
        w.titleBarWidget()->findChild<QPushButton*>("closeButton")->click();
    else
        w.close();
    QVERIFY(!w.isVisible());
    QCOMPARE(FakeStore::calls(), expected);
    // A second close (or the window's end) does not quit the store again.
    w.close();
    QCOMPARE(FakeStore::calls(), expected);
}

void StartupTest::closeDuringPlayLoopEndsLoopBeforeQuit() {
    TestDirs dirs;
    FakeStore store;
    // The fake answers -1 once its list is empty. A thousand answers of 0 without data are meant
    // to keep the worker polling for the whole wait below.
    for (int i = 0; i < 1000; ++i) FakeStore::answers() << qMakePair(int32_t(0), QByteArray());  // no data yet
    Ferrowin w;
    w.playListWidget()->storeInitialised = true;
    w.playListWidget()->storeStarted = true;
    const QString entry = localEntry(1, 8, 9);
    w.playListWidget()->appendEntries({entry});
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // The play's worker thread polls the store; the window stays responsive meanwhile.
    w.playEntry(entry);
    // The pointer is used again after the close. That works because w is a local that close()
    // hides but does not delete.
    LayoutItem* item = w.playViewWidget()->currentItem();
    QVERIFY(item->playsPeriod());
    // qWait runs the event loop while it waits, so the window handles events as the worker polls.
    QTest::qWait(150);
    // The close ends the play (its worker gives the task back) before the store goes.
    w.titleBarWidget()->findChild<QPushButton*>("closeButton")->click();
    QVERIFY(!w.isVisible());
    QVERIFY(!item->playsPeriod());

    const QStringList calls = FakeStore::calls();
    QCOMPARE(calls.first(), QString("CreatePlayback"));
    QVERIFY(calls.count("GetTaskNextData") >= 1);
    const int destroy = calls.indexOf("DestoryTask");
    // Rejects both -1, meaning the task was never given back, and 0, which would put it before
    // CreatePlayback.
    QVERIFY(destroy > 0);
    // Compares the whole tail of the list, so a late GetTaskNextData, a second DestoryTask or a
    // Stop before the task is given back fails the test.
    QCOMPARE(calls.mid(destroy), QStringList({"DestoryTask", "Stop", "Quit"}));
}

// The first three columns are settings, the last three the state expected before, during and after
// playing. The setting for playing takes the flag away when play ends, even if the window was on
// top from the start: the last row goes true, true, false, while "always" alone stays true
// throughout.
void StartupTest::stickOnTop_data() {
    QTest::addColumn<bool>("whenPlay");
    QTest::addColumn<bool>("never");
    QTest::addColumn<bool>("always");
    QTest::addColumn<bool>("atStart");
    QTest::addColumn<bool>("whilePlaying");
    QTest::addColumn<bool>("afterPlaying");
    QTest::newRow("nothing set") << false << false << false << false << false << false;
    QTest::newRow("always") << false << false << true << true << true << true;
    QTest::newRow("always beats never") << false << true << true << true << true << true;
    QTest::newRow("when playing") << true << false << false << false << true << false;
    QTest::newRow("when playing with always") << true << false << true << true << true << false;
}

void StartupTest::stickOnTop() {
    QFETCH(bool, whenPlay);
    QFETCH(bool, never);
    QFETCH(bool, always);
    TestDirs dirs;
    {
        QSettings basic(dirs.basicSetIni(), QSettings::IniFormat);
        basic.setValue("basicSet/stickOnTopWhenPlay", whenPlay);
        basic.setValue("basicSet/neverStickOnTop", never);
        basic.setValue("basicSet/alwaysOnTop", always);
    }
    Ferrowin w;
    w.show();
    // QTEST compares the value with the named column of the current row.
    QTEST(w.stickOnTopNow(), "atStart");
    // Emitting the view's signal by hand imitates the start of a play, so no store or entry is
    // needed.
    emit w.playViewWidget()->isAnyVideoPlay(true);
    QTEST(w.stickOnTopNow(), "whilePlaying");
    // In Qt, changing window flags with setWindowFlags hides a visible widget until it is shown
    // again, so visibility is checked after each switch.
    QVERIFY(w.isVisible());
    emit w.playViewWidget()->isAnyVideoPlay(false);
    QTEST(w.stickOnTopNow(), "afterPlaying");
    QVERIFY(w.isVisible());
    w.close();
}

void StartupTest::thumbnailCleanupDoesNotFollowLinks() {
    QTemporaryDir root;
    const QString thumbs = root.path() + "/PlayListPic";
    const QString outside = root.path() + "/outside";
    QDir().mkpath(thumbs + "/sub/deeper");
    QDir().mkpath(outside);
    // QVERIFY returns from the function it stands in, so the lambda must return void, and a
    // failure leaves only the lambda while being recorded for the test.
    const auto touch = [](const QString& p) {
        QFile f(p);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("x");
    };
    touch(thumbs + "/a.png");
    touch(thumbs + "/.hidden");
    touch(thumbs + "/sub/b.png");
    touch(thumbs + "/sub/deeper/c.png");
    touch(outside + "/keep.png");
    // One link leads to a folder and one to a file. Both links must go while their targets stay; a
    // clean-up that descended through linkToDir would delete keep.png.
    QVERIFY(QFile::link(outside, thumbs + "/linkToDir"));
    QVERIFY(QFile::link(outside + "/keep.png", thumbs + "/linkToFile"));

    Ferrowin::clearThumbnailDir(thumbs + "/");

    QVERIFY(QDir(thumbs).exists());
    // Hidden makes .hidden count as a leftover, and System lists links whose target no longer
    // exists, which are otherwise skipped.
    QCOMPARE(QDir(thumbs).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             QStringList());
    QVERIFY(QFile::exists(outside + "/keep.png"));
    // A missing folder is not an error.
    Ferrowin::clearThumbnailDir(root.path() + "/absent/");
}

void StartupTest::windowPlaceGridAndDiskSurviveRestart() {
    TestDirs dirs;
    const QString image = dirs.data.path() + "/disk.img";
    // Creates an empty file, because the remembered path is expected back only while it exists.
    // The temporary QFile closes it at the end of the statement.
    QFile(image).open(QIODevice::WriteOnly);
    const QRect place(QPoint(120, 90), QSize(1000, 700));
    {
        Ferrowin w(image);
        w.show();
        w.setGeometry(place);
        w.playViewWidget()->setLayoutMode(1);
        // The window system may apply a new geometry with a delay, so the comparison is retried
        // until it holds or times out. Closing earlier could save the wrong place.
        QTRY_COMPARE(w.geometry(), place);
        QVERIFY(w.close());
    }
    QCOMPARE(Ferrowin::rememberedDisk(), image);
    {
        Ferrowin w(Ferrowin::rememberedDisk());
        // Called before show, so the window appears at the saved place at once.
        QVERIFY(w.restoreWindowPlace());
        w.show();
        // Only the size is retried; the position is compared once, after the size has settled.
        QTRY_COMPARE(w.geometry().size(), place.size());
        QCOMPARE(w.geometry().topLeft(), place.topLeft());
        QCOMPARE(w.playViewWidget()->layoutMode(), 1);
        QVERIFY(w.close());
    }
    // A disk that is gone is not offered again.
    QFile::remove(image);
    QCOMPARE(Ferrowin::rememberedDisk(), QString());
}

QTEST_MAIN(StartupTest)
#include "StartupTest.moc"

// The search button: disk choice, the store calls and their order, the list it
// builds, the log lines, and that looking leaves the disk's bytes as they were.
#include <QAction>
#include <QDateTimeEdit>
#include <QCryptographicHash>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <fcntl.h>
#include <unistd.h>

#include "CustomizeMsgBox.h"
#include "Export.h"
#include "ExportBox.h"
#include "TitleBar.h"
#include "LayoutItem.h"
#include "MainLayout.h"
#include "PlayView.h"
#include "Kelvar.h"
#include "Ferrowin.h"
#include "Norlix.h"
#include "PlayList.h"
#include "PlayListDelegate.h"
#include "PlayListModel.h"
#include "SearchFilters.h"
#include "TestEnv.h"

namespace {

// Set once by initTestCase() and read by logText(). All tests of the run write to this one log, so
// a test that must judge only its own lines notes the length first and looks past it.
QString g_logPath;

// Reads the log afresh on each call, so lines written since the last call are seen. A log that
// cannot be opened reads as empty text.
QString logText() {
    QFile f(g_logPath);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// A disk image that is not a store disk: sparse, with some data here and there.
QString makeImage(const QTemporaryDir& dir, qint64 size) {
    // The name is fixed, so a directory holds one such image: a second call on the same directory
    // would overwrite the first.
    const QString path = dir.path() + "/disk.img";
    QFile f(path);
    // Growing the file before anything is written is what leaves the holes between the pieces of
    // data below.
    if (!f.open(QIODevice::WriteOnly) || !f.resize(size)) return QString();
    // The pieces at 0 and 512 overlap, so the second overwrites most of the first and data runs
    // from 0 to 4608. The last piece ends exactly at size, so the file does not grow. The fill
    // byte follows the offset: 512 % 7 is 1, which gives 0x5b there against 0x5a at 0.
    for (qint64 at : {qint64(0), qint64(512), size / 3, size - 4096}) {
        f.seek(at);
        f.write(QByteArray(4096, char(0x5a + at % 7)));
    }
    return path;
}

// Reads the whole file, holes included, so it suits the small images. It covers content only: a
// hole and a written run of zeros hash alike, which is where fingerprint() is stricter.
QByteArray sha256(const QString& path) {
    QFile f(path);
    QCryptographicHash h(QCryptographicHash::Sha256);
    if (f.open(QIODevice::ReadOnly)) h.addData(&f);
    return h.result();
}

// Fingerprint of a sparse file: its size, where its data extents lie and their bytes.
// Writing anything, zeros into a hole included, changes it.
QByteArray fingerprint(const QString& path) {
    QCryptographicHash h(QCryptographicHash::Md5);  // a fingerprint, not a defence: the fastest will do
    const int fd = ::open(path.toLocal8Bit().constData(), O_RDONLY);
    // An empty result stands for a file that could not be opened; callers check for it before they
    // compare.
    if (fd < 0) return QByteArray();
    const off_t size = lseek(fd, 0, SEEK_END);
    h.addData(QByteArray::number(qint64(size)));
    QByteArray buf(1 << 20, '\0');
    // SEEK_DATA finds the first data at or after the given offset. It answers -1 when only a hole
    // is left, which ends the loop, also for a file that holds no data at all.
    for (off_t at = lseek(fd, 0, SEEK_DATA); at >= 0 && at < size;) {
        // The end of a file counts as a hole, so an extent that reaches the end still gets a valid
        // end offset.
        const off_t end = lseek(fd, at, SEEK_HOLE);
        // The bounds go into the hash as text, such as "0:8192". Zeros written into a hole add or
        // stretch an extent and so change the result even though the file's content reads the
        // same.
        h.addData(QByteArray::number(qint64(at)) + ":" + QByteArray::number(qint64(end)));
        for (off_t pos = at; pos < end;) {
            // Reads at most one buffer, and never past the extent: with 1.5 MiB left it takes 1
            // MiB, then the rest. pread leaves the descriptor's offset alone.
            const ssize_t n = pread(fd, buf.data(), size_t(qMin<off_t>(buf.size(), end - pos)), pos);
            // Without this an error or an early end of file would leave pos where it is and the
            // loop would not finish.
            if (n <= 0) break;
            h.addData(buf.constData(), int(n));
            pos += n;
        }
        // Goes on from the start of the hole, so the time taken depends on the data in the file
        // and not on its nominal size.
        at = lseek(fd, end, SEEK_DATA);
    }
    ::close(fd);
    return h.result();
}

// Message boxes are looked for among all top-level windows, so this needs no window to start from
// and closes several at once.
void closeMessages() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<CustomizeMsgBox*>(w)) box->close();
}

// Goes through the real button. The tests check the list and the store calls straight after it
// returns, so they rely on the search running to its end inside the click.
void pressSearch(Ferrowin& w) { w.playListWidget()->findChild<QPushButton*>("searchFile")->click(); }

}  // namespace

// Most tests script the store through FakeStore: they queue answers, press the button and compare
// the recorded calls with the rows shown. The realStore tests make no FakeStore and run against
// the store itself, comparing the disk image before and after. TestDirs comes first and the window
// after it, and locals are destroyed in reverse, so the window goes while its directories and the
// fake still exist.
class SearchTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void entryTextFormat();
    void searchListsPeriodsUpToEachBlocksEnd();
    void searchKeepsAtMost1024Periods();
    void rowsCarryTheirPeriodAndShowTheChannel();
    void filtersAskForTheirChannelsStreamTypesAndWindow();
    void diskThatIsNotFormattedIsNotAdded();
    void givenPathThatDoesNotExistIsReported();
    void timeWindowSearchAsksForTheWindowAndSaysWhenItIsEmpty();
    void clearingAsksFirst_data();
    void clearingAsksFirst();
    void realStoreRefusesForeignDiskAndLeavesItUnchanged();
    void realStoreDiskIsOnlyLookedAt();
    void realStoreDiskIsFoundAsALoopDevice();

private:
    // A member, not a local of initTestCase(), so the directory with the log lasts until the test
    // object is destroyed.
    QTemporaryDir logDir;
};

void SearchTest::initTestCase() {
    g_logPath = logDir.path() + "/Ferrowin.log";
    Tz_Set_Log_File(g_logPath.toUtf8().constData(), 10485760, 20, "");
    // At 600 the lines of level 700 stay out of the log, while the ERROR lines that the tests look
    // for are written.
    Tz_Set_Log_Level(600);
}

void SearchTest::entryTextFormat() {
    // The channel sits in a five-character field at offsets 21 to 25, between the two dashes; here
    // it holds "2" with two spaces on each side.
    QCOMPARE(localEntry(2, 8, 9), QString("2019-03-01 08:00:00 -  2  - 2019-03-01 09:00:00"));
    const QString wide = localEntry(12, 22, 23);
    // Only the two times are compared exactly for a two-digit channel; how its number is padded
    // inside the field is left open.
    QCOMPARE(wide.left(19), QString("2019-03-01 22:00:00"));
    QCOMPARE(wide.right(19), QString("2019-03-01 23:00:00"));
    QCOMPARE(wide.mid(21, 5).trimmed(), QString("12"));  // where playing reads the channel
}

void SearchTest::searchListsPeriodsUpToEachBlocksEnd() {
    TestDirs dirs;
    FakeStore store;
    const QString image = makeImage(dirs.data, 1 << 20);
    const auto fill = [] {
        // An item with both times 0 ends its block, so the item (3, 1, 2) behind it must not
        // appear. A zero end alone does not: the third answer's (1, 1551434400, 0) is expected in
        // the list.
        const QByteArray first = searchItem(2, 1551427200, 1551430800) + searchItem(0, 1551430800, 1551434400) +
                                 searchItem(0, 0, 0) + searchItem(3, 1, 2);  // after the end: not listed
        // Each answer is a result code and a block of items. The middle one is 0 with no data, and
        // the search must go on asking after it, or the period of the third answer would be
        // missing.
        FakeStore::answers() << qMakePair(int32_t(1), first) << qMakePair(int32_t(0), QByteArray())
                             << qMakePair(int32_t(1), searchItem(1, 1551434400, 0) + searchItem(0, 0, 0));
    };
    fill();
    Ferrowin w(image);
    pressSearch(w);
    const QStringList expected = {DiskSearch::entryText(2, 1551427200, 1551430800),
                                  DiskSearch::entryText(0, 1551430800, 1551434400),
                                  DiskSearch::entryText(1, 1551434400, 0)};
    QCOMPARE(w.playListWidget()->entryTexts(), expected);
    // Three answers take four GetTaskNextData calls: the last one finds the queue empty, and that
    // ends the reading. The task is destroyed before the date search is created.
    QCOMPARE(FakeStore::calls(), QStringList({"Initial", "IsHDDFormat", "AddHDDReadOnly", "Start", "CreateRecLogSearch",
                                              "GetTaskNextData", "GetTaskNextData", "GetTaskNextData",
                                              "GetTaskNextData", "DestoryTask", "CreateRecDateSearch"}));
    // These two flags are what later presses go by: the second press below must repeat neither
    // Initial nor Start.
    QVERIFY(w.playListWidget()->storeInitialised);
    QVERIFY(w.playListWidget()->storeStarted);

    // The search asks for every channel the store can hold, main stream, every type.
    QCOMPARE(FakeStore::searchChannels().size(), DiskSearch::kChannelCount);
    // Together with the count, the first and last number show that the whole 16-bit range is asked
    // for, and not just the channels that have recordings.
    QCOMPARE(FakeStore::searchChannels().first(), uint16_t(0));
    QCOMPARE(FakeStore::searchChannels().last(), uint16_t(65535));
    QCOMPARE(int(FakeStore::searchMain()), 1);

    // A second press searches again without bringing the store up again, and its
    // result replaces the list.
    FakeStore::calls().clear();
    // The first search used up the queued answers, so the same ones are queued again.
    fill();
    pressSearch(w);
    QCOMPARE(w.playListWidget()->entryTexts(), expected);
    QCOMPARE(FakeStore::calls().first(), QString("CreateRecLogSearch"));
    QVERIFY(!FakeStore::calls().contains("AddHDDReadOnly"));
    QVERIFY(logText().contains("KELVAR_IsHDDFormat") == false);  // level 700 lines are below the log level

    // Another image opened from the empty play window: the first disk leaves the
    // store, the list is emptied and the new disk searched.
    FakeStore::calls().clear();
    fill();
    // A directory of its own, because makeImage() would otherwise write over the image that is
    // still attached.
    QTemporaryDir otherDir;
    const QString other = makeImage(otherDir, 2 << 20);
    QVERIFY(other != image);
    w.openDisk(other);
    // Neither Initial nor Start is among these calls: the store keeps running while one disk is
    // taken out and the other put in. The new disk is checked for its format before it is added.
    QCOMPARE(FakeStore::calls().mid(0, 4), QStringList({"RemoveHDD", "IsHDDFormat", "AddHDDReadOnly", "CreateRecLogSearch"}));
    QCOMPARE(w.playListWidget()->entryTexts(), expected);
    QCOMPARE(w.playListWidget()->attachedPath, other);
    QVERIFY(w.playViewWidget()->item(0)->emptyPanel()->openButton()->isEnabled());
}

void SearchTest::searchKeepsAtMost1024Periods() {
    TestDirs dirs;
    FakeStore store;
    QByteArray block;
    // Periods of 30 seconds, one a minute, with the channels going round 0 to 3, so every row has
    // a text of its own and the last one kept can be told exactly.
    for (uint32_t i = 0; i < 1500; ++i) block += searchItem(uint16_t(i % 4), 1000000 + i * 60, 1000000 + i * 60 + 30);
    block += searchItem(0, 0, 0);
    FakeStore::answers() << qMakePair(int32_t(1), block) << qMakePair(int32_t(1), searchItem(0, 5, 6));
    Ferrowin w(makeImage(dirs.data, 1 << 20));
    pressSearch(w);
    const QStringList list = w.playListWidget()->entryTexts();
    QCOMPARE(list.size(), 1024);
    // The first 1024 are kept, not the latest: the last row is item 1023, channel 3, from 1061380
    // to 1061410.
    QCOMPARE(list.last(), DiskSearch::entryText(1023 % 4, 1000000 + 1023 * 60, 1000000 + 1023 * 60 + 30));
    // The rest is still read from the store, then dropped.
    QCOMPARE(FakeStore::calls().count("GetTaskNextData"), 3);
}

// Periods of channels beyond 0 to 3, of an event type and of the sub stream: every row
// carries its period in model roles and names its channel on its third line.
void SearchTest::rowsCarryTheirPeriodAndShowTheChannel() {
    TestDirs dirs;
    FakeStore store;
    // Channels 0 and 5 have the same times, so only the channel and type roles tell their rows
    // apart. The fourth argument is the record type; the items without it are expected to have
    // type 1.
    FakeStore::answers() << qMakePair(int32_t(1), searchItem(0, 1000, 2000) + searchItem(5, 1000, 2000, 0x2) +
                                                      searchItem(9, 1500, 2500) + searchItem(0, 0, 0));
    Ferrowin w(makeImage(dirs.data, 1 << 20));
    w.resize(1000, 600);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    pressSearch(w);
    // The pointer is used again after the second search below, so a search has to refill this
    // model and not put another in its place.
    const QAbstractItemModel* m = w.playListWidget()->view()->model();
    QCOMPARE(m->rowCount(), 3);
    // The caption names the type only where it is not 1: channel 5 with type 2 gets "Event 0x2",
    // the other two show the channel alone.
    const struct {
        int channel;
        qint64 start, end;
        uint type;
        QString caption;
    } rows[] = {{0, 1000, 2000, 1, "Channel 0"},
                {5, 1000, 2000, 2, QString("Channel 5 \u00b7 Event 0x2")},
                {9, 1500, 2500, 1, "Channel 9"}};
    for (int r = 0; r < 3; ++r) {
        const QModelIndex i = m->index(r, 0);
        QCOMPARE(i.data(PlayListModel::ChannelRole).toInt(), rows[r].channel);
        QCOMPARE(i.data(PlayListModel::StartRole).toLongLong(), rows[r].start);
        QCOMPARE(i.data(PlayListModel::EndRole).toLongLong(), rows[r].end);
        QCOMPARE(i.data(PlayListModel::RecordTypeRole).toUInt(), rows[r].type);
        QVERIFY(i.data(PlayListModel::MainStreamRole).toBool());
        QCOMPARE(PlayListDelegate::rowCaption(*PlayListModel::itemOf(i)), rows[r].caption);
    }
    // The sub stream is searched when asked for, and its rows say so.
    FakeStore::answers() << qMakePair(int32_t(1), searchItem(9, 1500, 2500) + searchItem(0, 0, 0));
    DiskSearch::SearchFilter sub;
    sub.mainStream = false;
    sub.channels = {9};
    // Hands the filter over directly, without the filter widgets. Fields not set above keep their
    // defaults.
    w.playListWidget()->searchFiltered(sub);
    QCOMPARE(FakeStore::searchChannels(), QVector<uint16_t>{9});
    QCOMPARE(int(FakeStore::searchMain()), 0);
    QCOMPARE(m->rowCount(), 1);
    QVERIFY(!m->index(0, 0).data(PlayListModel::MainStreamRole).toBool());
    QCOMPARE(PlayListDelegate::rowCaption(*PlayListModel::itemOf(m->index(0, 0))), QString("Channel 9 \u00b7 Sub stream"));
    // Its export takes the sub stream and says so in the file name.
    const Export::Request sr = w.wholeEntryRequest(m->index(0, 0).data(PlayListModel::EntryTextRole).toString());
    QVERIFY(!sr.mainStream);
    QVERIFY(Export::baseName(sr.chlNo, sr.start, sr.end, sr.mainStream).startsWith("ch09_sub_"));
}

void SearchTest::filtersAskForTheirChannelsStreamTypesAndWindow() {
    TestDirs dirs;
    FakeStore store;
    Ferrowin w(makeImage(dirs.data, 1 << 20));
    SearchFilters* f = w.playListWidget()->filters();
    // Ranges are spelled out, spaces are ignored and the result is sorted: "9-10, 5" has to reach
    // the store as 5, 9, 10.
    f->channelEdit()->setText("9-10, 5");
    f->streamBox()->setCurrentIndex(1);
    f->typeBox()->setCurrentIndex(1);
    // The day and the two times below only make up the window while this box is off.
    f->allDaysBox()->setChecked(false);
    f->dayEdit()->setDate(QDate(2019, 3, 1));
    f->fromEdit()->setTime(QTime(8, 0));
    f->toEdit()->setTime(QTime(9, 30));
    FakeStore::answers() << qMakePair(int32_t(1), searchItem(5, 1551427200, 1551430800) + searchItem(0, 0, 0));
    pressSearch(w);
    QCOMPARE(FakeStore::searchChannels(), (QVector<uint16_t>{5, 9, 10}));
    QCOMPARE(int(FakeStore::searchMain()), 0);
    // The end time has no seconds to set, so its whole minute counts: 9:30 becomes 09:30:59.
    QCOMPARE(FakeStore::searchWindow(),
             qMakePair(uint32_t(QDateTime(QDate(2019, 3, 1), QTime(8, 0)).toSecsSinceEpoch()),
                       uint32_t(QDateTime(QDate(2019, 3, 1), QTime(9, 30, 59)).toSecsSinceEpoch())));
    QCOMPARE(w.playListWidget()->entryTexts().size(), 1);

    // A channel list that cannot be read is said and searches nothing.
    for (const char* bad : {"5,x", "70000", "9-3", "1-2-3"}) {
        // The valid search above left its own CreateRecLogSearch in the record, which would spoil
        // the check at the end of the loop.
        FakeStore::calls().clear();
        f->channelEdit()->setText(bad);
        pressSearch(w);
        closeMessages();
        QVERIFY2(w.playListWidget()->lastProblem.contains(bad), bad);
        QVERIFY(!FakeStore::calls().contains("CreateRecLogSearch"));
    }
}

void SearchTest::diskThatIsNotFormattedIsNotAdded() {
    TestDirs dirs;
    FakeStore store;
    FakeStore::formatAnswer() = -1;
    Ferrowin w(makeImage(dirs.data, 1 << 20));
    pressSearch(w);
    // The search stops at the failed check: the disk is not added and the store not started, but
    // Initial has been done and is not repeated on the next press.
    QCOMPARE(FakeStore::calls(), QStringList({"Initial", "IsHDDFormat"}));
    QVERIFY(w.playListWidget()->storeInitialised);
    QVERIFY(!w.playListWidget()->storeStarted);
    QVERIFY(w.playListWidget()->entryTexts().isEmpty());
    QVERIFY(logText().contains("<ERROR><PlayList::Opensearch>:KELVAR_IsHDDFormat failed!"));
    QVERIFY2(w.playListWidget()->lastProblem.contains("is not a recorder disk"), qPrintable(w.playListWidget()->lastProblem));

    // The next press looks at the disk again; once it is a store disk it is searched.
    FakeStore::calls().clear();
    FakeStore::formatAnswer() = 0;
    pressSearch(w);
    QCOMPARE(FakeStore::calls(), QStringList({"IsHDDFormat", "AddHDDReadOnly", "Start", "CreateRecLogSearch",
                                              "GetTaskNextData", "DestoryTask", "CreateRecDateSearch"}));
    // It found nothing, and says so.
    QVERIFY2(w.playListWidget()->lastProblem.contains("No recordings were found"), qPrintable(w.playListWidget()->lastProblem));
    w.close();
    // The second press made the seven calls compared above, so what follows index 7 comes from
    // closing the window: Stop first, then Quit.
    QCOMPARE(FakeStore::calls().mid(7), QStringList({"Stop", "Quit"}));
}

void SearchTest::timeWindowSearchAsksForTheWindowAndSaysWhenItIsEmpty() {
    TestDirs dirs;
    FakeStore store;
    Ferrowin w(makeImage(dirs.data, 1 << 20));
    w.show();
    pressSearch(w);  // the whole disk: everything
    // Without a window the search asks for everything a 32-bit time can express.
    QCOMPARE(FakeStore::searchWindow(), qMakePair(0u, 0xFFFFFFFFu));
    closeMessages();

    const QDateTime from(QDate(2019, 3, 1), QTime(8, 0)), to(QDate(2019, 3, 1), QTime(9, 30));
    FakeStore::answers() << qMakePair(int32_t(1), searchItem(2, 1551427200, 1551430800) + searchItem(0, 0, 0));
    // The handler is set up before the action is triggered, because the box is answered while
    // trigger() is still running. When it returns, the search has been made.
    whenShown<SearchBox>([&](SearchBox* box) {
        box->fromEdit()->setDateTime(from);
        box->toEdit()->setDateTime(to);
        box->okButton()->click();
    });
    w.titleBarWidget()->searchAction()->trigger();
    // Here the end is taken to the second, 09:30:00, unlike the filter panel's end, which is
    // stretched to the last second of its minute.
    QCOMPARE(FakeStore::searchWindow(), qMakePair(uint32_t(from.toSecsSinceEpoch()), uint32_t(to.toSecsSinceEpoch())));
    QCOMPARE(w.playListWidget()->entryTexts(), QStringList{DiskSearch::entryText(2, 1551427200, 1551430800)});
    // The first press found nothing and left a message; a search that finds something has to clear
    // it.
    QVERIFY(w.playListWidget()->lastProblem.isEmpty());

    // A window without recordings says so, with the window.
    whenShown<SearchBox>([&](SearchBox* box) {
        // No answer is queued for this search, so the store has nothing to give for the next day.
        box->fromEdit()->setDateTime(from.addDays(1));
        box->toEdit()->setDateTime(to.addDays(1));
        box->okButton()->click();
    });
    w.titleBarWidget()->searchAction()->trigger();
    QVERIFY2(w.playListWidget()->lastProblem.startsWith("No recordings were found between 2019-03-02 08:00:00 and "
                                                        "2019-03-02 09:30:00"),
             qPrintable(w.playListWidget()->lastProblem));
    closeMessages();
    w.close();
}

void SearchTest::givenPathThatDoesNotExistIsReported() {
    TestDirs dirs;
    FakeStore store;
    Ferrowin w(dirs.data.path() + "/no-such-disk");
    w.show();
    pressSearch(w);
    CustomizeMsgBox* box = nullptr;
    // The box may appear only after the click has returned, so it is waited for and not just
    // looked up.
    QTRY_VERIFY((box = w.findChild<CustomizeMsgBox*>()) && box->isVisible());
    QVERIFY(box->text().contains("no-such-disk"));
    // The path is checked before the store is touched: not even Initial is called.
    QVERIFY(FakeStore::calls().isEmpty());
    box->close();
    w.close();
}

void SearchTest::clearingAsksFirst_data() {
    QTest::addColumn<bool>("confirm");
    QTest::newRow("OK") << true;
    QTest::newRow("Cancel") << false;
}

void SearchTest::clearingAsksFirst() {
    QFETCH(bool, confirm);
    TestDirs dirs;
    Ferrowin w;
    w.show();
    PlayList* list = w.playListWidget();
    const QStringList entries = {localEntry(0, 1, 2), localEntry(1, 3, 4)};
    // The rows are put in directly, so this test needs neither a disk nor a store.
    list->appendEntries(entries);
    // Pressing a row makes it the current entry.
    QListView* view = list->view();
    QTest::mousePress(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualRect(view->model()->index(1, 0)).center());
    QCOMPARE(list->currentEntryText(), entries[1]);
    QCOMPARE(view->visualRect(view->model()->index(0, 0)).height(), 82);

    QSignalSpy cleared(list, &PlayList::deleteAllOver);
    QString question;
    // Set up before the click, since the question is answered while the click is still being
    // handled. The text is copied out because the box is not used after that.
    whenShown<CustomizeMsgBox>([&](CustomizeMsgBox* box) {
        question = box->text();
        (confirm ? box->okButton() : box->cancelButton())->click();
    });
    list->findChild<QPushButton*>("deleteFile")->click();
    QCOMPARE(question, QString("The Playlist will be clear,are you sure?"));
    QCOMPARE(list->entryTexts(), confirm ? QStringList() : entries);
    // The signal tells that the list was emptied, so Cancel must not send it.
    QCOMPARE(cleared.size(), confirm ? 1 : 0);
    QCOMPARE(list->currentEntryText(), entries[1]);  // kept, but no longer among the entries

    // An empty list asks nothing.
    if (confirm) {
        list->findChild<QPushButton*>("deleteFile")->click();
        // Finding no box at all also shows that the first one was destroyed and not just hidden.
        QVERIFY(!w.findChild<CustomizeMsgBox*>());
    }
    w.close();
}

void SearchTest::realStoreRefusesForeignDiskAndLeavesItUnchanged() {
    TestDirs dirs;
    const QString image = makeImage(dirs.data, 64 << 20);
    QVERIFY(!image.isEmpty());
    // Compared again only after the window's scope has ended, so anything written while the store
    // shuts down would show up too.
    const QByteArray before = sha256(image);
    {
        Ferrowin w(image);
        w.show();
        pressSearch(w);
        QVERIFY2(logText().contains("<ERROR><PlayList::Opensearch>:KELVAR_IsHDDFormat failed!"), qPrintable(logText()));
        QVERIFY(w.playListWidget()->entryTexts().isEmpty());
        // The user is told, in a message box, what the disk is not.
        CustomizeMsgBox* box = nullptr;
        QTRY_VERIFY((box = w.findChild<CustomizeMsgBox*>()) && box->isVisible());
        // The message may carry left-to-right marks (U+200E), which are invisible; they are taken
        // out before the texts are compared.
        QCOMPARE(box->text().remove(QChar(0x200E)), QString("The disk %1 is not a recorder disk: it is not formatted by a recorder, or its "
                                      "head is damaged. Nothing on it was changed.").arg(image));
        box->close();
        pressSearch(w);  // looks at the disk again: still nothing, and said again
        QVERIFY(w.playListWidget()->entryTexts().isEmpty());
        QVERIFY(w.playListWidget()->lastProblem.contains("is not a recorder disk"));
        w.close();
    }
    QCOMPARE(sha256(image), before);
}

void SearchTest::realStoreDiskIsOnlyLookedAt() {
    TestDirs dirs;
    const QString image = dirs.data.path() + "/store.img";
    const quint64 capacity = 8ull << 30;
    {
        QFile f(image);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.resize(qint64(capacity)));
    }
    QCOMPARE(KELVAR_Initial(), 0);
    uint32_t progress = 0;
    // The store is brought up just to format the image and is shut down again, so the window below
    // starts it from nothing, as the program does.
    QCOMPARE(KELVAR_FormatHDD(9, image.toLocal8Bit().constData(), 512, capacity, &progress, 0, 1), 0);
    KELVAR_Quit();
    // Taken after Quit, so that all the formatting wrote is part of it. The image is 8 GiB but
    // mostly holes, and only its data is read.
    const QByteArray before = fingerprint(image);
    QVERIFY(!before.isEmpty());
    // Earlier tests leave "failed" lines in the shared log on purpose; only what is added from
    // here on counts.
    const int logStart = logText().size();
    {
        Ferrowin w(image);
        w.show();
        pressSearch(w);
        QVERIFY(w.playListWidget()->storeStarted);
        QVERIFY2(!logText().mid(logStart).contains("failed"), qPrintable(logText().mid(logStart)));
        w.close();
    }
    QCOMPARE(fingerprint(image), before);
}

// Without a path on the command line the search finds the disk among the block devices:
// a store image attached as a loop device is listed like any disk. Needs root and loop
// devices; skipped where the machine has neither.
void SearchTest::realStoreDiskIsFoundAsALoopDevice() {
    if (::geteuid() != 0) QSKIP("attaching a loop device needs root");
    TestDirs dirs;
    const QString image = dirs.data.path() + "/loop.img";
    const quint64 capacity = 3ull << 30;
    {
        QFile f(image);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.resize(qint64(capacity)));
    }
    QCOMPARE(KELVAR_Initial(), 0);
    uint32_t progress = 0;
    QCOMPARE(KELVAR_FormatHDD(9, image.toLocal8Bit().constData(), 512, capacity, &progress, 0, 1), 0);
    KELVAR_Quit();

    QProcess attach;
    // losetup takes the first free loop device and prints its path, which is read back below.
    attach.start("losetup", {"-f", "--show", image});
    if (!attach.waitForFinished(10000) || attach.exitCode() != 0) QSKIP("no loop device can be attached here");
    const QString device = QString::fromLocal8Bit(attach.readAllStandardOutput()).trimmed();
    // Detaches on every way out, a failed check's early return included. It is declared after dirs
    // and so runs before the directory with the image is removed.
    struct Detach {
        QString dev;
        ~Detach() { QProcess::execute("losetup", {"-d", dev}); }
    } detach{device};
    QVERIFY(device.startsWith("/dev/loop"));

    // Taken from the image file behind the device, so writes that went through the loop device
    // show up in it.
    const QByteArray before = fingerprint(image);
    const int logStart = logText().size();
    {
        Ferrowin w;
        w.show();
        pressSearch(w);
        const QString log = logText().mid(logStart);
        QVERIFY2(w.playListWidget()->storeStarted, qPrintable(log));
        QVERIFY2(!log.contains("failed"), qPrintable(log));
        QVERIFY(w.playListWidget()->entryTexts().isEmpty());  // a fresh disk holds no recording
        w.close();
    }
    QCOMPARE(fingerprint(image), before);
}

// The class with Q_OBJECT is defined in a .cpp file, so the code moc generates for it has to be
// included below.
QTEST_MAIN(SearchTest)
#include "SearchTest.moc"

/*
 * Shows the recordings found on a disk as a list and runs the searches that fill it. Searches from
 * the button, a time window or a newly opened disk all end in searchFiltered, which brings the
 * recording store up step by step: initialise, attach the disk, start. A flag for each step lets
 * later searches skip what is done and retry what failed. diskPath is the disk asked for,
 * attachedPath the one in use. After shutdownStore, no search or disk change is accepted.
 */
#include "PlayList.h"

#include <QDateTime>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QStyleOption>
#include <QVBoxLayout>

#include "AppPaths.h"
#include "DiskSearch.h"
#include "Export.h"
#include "MsgBox.h"
#include "PlayListDelegate.h"
#include "PlayListModel.h"
#include "SearchFilters.h"
#include "StyleHelper.h"

namespace {

QPushButton* listButton(QWidget* parent, const QString& name, const QString& normal, const QString& hover) {
    auto* b = new QPushButton(parent);
    b->setObjectName(name);
    b->setFixedSize(30, 30);
    b->setFocusPolicy(Qt::NoFocus);
    b->setStyleSheet(StyleHelper::imageButton(name, normal, hover));
    return b;
}

}  // namespace

PlayList::PlayList(QWidget* parent) : QWidget(parent) {
    setObjectName("PlayList");
    setFixedWidth(249);
    setStyleSheet("#PlayList{border-bottom:1px solid #000000;border-left:1px solid #000000;}");

    auto* top = new QWidget(this);
    top->setObjectName("playListTop");
    top->setFixedHeight(34);
    top->setAttribute(Qt::WA_StyledBackground);
    top->setStyleSheet(
        "#playListTop{background-color:#383838;border:1px solid #000000;border-left:none;border-right:none;}");
    label = new QLabel(top);
    label->setObjectName("playListLabel");
    deleteFile = listButton(top, "deleteFile", "/Skin/player/videoList/btn_delt_nor.png",
                            "/Skin/player/videoList/btn_delt_press.png");
    selectFile = listButton(top, "selectFile", "/Skin/player/videoList/btn_mode_nor.png",
                            "/Skin/player/videoList/btn_mode_press.png");
    searchFile = listButton(top, "searchFile", "/Skin/player/videoList/btn_search_nor.png",
                            "/Skin/player/videoList/btn_search_press.png");
    auto* topLayout = new QHBoxLayout(top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    topLayout->setSpacing(0);
    topLayout->addWidget(label);
    topLayout->addStretch();
    topLayout->addWidget(deleteFile);
    topLayout->addWidget(selectFile);
    topLayout->addWidget(searchFile);

    listModel = new PlayListModel;
    listModel->setParent(this);  // freed with the pane
    listView = new QListView(this);
    listView->setObjectName("playListBottom");
    // setItemDelegate neither deletes nor takes over a delegate, so the view's default one would
    // stay around unused. It is deleted only after the replacement, so the view never points to a
    // freed object.
    QAbstractItemDelegate* defaultDelegate = listView->itemDelegate();
    delegate = new PlayListDelegate(this);
    listView->setItemDelegate(delegate);
    delete defaultDelegate;
    listView->setModel(listModel);
    listView->setDragEnabled(true);
    // Entries can be dragged out of the list, but nothing can be dropped on it.
    listView->setDragDropMode(QAbstractItemView::DragOnly);
    listView->setFocusPolicy(Qt::NoFocus);
    listView->setFrameShape(QFrame::NoFrame);
    listView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    listView->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    listView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);  // rows are as wide as the pane
    listView->setMouseTracking(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 0, 0, 1);
    layout->setSpacing(0);
    filterPanel = new SearchFilters(this);
    layout->addWidget(top);
    layout->addWidget(filterPanel);
    layout->addWidget(listView);

    connect(searchFile, &QPushButton::clicked, this, &PlayList::Opensearch);
    connect(deleteFile, &QPushButton::clicked, this, &PlayList::clearCurFileList);
    connect(selectFile, &QPushButton::clicked, this, &PlayList::startDownload);
    // A mouse press is enough to set currentEntry; a double click is only passed on as a signal.
    connect(listView, &QListView::pressed, this, &PlayList::getModelIndex);
    connect(listView, &QListView::doubleClicked, this, &PlayList::doubleClicked);

    retranslate();
}

void PlayList::retranslate() {
    label->setText(tr("playList"));
    deleteFile->setToolTip(tr("Clear File List"));
    selectFile->setToolTip(tr("Export File"));
    searchFile->setToolTip(tr("Search File"));
    filterPanel->retranslate();
}

QStringList PlayList::entryTexts() const { return listModel->texts(); }

// Adds to the list and does not replace it. Text that cannot be parsed still gets a row, marked
// invalid, which periodOf later refuses. The record type and stream are not taken from the text
// and keep their defaults.
void PlayList::appendEntries(const QStringList& texts) {
    QVector<MyModelItem> items;
    items.reserve(texts.size());
    for (const QString& text : texts) {
        MyModelItem item;
        item.text = text;
        const Export::Entry e = Export::parseEntry(text);
        item.valid = e.valid;
        item.chlNo = e.chlNo;
        item.start = e.start;
        item.end = e.end;
        items << item;
    }
    listModel->append(items);
}

void PlayList::setPeriods(const QVector<DiskSearch::Period>& periods) {
    QVector<MyModelItem> items;
    items.reserve(periods.size());
    for (const DiskSearch::Period& p : periods) {
        MyModelItem item;
        item.text = DiskSearch::entryText(p.chlNo, p.start, p.end);
        item.valid = true;
        item.chlNo = p.chlNo;
        item.start = p.start;
        item.end = p.end;
        item.recordType = p.recordType;
        item.mainStream = p.mainStream;
        items << item;
    }
    listModel->replace(items);
}

// Finds the row by its text, so the text must be exactly the one shown by the list. When it
// returns false, period is left untouched.
bool PlayList::periodOf(const QString& text, DiskSearch::Period* period) const {
    const int row = listModel->rowOfText(text);
    if (row < 0) return false;
    const QModelIndex index = listModel->index(row, 0);
    if (!index.data(PlayListModel::ValidRole).toBool()) return false;
    period->chlNo = uint16_t(index.data(PlayListModel::ChannelRole).toInt());
    // Read as 64 bits because times are unsigned 32-bit seconds: 3000000000 fits there but exceeds
    // the int limit of 2147483647.
    period->start = uint32_t(index.data(PlayListModel::StartRole).toLongLong());
    period->end = uint32_t(index.data(PlayListModel::EndRole).toLongLong());
    period->recordType = index.data(PlayListModel::RecordTypeRole).toUInt();
    period->mainStream = index.data(PlayListModel::MainStreamRole).toBool();
    return true;
}

// Rows whose text was not understood are left out, so the result can be shorter than the list.
QVector<DiskSearch::Period> PlayList::periods() const {
    QVector<DiskSearch::Period> out;
    for (int r = 0; r < listModel->rowCount(); ++r) {
        DiskSearch::Period p;
        if (periodOf(listModel->index(r, 0).data(PlayListModel::EntryTextRole).toString(), &p)) out << p;
    }
    return out;
}

void PlayList::selectRelative(int delta) {
    const int rows = listModel->rowCount();
    if (rows == 0) return;
    const QModelIndex cur = listView->currentIndex();
    // The row is kept inside the list: with 10 rows, row 8 and a delta of 5, 13 becomes 9. Without
    // a current row the first one is chosen, whatever the delta.
    const int row = cur.isValid() ? qBound(0, cur.row() + delta, rows - 1) : 0;
    const QModelIndex next = listModel->index(row, 0);
    listView->setCurrentIndex(next);
    listView->scrollTo(next);
    // Changing the current row in code does not emit pressed, so currentEntry has to be updated by
    // hand.
    getModelIndex(next);
}

void PlayList::getModelIndex(QModelIndex index) {
    if (MyModelItem* item = PlayListModel::itemOf(index)) currentEntry = item->text;
}

void PlayList::clearCurFileList() {
    if (listModel->rowCount() < 1) return;
    // Any answer but 0 (OK) keeps the list.
    if (MsgBox::showMessage(window(), tr("Remind"), tr("The Playlist will be clear,are you sure?"), 1, true) != 0)
        return;
    listModel->clear();
    emit deleteAllOver();
}

// The box is not modal, so the caller goes on at once; the text is also kept in lastProblem.
void PlayList::showProblem(const QString& text) {
    lastProblem = text;
    MsgBox::showMessage(window(), tr("Remind"), text, 0, false);
}

void PlayList::Opensearch() {
    // The search button searches with the filters above the list.
    DiskSearch::SearchFilter f;
    QString problem;
    if (!filterPanel->filter(&f, &problem)) return showProblem(problem);
    searchFiltered(f);
}

// Goes around the filter panel: everything but the two times keeps its default.
void PlayList::searchWindow(uint32_t from, uint32_t to) {
    DiskSearch::SearchFilter f;
    f.from = from;
    f.to = to;
    searchFiltered(f);
}

// Each early return leaves the current list and filter as they were, and the flags of finished
// steps stay set. If starting the store fails, for example, the next search goes straight to that
// step after the disk checks.
void PlayList::searchFiltered(const DiskSearch::SearchFilter& wanted) {
    if (storeClosed) return;
    const uint32_t from = wanted.from, to = wanted.to;
    lastProblem.clear();
    const DiskSearch::DiskChoice disk = DiskSearch::chooseDisk(diskPath);
    if (!disk.problem.isEmpty()) {
        showProblem(disk.problem);
        return;
    }
    if (!disk.found) {
        DiskSearch::logLine(400, "Disk index = 0 ");
        showProblem(tr("No recorder disk was found. Connect the recorder's disk (it has no partitions and is not "
                       "mounted), or start the viewer with the disk or an image of it, for example: "
                       "Ferrowin /dev/sdc or Ferrowin disk.img"));
        return;
    }
    QString message;
    if (!DiskSearch::canRead(disk.path, &message)) {
        DiskSearch::logLine(300, message.toUtf8().constData());
        showProblem(message);
        return;
    }

    if (!storeInitialised) {
        if (!DiskSearch::storeInitial()) {
            showProblem(tr("The recording store could not be started. The log file %1 tells more.")
                            .arg(Export::shownPath(AppPaths::logFile())));
            return;
        }
        storeInitialised = true;
    }
    if (!diskAttached) {
        // A disk found not to be a recorder disk is looked at again on the next press.
        if (!DiskSearch::attachDisk(DiskSearch::kDiskIndex, disk.path, disk.sectorLen, disk.capacity)) {
            showProblem(tr("The disk %1 is not a recorder disk: it is not formatted by a recorder, or its head is "
                           "damaged. Nothing on it was changed.")
                            .arg(Export::shownPath(disk.path)));
            return;
        }
        diskAttached = true;
        attachedPath = disk.path;
    }
    if (!storeStarted) {
        if (!DiskSearch::storeStart()) {
            showProblem(tr("The recording store could not be started. The log file %1 tells more.")
                            .arg(Export::shownPath(AppPaths::logFile())));
            return;
        }
        storeStarted = true;
    }
    // Remembered only now that the store is ready.
    filter = wanted;
    const QVector<DiskSearch::Period> found = DiskSearch::searchRecordings(wanted);
    // The full range gets a message without dates, because its limits would read as 1970 and 2106.
    const bool wholeDisk = from == 0 && to == 0xFFFFFFFFu;
    const QString format = "yyyy-MM-dd hh:mm:ss";
    if (found.isEmpty() && wholeDisk)
        showProblem(tr("No recordings were found on the disk %1.").arg(Export::shownPath(attachedPath)));
    else if (found.isEmpty())
        showProblem(tr("No recordings were found between %1 and %2 on the disk %3.")
                        .arg(QDateTime::fromSecsSinceEpoch(from).toString(format),
                             QDateTime::fromSecsSinceEpoch(to).toString(format), Export::shownPath(attachedPath)));
    // A search shows what the disk holds now: its result replaces the list.
    setPeriods(found);
    // The calendar marks the days the searched channels recorded.
    DiskSearch::SearchFilter days = wanted;
    // A copy widened to all times: the other criteria still apply, but days outside the searched
    // window are marked too.
    days.from = 0;
    days.to = 0xFFFFFFFFu;
    filterPanel->markDays(DiskSearch::recordedDays(days));
}

void PlayList::openDisk(const QString& path) {
    if (storeClosed) return;
    if (diskAttached) {
        // The old disk has to leave its index first, as the next one is attached under the same
        // index. The store itself keeps running.
        DiskSearch::storeApi().RemoveHDD(DiskSearch::kDiskIndex);
        diskAttached = false;
        attachedPath.clear();
    }
    if (listModel->rowCount() > 0) {
        listModel->clear();
        emit deleteAllOver();
    }
    currentEntry.clear();
    // Must be set before the search, which chooses the disk by it. If the filters are refused, no
    // disk is attached yet, and the next search attaches this one.
    diskPath = path;
    Opensearch();
}

// Stops before quitting and undoes only the steps that succeeded. The flag is set first, so a
// second call does nothing.
void PlayList::shutdownStore() {
    if (storeClosed) return;
    storeClosed = true;
    if (storeStarted) DiskSearch::storeStop();
    if (storeInitialised) DiskSearch::storeQuit();
}

void PlayList::paintEvent(QPaintEvent*) {
    QStyleOption opt;
    opt.initFrom(this);
    QPainter p(this);
    style()->drawPrimitive(QStyle::PE_Widget, &opt, &p, this);
}

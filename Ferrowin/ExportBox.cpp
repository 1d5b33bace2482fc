/*
 * Builds the dialogs around exports and searches: one asks for a time window, file type and
 * folder, one for a search window, and one shows progress with a cancel button. The two asking
 * dialogs put 0 for OK or 1 for cancel into m_answer and close, and the caller then reads their
 * fields. OK with unusable input only shows a line inside the dialog, which stays open. The
 * progress window stops nothing itself: it notes the cancel and emits cancelRequested for its
 * owner to act on.
 */
#include "ExportBox.h"

#include <QComboBox>
#include <QDateTime>
#include <QDateTimeEdit>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "AppPaths.h"
#include "MyTitleBar.h"
#include "PromptButtons.h"

namespace {

constexpr const char* kTimeFormat = "yyyy-MM-dd hh:mm:ss";

QLabel* label(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setStyleSheet("color:#cccccc;");
    return l;
}

// The grid of a dialog's fields.
QGridLayout* formGrid(QWidget* body) {
    // Created with body as its parent, the grid becomes body's layout at once, so callers only add
    // fields to it.
    auto* grid = new QGridLayout(body);
    grid->setContentsMargins(16, 12, 16, 6);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(8);
    return grid;
}

// The line that says why OK was refused; hidden until then.
QLabel* problemLabel(QWidget* body, const char* objectName) {
    auto* problem = new QLabel(body);
    problem->setObjectName(objectName);
    problem->setWordWrap(true);
    problem->setStyleSheet("color:#ff7070;");
    // A hidden label takes no room in the layout, so there is no gap in the dialog until a problem
    // is shown.
    problem->hide();
    return problem;
}

void showProblem(QDialog* dialog, QLabel* problem, const QString& text) {
    problem->setText(text);
    problem->show();
    // The dialog was laid out without this line and has a fixed width, so it has to grow in height
    // to make room for the text.
    dialog->adjustSize();
}

// The fields above the buttons, under the title bar.
void stackDialog(QDialog* dialog, QWidget* body, QLayout* buttons) {
    auto* outer = new QVBoxLayout(dialog);
    // The 25 pixels on top stay free for the title bar, which is not part of this layout.
    outer->setContentsMargins(0, 25, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(body, 1);
    outer->addLayout(buttons);
}

}  // namespace

QDateTimeEdit* makeTimeEdit(QWidget* parent, const char* objectName, uint32_t value, uint32_t min, uint32_t max) {
    auto* e = new QDateTimeEdit(parent);
    e->setObjectName(objectName);
    e->setDisplayFormat(kTimeFormat);
    // The range is set before the value, so a value outside min..max is pulled to the nearer
    // limit.
    e->setDateTimeRange(QDateTime::fromSecsSinceEpoch(min), QDateTime::fromSecsSinceEpoch(max));
    e->setDateTime(QDateTime::fromSecsSinceEpoch(value));
    e->setLayoutDirection(Qt::LeftToRight);  // times and paths read left to right in every language
    e->setStyleSheet("QDateTimeEdit::up-arrow{image:url(" + AppPaths::skin("/Skin/player/set/arrow_up.png") +
                     ");} QDateTimeEdit::down-arrow{image:url(" + AppPaths::skin("/Skin/player/set/arrow_down.png") +
                     ");}");
    return e;
}

// The fields start with the whole period, and their limits are the period's own, so the user can
// only narrow the window. Channel and period come from the entry; the folder and file type are
// only suggestions.
ExportBox::ExportBox(QWidget* parent, const Export::Entry& e, const QString& folderPath, Export::Format format)
    : BaseWindow(parent), entry(e) {
    setObjectName("ExportBox");
    setFixedWidth(460);
    m_background = QColor("#262626");

    auto* body = new QWidget(this);
    QGridLayout* grid = formGrid(body);
    grid->addWidget(label(tr("Channel:"), body), 0, 0);
    grid->addWidget(label(QString::number(e.chlNo), body), 0, 1, 1, 2);
    // A period still being recorded (end 0) can be exported up to now.
    const uint32_t end = e.end > e.start ? e.end : uint32_t(QDateTime::currentSecsSinceEpoch());
    from = makeTimeEdit(body, "ExportFrom", e.start, e.start, end);
    to = makeTimeEdit(body, "ExportTo", end, e.start, end);
    grid->addWidget(label(tr("From:"), body), 1, 0);
    grid->addWidget(from, 1, 1, 1, 2);
    grid->addWidget(label(tr("To:"), body), 2, 0);
    grid->addWidget(to, 2, 1, 1, 2);
    formats = new QComboBox(body);
    formats->setObjectName("ExportFormat");
    formats->setView(new QListView(formats));
    // The items must stand in the order of Export::Format: the index is set from the enum value
    // below and turned back into one in request().
    formats->addItem(tr("AVI (.avi)"));
    formats->addItem(tr("MP4 (.mp4)"));
    formats->addItem(tr("Matroska (.mkv)"));
    formats->setCurrentIndex(int(format));
    grid->addWidget(label(tr("File type:"), body), 3, 0);
    grid->addWidget(formats, 3, 1, 1, 2, Qt::AlignLeft);
    // Shown with the system's separators; request() and browse() convert the text back before
    // using it as a path.
    folder = new QLineEdit(QDir::toNativeSeparators(folderPath), body);
    folder->setObjectName("ExportFolder");
    folder->setLayoutDirection(Qt::LeftToRight);
    auto* browseBtn = new QPushButton(tr("Browse"), body);
    browseBtn->setObjectName("ExportBrowse");
    grid->addWidget(label(tr("Save in:"), body), 4, 0);
    grid->addWidget(folder, 4, 1);
    grid->addWidget(browseBtn, 4, 2);
    problem = problemLabel(body, "ExportProblem");
    grid->addWidget(problem, 5, 0, 1, 3);
    grid->setColumnStretch(1, 1);

    QHBoxLayout* buttons = PromptButtons::okCancelRow(this, &okBtn, "ExportOk", tr("Export"), &cancelBtn, "ExportCancel",
                                                      tr("Cancel"), QMargins(10, 0, 10, 10));
    stackDialog(this, body, buttons);

    setupDialogTitleBar(tr("Export File"));
    connect(okBtn, &QPushButton::clicked, this, &ExportBox::onOkClicked);
    connect(cancelBtn, &QPushButton::clicked, this, &ExportBox::onCancelClicked);
    connect(browseBtn, &QPushButton::clicked, this, &ExportBox::browse);
}

// Fills only what the dialog asks for. The stream and fromKeyFrameBefore keep the defaults of
// Request, so the caller has to set them afterwards.
Export::Request ExportBox::request() const {
    Export::Request r;
    r.chlNo = entry.chlNo;
    r.start = uint32_t(from->dateTime().toSecsSinceEpoch());
    r.end = uint32_t(to->dateTime().toSecsSinceEpoch());
    r.folder = QDir::fromNativeSeparators(folder->text().trimmed());
    r.format = Export::formatOf(formats->currentIndex());
    return r;
}

// prepareFolder writes to error only when it refuses the folder, so an error that is still empty
// means the input holds. The check may create the default folder. m_answer is set before close, as
// the dialog's result.
void ExportBox::onOkClicked() {
    const Export::Request r = request();
    QString error;
    if (r.end <= r.start)
        error = tr("The end of the export must come after its start.");
    else
        Export::prepareFolder(r.folder, &error);
    if (!error.isEmpty()) return showProblem(this, problem, error);
    m_answer = 0;
    close();
}

void ExportBox::onCancelClicked() {
    m_answer = 1;
    close();
}

void ExportBox::browse() {
    QFileDialog dialog(this, tr("Choose the folder for exports"), QDir::fromNativeSeparators(folder->text()));
    dialog.setFileMode(QFileDialog::Directory);
    // DontResolveSymlinks keeps a linked folder under the path the user picked instead of
    // replacing it with the link's target.
    dialog.setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks | QFileDialog::DontUseNativeDialog);
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        folder->setText(QDir::toNativeSeparators(dialog.selectedFiles().first()));
}

// Unlike the export dialog, the fields are not tied to a recording: from and to are only the first
// suggestion and may be moved freely.
SearchBox::SearchBox(QWidget* parent, uint32_t from, uint32_t to) : BaseWindow(parent) {
    setObjectName("SearchBox");
    setFixedWidth(400);
    m_background = QColor("#262626");
    auto* body = new QWidget(this);
    QGridLayout* grid = formGrid(body);
    // Any time a recorder's clock can give.
    fromField = makeTimeEdit(body, "SearchFrom", from, 0, 0xFFFFFFFFu);
    toField = makeTimeEdit(body, "SearchTo", to, 0, 0xFFFFFFFFu);
    grid->addWidget(label(tr("From:"), body), 0, 0);
    grid->addWidget(fromField, 0, 1);
    grid->addWidget(label(tr("To:"), body), 1, 0);
    grid->addWidget(toField, 1, 1);
    problem = problemLabel(body, "SearchProblem");
    grid->addWidget(problem, 2, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    QHBoxLayout* buttons = PromptButtons::okCancelRow(this, &okBtn, "SearchOk", tr("Search"), &cancelBtn, "SearchCancel",
                                                      tr("Cancel"), QMargins(10, 0, 10, 10));
    stackDialog(this, body, buttons);
    setupDialogTitleBar(tr("Search a Time Window"));
    connect(okBtn, &QPushButton::clicked, this, &SearchBox::onOkClicked);
    connect(cancelBtn, &QPushButton::clicked, this, &SearchBox::onCancelClicked);
}

// The fields end at the largest 32-bit time, 2106-02-07 06:28:15 UTC, so the casts here cut
// nothing off.
uint32_t SearchBox::from() const { return uint32_t(fromField->dateTime().toSecsSinceEpoch()); }
uint32_t SearchBox::to() const { return uint32_t(toField->dateTime().toSecsSinceEpoch()); }

void SearchBox::onOkClicked() {
    // Equal times are refused as well, since such a window has no length. A refusal leaves
    // m_answer alone and the dialog open.
    if (to() <= from()) return showProblem(this, problem, tr("The end of the search must come after its start."));
    m_answer = 0;
    close();
}

void SearchBox::onCancelClicked() {
    m_answer = 1;
    close();
}

// The owner shows and hides this window and moves the bar through setPercent. It stays open after
// a cancel until the owner has ended the work.
ExportProgress::ExportProgress(QWidget* parent, const QString& file) : BaseWindow(parent) {
    setObjectName("ExportProgress");
    setFixedWidth(380);
    m_background = QColor("#262626");
    auto* name = new QLabel(tr("Exporting to %1").arg(Export::shownPath(file)), this);
    name->setWordWrap(true);
    name->setStyleSheet("color:#cccccc;");
    bar = new QProgressBar(this);
    bar->setObjectName("ExportBar");
    bar->setRange(0, 100);
    bar->setValue(0);
    bar->setFormat("%p%");
    cancelBtn = PromptButtons::cancel(this, "ExportProgressCancel");
    cancelBtn->setText(tr("Cancel"));
    PromptButtons::fitText(cancelBtn);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(12, 35, 12, 10);
    outer->setSpacing(10);
    outer->addWidget(name);
    outer->addWidget(bar);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(cancelBtn);
    outer->addLayout(row);
    setupDialogTitleBar(tr("Export File"));
    connect(cancelBtn, &QPushButton::clicked, this, [this] {
        // Set before the signal goes out, so a slot that asks cancelled() already gets true. The
        // title bar's close button below keeps the same order.
        wasCancelled = true;
        emit cancelRequested();
    });
    // Closing the window cancels as well.
    connect(m_titleBar, &MyTitleBar::signalButtonCloseClicked, this, [this] {
        wasCancelled = true;
        emit cancelRequested();
    });
}

// QProgressBar ignores a value outside its range and would stand still, so such values are pulled
// to 0 or 100 first.
void ExportProgress::setPercent(int percent) { bar->setValue(qBound(0, percent, 100)); }
int ExportProgress::percent() const { return bar->value(); }

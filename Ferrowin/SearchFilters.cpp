/*
 * Lays out the search fields and turns their contents into a filter for the disk search. The
 * constructor creates the fields without texts and retranslate() fills them in, so the same method
 * serves a later change of language. filter() reads the fields only when asked and keeps nothing,
 * while markDays() remembers the days it marked so that the next call can take the marks away
 * again. The positions of the entries in the two lists carry their meaning, so retranslate() and
 * filter() must keep the same order.
 */
#include "SearchFilters.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTextCharFormat>
#include <QTimeEdit>

SearchFilters::SearchFilters(QWidget* parent) : QWidget(parent) {
    setObjectName("SearchFilters");
    // A subclass of QWidget does not paint a style sheet's background without this attribute.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet("#SearchFilters{background-color:#303030;border-bottom:1px solid #000000;}"
                  "#SearchFilters QLabel, #SearchFilters QCheckBox{color:#cccccc;}");
    allDays = new QCheckBox(this);
    allDays->setObjectName("FilterAllDays");
    allDays->setChecked(true);
    day = new QDateEdit(QDate::currentDate(), this);
    day->setObjectName("FilterDay");
    day->setCalendarPopup(true);
    day->setDisplayFormat("yyyy-MM-dd");
    day->setEnabled(false);
    fromTime = new QTimeEdit(QTime(0, 0), this);
    fromTime->setObjectName("FilterFrom");
    fromTime->setDisplayFormat("hh:mm");
    toTime = new QTimeEdit(QTime(23, 59), this);
    toTime->setObjectName("FilterTo");
    toTime->setDisplayFormat("hh:mm");
    channelLabel = new QLabel(this);
    channels = new QLineEdit(this);
    channels->setObjectName("FilterChannels");
    stream = new QComboBox(this);
    stream->setObjectName("FilterStream");
    // Empty entries hold the places, because setItemText() in retranslate() can change only
    // entries that exist.
    stream->addItems({QString(), QString()});
    type = new QComboBox(this);
    type->setObjectName("FilterType");
    type->addItems({QString(), QString(), QString()});
    // The fields take the keyboard focus by a click only; the Tab key does not step into them.
    for (QWidget* w : std::initializer_list<QWidget*>{allDays, day, fromTime, toTime, channels, stream, type})
        w->setFocusPolicy(Qt::ClickFocus);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(6, 4, 6, 4);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(3);
    grid->addWidget(allDays, 0, 0);
    grid->addWidget(day, 0, 1, 1, 2);
    grid->addWidget(fromTime, 1, 1);
    grid->addWidget(toTime, 1, 2);
    grid->addWidget(channelLabel, 2, 0);
    grid->addWidget(channels, 2, 1, 1, 2);
    auto* kinds = new QHBoxLayout;
    kinds->setSpacing(4);
    kinds->addWidget(stream, 1);
    kinds->addWidget(type, 1);
    grid->addLayout(kinds, 3, 0, 1, 3);
    for (QComboBox* box : {stream, type}) {
        box->setMinimumWidth(40);
        // The width follows a fixed number of characters and not the longest entry, so a long
        // translation does not widen the panel.
        box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        box->setMinimumContentsLength(6);
    }
    const auto dayOnly = [this](bool all) {
        day->setEnabled(!all);
        fromTime->setEnabled(!all);
        toTime->setEnabled(!all);
    };
    connect(allDays, &QCheckBox::toggled, this, dayOnly);
    // The box was checked before the signal was connected, so the first state has to be applied by
    // hand.
    dayOnly(true);
    retranslate();
}

// Changes texts in place only: the chosen entries, the day, the times and the typed channels stay
// as they are.
void SearchFilters::retranslate() {
    allDays->setText(tr("All days"));
    allDays->setToolTip(tr("Search every day on the disk, or only the day and hours beside"));
    day->setToolTip(tr("The day to search; days with recordings are marked in the calendar"));
    fromTime->setToolTip(tr("From this time of the day"));
    toTime->setToolTip(tr("To this time of the day"));
    channelLabel->setText(tr("Channels:"));
    channels->setPlaceholderText(tr("all, or e.g. 1, 5, 9-12"));
    stream->setItemText(0, tr("Main stream"));
    stream->setItemText(1, tr("Sub stream"));
    type->setItemText(0, tr("All types"));
    type->setItemText(1, tr("Schedule"));
    type->setItemText(2, tr("Events"));
}

// The filter is put together in a local copy and handed over at the very end, so *out is untouched
// when false is returned. *problem is written only in that case.
bool SearchFilters::filter(DiskSearch::SearchFilter* out, QString* problem) const {
    DiskSearch::SearchFilter f;
    if (!DiskSearch::parseChannels(channels->text(), &f.channels)) {
        *problem = tr("The channels \"%1\" cannot be read: write numbers from 0 to 65535 separated by commas, "
                      "or ranges such as 9-12, or nothing for every channel.")
                       .arg(channels->text());
        return false;
    }
    f.mainStream = stream->currentIndex() == 0;
    // The first entry lets every type bit through, the second only the schedule type, and the
    // third all bits except that one.
    f.typeMask = type->currentIndex() == 0 ? 0xFFFFFFFFu : type->currentIndex() == 1 ? DiskSearch::kScheduleType
                                                                                        : ~DiskSearch::kScheduleType;
    // With all days checked, from and to keep the defaults of DiskSearch::SearchFilter.
    if (!allDays->isChecked()) {
        const QDateTime from(day->date(), fromTime->time());
        // The end includes its whole minute: 23:59 becomes 23:59:59. Equal times therefore pass,
        // 08:00 to 08:00 being a window from 08:00:00 to 08:00:59, while 09:00 to 08:00 is
        // refused.
        const QDateTime to(day->date(), QTime(toTime->time().hour(), toTime->time().minute(), 59));
        if (to <= from) {
            *problem = tr("The end of the search must come after its start.");
            return false;
        }
        // The fields hold local time; the filter takes seconds since 1970.
        f.from = uint32_t(from.toSecsSinceEpoch());
        f.to = uint32_t(to.toSecsSinceEpoch());
    }
    *out = f;
    return true;
}

void SearchFilters::markDays(const QVector<uint32_t>& days) {
    // The calendar exists because the constructor turned the calendar popup on.
    QCalendarWidget* calendar = day->calendarWidget();
    // An empty format removes the old mark. This must happen before marked is replaced, as the old
    // days are known only from there.
    for (uint32_t d : marked) calendar->setDateTextFormat(QDateTime::fromSecsSinceEpoch(d).date(), QTextCharFormat());
    marked = days;
    QTextCharFormat mark;
    mark.setFontWeight(QFont::Bold);
    mark.setBackground(QColor(90, 160, 90));
    mark.setForeground(Qt::white);
    for (uint32_t d : marked) calendar->setDateTextFormat(QDateTime::fromSecsSinceEpoch(d).date(), mark);
    // The last element is the latest day only if the caller passes the days in ascending order. A
    // day the user has picked for a search is left alone.
    if (!marked.isEmpty() && allDays->isChecked()) day->setDate(QDateTime::fromSecsSinceEpoch(marked.last()).date());
}

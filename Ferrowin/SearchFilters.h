// The filters above the playlist: a day (the days with recordings are marked in its
// calendar) or every day, a time window within the day, the channels, main or sub
// stream and the record types. The search button searches with them.
#pragma once

#include <QVector>
#include <QWidget>

#include <cstdint>

#include "DiskSearch.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QTimeEdit;

class SearchFilters : public QWidget {
    Q_OBJECT
public:
    explicit SearchFilters(QWidget* parent = nullptr);

    // The filter the fields describe; false (with the reason) when the channel list or
    // the time window cannot be read.
    bool filter(DiskSearch::SearchFilter* out, QString* problem) const;
    // Marks these days (local midnights) in the calendar; the day field goes to the
    // last of them while every day is searched.
    void markDays(const QVector<uint32_t>& days);
    QVector<uint32_t> markedDays() const { return marked; }
    void retranslate();

    QCheckBox* allDaysBox() const { return allDays; }
    QDateEdit* dayEdit() const { return day; }
    QTimeEdit* fromEdit() const { return fromTime; }
    QTimeEdit* toEdit() const { return toTime; }
    QLineEdit* channelEdit() const { return channels; }
    QComboBox* streamBox() const { return stream; }
    QComboBox* typeBox() const { return type; }

private:
    QCheckBox* allDays;
    QDateEdit* day;
    QTimeEdit* fromTime;
    QTimeEdit* toTime;
    QLabel* channelLabel;
    QLineEdit* channels;
    QComboBox* stream;
    QComboBox* type;
    QVector<uint32_t> marked;
};

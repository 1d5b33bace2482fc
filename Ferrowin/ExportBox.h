// The export dialog: which part of a recording period, which file type, which folder.
#pragma once

#include "BaseWindow.h"
#include "Export.h"

class QComboBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QPushButton;

// A date and time field of the viewer's dialogs ("yyyy-MM-dd hh:mm:ss", left to right in
// every language) holding value, limited to min..max.
QDateTimeEdit* makeTimeEdit(QWidget* parent, const char* objectName, uint32_t value, uint32_t min, uint32_t max);

class ExportBox : public BaseWindow {
    Q_OBJECT
public:
    // entry: the recording period; folder and format: the last ones used.
    ExportBox(QWidget* parent, const Export::Entry& entry, const QString& folder, Export::Format format);

    // What the user chose (valid after OK).
    Export::Request request() const;

    QDateTimeEdit* fromEdit() const { return from; }
    QDateTimeEdit* toEdit() const { return to; }
    QComboBox* formatBox() const { return formats; }
    QLineEdit* folderEdit() const { return folder; }
    QPushButton* okButton() const { return okBtn; }

public slots:
    void onOkClicked();
    void onCancelClicked();
    void browse();

private:
    Export::Entry entry;
    QDateTimeEdit* from;
    QDateTimeEdit* to;
    QComboBox* formats;
    QLineEdit* folder;
    QLabel* problem;
    QPushButton* okBtn;
    QPushButton* cancelBtn;
};

// The time window of a search of the disk.
class SearchBox : public BaseWindow {
    Q_OBJECT
public:
    // Offers from..to at first.
    SearchBox(QWidget* parent, uint32_t from, uint32_t to);
    uint32_t from() const;
    uint32_t to() const;
    QDateTimeEdit* fromEdit() const { return fromField; }
    QDateTimeEdit* toEdit() const { return toField; }
    QPushButton* okButton() const { return okBtn; }

public slots:
    void onOkClicked();
    void onCancelClicked();

private:
    QDateTimeEdit* fromField;
    QDateTimeEdit* toField;
    QLabel* problem;
    QPushButton* okBtn;
    QPushButton* cancelBtn;
};

// Shown while an export runs: the file, how far it is, and a button that cancels it.
class ExportProgress : public BaseWindow {
    Q_OBJECT
public:
    ExportProgress(QWidget* parent, const QString& file);
    void setPercent(int percent);
    int percent() const;
    bool cancelled() const { return wasCancelled; }
    QPushButton* cancelButton() const { return cancelBtn; }

signals:
    void cancelRequested();

private:
    class QProgressBar* bar;
    QPushButton* cancelBtn;
    bool wasCancelled = false;
};

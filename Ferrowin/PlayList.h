// The playlist pane: search, export and clear buttons over the list of recordings.
#pragma once

#include <QModelIndex>
#include <QStringList>
#include <QWidget>

#include "DiskSearch.h"

class QLabel;
class QListView;
class QPushButton;
class PlayListDelegate;
class PlayListModel;
class SearchFilters;

class PlayList : public QWidget {
    Q_OBJECT
public:
    explicit PlayList(QWidget* parent = nullptr);

    QString currentEntryText() const { return currentEntry; }
    void setCurrentEntry(const QString& text) { currentEntry = text; }
    QStringList entryTexts() const;
    // Appends entries given as texts (the saved list); their periods are read back
    // from the text, as main-stream schedule recording.
    void appendEntries(const QStringList& texts);
    // Replaces the list by the periods of a search.
    void setPeriods(const QVector<DiskSearch::Period>& periods);
    // The period of the entry with this text; false when the list has no such entry.
    bool periodOf(const QString& text, DiskSearch::Period* period) const;
    // The periods of every row that names one, in row order.
    QVector<DiskSearch::Period> periods() const;
    // Moves the selection by delta rows (from the first row when none is selected) and
    // makes it the current entry.
    void selectRelative(int delta);
    // The filter of the last search (the time window, channels, stream, types).
    DiskSearch::SearchFilter lastFilter() const { return filter; }
    void retranslate();

    // The disk or image to search instead of discovering one (command line).
    void setDiskPath(const QString& path) { diskPath = path; }
    // Opens another disk or image: the one in the store is taken out, the list emptied
    // and the new one searched.
    void openDisk(const QString& path);
    // Stops and quits the store when it was brought up; runs once.
    void shutdownStore();
    bool storeShutDown() const { return storeClosed; }

    PlayListModel* model() const { return listModel; }
    QListView* view() const { return listView; }
    SearchFilters* filters() const { return filterPanel; }

    QString lanCode;
    QStringList savedList;
    bool storeInitialised = false;
    bool storeStarted = false;
    // The disk in the store, once a search attached it.
    bool diskAttached = false;
    QString attachedPath;
    // What the last search told the user went wrong (empty when nothing did).
    QString lastProblem;

signals:
    void deleteCurOver();
    void deleteAllOver();
    void rightPlay();
    void doubleClicked(QModelIndex);
    void endSearch();
    void startDownload();

public slots:
    void Opensearch();
    // The search limited to the periods that touch a time window.
    void searchWindow(uint32_t from, uint32_t to);
    // The search with every filter: window, channels, stream and record types.
    void searchFiltered(const DiskSearch::SearchFilter& filter);
    void getModelIndex(QModelIndex index);
    void clearCurFileList();

protected:
    void showProblem(const QString& text);
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* label;
    QPushButton* deleteFile;
    QPushButton* selectFile;
    QPushButton* searchFile;
    SearchFilters* filterPanel;
    QListView* listView;
    PlayListModel* listModel;
    PlayListDelegate* delegate;
    QString currentEntry;
    QString diskPath;
    bool storeClosed = false;
    DiskSearch::SearchFilter filter;
};

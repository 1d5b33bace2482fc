// The playlist pane: search, export and clear buttons over the list of recordings.
#pragma once

#include <QModelIndex>
#include <QStringList>
#include <QWidget>

class QLabel;
class QListView;
class QPushButton;
class PlayListDelegate;
class PlayListModel;

class PlayList : public QWidget {
    Q_OBJECT
public:
    explicit PlayList(QWidget* parent = nullptr);

    QString currentEntryText() const { return currentEntry; }
    QStringList entryTexts() const;
    void appendEntries(const QStringList& texts);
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
    QListView* listView;
    PlayListModel* listModel;
    PlayListDelegate* delegate;
    QString currentEntry;
    QString diskPath;
    bool storeClosed = false;
};

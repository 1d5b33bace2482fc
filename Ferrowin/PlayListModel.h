// The playlist's entries.
#pragma once

#include <QAbstractListModel>
#include <QPixmap>
#include <QVector>

// The drag format of a playlist row: its entry text in UTF-8.
constexpr const char* kEntryMime = "application/x-ferrowin-entry";

struct MyModelItem {
    QString toolTip;
    QPixmap thumbnail;
    QString text;  // "start -  channel  - end"
    QString text2;
    QString text3;
    // The period itself; valid once the item comes from a search or a readable text.
    bool valid = false;
    uint16_t chlNo = 0;
    uint32_t start = 0;
    uint32_t end = 0;
    uint32_t recordType = 0x1;
    bool mainStream = true;
};
Q_DECLARE_METATYPE(MyModelItem*)

class PlayListModel : public QAbstractListModel {
    Q_OBJECT
public:
    // What a row carries besides its text: the period to play or export.
    enum Role {
        ValidRole = Qt::UserRole + 1,  // bool: the row names a period
        ChannelRole,                   // int
        StartRole,                     // qint64 seconds since 1970
        EndRole,                       // qint64 seconds since 1970
        RecordTypeRole,                // uint record type bit
        MainStreamRole,                // bool
        EntryTextRole,                 // QString, the entry text
    };

    PlayListModel() = default;
    ~PlayListModel() override;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    QStringList mimeTypes() const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Appends a copy of each item at the end (the view is reset).
    void append(const QVector<MyModelItem>& items);
    // Replaces every item by copies of these.
    void replace(const QVector<MyModelItem>& items);
    // The row of the first item with this entry text, or -1.
    int rowOfText(const QString& text) const;
    // Removes and frees every item.
    bool clear();
    static MyModelItem* itemOf(const QModelIndex& index);
    QStringList texts() const;

private:
    QVector<MyModelItem*> items;
};

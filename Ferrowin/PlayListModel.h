// The playlist's entries.
#pragma once

#include <QAbstractListModel>
#include <QPixmap>
#include <QVector>

struct MyModelItem {
    QString toolTip;
    QPixmap thumbnail;
    QString text;  // "start -  channel  - end"
    QString text2;
    QString text3;
};
Q_DECLARE_METATYPE(MyModelItem*)

class PlayListModel : public QAbstractListModel {
    Q_OBJECT
public:
    PlayListModel() = default;
    ~PlayListModel() override;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Appends a copy of each item at the end (the view is reset).
    void append(const QVector<MyModelItem>& items);
    // Removes and frees every item.
    bool clear();
    static MyModelItem* itemOf(const QModelIndex& index);
    QStringList texts() const;

private:
    QVector<MyModelItem*> items;
};

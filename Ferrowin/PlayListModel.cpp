#include "PlayListModel.h"

#include <QMimeData>

PlayListModel::~PlayListModel() { qDeleteAll(items); }

QModelIndex PlayListModel::index(int row, int column, const QModelIndex& parent) const {
    if (!hasIndex(row, column, parent)) return QModelIndex();
    return createIndex(row, column, items.at(row));
}

int PlayListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : items.size(); }

int PlayListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 1; }

MyModelItem* PlayListModel::itemOf(const QModelIndex& index) {
    return index.isValid() ? static_cast<MyModelItem*>(index.internalPointer()) : nullptr;
}

QVariant PlayListModel::data(const QModelIndex& index, int role) const {
    MyModelItem* item = itemOf(index);
    if (role == Qt::ToolTipRole && item) return item->toolTip;
    return QVariant();
}

bool PlayListModel::setData(const QModelIndex&, const QVariant&, int) { return true; }

QMimeData* PlayListModel::mimeData(const QModelIndexList& indexes) const {
    if (indexes.isEmpty()) return nullptr;
    auto* mime = new QMimeData;
    if (MyModelItem* item = itemOf(indexes.first()))
        mime->setData("pointer/MyModelItem", QByteArray::number(reinterpret_cast<quintptr>(item)));
    return mime;
}

Qt::ItemFlags PlayListModel::flags(const QModelIndex& index) const {
    if (index.row() < 0 || index.column() < 0 || !itemOf(index)) return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsEnabled;
}

void PlayListModel::append(const QVector<MyModelItem>& newItems) {
    beginResetModel();
    for (const MyModelItem& item : newItems) items.append(new MyModelItem(item));
    endResetModel();
}

bool PlayListModel::clear() {
    beginResetModel();
    qDeleteAll(items);
    items.clear();
    endResetModel();
    return true;
}

QStringList PlayListModel::texts() const {
    QStringList list;
    for (const MyModelItem* item : items) list << item->text;
    return list;
}

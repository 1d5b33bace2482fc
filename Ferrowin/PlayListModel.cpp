/*
 * Holds the playlist as a flat list of heap-allocated entries and answers the view's requests
 * about them. An index carries a raw pointer to its entry, which itemOf() reads back, so data()
 * needs no row lookup. The model owns the entries: append() and replace() copy them in, while
 * replace(), clear() and the destructor free them. An index taken before entries are freed must
 * not be used afterwards.
 */
#include "PlayListModel.h"

#include <QMimeData>

PlayListModel::~PlayListModel() { qDeleteAll(items); }

QModelIndex PlayListModel::index(int row, int column, const QModelIndex& parent) const {
    if (!hasIndex(row, column, parent)) return QModelIndex();
    return createIndex(row, column, items.at(row));
}

// Only the invalid root parent has rows; an entry has no children, which keeps the list flat.
int PlayListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : items.size(); }

int PlayListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 1; }

MyModelItem* PlayListModel::itemOf(const QModelIndex& index) {
    return index.isValid() ? static_cast<MyModelItem*>(index.internalPointer()) : nullptr;
}

QVariant PlayListModel::data(const QModelIndex& index, int role) const {
    MyModelItem* item = itemOf(index);
    if (!item) return QVariant();
    switch (role) {
    case Qt::ToolTipRole: return item->toolTip;
    case Qt::DisplayRole:
    case EntryTextRole: return item->text;
    case ValidRole: return item->valid;
    // A row that names no period answers the period roles with an empty QVariant, so the default 0
    // is not mistaken for a channel or time.
    case ChannelRole: return item->valid ? QVariant(int(item->chlNo)) : QVariant();
    case StartRole: return item->valid ? QVariant(qint64(item->start)) : QVariant();
    case EndRole: return item->valid ? QVariant(qint64(item->end)) : QVariant();
    case RecordTypeRole: return item->valid ? QVariant(uint(item->recordType)) : QVariant();
    case MainStreamRole: return item->valid ? QVariant(item->mainStream) : QVariant();
    default: return QVariant();
    }
}

bool PlayListModel::setData(const QModelIndex&, const QVariant&, int) { return true; }

QMimeData* PlayListModel::mimeData(const QModelIndexList& indexes) const {
    // With a null result the view starts no drag. Otherwise only the first index is carried, even
    // when several are given.
    if (indexes.isEmpty()) return nullptr;
    auto* mime = new QMimeData;
    if (MyModelItem* item = itemOf(indexes.first())) mime->setData(kEntryMime, item->text.toUtf8());
    return mime;
}

QStringList PlayListModel::mimeTypes() const { return {kEntryMime}; }

Qt::ItemFlags PlayListModel::flags(const QModelIndex& index) const {
    if (index.row() < 0 || index.column() < 0 || !itemOf(index)) return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsEnabled;
}

void PlayListModel::append(const QVector<MyModelItem>& newItems) {
    beginResetModel();
    for (const MyModelItem& item : newItems) items.append(new MyModelItem(item));
    endResetModel();
}

void PlayListModel::replace(const QVector<MyModelItem>& newItems) {
    // The reset opens before the entries are freed, because indexes held by the view still point
    // at them.
    beginResetModel();
    qDeleteAll(items);
    items.clear();
    for (const MyModelItem& item : newItems) items.append(new MyModelItem(item));
    endResetModel();
}

int PlayListModel::rowOfText(const QString& text) const {
    for (int i = 0; i < items.size(); ++i)
        if (items[i]->text == text) return i;
    return -1;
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

// Paints a playlist row: thumbnail, start time, end time, channel.
#pragma once

#include <QStyledItemDelegate>

struct MyModelItem;

class PlayListDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit PlayListDelegate(QObject* parent) : QStyledItemDelegate(parent) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // The row's third line: "Channel 5", with a record type other than schedule
    // recording and the sub stream when they apply.
    static QString rowCaption(const MyModelItem& item);
};

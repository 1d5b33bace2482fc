// Paints a playlist row: thumbnail, start time, end time.
#pragma once

#include <QStyledItemDelegate>

class PlayListDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit PlayListDelegate(QObject* parent) : QStyledItemDelegate(parent) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

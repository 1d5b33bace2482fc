#include "PlayListDelegate.h"

#include <QCoreApplication>
#include <QPainter>

#include "AppPaths.h"
#include "DiskSearch.h"
#include "PlayListModel.h"

void PlayListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // Positions are relative to the row moved one pixel to the right.
    const QRect r = option.rect.translated(1, 0);
    const bool lit = (option.state & QStyle::State_Selected) || (option.state & QStyle::State_MouseOver);
    painter->save();
    painter->fillRect(r, lit ? QColor("#6e6767") : QColor(60, 60, 60));
    MyModelItem* item = PlayListModel::itemOf(index);
    if (item) {
        const QRect thumbRect(QPoint(r.left() + 10, r.top() + 10), QPoint(r.left() + 39, r.top() + 39));
        if (item->thumbnail.isNull())
            painter->drawPixmap(thumbRect, QPixmap(AppPaths::skin("/Skin/player/img.png")));
        else
            painter->drawPixmap(thumbRect, item->thumbnail);
        QFont font("Microsoft YaHei");
        font.setPointSize(10);
        font.setWeight(QFont::Normal);
        painter->setFont(font);
        // Times read left to right in every language.
        painter->setLayoutDirection(Qt::LeftToRight);
        painter->setPen(QColor("#cccccc"));
        painter->drawText(QRect(QPoint(r.left() + 50, r.top() + 10), QPoint(r.left() + 199, r.top() + 29)),
                          item->text.left(19), QTextOption());
        painter->setPen(QColor("#aaaaaa"));
        painter->drawText(QRect(QPoint(r.left() + 50, r.top() + 30), QPoint(r.left() + 199, r.top() + 49)),
                          item->text.right(19), QTextOption());
        // The third line names the channel (and a record type other than schedule
        // recording, and the sub stream) when the entry has no text of its own for it, so
        // that periods of different channels can be told apart.
        QString third = item->text3;
        if (third.isEmpty() && item->valid) third = rowCaption(*item);
        painter->setLayoutDirection(option.direction);
        painter->drawText(QRect(QPoint(r.left() + 50, r.top() + 50), QPoint(r.left() + 169, r.top() + 69)), third,
                          QTextOption());
    }
    painter->restore();
}

QString PlayListDelegate::rowCaption(const MyModelItem& item) {
    QString caption = tr("Channel %1").arg(item.chlNo);
    if (item.recordType != DiskSearch::kScheduleType)
        caption += " \u00b7 " + tr("Event 0x%1").arg(item.recordType, 0, 16);
    if (!item.mainStream) caption += " \u00b7 " + tr("Sub stream");
    return caption;
}

QSize PlayListDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const { return QSize(250, 82); }

/*
 * Paints list cells in two steps, a stripe chosen by the row number alone and then the base
 * delegate's normal drawing.
 */
#include "app/util/StripedRows.h"

#include <QPainter>

Color StripedRowsDelegate::stripeOf(int row) {
    return row % 2 == 0 ? Color(0xED, 0xF3, 0xFE) : Colors::White;
}

void StripedRowsDelegate::paintStripe(QPainter* painter, const QStyleOptionViewItem& option, int row) {
    painter->fillRect(option.rect, stripeOf(row).toQColor());
}

void StripedRowsDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // The fill covers the whole cell, so painted later it would hide the text.
    paintStripe(painter, option, index.row());
    QStyledItemDelegate::paint(painter, option, index);
}

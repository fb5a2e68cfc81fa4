#pragma once
// The striped rows of the program's lists: every even row (counted from 0) on &hEDF3FE,
// every odd one on white, across the whole cell. The list still draws its selection and
// text over the stripe (the base delegate paints after it).

#include <QStyledItemDelegate>

#include "platform/Color.h"

class StripedRowsDelegate : public QStyledItemDelegate {
public:
    explicit StripedRowsDelegate(QObject* parent = nullptr) : QStyledItemDelegate(parent) {}

    static Color stripeOf(int row);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    // Fills the cell's stripe; the subclasses' paint calls it first.
    static void paintStripe(QPainter* painter, const QStyleOptionViewItem& option, int row);
};

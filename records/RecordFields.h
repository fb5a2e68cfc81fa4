#pragma once
// The record editor's drawing parts: the value editor field (made here once), the text of a
// value cell, the field list's
// painting (striped rows; bold names with a NOT NULL mark; a red "NULL"; a kind label)
// and the header with the table's name and the row id ("New record" for a row not stored).

#include <QStyledItemDelegate>
#include <QWidget>

#include "records/RecordModel.h"

class SimpleEditField;

namespace RecordFields {
// An opened plain field that shows a value verbatim (blanks, tabs, line ends) and pictures.
SimpleEditField* valueField(QWidget* parent);
// What the value column shows of a field: its text on one line (the first 200
// characters), "" for NULL (drawn as "NULL") and for a BLOB (drawn as its size).
QString cellText(const RecordModel::Field& field);
QString kindLabel(int kind);
}  // namespace RecordFields

class RecordFieldDelegate : public QStyledItemDelegate {
public:
    RecordFieldDelegate(const RecordModel& model, QObject* parent) : QStyledItemDelegate(parent), mModel(model) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    const RecordModel& mModel;
};

class RecordHeader : public QWidget {
public:
    RecordHeader(const RecordModel& model, QWidget* parent) : QWidget(parent), mModel(model) {}

protected:
    void paintEvent(QPaintEvent*) override;

private:
    const RecordModel& mModel;
};
